// The program shell: start-up, the main window, the message loop, the switch
// between menu mode and game mode, and tear-down.
#include "WinSupp/WinMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "LIBWIN/D3DFrame/d3dframe.h"
#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/files/DataFile.h"
#include "LIBWIN/input/Input.h"
#include "LIBWIN/log/Diagnostic.h"
#include "oc/frontend/OcCdAudio.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/mode/OcModes.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"

namespace {

constexpr char kVersionText[] = "1.0 (Linux)";
constexpr char kMainClass[] = "Lumora";
constexpr char kMainTitle[] = "Tidewake";
constexpr char kCoverClass[] = "dumm Lumora";
constexpr char kCoverTitle[] = "dumm Tidewake";
constexpr int kMainIcon = 103;

constexpr char kMemoryAdvice[] =
    "Windows memory configuration is not corect.\n"
    "It may bring some crash or some other problems if\n"
    "you have virtual memory turned off. Ensure that your\n"
    "system has at least 30 megabytes of free disk space,\n"
    "then check your virtual memory settings:\n"
    "\n"
    "For Windows 95/98\n"
    "   Select \"Settings\" from the \"Start\" Menu\n"
    "   Select \"Control Panel\"\n"
    "\tRun the \"System\" control panel applet\n"
    "\tSelect the \"Performance\" tab, and press \"Virtual Memory\"\n"
    "\tUse the \"Let Windows manage my virtual memory...\" option\n"
    "\n"
    "For Windows NT:\n"
    "   Select \"Settings\" from the \"Start\" Menu\n"
    "   Select \"Control Panel\"\n"
    "\tRun the \"System\" control panel applet\n"
    "\tSelect the \"Performance\" tab\n"
    "\tPress \"Change\" in \"Virtual Memory\" settings\n"
    "\tEnsure that the virtual memory file is at least 40 megabytes\n";

constexpr DWORD kMenuFlags = D3DFW_FULLSCREEN | D3DFW_BACKBUFFER | D3DFW_2DONLY;
constexpr DWORD kAcceleratorFlags = D3DFW_FULLSCREEN | D3DFW_BACKBUFFER | D3DFW_ZBUFFER;

constexpr char kSelectionClass[] = "DRIVER SELECTION CLASS";
constexpr char kSelectionTitle[] = "DRIVER SELECTION";

// Set once Velkin.exe has been launched, so that a 3d.dat still missing afterwards ends the
// program instead of launching it again.
bool g_VelkinStarted = false;

// The line a start logs when it meets a running game or device selection, or
// null. Asked once before the log is opened, so that a refused start leaves
// the running game's log alone, and again at the steps where start-up checks.
const char* RunningProgramLine(bool coverCreated) {
    // Once this process has created its own cover window the search would find that one, so the
    // caller turns this test off.
    if (!coverCreated && FindWindowA(kCoverClass, kCoverTitle)) return "DummyWindow is running.\n";
    if (FindWindowA(kMainClass, kMainTitle)) return "This program is already running.\n";
    if (FindWindowA(kSelectionClass, kSelectionTitle)) return "Driver Select program is running.\n";
    return nullptr;
}

// The log writer cuts an entry at 255 characters: a longer text goes out a
// line at a time.
void LogLongText(const char* text) {
    while (*text) {
        const char* end = std::strchr(text, '\n');
        // The length includes the line feed; a last line without one runs to the end of the text.
        size_t length = end ? static_cast<size_t>(end - text) + 1 : std::strlen(text);
        g_Log.Print("%.*s", static_cast<int>(length), text);
        text += length;
    }
}

// Names the input step that failed, so that a start without keyboard or mouse says why.
void ReportInputFailure() {
    const char* line = "DirectInput create failed.\n";
    // The keyboard is tested before the mouse, so when both are missing the keyboard is the one
    // named.
    if (g_InputSystem && g_InputSystem->directInput) {
        line = (!g_Keyboard || !g_Keyboard->device) ? "Keyboard device create failed.\n"
                                                    : "Mouse device create failed.\n";
    }
    g_Log.Print("%s", line);
    MessageBoxA(nullptr, "The keyboard and mouse could not be opened.", "Error", MB_OK);
}

void ErrorBox(const char* text) {
    MessageBoxA(nullptr, text, "Error", MB_OK);
}

void AcquireInput() {
    // Without a keyboard device the mouse is not acquired either. Window messages can call this
    // before input exists, so both pointers are tested.
    if (!g_Keyboard || !g_Keyboard->device) return;
    g_Keyboard->Acquire();
    if (g_Mouse) g_Mouse->Acquire();
}

void UnacquireInput() {
    if (g_Keyboard) g_Keyboard->Unacquire();
    if (g_Mouse) g_Mouse->Unacquire();
}

// Only the size and the depth are filled in; the remaining fields, channel masks included, stay
// zero.
void FillDisplayMode(DDSURFACEDESC2& mode, DWORD bits) {
    std::memset(&mode, 0, sizeof mode);
    mode.dwSize = sizeof mode;
    mode.ddpfPixelFormat.dwSize = sizeof mode.ddpfPixelFormat;
    mode.dwWidth = 640;
    mode.dwHeight = 480;
    mode.ddpfPixelFormat.dwRGBBitCount = bits;
}

// Double-byte characters from the input method, two bytes per message; at
// most 42 bytes are ever written however many characters arrive.
void AppendImeCharacter(WPARAM wParam) {
    uint32_t i = g_ImeIndex;
    // From 0 the index moves in steps of two up to 40, which makes 20 characters. Later ones just
    // write spaces to bytes 40 and 41 and leave the index where it is.
    if (i < 40) {
        g_ImeText[i] = static_cast<char>((wParam >> 8) & 0xFF);
        g_ImeText[i + 1] = static_cast<char>(wParam & 0xFF);
        // A plain space arrives with a zero high byte, which would end the text early; both bytes
        // become spaces instead.
        if (g_ImeText[i + 1] == ' ') g_ImeText[i] = ' ';
        g_ImeIndex = i + 2;
    } else {
        g_ImeText[i] = ' ';
        g_ImeText[i + 1] = ' ';
    }
}

// Leaves the front end before the display is rebuilt and creates the game's objects after it.
// Rendering stays off in between, so the message loop draws no frame on a half-built display. A
// negative result makes the window procedure end the program.
LRESULT SwitchToGameMode(HWND window) {
    OC_DIAG_PRINT("\nMenu Mode deleting...\n");
    g_RenderingOn = 0;
    UnacquireInput();
    LeaveFrontEnd();
    OC_DIAG_PRINT("OK.\n");
    OC_DIAG_PRINT("\nGAME MODE:\n\n");
    // Set before the rebuild because a failed release there destroys the window at once, and
    // WM_DESTROY chooses its cleanup by this flag. The front end has already been left.
    g_GameModeOn = 1;
    // The software renderer runs the game with the menu's 2D flags; the accelerator gets a
    // Z-buffer and no 2D restriction.
    DWORD flags = g_SoftwareRenderer ? kMenuFlags : kAcceleratorFlags;
    if (FAILED(Change3DEnvironment(window, &g_GameDevice, &g_GameDisplayMode, flags))) return -1;
    AcquireInput();
    if (FAILED(InitGameDeviceObjects())) return -1;
    g_RenderingOn = 1;
    return 0;
}

// The reverse of SwitchToGameMode, with the same order: the old mode's objects go, the display is
// rebuilt, then the new mode starts. The selector from the message is handed on to EnterFrontEnd.
LRESULT SwitchToMenuMode(HWND window, LPARAM selector) {
    OC_DIAG_PRINT("\nGame Mode deleting...\n");
    g_RenderingOn = 0;
    UnacquireInput();
    DeleteGameDeviceObjects();
    OC_DIAG_PRINT("OK.\n");
    OC_DIAG_PRINT("\nMENU MODE:\n\n");
    g_GameModeOn = 0;
    if (FAILED(Change3DEnvironment(window, &g_MenuDevice, &g_MenuDisplayMode, kMenuFlags))) return -1;
    AcquireInput();
    EnterFrontEnd(selector);
    g_RenderingOn = 1;
    return 0;
}

// A switch that cannot rebuild the display leaves the program without frames
// or input: it ends in order through WM_DESTROY and exits with 255.
bool g_SwitchFailed = false;

void EndAfterFailedSwitch(HWND window) {
    // A failed release has already destroyed the window; that path exits with 0.
    if (!IsWindow(window)) return;
    g_SwitchFailed = true;
    DestroyWindow(window);
}

}  // namespace

