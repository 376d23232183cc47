/*
 * Builds file paths by joining the install folder with fixed subfolders and the caller's names.
 * The folder is read from the registry once and kept for later calls, and the depth folder follows
 * the renderer mode. Both should be set before paths are built, since each builder uses their
 * values at the moment of the call. All builders go through one bounded join.
 */
#include "oc/shell/OcPaths.h"

#include <cstring>
#include <initializer_list>

#include "LIBWIN/engine/mesh/RendererMode.h"
#include "platform/ddraw.h"
#include "platform/windows.h"

char* g_InstallPath = nullptr;
const char* g_DepthFolder = "\\24\\";

namespace {

constexpr char kRegistryKey[] = "Software\\Brindle System\\Tidewake Demo";
constexpr DWORD kInstallPathBuffer = 512;

// A null part counts as empty text. The >= keeps one byte for the terminator, so a path has at
// most 1023 characters. Clearing out[0] on failure also discards parts already copied.
int Join(char* out, std::initializer_list<const char*> parts) {
    size_t length = 0;
    for (const char* part : parts) {
        size_t add = part ? std::strlen(part) : 0;
        if (length + add >= OC_PATH_SIZE) {
            out[0] = '\0';
            return -1;
        }
        if (add) std::memcpy(out + length, part, add);
        length += add;
    }
    out[length] = '\0';
    return 0;
}

// Before the folder is known, paths start at the first subfolder's backslash.
const char* Install() {
    return g_InstallPath ? g_InstallPath : "";
}

}  // namespace

long OC_ReadInstallPath() {
    // Keeps the first result, so pointers to it stay valid.
    if (g_InstallPath) return 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return DDERR_NOTFOUND;
    char buffer[kInstallPathBuffer] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    LONG status =
        RegQueryValueExA(key, "InstallPath", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    // A value larger than the 512-byte buffer also fails the query and ends here.
    if (status != ERROR_SUCCESS) return DDERR_NOTFOUND;
    buffer[sizeof buffer - 1] = '\0';  // a value stored without its terminator
    size_t length = std::strlen(buffer);
    // An empty folder would put the log and every data path at the root.
    if (length == 0) return DDERR_NOTFOUND;
    g_InstallPath = new char[length + 1];
    std::memcpy(g_InstallPath, buffer, length + 1);
    return 0;
}

// Must run again after Direct3DMode changes; paths built earlier keep the old folder.
long OC_SelectDepthFolder() {
    g_DepthFolder = Direct3DMode ? "\\24\\" : "\\8\\";
    return 0;
}

// The depth folder brings both backslashes, so objectFolder needs none: "boat" gives
// "...\object\boat\24\" in 24-bit mode.
int OC_MakeObjectPath(const char* objectFolder, char* out) {
    return Join(out, {Install(), "\\models\\", "object\\", objectFolder, g_DepthFolder});
}

int OC_MakeObjectFilePath(const char* objectFolder, const char* fileName, char* out) {
    return Join(out, {Install(), "\\models\\", "object\\", objectFolder, g_DepthFolder, fileName});
}

int OC_MakeInterfacePath(char* out) {
    return Join(out, {Install(), "\\models\\", "interface\\"});
}

int OC_MakeInterfaceFilePath(const char* fileName, char* out) {
    return Join(out, {Install(), "\\models\\", "interface\\", fileName});
}

int OC_MakeGamingPath(char* out) {
    return Join(out, {Install(), "\\models\\", "interface\\", "gaming\\"});
}

int OC_MakeGamingFilePath(const char* fileName, char* out) {
    return Join(out, {Install(), "\\models\\", "interface\\", "gaming\\", fileName});
}

int OC_MakeGaming256Path(char* out) {
    return Join(out, {Install(), "\\models\\", "interface\\", "gaming\\", "256bmp\\"});
}

// Unlike object folders, the bank folder needs its closing backslash added here.
int OC_MakeSoundPath(const char* bankFolder, char* out) {
    return Join(out, {Install(), "\\models\\", "sound\\", bankFolder, "\\"});
}

int OC_MakeSoundFilePath(const char* bankFolder, const char* fileName, char* out) {
    return Join(out, {Install(), "\\models\\", "sound\\", bankFolder, "\\", fileName});
}

// No separator is inserted, so the name must begin with its own backslash.
int OC_MakeInstallFilePath(const char* name, char* out) {
    return Join(out, {Install(), name});
}
