// Game mode's screen manager: every picture over the 3D scene apart from the
// two heads-up panels. The simulation asks for a screen through Request and
// reads the answers through the small accessors; the render calls
// ServiceRequests and Update once per rendered frame. Main thread only.
//
// Request kinds: 0 play menu (a = locked, b = page), 1 tag-and-release
// question (a = species, b = pounds, value = feet), 3 message (value = the
// message number, a and b its values), 4 result board. Kind 2 is not used.
#pragma once

#include <cstdint>
#include <memory>

#include "LIBWIN/bmp/OcBmpFile.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "oc/boards/OcBoards.h"
#include "platform/ddraw.h"

struct OcChatLines;
class Sound3DBuffer;

struct OcScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const OcScreenPoint&) const = default;
};

// Start, length and state of the timer shared by messages, chat scrolling and
// the map's fish marks.
struct OcMessageTimer {
    uint32_t startMs = 0;
    uint32_t durationMs = 0;
    int32_t active = 0;

    void Start(uint32_t duration);
    // Not active, or the duration has passed since the start.
    bool RunOut() const;
};

enum OcRequestKind : int32_t {
    kRequestPlayMenu = 0,
    kRequestCatch = 1,
    kRequestMessage = 3,
    kRequestResultBoard = 4,
};

class OcGameScreens {
  public:
    static constexpr int kRequestKinds = 5;
    static constexpr int kSpriteCount = 19;
    static constexpr int kImageCount = 16;
    static constexpr int kFishBoardSlotCount = 8;
    static constexpr int kChatEditLength = 50;

    OcGameScreens();
    virtual ~OcGameScreens();

    OcGameScreens(const OcGameScreens&) = delete;
    OcGameScreens& operator=(const OcGameScreens&) = delete;

    int Init(IDirectDraw4* directDraw, IDirectDrawSurface4* destination, int32_t location);
    void Release();

    // Requests and the simulation's accessors.
    void Request(int32_t kind, int32_t a, int32_t b, float value);
    void CloseRequest(int32_t kind);
    void CloseEveryRequest();
    int32_t IsRequested(int32_t kind) const;
    int32_t AnyRequest() const;
    int32_t IsVisible(int32_t kind) const;
    int32_t GetBait() const { return bait; }
    int32_t IsTagged() const { return tagged; }
    int32_t IsFishBoardFull() const { return boardFull; }
    void SetFailReason(int32_t reason);

    // Once per rendered frame.
    void ServiceRequests();
    void Update();

    // The button machine.
    void HandleMouse();
    void ShowHoverImage(int button);
    void ShowPressedImage(int button);
    void BlitHoverImage(const char* path, int x, int y);
    void BlitPressedImage(const char* path, int x, int y);
    void LoadNextPanel(int button);
    void LoadNextTabBar(int button);
    void PerformTarget(int32_t target);
    void RunTwoButtonDialog();
    void RunOneButtonDialog();
    void RunTagOrGaffDialog();
    void OnFirstButton();
    void OnSecondButton();
    void UpdateGoodbyePages();

    // Play menu pages and the capture screen.
    int OpenPlayMenu(int32_t locked, int32_t page);
    void DrawPanel();
    void UpdateMenuPage();
    void UpdateBaitPanel();
    void UpdateMapPanel();
    void UpdateTravelAnswer();
    void DrawFishBoard();
    void AddToFishBoard(int32_t species, int32_t pounds, float lengthFeet);
    void UpdateCaptureScreen();

    // Messages, help pages, the tag-and-release question and the chat.
    int OpenMessage(int32_t number);
    void DrawMessage();
    void UpdateHelpButtons();
    void UpdateHelpPage();
    int OpenReleaseMenu(int32_t reset);
    void DrawReleaseMenu();
    void LatchInput();
    void EditChatLine(int32_t newKey, char* editLine, OcChatLines* lines, int32_t x, int32_t y);
    void UpdateChatAndNews();

    // Result boards and tournament days.
    int OpenResultBoard();
    void DrawResultBoard();
    void UpdateDayBoard();
    void UpdateSessionOver();
    void PressNext();