// Reads the device record from 3d.dat into g_GameDevice. When the file cannot be opened it runs
// Velkin.exe, waits for it and tries again. The result is 1 with a record and 0 when the launch
// fails; a file still missing after one run exits the process.
int SelectRenderDevice() {
    char path[OC_PATH_SIZE];
    OC_MakeInstallFilePath("\\3d.dat", path);
    for (;;) {
        DataFile record;
        if (record.Open(path, "rb") == 0) {
            // A shorter file leaves the remaining bytes zero.
            record.Read(&g_GameDevice, sizeof g_GameDevice);
            record.Close();
            // The cleared record has hardware 0, so InitializeFramework sets no g_D3DDevice for
            // the menu.
            std::memset(&g_MenuDevice, 0, sizeof g_MenuDevice);
            return 1;
        }
        g_Log.Print("3d.dat detecting failed. Launching Velkin.exe...\n");
        if (g_VelkinStarted) {
            OC_LOG_ERROR("User canceled Velkin.exe or Cannot create file on this system.\n");
            std::exit(0);
        }
        char program[OC_PATH_SIZE];
        OC_MakeInstallFilePath("\\Velkin.exe", program);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION process{};
        char commandLine[1] = "";
        if (!CreateProcessA(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process)) {
            g_Log.Print("Velkin.exe launching failed.\n");
            return 0;
        }
        g_VelkinStarted = true;
        // Start-up stands still until Velkin.exe has ended; then the loop goes back to look for
        // 3d.dat.
        while (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0) {
        }
        CloseHandle(process.hProcess);
    }
}

