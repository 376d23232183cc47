// Menu mode's way in and out: the front end's creation with its settings,
// sounds, videos, fonts and layers, the per-frame tick, and its release.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "LIBWIN/D3DFrame/d3dframe.h"
#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/bmp/OcPicture.h"
#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/input/Input.h"
#include "LIBWIN/log/LogFile.h"
#include "LIBWIN/network/ocNetwork.h"
#include "LIBWIN/sound/Sound3DBuffer.h"
#include "LIBWIN/sound/StreamSound3DBuffer.h"
#include "LIBWIN/sound/ocMixer.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "LIBWIN/video/AviPlayer.h"
#include "oc/frontend/OcCdAudio.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/mode/OcGameMode.h"
#include "oc/mode/OcModes.h"
#include "oc/settings/OcSettings.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"
#include "oc/sound/OcSoundBanks.h"
#include "platform/crt.h"
#include "platform/mmsystem.h"

namespace {

// Starts, ticks and ends menu mode. EnterFrontEnd creates the cursor and the front end, puts up a
// still picture and lets Init load everything behind it before rendering is turned on. Init makes
// the sound device before the videos, because the intro's soundtrack plays through it, and sets
// the volumes once the sounds exist. FrontEndFrame then hands each frame's input to the front end
// and draws the pointer, until LeaveFrontEnd frees both objects.
constexpr uint32_t kIntroPictureMs = 5500;

// The first picture of each layer; it sets the size the layer keeps.
const char* const kLayerPictures[OcFrontEnd::kLayers] = {
    "introback.bmp",   "button.bmp",    "click.bmp",       "init.bmp",        "init.bmp",
    "time5.bmp",       "lname.bmp",     "Scrollpoint.bmp", "worldrboard.bmp", "chatboard.bmp",
    "bmulticheck.bmp", "message-7.bmp", "htext2.bmp",      "albumboard.bmp",  "capboard.bmp",
};

bool g_SettingsInMemory = false;

OcBitmapFont* LoadFont(const char* file, int cellWidth, int cellHeight, IDirectDraw4* directDraw,
                       IDirectDrawSurface4* backBuffer) {
    char path[OC_PATH_SIZE];
    OC_MakeInterfaceFilePath(file, path);
    return new OcBitmapFont(path, cellWidth, cellHeight, 40, directDraw, backBuffer);
}

// A sound that fails to load is deleted and becomes null, so its users have to test the pointer
// first.
Sound3DBuffer* LoadSound(const char* folder, const char* file) {
    char path[OC_PATH_SIZE];
    OC_MakeSoundFilePath(folder, file, path);
    auto* sound = new Sound3DBuffer;
    if (sound->Load(g_SoundDevice, path)) return sound;
    delete sound;
    return nullptr;
}

// A video of the interface folder with its own surface, or null.
AviPlayer* OpenVideo(const char* file, IDirectDraw4* directDraw) {
    char path[OC_PATH_SIZE];
    OC_MakeInterfaceFilePath(file, path);
    auto* video = new AviPlayer;
    if (video->OpenForSurface(path, directDraw, 0)) return video;
    delete video;
    return nullptr;
}

// The tables come from "\wd.tbx" when it loads whole; otherwise (missing,
// short or corrupt) the defaults apply.
void LoadSettings() {
    if (LoadNameAndRecordFiles(0) != 1) OC_SetDefaultRecords();
    // Set when the defaults were used as well, so a later menu start does not read the files again
    // and overwrite records made since.
    g_SettingsInMemory = true;
}

}  // namespace

bool OC_SettingsLoaded() {
    return g_SettingsInMemory;
}

void OC_ForgetLoadedSettings() {
    g_SettingsInMemory = false;
}

AviPlayer* OC_OpenMenuVideo(const char* file, IDirectDraw4* directDraw) {
    AviPlayer* video = OpenVideo(file, directDraw);
    if (video) video->SetColorKey(0);
    return video;
}

