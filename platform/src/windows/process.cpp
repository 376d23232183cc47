// CreateProcess and waiting for the process to end.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "handle_internal.h"
#include "platform/files.h"
#include "platform/testing.h"
#include "platform/windows.h"

extern char** environ;

namespace {

// A child can be collected by waitpid only once, so Wait stores the result in `exited` and
// `exitCode` and later calls answer from there.
struct ProcessHandle final : PlatformHandle {
    explicit ProcessHandle(pid_t id) : pid(id) {}
    DWORD Wait(DWORD milliseconds) override;
    pid_t pid = -1;
    bool exited = false;
    int exitCode = 0;
};

}  // namespace

namespace {
thread_local DWORD g_lastError = 0;
}

DWORD GetLastError() {
    return g_lastError;
}

void SetLastError(DWORD code) {
    g_lastError = code;
}

// Starts the program with the caller's environment; the unnamed parameters are ignored. Each
// failure sets ERROR_FILE_NOT_FOUND, whatever its cause.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR, void*, void*, BOOL, DWORD, LPVOID, LPCSTR, STARTUPINFOA*,
                    PROCESS_INFORMATION* info) {
    if (!applicationName || !info || platform::testing::Armed("process.create")) {
        g_lastError = ERROR_FILE_NOT_FOUND;
        return FALSE;
    }
    std::string path = platform::ResolvePath(applicationName);
    if (::access(path.c_str(), X_OK) != 0) {
        g_lastError = ERROR_FILE_NOT_FOUND;
        return FALSE;
    }
    // The child gets only its own name: the game passes an empty command line.
    char* argv[] = {path.data(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
        g_lastError = ERROR_FILE_NOT_FOUND;
        return FALSE;
    }
    // The caller owns this and frees it with CloseHandle. There is no thread object, so hThread
    // stays null.
    auto* handle = new ProcessHandle(pid);
    info->hProcess = handle;
    info->hThread = nullptr;
    info->dwProcessId = static_cast<DWORD>(pid);
    info->dwThreadId = 0;
    return TRUE;
}

// INFINITE blocks inside waitpid; other limits poll about once a millisecond. A limit of 5 gives
// six polls with five sleeps between them, and 0 polls once.
DWORD ProcessHandle::Wait(DWORD milliseconds) {
    if (pid <= 0) return WAIT_FAILED;
    if (exited) return WAIT_OBJECT_0;
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, milliseconds == INFINITE ? 0 : WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return WAIT_FAILED;
        if (milliseconds != INFINITE) {
            if (milliseconds == 0) return WAIT_TIMEOUT;
            ::usleep(1000);
            --milliseconds;
        }
    }
    exited = true;
    // A child ended by a signal has no exit status and is reported as 255.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
    return WAIT_OBJECT_0;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return handle ? handle->Wait(milliseconds) : WAIT_FAILED;
}

// Reads only what Wait has recorded and does not ask the system about the child itself.
BOOL GetExitCodeProcess(HANDLE handle, DWORD* exitCode) {
    auto* process = dynamic_cast<ProcessHandle*>(handle);
    if (!process || !exitCode) return FALSE;
    *exitCode = process->exited ? static_cast<DWORD>(process->exitCode) : 259;  // STILL_ACTIVE
    return TRUE;
}

// The virtual destructor picks the right clean-up for the kind of object. Closing a process handle
// does not end the child.
BOOL CloseHandle(HANDLE handle) {
    if (!handle) return FALSE;
    delete handle;
    return TRUE;
}
