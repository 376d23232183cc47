// Menu mode: the front-end object with its layers, fonts, videos and sounds,
// the screen machine and every screen's code as its members, and what it
// hands to game mode: the kind of run (g_GameMode, in the shell's state) and
// the game-start record.
#pragma once

#include <cstdint>

#include "oc/frontend/OcKeyboardScan.h"
#include "oc/settings/OcSettings.h"
#include "platform/ddraw.h"
#include "platform/windows.h"

struct OcGameStartRecord {
    uint16_t minutes;   // 5, 8, 10, 15, 20, 30, or 65535 for a travel run
    uint16_t location;  // 0 to 12
    uint16_t fishSet;   // slot of the location's fishing area
    uint16_t boat;      // 0 to 7, in the game's boat order
};
static_assert(sizeof(OcGameStartRecord) == 8);

extern OcGameStartRecord g_StartRecord;

// Kinds of run in g_GameMode.
inline constexpr int kRunNone = -1;
inline constexpr int kRunTravel = 0;
inline constexpr int kRunTournament = 1;
inline constexpr int kRunNetwork = 2;

inline constexpr int kTimeLimits = 6;
inline constexpr int kTimeLimitMinutes[kTimeLimits] = {5, 8, 10, 15, 20, 30};
inline constexpr int kNoTimeLimit = -1;  // a travel run; stored as 65535

// Screens of the screen machine that other code names.
inline constexpr int kScreenStartRun = -1;
inline constexpr int kScreenMainMenu = 0;
inline constexpr int kScreenSingleNames = 1;
inline constexpr int kScreenMultiNames = 2;
inline constexpr int kScreenWorldRecords = 3;
inline constexpr int kScreenAlbum = 4;
inline constexpr int kScreenOptions = 5;
inline constexpr int kScreenCredits = 6;
inline constexpr int kScreenModeChoice = 7;
inline constexpr int kScreenConnectionChoice = 8;
inline constexpr int kScreenLocation = 9;
inline constexpr int kScreenBoat = 10;
inline constexpr int kScreenOkBox = 32;
inline constexpr int kScreenYesNoBox = 33;
inline constexpr int kScreenQuitFirst = 34;
inline constexpr int kScreenQuitSecond = 35;
inline constexpr int kScreenIntro = 99;

// The intro's frame from which a first click opens the main menu at once.
inline constexpr int kIntroSkipFrame = 95;

// Frames of the menu video (main menu, mode and connection choice, and the
// boat screen's video) and of the intro already shown.
extern int g_MenuVideoFrame;
extern int g_IntroFrame;

// The menu video's file for a draw of rand() % 7.
inline constexpr int kMenuVideoCount = 7;
const char* OC_MenuVideoName(int draw);
class AviPlayer;
// A video of the interface folder with black as its colour key, or null
// when it cannot be opened.
AviPlayer* OC_OpenMenuVideo(const char* file, IDirectDraw4* directDraw);

// Record species counts per location, and a fourteenth for the all-species board.
inline constexpr int kAllSpeciesBoard = 13;
inline constexpr int kBoardSpeciesCounts[14] = {3, 5, 4, 6, 4, 4, 3, 4, 5, 4, 15, 15, 15, 17};

// The default record tables (every location's and species' three best
// catches) and the three volume slider bytes at 120.
void OC_SetDefaultRecords();

// The angler and club names chosen for the current run (at most 8 characters).
inline constexpr int kChosenNameSize = 12;
extern char g_SingleAngler[kChosenNameSize];
extern char g_SingleClub[kChosenNameSize];
extern char g_MultiAngler[kChosenNameSize];
extern char g_MultiClub[kChosenNameSize];

// The boat screen counts boats in its own order, which differs from the
// game's in that boats 0 and 4 are exchanged. The conversion is its own inverse.
uint16_t OC_GameBoat(int frontEndBoat);
// Fills g_StartRecord from the front end's choices; the fish-set slot keeps its value.
void OC_FillStartRecord(int timeLimit, int location, int frontEndBoat);

// Slider byte (-120 to 120, clamped) to a volume from 0 to 1.
float OC_SliderVolume(int sliderByte);
// A setting from 0 to 1 (clamped) as a DirectSound volume: -5000 to 0.
int OC_EffectVolume(float setting);
// The music slider byte from the left channel of the CD volume.
int8_t OC_MusicSliderFromCd(uint16_t left);