int CheckSystemMemory() {
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    // Both values must be zero, which means there is no page file space at all; a page file that
    // is merely full passes.
    if (status.dwTotalPageFile == 0 && status.dwAvailPageFile == 0) {
        OC_REPORT_ERROR();
        LogLongText(kMemoryAdvice);
        ErrorBox(kMemoryAdvice);
        return 0;
    }
    // The limit lies below a true 32 MB (33554432 bytes), so a machine that reports somewhat less
    // than its full memory still passes.
    if (status.dwTotalPhys < 30000000u) {
        OC_LOG_ERROR("This game needs at least 32 megabytes");
        ErrorBox("This game needs at least 32 megabytes");
        return 0;
    }
    return 1;
}

// Other starts find the running game by this class name together with the window title, so
// RunningProgramLine must search for the same pair.
int RegisterMainWindowClass(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kMainIcon));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kMainClass;
    if (!RegisterClassA(&wc)) {
        OC_LOG_ERROR("RegisterClass failed.\n");
        return 0;
    }
    return 1;
}

// Creates a black, topmost window the size of the screen. It lacks WS_VISIBLE, so it stays hidden
// until WinMain shows it, yet another start can already find it by class and title.
int CreateDummyWindow(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kCoverClass;
    if (!RegisterClassA(&wc)) {
        OC_LOG_ERROR("Dummy's RegisterClass failed.\n");
        return 0;
    }
    g_CoverWindow = CreateWindowExA(WS_EX_TOPMOST, kCoverClass, kCoverTitle, WS_POPUP, 0, 0,
                                    GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                    nullptr, instance, nullptr);
    return g_CoverWindow ? 1 : 0;
}

void DestroyDummyWindow(HINSTANCE instance) {
    // The window goes first, because a class cannot be unregistered while one of its windows
    // exists.
    if (g_CoverWindow) DestroyWindow(g_CoverWindow);
    g_CoverWindow = nullptr;
    UnregisterClassA(kCoverClass, instance);
}

