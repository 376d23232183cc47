// Win32 subset the game calls: basic types, windows and messages, message
// boxes, registry, processes, memory status, COM start-up, date and time text.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using BOOL = int32_t;
using HRESULT = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LPVOID = void*;
using LPCSTR = const char*;
using LPSTR = char*;
using DWORD_PTR = uintptr_t;

// BOOL is a 32-bit integer, so a true result may be any nonzero value; test against FALSE or zero,
// not with == TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Distinct incomplete types keep HWND and HANDLE apart at compile time. Handles that are plain
// void*, such as HICON and HBRUSH, convert into each other silently.
struct PlatformWindow;
struct PlatformHandle;
using HWND = PlatformWindow*;
using HANDLE = PlatformHandle*;
using HINSTANCE = void*;
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HMENU = void*;
using HDC = struct PlatformDC*;
using HGDIOBJ = void*;
using HBITMAP = struct PlatformBitmap*;

struct RECT {
    LONG left, top, right, bottom;
};
struct POINT {
    LONG x, y;
};

// The fields add up to 4 + 2 + 2 + 8 = 16 bytes with no padding, which the assert below holds
// fixed.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);
using IID = GUID;
using REFIID = const GUID&;
using REFCLSID = const GUID&;
using REFGUID = const GUID&;
// Compares the integer fields first, then the eight trailing bytes. The compiler builtin spares
// this header from including <cstring>.
inline bool operator==(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           __builtin_memcmp(a.Data4, b.Data4, 8) == 0;
}

// HRESULTs
constexpr HRESULT S_OK = 0;
// A success code that is not S_OK: SUCCEEDED(S_FALSE) is true, so a caller that must tell the two
// apart compares with S_OK.
constexpr HRESULT S_FALSE = 1;
// The literal does not fit a signed 32-bit value; the cast keeps its bits, giving -2147467259.
// FAILED depends on that sign.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_PENDING = static_cast<HRESULT>(0x8000000A);
inline bool FAILED(HRESULT hr) {
    return hr < 0;
}
inline bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}

// Both halves come back unsigned. With lParam 0x0064FFFF, LOWORD gives 65535 and HIWORD 100; a
// signed coordinate of -1 appears only after a cast to short.
inline WORD LOWORD(uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
// Takes bits 16 to 31 only; on a 64-bit build the mask drops everything above them.
inline WORD HIWORD(uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}

// ---- Windows and messages -------------------------------------------------

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
using WNDCLASS = WNDCLASSA;
using ATOM = WORD;

// PeekMessageA and GetMessageA fill this in, and DispatchMessageA uses hwnd to find the window
// procedure. hwnd is null for messages that belong to no window, such as WM_QUIT.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// Dialog messages such as WM_COMMAND are in windialogs.h, which includes this header; defining
// them here as well would be a redefinition error.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_IME_CHAR = 0x0286;
constexpr UINT MM_MCINOTIFY = 0x03B9;
constexpr UINT WM_USER = 0x0400;

// Compare these with the low word of WM_ACTIVATE's wParam, since Win32 keeps the minimised state
// in the high word.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

// Win32 uses the low four bits of WM_SYSCOMMAND's wParam internally, so mask with 0xFFF0 before
// comparing: 0xF063 & 0xFFF0 is 0xF060, SC_CLOSE.
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
// Belongs in the exStyle argument of CreateWindowExA, not in style, where the same bit has another
// meaning.
constexpr DWORD WS_EX_TOPMOST = 0x00000008u;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// Leaves the message queued, so a loop that peeks this way must still remove it or it will see the
// same message again.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Zero, so it cannot be tested as a bit; mask the type with MB_TYPEMASK from windialogs.h and
// compare.
constexpr UINT MB_OK = 0x00000000;
constexpr int IDOK = 1;

constexpr int BLACK_BRUSH = 4;

ATOM RegisterClassA(const WNDCLASSA* wc);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND window);
// Finds a window of this or any other running process by class and title.
HWND FindWindowA(LPCSTR className, LPCSTR title);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
HWND SetFocus(HWND window);
BOOL IsWindow(HWND window);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posting queues the message and returns at once; SendMessageA runs the window procedure and
// returns its result, so a handler can be re-entered through it.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// By Win32 rules the result is 0 for WM_QUIT and -1 on error, so a loop that tests only for
// nonzero keeps running on an error.
BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
int GetSystemMetrics(int index);
// Win32 keeps a display counter rather than a flag: the cursor shows while the count is zero or
// more, so calls that hide and show must balance.
int ShowCursor(BOOL show);
HCURSOR SetCursor(HCURSOR cursor);
// Pair each call with EndPaint using the same structure; the pair also validates the window,
// without which WM_PAINT keeps coming back.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HGDIOBJ GetStockObject(int index);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// Carries a number in a pointer: id 101 becomes the pointer value 0x65. It must never be read as a
// string.
inline LPCSTR MAKEINTRESOURCEA(int id) {
    return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id));
}
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
void Sleep(DWORD milliseconds);

