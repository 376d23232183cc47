// Entering and leaving game mode: the palette and light map or the render
// states, the loading picture, the pointer, fonts, panels, sound banks and
// in-game screens, then the frame timer; and the release of all of them.
#include "oc/mode/OcGameMode.h"

#include <cstdlib>

#include "LIBWIN/D3DFrame/d3dframe.h"
#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/D3DFrame/d3dtextr.h"
#include "LIBWIN/bmp/OcBmpFile.h"
#include "LIBWIN/bmp/OcPicture.h"
#include "LIBWIN/engine/loader/ModelPalette.h"
#include "LIBWIN/engine/scene/SceneRoot.h"
#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/input/Input.h"
#include "LIBWIN/log/Diagnostic.h"
#include "LIBWIN/network/ocNetwork.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/game/OcGame.h"
#include "oc/net/OcNetMessages.h"
#include "oc/panels/OcPanels.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcRenderStates.h"
#include "oc/shell/OcShellState.h"
#include "oc/sound/OcSoundBanks.h"

// Filled from PAL.BMP by OC_LoadLightMap() on the software path, then used both for g_ModelPalette
// and as the source of the DirectDraw palette.
PALETTEENTRY g_Palette[256] = {};
IDirectDrawPalette* g_DDPalette = nullptr;

OcSprite* g_LoadingPicture = nullptr;
OcPicture* g_Cursor = nullptr;
OcBitmapFont* g_MessageFont = nullptr;
OcBitmapFont* g_SmallFont = nullptr;
OcBitmapFont* g_PlainFont = nullptr;
OcBitmapFont* g_GreenFont = nullptr;
OcDragPanel* g_DragPanel = nullptr;
OcAnglerPanel* g_AnglerPanel = nullptr;
OcGameScreens* g_GameScreens = nullptr;

uint32_t g_LoadingBitmapOn = 0;
Vec3 g_ClearColour{0.0f, 0.05f, 0.1f};
uint32_t g_AlphaBlendOk = 1;
float g_ScreenWidth = 640.0f;
float g_ScreenHeight = 480.0f;
uint32_t g_HotkeysOff = 0;
uint8_t g_LinearFilter = 0;

namespace {

constexpr int kLightMapWidth = 16;
constexpr int kLightMapRows = 256;

// Takes the pointer by reference so that the global itself becomes null. Deleting null does
// nothing, so a second call, or one for an object that was never made, has no effect.
template <typename T>
void DeleteAndClear(T*& pointer) {
    delete pointer;
    pointer = nullptr;
}

// The caller owns the returned font. The ones made during initialisation stay in globals until
// OC_DeleteDeviceObjects() deletes them.
OcBitmapFont* LoadFont(const char* file, int cellWidth, int cellHeight, int lines) {
    char path[OC_PATH_SIZE];
    OC_MakeInterfaceFilePath(file, path);
    return new OcBitmapFont(path, cellWidth, cellHeight, lines, g_DirectDraw, g_BackBuffer);
}

// True when the hardware triangle caps offer at least one of the two source factors and one of the
// two destination factors: source ONE with destination ZERO is enough. No device or a failed query
// counts as no blending.
bool AcceleratorBlendsAlpha() {
    D3DDEVICEDESC hardware{};
    D3DDEVICEDESC software{};
    // GetCaps() checks dwSize, so both structures need it set before the call, even though only
    // the hardware one is read afterwards.
    hardware.dwSize = sizeof hardware;
    software.dwSize = sizeof software;
    if (g_D3DDevice == nullptr || FAILED(g_D3DDevice->GetCaps(&hardware, &software))) return false;
    const DWORD source = hardware.dpcTriCaps.dwSrcBlendCaps;
    const DWORD destination = hardware.dpcTriCaps.dwDestBlendCaps;
    return (source & (D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCALPHA)) != 0 &&
           (destination & (D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE)) != 0;
}

}  // namespace

// Outside game mode this reports success without doing anything. The state moves to world building
// only after the device objects are made, so a failure leaves the game state as it was.
HRESULT InitGameDeviceObjects() {
    if (!g_GameModeOn) return 0;
    const int result = OC_InitDeviceObjects();
    if (result < 0) {
        OC_LOG_ERROR("OC_InitDeviceObjects() failed.\n");
        return result;
    }
    OC_SetGameState(kGameStateBuildWorld);
    return 0;
}