// "1150" becomes "1,150"; shorter texts stay; at most 7 characters are kept.
void OC_FormatWeight(const char* text, char (&buffer)[8]);
// x of a weight text on the boards by its length (1 to 4; longer ones as 4).
int OC_WeightX(int length);

// The message asked when a tournament location is still locked at an
// unlock level, or -1 when it is open.
int OC_LockedLocationMessage(int location, int unlockLevel);
// The unlock level from the angler's records and the tournament progress.
int OC_UnlockLevel(int level, const char* angler, int tournamentProgress);

// Where Escape leads from screens 0 to 31, and the background it loads
// there; false for screens outside the table.
bool OC_EscapeTarget(int screen, int gameMode, int& target, const char*& background);

// One frame's input, as the front end reads it.
struct OcMenuInput {
    const uint8_t* keys = nullptr;  // 256 key-state bytes
    int x = 0, y = 0;
    uint32_t button0 = 0;  // nonzero while held
    bool doubleClick = false;
    uint32_t now = 0;
};

// A name list entry is free when its first byte is 0 or 128 and above.
bool OC_NameEntryFree(const OcNameList& list, int entry);
// The first free entry of a list, or -1.
int OC_FirstFreeNameEntry(const OcNameList& list);
// Removes the pair at an entry from both lists; the later pairs move up.
void OC_DeleteNamePair(OcNameList& anglers, OcNameList& clubs, int entry);

class OcSprite;
class OcBitmapFont;
class AviPlayer;
class Sound3DBuffer;
class StreamSound3DBuffer;
struct DPCOMPORTADDRESS;

class OcFrontEnd {
  public:
    static constexpr int kLayers = 15;

    OcFrontEnd();
    virtual ~OcFrontEnd();
    OcFrontEnd(const OcFrontEnd&) = delete;
    OcFrontEnd& operator=(const OcFrontEnd&) = delete;

    // Loads the settings files, sounds, videos, fonts and layers and sets the
    // volumes: 1. Every resource that cannot be made stays null.
    int Init(IDirectDraw4* directDraw, IDirectDrawSurface4* backBuffer, int firstScreen);
    void Release();
    void SetInput(const OcMenuInput& input) { input_ = input; }

    // Screen machine: one frame of the current screen.
    void Update(RECT screenRect);

    // Buttons and keyboard.
    void ScanKeyboard();
    void TrackButtons();
    int CanPressButton(int button) const;
    int CanReleaseButton(int button);
    void ShowRolloverImage(int button);
    void ShowPressedImage(int button);
    // image: a picture of the interface folder, loaded only when it differs
    // from the one loaded last (the rollover and pressed layers share the name).
    void BlitRolloverImage(const char* image, int x, int y);
    void BlitPressedImage(const char* image, int x, int y);
    void LoadNextBackground(int button);
    // The character the held keys give, as every text field takes it.
    char TypedCharacter() const { return keys.Character(); }
    // A press-and-release of a key: true once, in the frame it comes up.
    bool KeyReleased(int code);
    bool KeyHeld(int code) const;
    // Asks both keys, so each latch follows its own key.
    bool EitherKeyReleased(int first, int second);

    // Message box.
    void ShowMessage(int number);
    void OnMessageYes(int returnScreen, int albumAction);
    void OnMessageNo(int returnScreen, int albumAction);
    // Asks the OK box, or the Yes/No box with both answers returning to returnScreen.
    void AskOk(int number, int returnScreen, const char* background);
    void AskYesNo(int number, int returnScreen, const char* background);

    // Registration and text fields.
    void RegistrationScreen(char* anglerEdit, OcNameList& anglerList, char* chosenAngler, char* clubEdit,
                            OcNameList& clubList, char* chosenClub);
    void EditNameField(bool characterDue, bool noStore, char* field, char* otherField, char* chosenAngler,
                       char* chosenClub, OcNameList& storeList, OcNameList& otherList, int x, int y);
    void EditChatLine(bool characterDue, char* input, char (*chatLines)[36], int x, int y);
    void EditAddressField(bool characterDue, char* buffer, int x, int y);
    void OptionScreen();

