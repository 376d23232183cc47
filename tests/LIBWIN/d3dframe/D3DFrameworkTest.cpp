/*
 * Takes D3DFramework through start-up, presenting, surface loss and release, and checks its return
 * codes, the objects it holds and the lines it writes to g_Log. The fixture gives each test its
 * own log, a window and a 640 x 480 mode; the test arms a named failure where it needs one, calls
 * Initialize and then reads the framework's members directly. Parameterised suites repeat this for
 * the failing start-up steps, the choice of z-buffer format, and the contents of the back buffer
 * after a present.
 */
#include "LIBWIN/D3DFrame/d3dframe.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include "platform/testing_ddraw.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "LIBWIN/log/LogFile.h"
#include "platform/testing.h"
#include "platform/windows.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::Arm;

// In these masks 0x02 asks for a back buffer, 0x04 for a z-buffer, and 0x20 keeps the framework to
// 2D. Tests add or drop single bits, such as 0x21 for 2D without a back buffer.
constexpr DWORD kMenuMode = 0x23;     // full screen, back buffer, 2D only
constexpr DWORD kAccelerator = 0x07;  // full screen, back buffer, z-buffer

// Binary mode keeps line ends as written, since callers compare the text exactly. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A window to draw into, the display mode the shell asks for, and the log.
class D3DFrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& ch : name) {
            // Names of parameterised tests contain a slash, as in "Test/0_case", which the path
            // below would take for a directory.
            if (ch == '/') ch = '_';
        }
        // The process id and the test name keep tests that run at the same time from sharing a
        // log.
        log_ = fs::temp_directory_path() / ("d3dframe-" + std::to_string(::getpid()) + "-" + name + ".log");
        ASSERT_EQ(g_Log.Open(log_.c_str(), 1), 0);

        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "framework-test";
        RegisterClassA(&wc);  // already registered when several tests share the process
        window_ = CreateWindowExA(WS_EX_TOPMOST, "framework-test", "t", WS_POPUP, 0, 0, 640, 480, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);

        // Only the fields flagged here count as filled in. A test may still change the mode before
        // it calls Initialize, as the 8-bit present case does.
        InitSurfaceDesc(&mode_, DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_REFRESHRATE, 0);
        mode_.dwWidth = 640;
        mode_.dwHeight = 480;
        mode_.ddpfPixelFormat.dwRGBBitCount = 16;
        mode_.dwRefreshRate = 60;
    }

    void TearDown() override {
        // Objects are released before their window is destroyed and while the log is still open,
        // because a release can write to it. This also runs after a test that released everything
        // itself, so DestroyObjects has to accept an empty framework.
        framework_.DestroyObjects();
        platform::testing::DisarmAll();
        DestroyWindow(window_);
        g_Log.Close();
        fs::remove(log_);
    }

    // The log's entries after its date and time header ("" when none).
    std::string Logged() const {
        // The log is read while g_Log still has it open, so entries have to reach the file as they
        // are written.
        std::string content = ReadAll(log_);
        size_t end = content.find("\n\n");
        // The header ends at the first blank line, and adding 2 skips both newlines. Without a
        // blank line the whole content comes back, so a malformed header shows up in the
        // comparison.
        return end == std::string::npos ? content : content.substr(end + 2);
    }

    // Holds after a failed Initialize as well as after DestroyObjects, even one that reports an
    // outstanding reference. EXPECT rather than ASSERT lets one run name each pointer that was
    // left behind.
    void ExpectNothingHeld() const {
        EXPECT_EQ(framework_.primarySurface, nullptr);
        EXPECT_EQ(framework_.backBuffer, nullptr);
        EXPECT_EQ(framework_.renderTarget, nullptr);
        EXPECT_EQ(framework_.zBuffer, nullptr);
        EXPECT_EQ(framework_.device3D, nullptr);
        EXPECT_EQ(framework_.viewport, nullptr);
        EXPECT_EQ(framework_.directDraw, nullptr);
        EXPECT_EQ(framework_.direct3D, nullptr);
    }

    // Initialize takes the address of an identifier, and a null pointer there means no 3D device,
    // so the tests need variables to point at.
    GUID hal_ = IID_IDirect3DHALDevice;
    GUID software_ = IID_IDirect3DRGBDevice;
    fs::path log_;
    HWND window_ = nullptr;
    DDSURFACEDESC2 mode_{};
    D3DFramework framework_;
};

