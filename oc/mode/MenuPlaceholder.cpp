// Menu mode until the front end exists: a plain screen that loads the
// settings files (with the default records when there are none), lets the
// player choose the location (Left/Right) and the boat (Up/Down), and starts
// a run with Enter, filling the game-start record as the front end does.
#include <cstring>
#include <memory>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/bmp/OcPicture.h"
#include "LIBWIN/files/DataFile.h"
#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/input/Input.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/mode/OcGameMode.h"
#include "oc/names/OcNames.h"
#include "oc/settings/OcSettings.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"
#include "platform/dinput.h"

OcGameStartRecord g_StartRecord = {5, 0, 0, 4};

namespace {

constexpr uint16_t kMenuColour565 = (2 << 11) | (20 << 5) | 14;  // deep teal
constexpr uint16_t kDefaultTimeLimit = 5;
constexpr uint16_t kTravelMinutes = 65535;

void FillBackBuffer(uint16_t colour16, uint8_t colour8) {
    if (!g_BackBuffer) return;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (FAILED(g_BackBuffer->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr))) return;
    auto* bytes = static_cast<uint8_t*>(desc.lpSurface);
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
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

// The front end's choices; its boats count in the boat screen's order.
struct MenuChoice {
    int location = 0;
    int boat = 0;
};
MenuChoice g_Choice;
// Set once a run is asked for, so a second Enter before the switch asks nothing more.
bool g_RunRequested = false;
std::unique_ptr<OcBitmapFont> g_MenuFont;

// The boat screen's order differs from the game's in boats 0 and 4.
uint16_t GameBoat(int frontEndBoat) {
    if (frontEndBoat == 0) return 4;
    if (frontEndBoat == 4) return 0;
    return static_cast<uint16_t>(frontEndBoat);
}

bool RecordFileExists() {
    char path[OC_PATH_SIZE];
    OC_MakeInstallFilePath("\\wd.tbx", path);
    DataFile file;
    return file.Open(path, "rb") == 0;
}

void StartRun() {
    if (g_RunRequested) return;
    g_RunRequested = true;
    g_StartRecord.minutes = g_GameMode == 0 ? kTravelMinutes : kDefaultTimeLimit;
    g_StartRecord.location = static_cast<uint16_t>(g_Choice.location);
    g_StartRecord.boat = GameBoat(g_Choice.boat);
    PostMessageA(g_MainWindow, OC_WM_GAMEMODE, 0, 0);
}

}  // namespace

int EnterFrontEnd(LPARAM) {
    g_RunRequested = false;
    char path[OC_PATH_SIZE];
    OC_MakeInterfaceFilePath("point.bmp", path);
    RECT screen = g_ScreenRect;
    g_Cursor = new OcPicture(g_BackBuffer, g_DirectDraw, &screen, path);
    if (g_Mouse) g_Mouse->SetClipRect(&screen);
    OC_MakeInterfaceFilePath("ntext7X13.bmp", path);
    g_MenuFont = std::make_unique<OcBitmapFont>(path, 7, 13, 40, g_DirectDraw, g_BackBuffer);
    LoadNameAndRecordFiles(0);
    if (!RecordFileExists()) OC_SetDefaultRecords();
    return 0;
}

void LeaveFrontEnd() {
    g_MenuFont.reset();
    delete g_Cursor;
    g_Cursor = nullptr;
}

int FrontEndFrame() {
    if (g_Keyboard) g_Keyboard->Poll();
    if (g_Mouse) g_Mouse->Update();
    if (g_Keyboard) {
        if (g_Keyboard->KeyReleased(DIK_RIGHT)) g_Choice.location = (g_Choice.location + 1) % kLocationCount;
        if (g_Keyboard->KeyReleased(DIK_LEFT))
            g_Choice.location = (g_Choice.location + kLocationCount - 1) % kLocationCount;
        if (g_Keyboard->KeyReleased(DIK_UP)) g_Choice.boat = (g_Choice.boat + kBoatCount - 1) % kBoatCount;
        if (g_Keyboard->KeyReleased(DIK_DOWN)) g_Choice.boat = (g_Choice.boat + 1) % kBoatCount;
    }
    FillBackBuffer(kMenuColour565, 0);
    if (g_MenuFont) {
        g_MenuFont->DrawText(40, 40, 0, "TIDEWAKE");
        g_MenuFont->DrawText(40, 70, 0, "Menu mode. The front end is being built.");
        g_MenuFont->DrawText(40, 120, 0, "Location (Left/Right): %s", g_LocationNames[g_Choice.location]);
        g_MenuFont->DrawText(40, 140, 0, "Boat (Up/Down): %s", g_BoatNames[GameBoat(g_Choice.boat)]);
        g_MenuFont->DrawText(40, 180, 0, "Enter: go fishing");
    }
    if (g_Cursor && g_Mouse) g_Cursor->Draw(g_Mouse->x, g_Mouse->y);
    // Tested last, so the frame that starts the run still shows the menu.
    if (g_Keyboard && g_Keyboard->KeyReleased(DIK_RETURN)) StartRun();
    return 0;
}