    // World records and single-play setup.
    void CheckRecordHolder();
    void StepTimeLimit(int button);
    void ChooseLocation(int spot);
    void ScrollWorldRecords(int button);
    void DragWorldRecordThumb(int mouseY);
    void ScrollLocation(int button, int textHeight);
    void DragLocationThumbs(int mouseY, int textHeight);
    void FormatWeight(const char* text) { OC_FormatWeight(text, weightText); }

    // Per-frame code of screens the screen machine runs.
    void IntroScreen();
    void MainMenuScreen();
    void MenuVideo();
    void CreditsScreen();
    void QuitPage();
    void EjectCheck(int returnScreen, const char* background);
    // Entry of the mode and connection choices: host flag, the connection
    // screens' state and the location.
    void ClearConnectionState();
    // The connection screens' own state (search and join flags).
    void ClearConnectionScreens();

    // World records, location and boat screens.
    void WorldRecordScreen();
    void LocationScreen();
    void BoatScreen();

    // Album screen.
    void AlbumScreen();
    int PrintAlbumPicture();

    // Connection screens and lobby.
    void ResetConnection();
    void SerialScreen();
    void ModemListScreen();
    void ModemCallScreen();
    void IpxScreen();
    void TcpScreen();
    void LobbyScreen(int host);

    // Album screen, printing and the screensaver list (oc/album), beside the
    // album screen and its print (1 when the page was printed) above.
    // Puts an entry first in "\sv.dat" (the Yes of the screensaver question).
    void AddScreenSaverPicture(uint16_t speciesId, float length);
    // The current entry's captions and its picture, as the album screen and
    // its questions show them.
    void DrawAlbumPage();
    // The current entry's picture into layers 13 and 14, checked before it is
    // loaded: a missing or damaged file is shown as missing.
    void ShowAlbumPicture();
    // Moves the album index by step (1 or -1), at most once round the album,
    // to the next entry with a picture file or a caption; false when none has.
    bool StepAlbum(int step);

    // Screen machine state.
    int screen = kScreenIntro;
    int previousScreen = kScreenIntro;
    bool hidePointer = false;
    int cdTrack = 2;
    bool armedClick = false;  // also the dragging flag of sliders and thumbs
    bool dragging2 = false;

    // Buttons.
    int buttonUnderPress = 0;
    int previousButton = 0;
    uint8_t buttonEvent = 0;  // 0 none, 1 pressed this frame, 2 released this frame
    int releasedButton = -1;  // the row under the pointer at this frame's release, or -1
    bool clickPlayed = false;
    int rolloverX = 0, rolloverY = 0;
    char cachedImage[256] = {};
    OcKeyScan keys;

    // Message box.
    bool yesNoPending = false;
    int returnScreenYes = 0;
    int returnScreenNo = 0;
    char backgroundAfterBox[64] = {};
    int albumIndex = 0;
    int albumAction = 0;

    // Text entry and registration.
    char singleAnglerEdit[10] = {}, singleClubEdit[10] = {};
    char multiAnglerEdit[10] = {}, multiClubEdit[10] = {};
    char chatInput[36] = {};
    char chatMessage[36] = {};
    char connectionName[256] = {};
    char typed = 0;
    int cursor = 0;
    int anglerCursor = 0, clubCursor = 0;
    int slotOffset = 0;
    int listOffset = 0;
    int chosenEntry = -1;  // the list entry of the chosen pair, -1 when none
    int draggedSlider = -1;
    bool stored = false;
    bool fieldSwitch = false;
    bool anglerFieldActive = false;
    bool deletePending = false;
    int anglerHighlightX = 0, anglerHighlightY = 0;
    int clubHighlightX = 0, clubHighlightY = 0;

    // Setup and records.
    int location = 0;
    int shownLocation = 0;
    int timeLimit = 5;
    int timeIndex = 0;
    int unlockLevel = 0;
    int boat = 0;
    int boatShown = 0;
    bool refused = false;
    // Set by the connection screens: what their join and next buttons need.
    bool serialLinkConnected = false;
    bool sessionChosen = false;
    bool tcpConnected = false;
    int scrollOffset = 0, boardScrollOffset = 0;
    float thumbX = 0, thumbY = 0;
    float boardThumbX = 0, boardThumbY = 0;
    char weightText[8] = {};