// One start-up step made to fail and what must be seen afterwards. The log text is compared
// exactly, so a trailing newline matters: the DirectDraw messages end in one and the Direct3D
// messages do not. An empty text means the failure is reported by its code alone.
struct FailureCase {
    const char* step;  // armed test control
    DWORD flags;
    // False passes a null identifier, which leaves out the Direct3D steps.
    bool withDevice;
    HRESULT expected;
    const char* logged;  // the log's entries afterwards
};

// GoogleTest finds this overload through the type's namespace and prints the step instead of the
// raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.step;
}

class FrameworkFailure : public D3DFrameworkTest, public ::testing::WithParamInterface<FailureCase> {};

// Whichever step fails, the objects made by the steps before it must be gone again, and the
// framework must behave as if it had never been initialised.
TEST_P(FrameworkFailure, ReturnsItsCodeLogsItsLinesAndReleasesEverything) {
    const FailureCase& c = GetParam();
    // Arming comes first because the step runs inside Initialize; TearDown disarms it, even when
    // an expectation fails.
    Arm(c.step);
    EXPECT_EQ(framework_.Initialize(window_, nullptr, c.withDevice ? &hal_ : nullptr, &mode_, c.flags),
              c.expected);
    EXPECT_EQ(Logged(), c.logged);
    ExpectNothingHeld();
    EXPECT_EQ(framework_.ShowFrame(), D3DFWERR_NOTINITIALIZED);
}

// Running out of video memory is passed on as DDERR_OUTOFVIDEOMEMORY instead of the step's own
// code, so the primary and the z-buffer each have two rows. Rows for Direct3D and z-buffer steps
// need a device, since without one those steps do not run.
const FailureCase kFailures[] = {
    {"ddraw.create", kMenuMode, false, D3DFWERR_NODIRECTDRAW, "Could not create DirectDraw\n"},
    {"ddraw.query4", kMenuMode, false, D3DFWERR_NODIRECTDRAW, "Couldn't query for DirectDraw4\n"},
    {"ddraw.coop", kMenuMode, false, D3DFWERR_COULDNTSETCOOPLEVEL, "Couldn't set coop level\n"},
    {"d3d.query", kAccelerator, true, D3DFWERR_NODIRECT3D, "Query Direct3D interface failed!"},
    {"d3d.finddevice", kAccelerator, true, D3DFWERR_NODIRECT3D, "FindDevice failed! Ensure renderer."},
    {"d3d.nozbuffer", kAccelerator, true, D3DFWERR_NOZBUFFER,
     "Device doesn't support requested zbuffer format"},
    // The z-buffer format is searched for even without a z-buffer asked for.
    {"d3d.nozbuffer", 0x03, true, D3DFWERR_NOZBUFFER, "Device doesn't support requested zbuffer format"},
    {"ddraw.displaymode", kMenuMode, false, D3DFWERR_BADDISPLAYMODE, "Can't set display mode\n"},
    {"ddraw.primary", kMenuMode, false, D3DFWERR_NOPRIMARY, "Can't create primary surface\n"},
    {"ddraw.primary.vram", kMenuMode, false, DDERR_OUTOFVIDEOMEMORY,
     "Can't create primary surface\nOut of video memory\n"},
    {"ddraw.backbuffer", kMenuMode, false, D3DFWERR_NOBACKBUFFER, "Error: Can't get/create the backbuffer\n"},
    {"ddraw.zbuffer", kAccelerator, true, D3DFWERR_NOZBUFFER, ""},
    {"ddraw.zbuffer.vram", kAccelerator, true, DDERR_OUTOFVIDEOMEMORY, ""},
    {"ddraw.attach", kAccelerator, true, D3DFWERR_NOZBUFFER, ""},
    {"d3d.createdevice", kAccelerator, true, D3DFWERR_NO3DDEVICE, ""},
    {"ddraw.display8", kAccelerator, true, D3DFWERR_INVALIDMODE, ""},
    {"d3d.viewport", kAccelerator, true, D3DFWERR_NOVIEWPORT, ""},
};