// Initializes the framework for one device and mode and publishes its display objects in the
// globals. Both the first creation and each mode switch come through here. The globals are plain
// copies of the framework's pointers and are elsewhere cleared without a release.
HRESULT InitializeFramework(HWND window, OcDeviceRecord* record, DDSURFACEDESC2* mode, DWORD flags) {
    HRESULT result = g_Framework->Initialize(window, &record->driver, &record->device, mode, flags);
    if (FAILED(result)) {
        OC_LOG_ERROR("initialize framework failed!\n");
        return result;
    }
    // For a record without hardware the global keeps its value, which is null after
    // Change3DEnvironment has cleared it.
    if (record->hardware) g_D3DDevice = g_Framework->device3D;
    g_BackBuffer = g_Framework->renderTarget;
    g_PrimarySurface = g_Framework->primarySurface;
    g_DirectDraw = g_Framework->directDraw;
    g_ScreenRect = RECT{0, 0, static_cast<LONG>(mode->dwWidth), static_cast<LONG>(mode->dwHeight)};
    return S_OK;
}

HRESULT CreateFramework(HWND window, OcDeviceRecord* record, DDSURFACEDESC2* mode, DWORD flags) {
    // The nothrow form returns null when memory runs out, which is what the next test relies on.
    g_Framework = new (std::nothrow) D3DFramework();
    if (!g_Framework) {
        OC_LOG_ERROR("Out of memory!\n");
        return E_OUTOFMEMORY;
    }
    return InitializeFramework(window, record, mode, flags);
}

// Rebuilds the display inside the existing framework object, so g_Framework must not be null. The
// old objects are released before the new mode is initialized.
HRESULT Change3DEnvironment(HWND window, OcDeviceRecord* record, DDSURFACEDESC2* mode, DWORD flags) {
    // Nothing keeps the old display objects across the rebuild.
    g_BackBuffer = nullptr;
    g_PrimarySurface = nullptr;
    g_DirectDraw = nullptr;
    g_D3DDevice = nullptr;
    HRESULT result = g_Framework->DestroyObjects();
    if (FAILED(result)) {
        OC_LOG_ERROR("Release framework objects failed!\n");
        // This runs WM_DESTROY before it returns, and that deletes g_Framework; nothing after it
        // here may touch the framework.
        DestroyWindow(window);
        return result;
    }
    result = InitializeFramework(window, record, mode, flags);
    if (FAILED(result)) {
        OC_LOG_ERROR("Change 3D environment failed!\n");
        return result;
    }
    return S_OK;
}

// Deleting null does nothing, so a second call does no harm. The cleared g_DirectDraw makes
// ProcessFrame return early, and the cleared flags keep the message loop from asking for frames.
void DeleteFramework() {
    delete g_Framework;
    g_Framework = nullptr;
    g_BackBuffer = nullptr;
    g_PrimarySurface = nullptr;
    g_DirectDraw = nullptr;
    g_D3DDevice = nullptr;
    g_AppActive = 0;
    g_RenderingOn = 0;
}

// Draws and shows one frame of the current mode. The result is 0 on each path and carries no
// information.
int ProcessFrame() {
    // The test fails while the program does not have the display to itself, for instance after a
    // switch to another one; the frame is then skipped.
    if (!g_DirectDraw || FAILED(g_DirectDraw->TestCooperativeLevel())) return 0;
    HRESULT presented = S_OK;
    if (!g_GameModeOn) {
        if (g_LoadingBitmapOn)
            OC_DrawLoadingBitmap();
        else
            FrontEndFrame();
        // The menu shows each frame it draws, whereas the game does so just when g_FrameDue is
        // set.
        presented = g_Framework->ShowFrame();
    } else {
        OC_CalcFrame();
        // The game step may have left game mode (a posted switch runs later,
        // but a quit can destroy the framework at once).
        if (!g_Framework) return 0;
        if (g_LoadingBitmapOn)
            OC_DrawLoadingBitmap();
        else
            OC_RenderFrame();
        if (g_FrameDue) presented = g_Framework->ShowFrame();
    }
    // Lost surfaces are restored after the failed show; this frame is not repeated, and the next
    // call draws a new one.
    if (presented == DDERR_SURFACELOST) g_Framework->RestoreSurfaces();
    return 0;
}