int OcFrontEnd::Init(IDirectDraw4* directDraw, IDirectDrawSurface4* newBackBuffer, int firstScreen) {
    initialised = true;
    // A later menu start keeps what is in memory: the files are never newer.
    if (!OC_SettingsLoaded()) LoadSettings();
    srand(static_cast<unsigned>(std::time(nullptr)));
    // previousScreen defaults to kScreenIntro, so Entering() starts out true when the first screen
    // is another one, and false when it is the intro.
    screen = firstScreen;
    backBuffer = newBackBuffer;

    LoadSounds();
    LoadVideos(directDraw);

    textFont = LoadFont("ntext7X13.bmp", 7, 13, directDraw, backBuffer);
    greenFont = LoadFont("greentext7x13.bmp", 7, 13, directDraw, backBuffer);
    // This font is a global that may still hold one from before, so the old one is freed first;
    // the other three are members of this object.
    delete g_SmallFont;
    g_SmallFont = LoadFont("Sfont.bmp", 7, 11, directDraw, backBuffer);
    grayFont = LoadFont("graytext7x13.bmp", 7, 13, directDraw, backBuffer);

    layers = new OcSprite[kLayers];
    for (int i = 0; i < kLayers; ++i) {
        layers[i].Init(directDraw, backBuffer, nullptr);
        char path[OC_PATH_SIZE];
        OC_MakeInterfaceFilePath(kLayerPictures[i], path);
        layers[i].DDLoadBitmap(path);
        std::snprintf(layerPicture[i], sizeof layerPicture[i], "%s", kLayerPictures[i]);
    }

    // Replaces introback.bmp in layer 0 with the first screen's background; a start at the intro
    // keeps it. Starts at the location or connection screen skip the mode choice, so the kind of
    // run is set here.
    if (firstScreen == kScreenMainMenu) {
        LoadLayer(0, "main.bmp");
    } else if (firstScreen == kScreenConnectionChoice) {
        g_GameMode = kRunNetwork;
        LoadLayer(0, "multi.bmp");
    } else if (firstScreen == kScreenLocation) {
        g_GameMode = kRunTournament;
        LoadLayer(0, "tour.bmp");
    }

    SetVolumes();
    // The menu music: the shell replays the track each time it ends.
    if (OpenCdAudio()) PlayCdTrack(g_MainWindow, static_cast<uint8_t>(cdTrack));
    return 1;
}

void OcFrontEnd::LoadSounds() {
    g_SoundDevice = new ocMixer;
    if (!g_SoundDevice->Create(g_MainWindow)) {
        g_Log.Print("ocMixer Create Failed ( main menu )\n");
        // Menu mode runs silent.
        delete g_SoundDevice;
        g_SoundDevice = nullptr;
        return;
    }
    clickSound = LoadSound("EFFECT", "click.wav");
    sliderSound = LoadSound("EFFECT", "s14.wav");
    voiceSample = LoadSound("VOICE", "m06.wav");
}

void OcFrontEnd::LoadVideos(IDirectDraw4* directDraw) {
    introVideo = OpenVideo("nintro.avi", directDraw);
    // The soundtrack needs the opened video, a working sound device and an audio stream in the
    // file; lacking one of them, introSound stays null.
    if (introVideo && g_SoundDevice && introVideo->GetAudioStream()) {
        introSound = new StreamSound3DBuffer;
        if (!introSound->OpenAviStream(g_SoundDevice, introVideo->GetAudioStream())) {
            delete introSound;
            introSound = nullptr;
        }
    }
    boatVideo = nullptr;
    menuVideo = OC_OpenMenuVideo(OC_MenuVideoName(0), directDraw);
}

void OcFrontEnd::SetVolumes() {
    uint16_t left = 0, right = 0;
    // When the CD volume cannot be read, the music slider keeps the value it already had in
    // memory.
    if (FindCdAuxDevice() && GetCdVolume(&left, &right)) g_VolumeSliders[0] = OC_MusicSliderFromCd(left);
    // A byte from the file outside the sliders' range is taken as its end.
    for (int8_t& slider : g_VolumeSliders)
        slider = static_cast<int8_t>(std::clamp(static_cast<int>(slider), kSliderMin, kSliderMax));
    // Slider 1 is for effects and slider 2 for voice: 120 gives 1.0 and so a DirectSound volume of
    // 0, while -120 gives 0.0 and so -5000.
    g_EffectsVolume = OC_SliderVolume(g_VolumeSliders[1]);
    g_VoiceVolume = OC_SliderVolume(g_VolumeSliders[2]);
    g_MusicVolume = 1.0f;
    if (clickSound && sliderSound) {
        clickSound->SetVolume(OC_EffectVolume(g_EffectsVolume), 0);
        sliderSound->SetVolume(OC_EffectVolume(g_EffectsVolume), 0);
    }
    if (voiceSample) voiceSample->SetVolume(OC_EffectVolume(g_VoiceVolume), 0);
}