INSTANTIATE_TEST_SUITE_P(Steps, FrameworkFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             // The index keeps names unique, because "d3d.nozbuffer" is in the
                             // table twice: the rows become 5_d3d_nozbuffer and 6_d3d_nozbuffer.
                             std::string name = std::to_string(info.index) + "_" + info.param.step;
                             for (char& ch : name) {
                                 // GoogleTest accepts only letters, digits and underscores in
                                 // parameter names.
                                 if (ch == '.') ch = '_';
                             }
                             return name;
                         });

TEST_F(D3DFrameworkTest, UnknownDeviceIdentifierIsNotFound) {
    // A well-formed identifier that names an interface and not a device, so the search ends
    // without a match and fails just as the armed "d3d.finddevice" does.
    GUID unknown = IID_IDirectDraw4;
    EXPECT_EQ(framework_.Initialize(window_, nullptr, &unknown, &mode_, kAccelerator), D3DFWERR_NODIRECT3D);
    EXPECT_EQ(Logged(), "FindDevice failed! Ensure renderer.");
}

// The window and the mode are both required, and a missing one is refused before anything is
// created or logged. A null device is no error; it selects a setup without 3D.
TEST_F(D3DFrameworkTest, InvalidArgumentsCreateNothing) {
    EXPECT_EQ(framework_.Initialize(nullptr, nullptr, &hal_, &mode_, kAccelerator), E_INVALIDARG);
    ExpectNothingHeld();
    EXPECT_EQ(framework_.Initialize(window_, nullptr, &hal_, nullptr, kAccelerator), E_INVALIDARG);
    ExpectNothingHeld();
    EXPECT_EQ(Logged(), "");
}