int DeleteGameDeviceObjects() {
    if (!g_GameModeOn) return 0;
    // The device objects must go before the scene: OC_DeleteDeviceObjects() still calls
    // FreeMaterials() through g_SceneRoot, which OC_DestroyScene() deletes and sets to null.
    OC_DeleteDeviceObjects();
    OC_DestroyScene();
    // Clearing the flag makes later game senders return 0 without sending, and keeps a second call
    // from closing the connection again.
    if (g_NetGameOn) {
        ShutdownConnection();
        g_NetGameOn = 0;
    }
    return 0;
}

void OC_LoadLightMap() {
    char path[OC_PATH_SIZE];
    OC_MakeObjectFilePath("PLAY", "PAL.BMP", path);
    OcBmpFile picture;
    // The whole picture is needed: an 8-bit file of 16 levels by 256 colours.
    if (!picture.Read(path, 8) || picture.width != kLightMapWidth || picture.height != kLightMapRows ||
        picture.pixelBytes != kLightMapWidth * kLightMapRows) {
        g_Log.Print("DDLoadBitmap failed '%s'\n", path);
        std::exit(-1);
    }
    picture.GetPalette(0, 256, g_Palette);
    // PC_NOCOLLAPSE asks for each entry to keep a slot of its own instead of being merged with a
    // matching colour. The light map holds palette indexes, so their positions matter.
    for (PALETTEENTRY& entry : g_Palette) entry.peFlags = PC_NOCOLLAPSE;
    // Rows are stored bottom first: colour c is the picture's row c from the top.
    for (int c = 0; c < kLightMapRows; ++c) {
        // With 256 rows of 16 bytes, colour 0 is read from offset 255 * 16 = 4080 and colour 255
        // from offset 0.
        const uint8_t* row =
            picture.pixels.get() + static_cast<size_t>(kLightMapRows - 1 - c) * kLightMapWidth;
        for (int k = 0; k < kLightMapWidth; ++k) g_LightMap[c][k] = row[k];
    }
}

void OC_ShowLoadingBitmap(const char* path) {
    // A picture still up is replaced, not leaked.
    DeleteAndClear(g_LoadingPicture);
    g_LoadingPicture = new OcSprite(g_DirectDraw, g_BackBuffer, nullptr);
    g_LoadingPicture->DDLoadBitmap(path);
    g_LoadingBitmapOn = 1;
}

// The flag falls before the picture is deleted, so it does not announce a picture that has gone.
// Calling this with no picture up is harmless.
void OC_HideLoadingBitmap() {
    g_LoadingBitmapOn = 0;
    DeleteAndClear(g_LoadingPicture);
}

void OC_DrawLoadingBitmap() {
    if (g_LoadingPicture != nullptr) g_LoadingPicture->Blit(0, 0);
}

// Draws into the back buffer and shows it at once, for use during loading before the frame timer
// runs. A lost surface is restored here, but the picture is not shown again until the next call.
void OC_PresentLoadingBitmap() {
    OC_DrawLoadingBitmap();
    if (g_Framework != nullptr && g_Framework->ShowFrame() == DDERR_SURFACELOST)
        g_Framework->RestoreSurfaces();
}