HRESULT ShowFullScreenPicture(const char* file) {
    char path[OC_PATH_SIZE];
    OC_MakeInterfaceFilePath(file, path);
    OC_ShowLoadingBitmap(path);
    OC_DrawLoadingBitmap();
    if (!g_Framework) return DDERR_INVALIDOBJECT;
    const HRESULT presented = g_Framework->ShowFrame();
    // Restoring the surfaces does not present the picture again; the caller still gets
    // DDERR_SURFACELOST.
    if (presented == DDERR_SURFACELOST) g_Framework->RestoreSurfaces();
    return presented;
}

int EnterFrontEnd(LPARAM selector) {
    char path[OC_PATH_SIZE];
    OC_MakeInterfaceFilePath("point.bmp", path);
    RECT screenRect = g_ScreenRect;
    delete g_Cursor;
    g_Cursor = new OcPicture(g_BackBuffer, g_DirectDraw, &screenRect, path);
    if (g_Mouse) g_Mouse->SetClipRect(&screenRect);
    delete g_FrontEnd;
    g_FrontEnd = new OcFrontEnd;

    if (selector == 0) {
        // Taken before the loading, which therefore counts towards the picture's time: if it needs
        // 2000 ms, the loop below holds the picture for about 3500 ms more, and after 5500 ms or
        // longer the loop does not run. The unsigned subtraction stays right when timeGetTime
        // wraps to 0.
        const DWORD start = timeGetTime();
        ShowFullScreenPicture("intro.bmp");
        g_FrontEnd->Init(g_DirectDraw, g_BackBuffer, kScreenIntro);
        for (DWORD last = timeGetTime(); timeGetTime() - start < kIntroPictureMs;) {
            OC_PresentLoadingBitmap();
            // A display that cannot present does not wait; the picture's time still passes.
            if (timeGetTime() == last) Sleep(1);
            last = timeGetTime();
        }
        // Started only after the wait, so that the soundtrack does not play under the still
        // picture.
        if (g_FrontEnd->introVideo && g_FrontEnd->introSound) g_FrontEnd->introSound->Play(0, 0);
    } else {
        ShowFullScreenPicture("please.bmp");
        const int first = selector == 2   ? kScreenLocation
                          : selector == 3 ? kScreenConnectionChoice
                                          : kScreenMainMenu;
        g_FrontEnd->Init(g_DirectDraw, g_BackBuffer, first);
    }
    g_RenderingOn = 1;
    OC_HideLoadingBitmap();
    return 0;
}

// Both pointers are cleared because FrontEndFrame tests them, and because EnterFrontEnd deletes
// whatever they hold at the next menu start.
void LeaveFrontEnd() {
    delete g_FrontEnd;
    g_FrontEnd = nullptr;
    delete g_Cursor;
    g_Cursor = nullptr;
}

int FrontEndFrame() {
    DispatchNetMessages();
    if (g_Keyboard) g_Keyboard->Poll();
    if (g_Mouse) g_Mouse->Update();
    if (!g_FrontEnd) return 0;
    OcMenuInput input;
    // Points at the keyboard's own bytes, not at a copy; without a keyboard it stays null and
    // KeyHeld reports every key as up.
    if (g_Keyboard) input.keys = g_Keyboard->keys;
    if (g_Mouse) {
        input.x = g_Mouse->x;
        input.y = g_Mouse->y;
        input.button0 = g_Mouse->button0 & 0x80;
        input.doubleClick = g_Mouse->doubleClick0 != 0;
    }
    input.now = timeGetTime();
    g_FrontEnd->SetInput(input);
    g_FrontEnd->Update(g_ScreenRect);
    // g_FrontEnd is tested again in case it went away during Update. The pointer is drawn after
    // Update so that it lies over the screen's own drawing.
    if (g_FrontEnd && !g_FrontEnd->hidePointer && g_Cursor && g_Cursor->sprite && g_Mouse) {
        OcSprite& pointer = *g_Cursor->sprite;
        pointer.DrawClipped(g_Mouse->x, g_Mouse->y, pointer.GetWidth(), pointer.GetHeight());
    }
    return 0;
}