TEST_F(D3DFrameworkTest, AcceleratorBuildsTheWholeChain) {
    ASSERT_EQ(framework_.Initialize(window_, nullptr, &hal_, &mode_, kAccelerator), S_OK);
    EXPECT_EQ(framework_.renderWidth, 640u);
    EXPECT_EQ(framework_.renderHeight, 480u);
    EXPECT_EQ(framework_.viewRect.right, 640);
    EXPECT_EQ(framework_.screenRect.bottom, 480);
    ASSERT_NE(framework_.primarySurface, nullptr);
    ASSERT_NE(framework_.backBuffer, nullptr);
    // The same surface under two names, not a copy: what the device renders is what ShowFrame
    // presents.
    EXPECT_EQ(framework_.renderTarget, framework_.backBuffer);
    ASSERT_NE(framework_.device3D, nullptr);
    ASSERT_NE(framework_.viewport, nullptr);
    ASSERT_NE(framework_.direct3D, nullptr);
    // DDSCL_FPUSETUP is set by default; flag 0x10 turns it off, as the software device test shows.
    EXPECT_EQ(platform::testing::CooperativeFlags(framework_.directDraw),
              DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT | DDSCL_FPUSETUP);

    // A hardware device: video memory for the z-buffer, and the first 16-bit
    // format although a 24-bit one is offered before it.
    EXPECT_EQ(framework_.surfaceMemory, DDSCAPS_VIDEOMEMORY);
    EXPECT_EQ(framework_.zBufferFormat.dwFlags, DDPF_ZBUFFER);
    EXPECT_EQ(framework_.zBufferFormat.dwZBufferBitDepth, 16u);
    ASSERT_NE(framework_.zBuffer, nullptr);
    DDSCAPS2 caps{};
    ASSERT_EQ(framework_.zBuffer->GetCaps(&caps), DD_OK);
    EXPECT_TRUE(caps.dwCaps & DDSCAPS_ZBUFFER);
    EXPECT_TRUE(caps.dwCaps & DDSCAPS_VIDEOMEMORY);
    // GetAttachedSurface picks an attachment by its capabilities, so this finds the z-buffer
    // hanging on the render target.
    DDSCAPS2 want{};
    want.dwCaps = DDSCAPS_ZBUFFER;
    IDirectDrawSurface4* attached = nullptr;
    ASSERT_EQ(framework_.renderTarget->GetAttachedSurface(&want, &attached), DD_OK);
    EXPECT_EQ(attached, framework_.zBuffer);
    // The lookup took a reference. If it were kept, the z-buffer would outlive DestroyObjects.
    attached->Release();

    // The device draws into the render target through the current viewport.
    IDirectDrawSurface4* target = nullptr;
    ASSERT_EQ(framework_.device3D->GetRenderTarget(&target), D3D_OK);
    EXPECT_EQ(target, framework_.renderTarget);
    // GetRenderTarget also hands out a reference that has to be given back.
    target->Release();
    D3DVIEWPORT2 data{};
    ASSERT_EQ(framework_.viewport->GetViewport2(&data), D3D_OK);
    D3DVIEWPORT2 expected;
    InitViewport(&expected, 640, 480);
    // A comparison of raw bytes, which depends on InitViewport setting the whole structure, as
    // expected is not cleared beforehand.
    EXPECT_EQ(std::memcmp(&data, &expected, sizeof data), 0);

    EXPECT_EQ(framework_.ShowFrame(), DD_OK);
    // S_OK here also means that no device or DirectDraw reference was left over; otherwise the
    // result would be D3DFWERR_NONZEROREFCOUNT.
    EXPECT_EQ(framework_.DestroyObjects(), S_OK);
    ExpectNothingHeld();
    EXPECT_EQ(Logged(), "");
}

// The device decides where the z-buffer lives: system memory for the RGB device, video memory for
// the hardware one. Flag 0x10 removes only DDSCL_FPUSETUP; the other cooperative flags stay.
TEST_F(D3DFrameworkTest, SoftwareDeviceUsesSystemMemoryAndNoFpuSetupFlagIsHonoured) {
    ASSERT_EQ(framework_.Initialize(window_, nullptr, &software_, &mode_, kAccelerator | 0x10), S_OK);
    EXPECT_EQ(framework_.surfaceMemory, DDSCAPS_SYSTEMMEMORY);
    ASSERT_NE(framework_.zBuffer, nullptr);
    DDSCAPS2 caps{};
    ASSERT_EQ(framework_.zBuffer->GetCaps(&caps), DD_OK);
    EXPECT_TRUE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);
    EXPECT_FALSE(caps.dwCaps & DDSCAPS_VIDEOMEMORY);
    EXPECT_EQ(platform::testing::CooperativeFlags(framework_.directDraw),
              DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT);
}

// The step can hide formats from the search, the flags steer it, and the last two fields are the
// depth and the exact format flags that must be chosen.
struct ZFormatCase {
    const char* step;  // "" for none
    DWORD flags;
    DWORD depthBits;
    DWORD formatFlags;
};

void PrintTo(const ZFormatCase& c, std::ostream* out) {
    *out << c.step << " flags " << c.flags;
}

class ZBufferFormatChoice : public D3DFrameworkTest, public ::testing::WithParamInterface<ZFormatCase> {};