int OC_InitDeviceObjects() {
    // OC_CreateScene() sizes its viewport from these two values, so they must be set before the
    // scene is built.
    g_ScreenWidth = static_cast<float>(g_ScreenRect.right - g_ScreenRect.left);
    g_ScreenHeight = static_cast<float>(g_ScreenRect.bottom - g_ScreenRect.top);

    if (g_SoftwareRenderer) {
        OC_DIAG_PRINT("Loading Light Map\n");
        // This fills g_Palette, so it has to come before both g_ModelPalette and CreatePalette()
        // use the array.
        OC_LoadLightMap();
        // Models loaded from now on match their colours against the game palette.
        g_ModelPalette = g_Palette;
        OC_DIAG_PRINT("Create Palette\n");
        // CreatePalette() overwrites the pointer, so a palette left from an earlier call is
        // released first.
        if (g_DDPalette != nullptr) {
            g_DDPalette->Release();
            g_DDPalette = nullptr;
        }
        if (g_DirectDraw != nullptr &&
            SUCCEEDED(g_DirectDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, g_Palette, &g_DDPalette,
                                                  nullptr))) {
            // Each surface takes its own reference to the palette, apart from the one that
            // g_DDPalette holds.
            if (g_PrimarySurface != nullptr) g_PrimarySurface->SetPalette(g_DDPalette);
            if (g_BackBuffer != nullptr) g_BackBuffer->SetPalette(g_DDPalette);
        }
        g_AlphaBlendOk = 0;
    } else {
        OC_SetRenderStateList(g_DefaultRenderStates);
        g_ClearColour = Vec3(0.0f, 0.05f, 0.1f);
        g_AlphaBlendOk = AcceleratorBlendsAlpha() ? 1 : 0;
        if (!g_AlphaBlendOk) g_Log.Print("Accelerator does not support Alpha Blending Effects.\n");
    }

    char path[OC_PATH_SIZE];
    // The picture goes up before the slow loads below and is presented again between them.
    OC_MakeObjectFilePath("PLAY", "loading.bmp", path);
    OC_ShowLoadingBitmap(path);
    OC_PresentLoadingBitmap();

    if (g_Keyboard != nullptr) g_Keyboard->Acquire();
    if (g_Mouse != nullptr) g_Mouse->Acquire();

    OC_MakeInterfaceFilePath("point.bmp", path);
    // A local copy: the cursor, the mouse and the drag panel get its address, not that of
    // g_ScreenRect.
    RECT screen = g_ScreenRect;
    g_Cursor = new OcPicture(g_BackBuffer, g_DirectDraw, &screen, path);
    if (g_Mouse != nullptr) g_Mouse->SetClipRect(&screen);

    // The message font and the plain font share one bitmap and cell size, and differ only in the
    // last argument, 100 against 40.
    g_MessageFont = LoadFont("ntext7x13.bmp", 7, 13, 100);
    g_SmallFont = LoadFont("Sfont.bmp", 7, 11, 40);
    g_PlainFont = LoadFont("ntext7x13.bmp", 7, 13, 40);
    g_GreenFont = LoadFont("greentext7x13.bmp", 7, 13, 40);

    g_DragPanel = new OcDragPanel(g_DirectDraw, g_BackBuffer);
    g_DragPanel->SetPlacement(&screen);
    g_DragPanel->hidden = 0;
    g_AnglerPanel = new OcAnglerPanel(g_DirectDraw, g_BackBuffer);
    OC_PresentLoadingBitmap();

    OC_InitSound(g_MainWindow);

    g_GameScreens = new OcGameScreens();
    g_GameScreens->Init(g_DirectDraw, g_BackBuffer, g_StartRecord.location);
    OC_PresentLoadingBitmap();
    OC_HideLoadingBitmap();

    // Started last, once everything above exists; OC_DeleteDeviceObjects() stops it first for the
    // same reason.
    OC_StartFrameTimer();
    return 0;
}

void OC_DeleteDeviceObjects() {
    OC_StopFrameTimer();
    if (g_DDPalette != nullptr) {
        g_DDPalette->Release();
        g_DDPalette = nullptr;
    }
    // There is no scene root if game mode is left before the state machine has built the scene.
    if (g_SceneRoot != nullptr) g_SceneRoot->FreeMaterials();
    InvalidateAllTextures();
    if (g_Keyboard != nullptr) g_Keyboard->Unacquire();
    if (g_Mouse != nullptr) g_Mouse->Unacquire();
    DeleteAndClear(g_Cursor);
    DeleteAndClear(g_MessageFont);
    DeleteAndClear(g_SmallFont);
    DeleteAndClear(g_PlainFont);
    DeleteAndClear(g_GreenFont);
    DeleteAndClear(g_DragPanel);
    DeleteAndClear(g_AnglerPanel);
    DeleteAndClear(g_GameScreens);
    OC_ShutdownSound();
    // A network wait's picture may still be up; the next mode must not draw it.
    OC_HideLoadingBitmap();
}
