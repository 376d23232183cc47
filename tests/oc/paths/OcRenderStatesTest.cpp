/*
 * Checks the table of default render states and the two functions that send states to the Direct3D
 * device. The fixture creates a real window and device, publishes the device in g_D3DDevice, where
 * those functions look for it, and gives every state in the table a marker value. A state that
 * still holds the marker was therefore not set. Refusals are provoked through the platform's test
 * switches, which TearDown turns off again.
 */
#include "oc/shell/OcRenderStates.h"

#include <gtest/gtest.h>

#include "LIBWIN/D3DFrame/d3dframe.h"
#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "platform/testing.h"
#include "platform/windows.h"

namespace {

constexpr DWORD kSentinel = 0x5A5A;
constexpr size_t kRows = 42;

// The 42 (state, value) rows as the game's documents number them, in order.
// clang-format off
constexpr OcRenderStatePair kExpectedRows[kRows] = {
    {11, 0}, {17, 2}, {18, 2}, {26, 1}, {33, 0}, {29, 1},
    {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 0}, {6, 0},
    {7, 1}, {8, 3}, {9, 2}, {10, 0}, {12, 13}, {13, 0xFFFFFFFFu},
    {14, 1}, {15, 0}, {16, 0}, {19, 2}, {20, 1}, {21, 2},
    {22, 3}, {23, 4}, {24, 0}, {25, 8}, {30, 0}, {31, 0},
    {32, 0}, {28, 0}, {35, 0}, {48, 0}, {39, 0}, {40, 0},
    {41, 1}, {27, 0}, {43, 0}, {44, 1}, {45, 1}, {47, 0},
};
// clang-format on

// A 3D device from the framework, published as the shell does.
class RenderStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "render-state-test";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(WS_EX_TOPMOST, "render-state-test", "t", WS_POPUP, 0, 0, 640, 480, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        DDSURFACEDESC2 mode;
        InitSurfaceDesc(&mode, DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, 0);
        mode.dwWidth = 640;
        mode.dwHeight = 480;
        mode.ddpfPixelFormat.dwRGBBitCount = 16;
        GUID hal = IID_IDirect3DHALDevice;
        ASSERT_EQ(framework_.Initialize(window_, nullptr, &hal, &mode, 0x07), S_OK);
        g_D3DDevice = framework_.device3D;
        // Every state of the table starts with a value the table never sets.
        for (size_t i = 0; i < kRows; ++i) {
            ASSERT_EQ(g_D3DDevice->SetRenderState(
                          static_cast<D3DRENDERSTATETYPE>(g_DefaultRenderStates[i].state), kSentinel),
                      D3D_OK);
        }
    }
    // The global pointer is cleared before the framework destroys the device, so it does not point
    // at a released object. The window goes last because the framework was set up on it.
    void TearDown() override {
        platform::testing::DisarmAll();
        g_D3DDevice = nullptr;
        framework_.DestroyObjects();
        DestroyWindow(window_);
    }

    // Reads a state back from the device by its row in the table. A failed read is reported and
    // gives 0, which differs from the marker.
    DWORD State(size_t row) const {
        DWORD value = 0;
        EXPECT_EQ(g_D3DDevice->GetRenderState(
                      static_cast<D3DRENDERSTATETYPE>(g_DefaultRenderStates[row].state), &value),
                  D3D_OK);
        return value;
    }

    HWND window_ = nullptr;
    D3DFramework framework_;
};

// OC_SetRenderStateList gets a pointer and no count, so the row with state 0 is what ends the
// list. A zero state in an earlier row would cut it short. Messages count rows from 1.
TEST_F(RenderStateTest, TableEndsAfter42Rows) {
    for (size_t i = 0; i < kRows; ++i) EXPECT_NE(g_DefaultRenderStates[i].state, 0u) << "row " << i + 1;
    EXPECT_EQ(g_DefaultRenderStates[kRows].state, 0u);
}

TEST_F(RenderStateTest, TableHoldsTheDocumentedRows) {
    for (size_t i = 0; i < kRows; ++i) {
        EXPECT_EQ(g_DefaultRenderStates[i].state, kExpectedRows[i].state) << "row " << i + 1;
        EXPECT_EQ(g_DefaultRenderStates[i].value, kExpectedRows[i].value) << "row " << i + 1;
    }
}

TEST_F(RenderStateTest, WholeTableIsSetInOrder) {
    ASSERT_EQ(OC_SetRenderStateList(g_DefaultRenderStates), S_OK);
    // No state number occurs twice in the table, so no row overwrites another and each can be
    // compared after the whole list has run.
    for (size_t i = 0; i < kRows; ++i) {
        DWORD value = 0;
        ASSERT_EQ(
            g_D3DDevice->GetRenderState(static_cast<D3DRENDERSTATETYPE>(kExpectedRows[i].state), &value),
            D3D_OK);
        EXPECT_EQ(value, kExpectedRows[i].value) << "row " << i + 1;
    }
}

// The list stops at the first refused state without undoing the earlier ones: rows 1 to 9 keep
// their new values, and rows 10 to 42 still hold the marker.
TEST_F(RenderStateTest, FirstRefusalStopsTheList) {
    // The switch below refuses state number 4, not the fourth row. This line makes sure that state
    // is in row 10, so reordering the table fails here first.
    ASSERT_EQ(g_DefaultRenderStates[9].state, static_cast<DWORD>(D3DRENDERSTATE_TEXTUREPERSPECTIVE));
    platform::testing::Arm("d3d.renderstate=4");
    EXPECT_EQ(OC_SetRenderStateList(g_DefaultRenderStates), E_FAIL);
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(State(i), g_DefaultRenderStates[i].value) << "row " << i + 1;
    for (size_t i = 9; i < kRows; ++i) EXPECT_EQ(State(i), kSentinel) << "row " << i + 1 << " was set";
}

TEST_F(RenderStateTest, SingleStateReportsRefusalAsFail) {
    EXPECT_EQ(OC_SetRenderState(D3DRENDERSTATE_ZENABLE, 0), S_OK);
    // Starts at 1 so that the 0 expected below must have come from the device.
    DWORD value = 1;
    g_D3DDevice->GetRenderState(D3DRENDERSTATE_ZENABLE, &value);
    EXPECT_EQ(value, 0u);
    platform::testing::Arm("d3d.renderstate=7");
    EXPECT_EQ(OC_SetRenderState(D3DRENDERSTATE_ZENABLE, 1), E_FAIL);
    // The framework still holds the device and releases it in TearDown, so clearing the global
    // loses nothing.
    g_D3DDevice = nullptr;
    EXPECT_EQ(OC_SetRenderState(D3DRENDERSTATE_ZENABLE, 1), E_FAIL) << "no device";
}

}  // namespace
