// Menu mode and game mode until the front end and the game scene exist: each
// clears the back buffer to its own colour, so a person sees which mode runs.
#include <cstring>
#include <memory>

#include "LIBWIN/D3DFrame/d3dframe.h"
#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/bmp/OcPicture.h"
#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/input/Input.h"
#include "oc/mode/OcModes.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcRenderStates.h"
#include "oc/shell/OcShellState.h"

// Gives the menu and the game just enough behaviour to enter, draw and leave. EnterFrontEnd loads
// the pointer and the font, FrontEndFrame reads the input and draws with them, and LeaveFrontEnd
// frees them. The game's calculation step does nothing; its render clears the picture, marks the
// frame due and drops a stall set through OC_SetFrameStall.
uint32_t g_LoadingBitmapOn = 0;
uint32_t g_FrameDue = 0;
uint32_t g_FrameStall = 0;

namespace {

// In 5-6-5 bits this is 4096 + 640 + 14 = 4750.
constexpr uint16_t kMenuColour565 = (2 << 11) | (20 << 5) | 14;  // deep teal
constexpr uint8_t kGameColourIndex = 1;

// Writes colour8 as a palette index on an 8-bit surface and colour16 as 16-bit words on any other
// depth. Without a back buffer or a lock the old picture stays.
void FillBackBuffer(uint16_t colour16, uint8_t colour8) {
    if (!g_BackBuffer) return;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (FAILED(g_BackBuffer->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr))) return;
    auto* bytes = static_cast<uint8_t*>(desc.lpSurface);
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        // Rows lie lPitch bytes apart, which can be more than their pixels take: 640 pixels of 16
        // bits fill 1280 bytes, yet the next row may start later.
        uint8_t* row = bytes + static_cast<size_t>(y) * desc.lPitch;
        if (desc.ddpfPixelFormat.dwRGBBitCount == 8) {
            std::memset(row, colour8, desc.dwWidth);
        } else {
            auto* pixels = reinterpret_cast<uint16_t*>(row);
            for (DWORD x = 0; x < desc.dwWidth; ++x) pixels[x] = colour16;
        }
    }
    g_BackBuffer->Unlock(nullptr);
}

std::unique_ptr<OcPicture> g_MenuPointer;
std::unique_ptr<OcBitmapFont> g_MenuFont;

}  // namespace

int EnterFrontEnd(LPARAM) {
    char path[OC_PATH_SIZE];
    OC_MakeInterfaceFilePath("point.bmp", path);
    g_MenuPointer = std::make_unique<OcPicture>(g_BackBuffer, g_DirectDraw, nullptr, path);
    OC_MakeInterfaceFilePath("ntext7X13.bmp", path);
    g_MenuFont = std::make_unique<OcBitmapFont>(path, 7, 13, 40, g_DirectDraw, g_BackBuffer);
    if (g_Mouse) {
        RECT screen = g_ScreenRect;
        g_Mouse->SetClipRect(&screen);
    }
    return 0;
}

// FrontEndFrame tests both pointers, so a frame drawn after this shows only the plain colour.
void LeaveFrontEnd() {
    g_MenuFont.reset();
    g_MenuPointer.reset();
}

int FrontEndFrame() {
    if (g_Keyboard) g_Keyboard->Poll();
    if (g_Mouse) g_Mouse->Update();
    FillBackBuffer(kMenuColour565, 0);
    if (g_MenuFont) {
        g_MenuFont->DrawText(40, 40, 0, "TIDEWAKE");
        g_MenuFont->DrawText(40, 70, 0, "Menu mode. The front end is being built.");
        if (g_Mouse) g_MenuFont->DrawText(40, 440, 0, "Pointer %d, %d", g_Mouse->x, g_Mouse->y);
    }
    if (g_MenuPointer && g_Mouse) g_MenuPointer->Draw(g_Mouse->x, g_Mouse->y);
    return 0;
}

HRESULT InitGameDeviceObjects() {
    // Outside game mode this still reports success, but leaves the render states alone.
    if (!g_GameModeOn) return 0;
    if (!g_SoftwareRenderer) OC_SetRenderStateList(g_DefaultRenderStates);
    return 0;
}

int DeleteGameDeviceObjects() {
    return 0;
}

int OC_CalcFrame() {
    return 0;
}

int OC_RenderFrame() {
    g_FrameDue = 1;
    g_FrameStall = 0;
    if (g_SoftwareRenderer || !g_Framework) {
        FillBackBuffer(0, kGameColourIndex);
    } else {
        // A sea-blue clear through the 3D device.
        g_Framework->ClearViewport(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, RGB_MAKE(0, 13, 26), 1.0f, 0);
    }
    return 0;
}

void OC_DrawLoadingBitmap() {}

void OC_SetFrameStall() {
    g_FrameStall = 1;
}