TEST_P(ZBufferFormatChoice, PicksTheFirst16BitMatchElseTheLastMatch) {
    const ZFormatCase& c = GetParam();
    // An empty step leaves the full list of formats on offer.
    if (*c.step) Arm(c.step);
    ASSERT_EQ(framework_.Initialize(window_, nullptr, &hal_, &mode_, c.flags), S_OK);
    EXPECT_EQ(framework_.zBufferFormat.dwZBufferBitDepth, c.depthBits);
    EXPECT_EQ(framework_.zBufferFormat.dwFlags, c.formatFlags);
    // The format is chosen in either case, but only bit 0x04 makes a surface from it. With 0x03
    // the format reads 16 bits and zBuffer stays null.
    if (c.flags & 0x04) {
        ASSERT_NE(framework_.zBuffer, nullptr);
        // Asks the surface itself, since zBufferFormat only records what was chosen.
        DDPIXELFORMAT format{};
        ASSERT_EQ(framework_.zBuffer->GetPixelFormat(&format), DD_OK);
        EXPECT_EQ(format.dwZBufferBitDepth, c.depthBits);
    } else {
        EXPECT_EQ(framework_.zBuffer, nullptr);
    }
}

// With 16 bits on offer that depth wins, whether or not a z-buffer is wanted. With it hidden, the
// 24-bit format is the last match and is kept. Bit 0x08 in 0x0F asks for stencil, which only the
// 32-bit format here satisfies.
INSTANTIATE_TEST_SUITE_P(Formats, ZBufferFormatChoice,
                         ::testing::Values(ZFormatCase{"", 0x07, 16, DDPF_ZBUFFER},
                                           ZFormatCase{"", 0x03, 16, DDPF_ZBUFFER},
                                           ZFormatCase{"d3d.nozbuffer16", 0x07, 24, DDPF_ZBUFFER},
                                           ZFormatCase{"", 0x0F, 32, DDPF_ZBUFFER | DDPF_STENCILBUFFER}));

TEST_F(D3DFrameworkTest, ZBufferlessDeviceGetsNone) {
    // Makes the device report that it removes hidden surfaces without a z-buffer, so the framework
    // creates none although bit 0x04 asks for it. The device and viewport are still built.
    Arm("d3d.zbufferless");
    ASSERT_EQ(framework_.Initialize(window_, nullptr, &hal_, &mode_, kAccelerator), S_OK);
    EXPECT_TRUE(framework_.deviceDesc.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ZBUFFERLESSHSR);
    EXPECT_EQ(framework_.zBuffer, nullptr);
    EXPECT_NE(framework_.device3D, nullptr);
    EXPECT_NE(framework_.viewport, nullptr);
}

TEST_F(D3DFrameworkTest, TwoDimensionalOnlyMakesNo3DObjectsEvenWithADevice) {
    // The flags come to 0x27: the 2D bit overrides both the device identifier and the request for
    // a z-buffer.
    ASSERT_EQ(framework_.Initialize(window_, nullptr, &hal_, &mode_, kMenuMode | 0x04), S_OK);
    // The member keeps the masked flag bit, so it reads 0x20 and not 1.
    EXPECT_EQ(framework_.only2D, 0x20u);
    EXPECT_NE(framework_.primarySurface, nullptr);
    EXPECT_NE(framework_.backBuffer, nullptr);
    EXPECT_EQ(framework_.renderTarget, framework_.backBuffer);
    EXPECT_EQ(framework_.direct3D, nullptr);
    EXPECT_EQ(framework_.device3D, nullptr);
    EXPECT_EQ(framework_.viewport, nullptr);
    EXPECT_EQ(framework_.zBuffer, nullptr);
}

TEST_F(D3DFrameworkTest, NoDeviceIdentifierMakesNo3DObjects) {
    // kAccelerator asks for a z-buffer, but without a device there is nothing to use one. The call
    // still succeeds and leaves a plain 2D setup.
    ASSERT_EQ(framework_.Initialize(window_, nullptr, nullptr, &mode_, kAccelerator), S_OK);
    EXPECT_EQ(framework_.direct3D, nullptr);
    EXPECT_EQ(framework_.device3D, nullptr);
    EXPECT_EQ(framework_.zBuffer, nullptr);
}