// Handles the window's messages; cases that end in break go on to the default procedure, and those
// that return do not. It also runs while WinMain is still creating the window, so the activation
// and destruction cases must cope with a missing framework and missing input.
LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            // The high word is nonzero for a minimized window, so activating one that is still
            // minimized counts as inactive.
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
                AcquireInput();
                g_AppActive = 1;
                g_RenderingOn = 1;
            } else {
                UnacquireInput();
                g_AppActive = 0;
                g_RenderingOn = 0;
            }
            OC_SetFrameStall();
            break;
        case WM_DESTROY:
            g_AppActive = 0;
            g_RenderingOn = 0;
            // Order matters: input goes first, then the objects of the current mode, and last the
            // framework whose display they were using. The quit message then ends the loop in
            // WinMain.
            OC_DestroyInput();
            if (g_GameModeOn)
                DeleteGameDeviceObjects();
            else
                LeaveFrontEnd();
            if (g_Framework) DeleteFramework();
            PostQuitMessage(0);
            return 0;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            break;
        }
        case WM_SETCURSOR:
            // Returning TRUE keeps the default procedure from putting the arrow back. While the
            // program is inactive or not rendering, the normal cursor appears.
            if (g_AppActive && g_RenderingOn) {
                SetCursor(nullptr);
                return TRUE;
            }
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            g_LastKey = static_cast<uint32_t>(wParam);
            break;
        case WM_SYSCOMMAND:
            // Returning here withholds these commands from the default procedure, so the screen
            // saver, the monitor's power saving and the system menu's close do not act. A WM_CLOSE
            // sent directly still destroys the window.
            if (wParam == SC_CLOSE || wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 1;
            break;
        case WM_ENTERMENULOOP:
            // Frames stop while a menu is open. ShowCursor keeps a count, so the call here and the
            // one at WM_EXITMENULOOP must stay paired.
            g_RenderingOn = 0;
            ShowCursor(TRUE);
            OC_SetFrameStall();
            break;
        case WM_EXITMENULOOP:
            g_RenderingOn = 1;
            ShowCursor(FALSE);
            OC_SetFrameStall();
            break;
        case WM_IME_CHAR:
            AppendImeCharacter(wParam);
            break;
        case MM_MCINOTIFY:
            // The menu track has ended: play it again from the start.
            if (GetCdDeviceId() != 0 && LOWORD(lParam) == GetCdDeviceId() && g_FrontEnd) {
                StopCdAudio();
                CloseCdAudio();
                OpenCdAudio();
                PlayCdTrack(window, static_cast<uint8_t>(g_FrontEnd->cdTrack));
            }
            break;
        case OC_WM_GAMEMODE:
            // The old mode is already gone when a switch fails, so there is nothing to return to
            // and the window is destroyed.
            if (SwitchToGameMode(window) < 0) {
                EndAfterFailedSwitch(window);
                return -1;
            }
            break;
        case OC_WM_MENUMODE:
            if (SwitchToMenuMode(window, lParam) < 0) {
                EndAfterFailedSwitch(window);
                return -1;
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Starts up, runs the message loop and returns the exit code. The steps depend on each other: the
// install path, the log, the check for a running program, the device record, the window, the
// framework, input, and then the front end.
int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (OC_ReadInstallPath() != 0) {
        ErrorBox("You must install before run game!");
        return -1;
    }
    // A start refused because the game already runs leaves that game's log
    // as it is: its one line goes to standard error instead.
    if (const char* line = RunningProgramLine(false)) {
        std::fputs(line, stderr);
        return 0;
    }
    char logPath[OC_PATH_SIZE];
    OC_MakeInstallFilePath("\\log", logPath);
    if (g_Log.Open(logPath, 1) != 0) {
        ErrorBox("File writing failed. Please check your free disk space and game folder.");
        return -1;
    }
    g_Log.Print("Tidewake v%s\n\n", kVersionText);

    // This has to come before CreateDummyWindow, since afterwards the search would find this
    // program's own cover.
    if (FindWindowA(kCoverClass, kCoverTitle)) {
        OC_LOG_ERROR("DummyWindow is running.\n");
        return 0;
    }
    // A failure is not fatal: g_CoverWindow is then null, and its later uses test for that.
    CreateDummyWindow(instance);
    if (const char* line = RunningProgramLine(true)) {
        OC_LOG_ERROR("%s", line);
        return 0;
    }
    if (!SelectRenderDevice()) {
        g_Log.Print("Velkin.exe launching failed.\n");
        ErrorBox("Velkin.exe launch failed!");
        return -1;
    }

    // Needs the record that SelectRenderDevice has just read; the choice also sets the game's
    // depth and its display flags.
    g_SoftwareRenderer = g_GameDevice.hardware == 0 ? 1 : 0;
    if (g_SoftwareRenderer) {
        UseSoftwareRenderer();
        g_Log.Print("Software Renderer selected.\n");
    } else {
        UseDirect3D();
        g_Log.Print("3D Accelerator selected.\n");
    }
    OC_SelectDepthFolder();
    FillDisplayMode(g_MenuDisplayMode, 16);
    // The menu runs at 16 bits with either renderer; the game uses 8 bits in software and 16 on an
    // accelerator.
    FillDisplayMode(g_GameDisplayMode, g_SoftwareRenderer ? 8 : 16);

    if (!CheckSystemMemory()) return -1;

    // Shown this late, the topmost cover does not lie over the window of Velkin.exe or the memory
    // messages.
    if (g_CoverWindow) ShowWindow(g_CoverWindow, SW_SHOWNORMAL);
    g_GameMode = 1;
    // Start-up ends in menu mode, and WM_DESTROY and ProcessFrame must take their menu branches
    // from the first message on.
    g_GameModeOn = 0;
    if (!RegisterMainWindowClass(instance)) return 0;
    if (FAILED(CoInitialize(nullptr))) {
        OC_LOG_ERROR("COM Initialize failed.\n");
        return 0;
    }
    g_MainWindow = CreateWindowExA(WS_EX_TOPMOST, kMainClass, kMainTitle, WS_POPUP | WS_VISIBLE, 0, 0,
                                   GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                   nullptr, instance, nullptr);
    if (!g_MainWindow) {
        OC_LOG_ERROR("CreateWindow failed.\n");
        return 0;
    }
    SetFocus(g_MainWindow);
    ShowWindow(g_MainWindow, SW_SHOWNORMAL);
    UpdateWindow(g_MainWindow);
    // The cover goes after the main window has been shown and updated, so the desktop does not
    // appear between the two.
    DestroyDummyWindow(instance);

    // Showing the window can already have delivered WM_ACTIVATE, which turns rendering on; it must
    // be off until the framework and the front end exist.
    g_RenderingOn = 0;
    if (FAILED(CreateFramework(g_MainWindow, &g_MenuDevice, &g_MenuDisplayMode, kMenuFlags))) return -1;
    if (!OC_CreateInput(g_MainWindow, instance)) {
        ReportInputFailure();
        return -1;
    }
    AcquireInput();
    EnterFrontEnd(0);
    g_AppActive = 1;
    g_RenderingOn = 1;
    OC_SetFrameStall();

    MSG msg{};
    // Looks at the queue without removing anything. If it is empty, msg stays zero, which is not
    // WM_QUIT, and the loop starts.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    while (msg.message != WM_QUIT) {
        // An active program polls, so it can draw when the queue is empty; an inactive one sleeps
        // in GetMessage and uses no processor time.
        BOOL taken =
            g_AppActive ? PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) : GetMessageA(&msg, nullptr, 0, 0);
        if (!g_AppActive) taken = TRUE;  // GetMessage always hands over a message
        if (taken) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else if (g_AppActive && g_RenderingOn) {
            ProcessFrame();
        }
    }
    g_Log.Print("Destroy window.\n");
    // The window is usually gone by now, since WM_DESTROY is what posts the quit message.
    if (IsWindow(g_MainWindow)) DestroyWindow(g_MainWindow);
    g_Log.Print("Game End.\n");
    if (g_SwitchFailed) return -1;
    // The value given to PostQuitMessage, 0 after an orderly end.
    return static_cast<int>(msg.wParam);
}