    // Boards, catches and record merging (built with the boards).
    void RegisterCatch(int32_t species, const char* angler, const char* club, int32_t pounds,
                       const char* date, float lengthMetres);
    void PostCatchNews(const char* angler, int32_t species, int32_t pounds);
    void UpdatePlayerBest(const char* angler, int32_t species, int32_t pounds);
    void InsertStanding(int32_t speciesId, const char* angler, const char* club, int32_t pounds,
                        const char* date);
    void InsertLocationRecord(int32_t speciesId, const char* angler, const char* club, int32_t pounds,
                              const char* date);
    void MergeDayBoard();
    void MergeStandings();
    void RollComputerAnglers(int32_t row);
    void MoveBoardEntry(int32_t row, int32_t to, int32_t from);
    void FormatWeight(int32_t pounds);
    void FormatWeightText(const char* text);
    void SetUpBoards();

    // The album writer.
    void SaveToAlbum();

    // Fields, in the order the game keeps them.
    int32_t lockedMenu = 0;
    OcScreenPoint helpPosition;
    OcScreenPoint highlightPosition;
    int32_t failReason = 0;
    int32_t fishMarksShown = 1;
    float thumbX = 538.0f, thumbY = 156.0f;
    float requestValue = 0.0f;
    float lastCatchLength = 0.0f;
    float travelTime = 0.0f;
    int32_t screen = -1;
    int32_t mouseEdge = 0;
    int32_t lastButton = 0;
    int32_t location = 0;
    int32_t chatCursor = 0;
    OcScreenPoint mapTarget{200, 225};
    OcScreenPoint boatCursor{200, 225};
    int32_t requestA = 0, requestB = 0;
    int32_t message = 0;
    int32_t typedKey = 0, previousTypedKey = 0;
    int32_t boardScroll = 0;
    int32_t hoveredButton = 0;
    OcScreenPoint panelOrigin;
    int32_t previousScreen = -1;
    int32_t bait = 0;
    OcScreenPoint baitPicturePosition{29, 38};
    int32_t day = 0;
    OcScreenPoint baitNamePosition;
    int32_t lastFishBoardSlot = 0;
    int32_t lastCatchSpecies = 0;
    int32_t tagged = 0;
    int32_t boardAddPending = 0;
    int32_t thumbDragged = 0;
    int32_t eightBitPictures = 0;
    int32_t sameKey = 0, caps = 0, newKey = 0;
    int32_t goodbyeClick = 0;
    int32_t helpShown = 0;
    int32_t twoButtons = 0;
    int32_t clickLatch = 0;
    int32_t boardFull = 0;
    int32_t nextPressed = 0;
    uint8_t typedCharacter = 0;
    char lastCatchDate[9] = {};
    char lastButtonPicture[1024] = {};  // a whole path, as pictureFolder
    uint8_t buttonState = 0;            // 0 none, 3 over a button, 1 held, 2 clicked
    char pictureFolder[1024] = {};
    char chatEditLine[60] = {};
    char chatSendCopy[60] = {};
    char weightText[10] = {};
    char boardWeightText[10] = {};
    int32_t fishBoardSlotsUsed[kFishBoardSlotCount] = {};
    int32_t requested[kRequestKinds] = {};
    int32_t visible[kRequestKinds] = {};
    int32_t opened[kRequestKinds] = {};
    OcScreenPoint previousBoatCursor{200, 225};
    int32_t lastTarget = 0;
    std::unique_ptr<OcSprite[]> sprites;
    std::unique_ptr<OcBmpFile[]> images;
    Sound3DBuffer* clickSound = nullptr;

    // Our own: the album was written during this run, so leaving saves the
    // record file with its captions whatever the kind of run.
    int32_t albumChanged = 0;
    // The way back to the menu or out was posted; the screens take no more input.
    int32_t leaving = 0;

    // Folder + name into out (1024 bytes).
    void PicturePath(const char* name, char* out) const;
    void ReloadSprite(int sprite, const char* name);
    void LeaveForMenu(int32_t target);
    void QuitThroughGoodbyePages();
    void PlayClick();
    void CloseMessage();
    bool InsidePanelRect(int left, int top, int right, int bottom) const;
};

// Shared state the screens keep.
extern OcMessageTimer g_MessageTimer;
extern uint32_t g_NextReady[8];
extern uint16_t g_OtherBoats[8][2];
extern OcScreenPoint g_MapFishMarks[5];

// The buttons' click: "click.wav" of the effect bank at the effects volume,
// or null without a sound device.
Sound3DBuffer* OC_LoadClickSound();
void OC_RestartClickSound(Sound3DBuffer* sound);
void OC_DeleteClickSound(Sound3DBuffer* sound);