TEST_F(D3DFrameworkTest, WithoutBackBufferTheRenderTargetIsThePrimary) {
    // 0x21 leaves out the back buffer bit, so drawing goes straight to the visible surface and
    // ShowFrame has nothing to present.
    ASSERT_EQ(framework_.Initialize(window_, nullptr, nullptr, &mode_, 0x21), S_OK);
    EXPECT_EQ(framework_.backBuffer, nullptr);
    EXPECT_EQ(framework_.renderTarget, framework_.primarySurface);
    EXPECT_EQ(framework_.ShowFrame(), DD_OK);  // the primary's lost state
}

TEST_F(D3DFrameworkTest, ReleasingTwiceIsHarmless) {
    ASSERT_EQ(framework_.Initialize(window_, nullptr, &hal_, &mode_, kAccelerator), S_OK);
    EXPECT_EQ(framework_.DestroyObjects(), S_OK);
    // The first call cleared the pointers, so the second finds nothing to release and reports
    // success.
    EXPECT_EQ(framework_.DestroyObjects(), S_OK);
    EXPECT_EQ(framework_.ShowFrame(), D3DFWERR_NOTINITIALIZED);
    // Reusable after release, as the shell's mode switch needs.
    EXPECT_EQ(framework_.Initialize(window_, nullptr, nullptr, &mode_, kMenuMode), S_OK);
}

// Initialising a framework that still holds objects releases them first.
TEST_F(D3DFrameworkTest, SecondInitializeReleasesTheFirstObjects) {
    ASSERT_EQ(framework_.Initialize(window_, nullptr, &hal_, &mode_, kAccelerator), S_OK);
    // Every object of the first set holds its DirectDraw object: this reference
    // is the last once they are all released.
    IDirectDraw4* first = framework_.directDraw;
    // Keeps the old DirectDraw object valid after the second Initialize has dropped it, so that
    // its count can be read below.
    first->AddRef();
    ASSERT_EQ(framework_.Initialize(window_, nullptr, nullptr, &mode_, kMenuMode), S_OK);
    EXPECT_EQ(framework_.device3D, nullptr);
    EXPECT_EQ(framework_.zBuffer, nullptr);
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_NE(framework_.primarySurface, nullptr);
}

TEST_F(D3DFrameworkTest, DeviceStillReferencedIsLoggedAndReported) {
    ASSERT_EQ(framework_.Initialize(window_, nullptr, &hal_, &mode_, kAccelerator), S_OK);
    // Armed after Initialize, so that only the release meets it. The leftover reference is logged
    // and returned as an error, yet the framework still clears its pointers.
    Arm("d3d.holdref");
    EXPECT_EQ(framework_.DestroyObjects(), D3DFWERR_NONZEROREFCOUNT);
    EXPECT_EQ(Logged(), "D3DDevice object is still referenced!\n");
    ExpectNothingHeld();
}

TEST_F(D3DFrameworkTest, DirectDrawStillReferencedIsReportedWithoutLogLine) {
    ASSERT_EQ(framework_.Initialize(window_, nullptr, &hal_, &mode_, kAccelerator), S_OK);
    // The same outcome as for a device that is still referenced, but told by the return code
    // alone.
    Arm("ddraw.holdref");
    EXPECT_EQ(framework_.DestroyObjects(), D3DFWERR_NONZEROREFCOUNT);
    EXPECT_EQ(Logged(), "");
    ExpectNothingHeld();
}

// A reference kept by someone else (as the texture list takes one) is noticed.
TEST_F(D3DFrameworkTest, ForeignDirectDrawReferenceIsReported) {
    ASSERT_EQ(framework_.Initialize(window_, nullptr, &hal_, &mode_, kAccelerator), S_OK);
    // The reference returned belongs to the caller, who must release it. A null device gives null
    // instead of failing.
    IDirectDraw4* kept = GetDirectDrawFromDevice(framework_.device3D);
    ASSERT_EQ(kept, framework_.directDraw);
    EXPECT_EQ(GetDirectDrawFromDevice(nullptr), nullptr);
    EXPECT_EQ(framework_.DestroyObjects(), D3DFWERR_NONZEROREFCOUNT);
    // Zero shows that the framework had given up its own reference and that this one alone kept
    // the object alive.
    EXPECT_EQ(kept->Release(), 0u);
}