    // Resources; null until loaded, and every use of a null one is skipped.
    OcSprite* layers = nullptr;
    OcBitmapFont* textFont = nullptr;
    OcBitmapFont* greenFont = nullptr;
    OcBitmapFont* grayFont = nullptr;
    AviPlayer* introVideo = nullptr;
    StreamSound3DBuffer* introSound = nullptr;  // the intro video's soundtrack
    AviPlayer* boatVideo = nullptr;
    AviPlayer* menuVideo = nullptr;
    Sound3DBuffer* clickSound = nullptr;
    Sound3DBuffer* sliderSound = nullptr;      // the effects slider's test sound
    Sound3DBuffer* voiceSample = nullptr;      // the voice slider's test sample
    StreamSound3DBuffer* menuMusic = nullptr;  // no screen makes one
    // The serial link's settings, made with new by ResetConnection.
    DPCOMPORTADDRESS* serialSettings = nullptr;
    IDirectDrawSurface4* backBuffer = nullptr;
    bool quitPosted = false;
    bool initialised = false;  // Init ran: the small font, sound device and CD are ours
    // The picture last loaded into each layer ("" when cleared).
    char layerPicture[kLayers][64] = {};
    // Clicks started since construction; the click sound plays each one.
    int clicksStarted = 0;
    bool startRequested = false;

    // Record boards, location and boat display, and the option sliders' sounds.
    // Clears layer 8 and draws the headings and the board of a location
    // (0 to 12) or of all species (13) into it.
    void DrawRecordBoard(int board, bool worldRecords);
    // Draws rows [top, top + rows) of a layer, at most width wide, at (x, y),
    // black being transparent; rows outside the picture are left out.
    void DrawLayerRows(int layer, int x, int y, int top, int width, int rows);
    int LayerHeight(int layer) const;
    // Shows the chosen location: its spot, title or text, board, and both
    // scrolls at the top.
    void ShowLocation();
    // The album entry's captions and picture beside an album question.
    void DrawAlbumCaption();
    // Opens the boat's video and shows its information picture.
    void ShowBoat();
    // Sets the music stream and the CD volume from the music volume.
    void ApplyMusicVolume();
    int spotX = 0, spotY = 0;  // where the highlighted map spot is drawn
    int cdVolumeSet = -1;      // the CD volume last asked for, -1 for none
    bool cdFailureLogged = false;

  private:
    void CloseMessage(bool yes);
    void DeleteAlbumEntry();
    bool Entering() const { return screen != previousScreen; }
    void PlayClick();
    void RunScreen();
    void LoadSounds();
    void LoadVideos(IDirectDraw4* directDraw);
    void SetVolumes();
    void LoadLayerPath(int layer, const char* path);
    // A picture of the interface (or gaming) folder into a layer, which keeps
    // its size; the name loaded last is kept in layerPicture.
    void LoadLayer(int layer, const char* interfaceFile);
    void LoadGamingLayer(int layer, const char* gamingFile);
    void ClearLayer(int layer);
    // Draws a layer with its own size, black being transparent.
    void DrawLayer(int layer, int x, int y);
    // Registers a typed pair in the first free entry; false when the angler
    // name is empty or the list is full.
    bool StorePair(const char* angler, const char* club, OcNameList& anglers, OcNameList& clubs,
                   char* chosenAngler, char* chosenClub);
    void CommonFieldStep(bool characterDue, char c, char* buffer, int maximum, char mark);
    void ResetNameEntry(char* anglerEdit, char* clubEdit);
    void SwitchToClubField(char* anglerEdit);
    void SwitchToAnglerField(char* clubEdit);

    OcMenuInput input_;
    uint8_t keyLatch_[256] = {};
};

extern OcFrontEnd* g_FrontEnd;

// Fills the game-start record from the front end and asks the shell for game
// mode; a second call before the switch asks nothing more.
void StartGame();

// Shows one interface picture over the whole screen at once; it stays up as
// the loading picture until OC_HideLoadingBitmap. The result of the present.
HRESULT ShowFullScreenPicture(const char* file);

// Whether the settings files were read in this run of the program: the first
// menu start reads them, later ones keep the tables in memory, which are
// never older than the files. Tests forget it to start afresh.
bool OC_SettingsLoaded();
void OC_ForgetLoadedSettings();