// These are plain macros, so they rename every later use of the word, including a class's own
// member called GetMessage or SendMessage.
#define RegisterClass RegisterClassA
#define UnregisterClass UnregisterClassA
#define CreateWindowEx CreateWindowExA
#define FindWindow FindWindowA
#define DefWindowProc DefWindowProcA
#define PostMessage PostMessageA
#define SendMessage SendMessageA
#define PeekMessage PeekMessageA
#define GetMessage GetMessageA
#define DispatchMessage DispatchMessageA
#define MessageBox MessageBoxA
#define LoadIcon LoadIconA
#define MAKEINTRESOURCE MAKEINTRESOURCEA

// ---- Registry -------------------------------------------------------------

using HKEY = struct PlatformRegKey*;
// A marker value, not an address to dereference. It is const rather than constexpr because
// reinterpret_cast is not allowed in a constant expression; const at namespace scope also gives
// each source file its own copy.
HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));
HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));

using REGSAM = DWORD;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
// Covers both masks above: KEY_READ | KEY_WRITE is 0x2001F, and all those bits are set in 0xF003F.
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;

// Registry calls return the error code itself, so zero means success, unlike the BOOL functions.
// FAILED does not work on these codes: ERROR_FILE_NOT_FOUND is 2, which is positive and would
// count as success.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_MORE_DATA = 234;

LONG RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegCreateKeyExA(HKEY parent, LPCSTR subKey, DWORD reserved, LPSTR className, DWORD options,
                     REGSAM access, void* security, HKEY* result, DWORD* disposition);
// size goes in as the buffer's capacity and comes out as the data's size, so set it again before
// each call that reuses the variable. ERROR_MORE_DATA reports a buffer that is too small.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteKeyA(HKEY parent, LPCSTR subKey);
LONG RegDeleteValueA(HKEY key, LPCSTR valueName);
LONG RegCloseKey(HKEY key);

#define RegOpenKeyEx RegOpenKeyExA
#define RegCreateKeyEx RegCreateKeyExA
#define RegQueryValueEx RegQueryValueExA
#define RegSetValueEx RegSetValueExA
#define RegDeleteKey RegDeleteKeyA
#define RegDeleteValue RegDeleteValueA

// ---- Processes ------------------------------------------------------------

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
// The same bits as WAIT_FAILED, but this one is a timeout passed in and the other a result handed
// back.
constexpr DWORD INFINITE = 0xFFFFFFFFu;
// Success is zero, so a wait result must be compared, not tested as true or false.
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// In Win32, wShowWindow counts only when dwFlags contains STARTF_USESHOWWINDOW, and cb holds the
// structure's size.
struct STARTUPINFOA {
    DWORD cb;
    DWORD dwFlags;
    WORD wShowWindow;
};
using STARTUPINFO = STARTUPINFOA;
// The caller owns both handles and closes each with CloseHandle; closing them does not end the
// process.
struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};

// commandLine is a writable buffer, so a string literal cannot be passed directly.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, void* processAttributes,
                    void* threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCSTR currentDirectory, STARTUPINFOA* startupInfo,
                    PROCESS_INFORMATION* processInformation);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
BOOL CloseHandle(HANDLE handle);
#define CreateProcess CreateProcessA

// ---- Events and threads ---------------------------------------------------

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

// Unnamed events only; a name is refused.
HANDLE CreateEventA(void* security, BOOL manualReset, BOOL initialState, LPCSTR name);
// A manual-reset event stays signalled until ResetEvent; an auto-reset event clears itself once it
// has released one waiting thread.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Waits for any one of up to 64 events or threads (waitAll must be FALSE);
// answers WAIT_OBJECT_0 + the index of the first signalled one.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
// The handle is signalled when the thread ends. Closing a running thread's
// handle leaves the thread running.
HANDLE CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, DWORD* threadId);
#define CreateEvent CreateEventA

// ---- Memory status --------------------------------------------------------

struct MEMORYSTATUS {
    // The sizes are 32-bit byte counts, so the largest amount a field can hold is one byte short
    // of 4 GiB.
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
};
static_assert(sizeof(MEMORYSTATUS) == 32);
void GlobalMemoryStatus(MEMORYSTATUS* status);

// ---- COM start-up ---------------------------------------------------------

HRESULT CoInitialize(LPVOID reserved);
// Balances one successful CoInitialize, and S_FALSE (already initialised) counts as successful.
void CoUninitialize();

// ---- Date and time text ---------------------------------------------------

using LCID = DWORD;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr DWORD DATE_LONGDATE = 0x00000002;
constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000u;
// Only declared here, so code with just this header can pass no date of its own; a null pointer
// means the current local date or time in Win32.
struct SYSTEMTIME;
int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR out, int outSize);
int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR out, int outSize);
#define GetDateFormat GetDateFormatA
#define GetTimeFormat GetTimeFormatA

// ---- Last error -----------------------------------------------------------

DWORD GetLastError();
// The stored code can be overwritten by later calls, so read it with GetLastError straight after
// the call that failed.
void SetLastError(DWORD code);

// ---- Foreground window ----------------------------------------------------

// The window that has the input focus (else the newest visible one), or null.
HWND GetForegroundWindow();
