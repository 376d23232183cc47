#include "oc/frontend/OcFrontEnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/input/Input.h"
#include "LIBWIN/sound/Sound3DBuffer.h"
#include "LIBWIN/sound/StreamSound3DBuffer.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "LIBWIN/video/AviPlayer.h"
#include "oc/frontend/OcButtonTables.h"
#include "oc/frontend/OcCdAudio.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/mode/OcGameMode.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"
#include "oc/sound/OcSoundBanks.h"
#include "platform/dplay.h"

OcGameStartRecord g_StartRecord = {5, 0, 0, 4};
OcFrontEnd* g_FrontEnd = nullptr;
char g_SingleAngler[kChosenNameSize] = {};
char g_SingleClub[kChosenNameSize] = {};
char g_MultiAngler[kChosenNameSize] = {};
char g_MultiClub[kChosenNameSize] = {};

uint16_t OC_GameBoat(int frontEndBoat) {
    if (frontEndBoat == 0) return 4;
    if (frontEndBoat == 4) return 0;
    return static_cast<uint16_t>(frontEndBoat);
}

void OC_FillStartRecord(int timeLimit, int location, int frontEndBoat) {
    g_StartRecord.minutes = static_cast<uint16_t>(timeLimit);  // -1 becomes 65535: no limit
    g_StartRecord.location = static_cast<uint16_t>(location);
    g_StartRecord.boat = OC_GameBoat(frontEndBoat);
}

void StartGame() {
    if (!g_FrontEnd || g_FrontEnd->startRequested) return;
    g_FrontEnd->startRequested = true;
    OC_FillStartRecord(g_FrontEnd->timeLimit, g_FrontEnd->location, g_FrontEnd->boat);
    PostMessageA(g_MainWindow, OC_WM_GAMEMODE, 0, 0);
}

float OC_SliderVolume(int sliderByte) {
    const int clamped = std::clamp(sliderByte, static_cast<int>(kSliderMin), static_cast<int>(kSliderMax));
    return std::min(1.0f, static_cast<float>(clamped + 120) / 160.0f);
}

int OC_EffectVolume(float setting) {
    const float clamped = std::clamp(setting, 0.0f, 1.0f);
    return static_cast<int>(clamped * 5000.0f - 5000.0f);
}

int8_t OC_MusicSliderFromCd(uint16_t left) {
    // The inverse of the options screen's write (the slider's volume times
    // 65535), so the music slider comes back where the player left it
    // instead of creeping upwards at every start.
    const long slider = std::lround(left * 160.0 / 65535.0) - 120;
    return static_cast<int8_t>(
        std::clamp(slider, static_cast<long>(kSliderMin), static_cast<long>(kSliderMax)));
}

OcFrontEnd::OcFrontEnd() {
    // Once the settings are in memory they outlive the front end: a later
    // menu start keeps the names registered before the run.
    if (!OC_SettingsLoaded()) {
        std::memset(&g_SingleAnglers, 0, sizeof g_SingleAnglers);
        std::memset(&g_SingleClubs, 0, sizeof g_SingleClubs);
        std::memset(&g_MultiAnglers, 0, sizeof g_MultiAnglers);
        std::memset(&g_MultiClubs, 0, sizeof g_MultiClubs);
    }
    // One player in an empty table, no host, menu-width chat lines.
    ResetLobbyState();
    // Each front end shows its videos from their first frames.
    g_IntroFrame = 0;
    g_MenuVideoFrame = 0;
    if (g_Mouse) {
        g_Mouse->x = 620;
        g_Mouse->y = 0;
    }
    g_GameMode = kRunNone;
}

OcFrontEnd::~OcFrontEnd() {
    Release();
}

namespace {

template <typename T>
void DeleteAndClear(T*& pointer) {
    delete pointer;
    pointer = nullptr;
}

}  // namespace

void OcFrontEnd::Release() {
    // The block exists only after the connection screens made it, whatever
    // kind of run followed.
    DeleteAndClear(serialSettings);
    DeleteAndClear(textFont);
    DeleteAndClear(greenFont);
    if (initialised) DeleteAndClear(g_SmallFont);  // the front end's own, made by Init
    DeleteAndClear(grayFont);
    if (initialised) {
        StopCdAudio();
        CloseCdAudio();
    }
    // A stream reads from its video's file: the stream goes first.
    if (introSound) introSound->Stop();
    DeleteAndClear(introSound);
    if (menuMusic) menuMusic->Stop();
    DeleteAndClear(menuMusic);
    DeleteAndClear(boatVideo);
    DeleteAndClear(menuVideo);
    DeleteAndClear(introVideo);
    DeleteAndClear(clickSound);
    DeleteAndClear(sliderSound);
    DeleteAndClear(voiceSample);
    if (initialised) DeleteAndClear(g_SoundDevice);
    initialised = false;
    delete[] layers;
    layers = nullptr;
}

void OcFrontEnd::PlayClick() {
    ++clicksStarted;
    if (!clickSound) return;
    clickSound->StopAndRewind();
    clickSound->Play(0);
}

void OcFrontEnd::LoadLayerPath(int layer, const char* path) {
    if (layers) layers[layer].ReloadBitmap(path, layers[layer].bitmapSurface);
}

void OcFrontEnd::LoadLayer(int layer, const char* interfaceFile) {
    if (!interfaceFile || !*interfaceFile) return;
    std::snprintf(layerPicture[layer], sizeof layerPicture[layer], "%s", interfaceFile);
    char path[OC_PATH_SIZE];
    OC_MakeInterfaceFilePath(interfaceFile, path);
    LoadLayerPath(layer, path);
}

void OcFrontEnd::LoadGamingLayer(int layer, const char* gamingFile) {
    // Kept with its folder, so it is never taken for an interface picture.
    std::snprintf(layerPicture[layer], sizeof layerPicture[layer], "gaming/%s", gamingFile);
    char path[OC_PATH_SIZE];
    OC_MakeGamingFilePath(gamingFile, path);
    LoadLayerPath(layer, path);
}

void OcFrontEnd::ClearLayer(int layer) {
    layerPicture[layer][0] = 0;
    if (layers) layers[layer].Fill(0);
    // The rollover and pressed layers share one cached name; a cleared layer
    // must be loaded again the next time a picture is asked for.
    if (layer == 1 || layer == 2) cachedImage[0] = 0;
}

void OcFrontEnd::DrawLayer(int layer, int x, int y) {
    if (layers) layers[layer].DrawPart(x, y, layers[layer].GetWidth(), layers[layer].GetHeight());
}

bool OC_EscapeTarget(int screen, int gameMode, int& target, const char*& background) {
    struct Step {
        int lastScreen;
        int target;
        const char* background;
    };
    static constexpr Step kSteps[] = {
        {6, 0, "main.bmp"},    {7, 1, "regist.bmp"},   {8, 2, "regist.bmp"}, {9, 7, "single.bmp"},
        {10, 9, "tour.bmp"},   {14, 8, "multi.bmp"},   {17, 13, "ipx.bmp"},  {21, 14, "tcp.bmp"},
        {26, 12, "modem.bmp"}, {31, 11, "serial.bmp"},
    };
    if (screen < 0 || screen > 31) return false;
    for (const Step& step : kSteps) {
        if (screen > step.lastScreen) continue;
        target = step.target;
        background = screen == kScreenBoat && gameMode == kRunTravel ? "tourf.bmp" : step.background;
        return true;
    }
    return false;
}