TEST_F(D3DFrameworkTest, LostSurfacesAreRestored) {
    ASSERT_EQ(framework_.Initialize(window_, nullptr, &hal_, &mode_, kAccelerator), S_OK);
    // The next ShowFrame meets the loss and returns it. ShowFrame does not restore anything
    // itself; the caller has to call RestoreSurfaces, which must bring back the z-buffer as well
    // as the chain.
    Arm("ddraw.lost");
    EXPECT_EQ(framework_.ShowFrame(), DDERR_SURFACELOST);
    EXPECT_EQ(framework_.primarySurface->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(framework_.backBuffer->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(framework_.zBuffer->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(framework_.RestoreSurfaces(), S_OK);
    EXPECT_EQ(framework_.primarySurface->IsLost(), DD_OK);
    EXPECT_EQ(framework_.backBuffer->IsLost(), DD_OK);
    EXPECT_EQ(framework_.zBuffer->IsLost(), DD_OK);
    EXPECT_EQ(framework_.ShowFrame(), DD_OK);
}

TEST_F(D3DFrameworkTest, ClearViewportFillsTheRenderTarget) {
    ASSERT_EQ(framework_.Initialize(window_, nullptr, &hal_, &mode_, kAccelerator), S_OK);
    // The colour is 0x00RRGGBB. Red 0xFF becomes the five top bits, 31 << 11 = 0xF800, and depth
    // 1.0 becomes the largest 16-bit value, 0xFFFF.
    ASSERT_EQ(framework_.ClearViewport(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FF0000, 1.0f, 0), D3D_OK);
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof locked;
    ASSERT_EQ(framework_.renderTarget->Lock(nullptr, &locked, 0, nullptr), DD_OK);
    const auto* pixels = static_cast<const uint8_t*>(locked.lpSurface);
    uint16_t first = 0, last = 0;
    std::memcpy(&first, pixels, 2);
    // The last pixel sits at row 479, byte 639 * 2 = 1278. Going by lPitch matters because rows
    // may be longer than the 1280 visible bytes. The first and last pixels together show that the
    // clear covered the full area.
    std::memcpy(&last, pixels + 479 * locked.lPitch + 639 * 2, 2);
    framework_.renderTarget->Unlock(nullptr);
    EXPECT_EQ(first, 0xF800);  // pure red in 5-6-5
    EXPECT_EQ(last, 0xF800);

    // Locking again refills the description, so the pointer and pitch used below are the
    // z-buffer's.
    ASSERT_EQ(framework_.zBuffer->Lock(nullptr, &locked, 0, nullptr), DD_OK);
    uint16_t depth = 0;
    std::memcpy(&depth, static_cast<const uint8_t*>(locked.lpSurface) + 479 * locked.lPitch + 639 * 2, 2);
    framework_.zBuffer->Unlock(nullptr);
    EXPECT_EQ(depth, 0xFFFF);
}

TEST_F(D3DFrameworkTest, ClearViewportWithoutViewportIsRefused) {
    ASSERT_EQ(framework_.Initialize(window_, nullptr, nullptr, &mode_, kMenuMode), S_OK);
    // Initialize succeeded, but a 2D setup has no viewport, so the clear is refused with the same
    // code as on an empty framework.
    EXPECT_EQ(framework_.ClearViewport(D3DCLEAR_TARGET, 0, 1.0f, 0), D3DFWERR_NOTINITIALIZED);
}

}  // namespace

// The album capture reads the frame just shown from the back buffer, so a
// present must leave it there, with either renderer.
struct PresentCase {
    const char* name;
    bool accelerator;  // 16-bit with a 3D device, else the software renderer's 8-bit 2D chain
};

void PrintTo(const PresentCase& c, std::ostream* out) {
    *out << c.name;
}

class PresentKeepsTheFrame : public D3DFrameworkTest, public ::testing::WithParamInterface<PresentCase> {
  protected:
    // Every pixel of the surface's visible rows: a pattern of the frame number.
    static void Paint(IDirectDrawSurface4* surface, int frame) {
        DDSURFACEDESC2 locked{};
        locked.dwSize = sizeof locked;
        ASSERT_EQ(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
        // Visible bytes in a row: 640 * 2 = 1280 at 16 bits, 640 at 8 bits. Padding up to lPitch
        // is left alone, as a present need not copy it.
        const size_t row = locked.dwWidth * (locked.ddpfPixelFormat.dwRGBBitCount / 8);
        for (DWORD y = 0; y < locked.dwHeight; ++y) {
            auto* line = static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch;
            // The frame term modulo 256 is 101, 202 and 47 for frames 1 to 3, so each byte differs
            // from one frame to the next and a stale frame cannot pass for the new one.
            for (size_t x = 0; x < row; ++x) line[x] = static_cast<uint8_t>(x * 7 + y * 13 + frame * 101);
        }
        surface->Unlock(nullptr);
    }

    // Compares with the pattern Paint wrote for that frame; the two formulas must stay the same. A
    // surface that cannot be locked counts as not holding it.
    static bool Holds(IDirectDrawSurface4* surface, int frame) {
        DDSURFACEDESC2 locked{};
        locked.dwSize = sizeof locked;
        if (surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) != DD_OK) return false;
        const size_t row = locked.dwWidth * (locked.ddpfPixelFormat.dwRGBBitCount / 8);
        bool same = true;
        // A mismatch ends the loops through the flag instead of a return, so the surface is
        // unlocked on that path too. A lock left behind would make the next present fail.
        for (DWORD y = 0; same && y < locked.dwHeight; ++y) {
            const auto* line = static_cast<const uint8_t*>(locked.lpSurface) + y * locked.lPitch;
            for (size_t x = 0; same && x < row; ++x)
                same = line[x] == static_cast<uint8_t>(x * 7 + y * 13 + frame * 101);
        }
        surface->Unlock(nullptr);
        return same;
    }
};

TEST_P(PresentKeepsTheFrame, TheBackBufferStillHoldsTheFrameJustShown) {
    const PresentCase& c = GetParam();
    // Has to be set before Initialize, which takes the display depth from the mode.
    mode_.ddpfPixelFormat.dwRGBBitCount = c.accelerator ? 16 : 8;
    constexpr DWORD kSoftware = D3DFW_FULLSCREEN | D3DFW_BACKBUFFER | D3DFW_2DONLY;
    ASSERT_EQ(framework_.Initialize(window_, nullptr, c.accelerator ? &hal_ : nullptr, &mode_,
                                    c.accelerator ? kAccelerator : kSoftware),
              S_OK);
    ASSERT_NE(framework_.backBuffer, nullptr);
    // If both were one surface, the two checks in the loop would look at the same pixels and prove
    // nothing about presenting.
    ASSERT_NE(framework_.backBuffer, framework_.primarySurface);
    // A present that swapped the two surfaces would leave the previous frame in the back buffer:
    // after showing frame 2 it would hold frame 1.
    for (int frame = 1; frame <= 3; ++frame) {
        Paint(framework_.backBuffer, frame);
        ASSERT_EQ(framework_.ShowFrame(), DD_OK);
        EXPECT_TRUE(Holds(framework_.backBuffer, frame)) << "after frame " << frame;
        EXPECT_TRUE(Holds(framework_.primarySurface, frame)) << "frame " << frame << " is on the screen";
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, PresentKeepsTheFrame,
                         ::testing::Values(PresentCase{"Accelerator", true}, PresentCase{"Software", false}),
                         [](const auto& info) { return std::string(info.param.name); });
