// Installs the game the way the product's installer would: the data set, the
// programs, and the registry values the game and the uninstaller read.
//
//   tidewake-install --programs BUILD-DIR [--to INSTALL-FOLDER]
//
// The install folder defaults to $XDG_DATA_HOME/tidewake/Tidewake Demo
// (~/.local/share/...). Prints the folder on success.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/windows.h"
#include "tools/demodata/demodata.h"

namespace fs = std::filesystem;

namespace {

fs::path DefaultFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    fs::path base = (xdg && *xdg) ? fs::path(xdg) : fs::path(home ? home : "/tmp") / ".local/share";
    return base / "tidewake" / "Tidewake Demo";
}

bool SetString(HKEY root, const char* key, const char* name, const std::string& value) {
    HKEY opened = nullptr;
    if (RegCreateKeyExA(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    LONG status = RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1));
    RegCloseKey(opened);
    return status == ERROR_SUCCESS;
}

void CopyProgram(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path programs;
    fs::path folder = DefaultFolder();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--programs") == 0)
            programs = argv[i + 1];
        else if (std::strcmp(argv[i], "--to") == 0)
            folder = argv[i + 1];
    }
    if (programs.empty()) {
        std::fprintf(stderr, "usage: %s --programs BUILD-DIR [--to INSTALL-FOLDER]\n", argv[0]);
        return 2;
    }
    try {
        folder = fs::absolute(folder).lexically_normal();
        demodata::WriteAll(folder);
        CopyProgram(programs / "WinSupp" / "Marrowbay", folder / "Marrowbay");
        CopyProgram(programs / "WinSupp" / "MarrowbayDiag", folder / "MarrowbayDiag");
        CopyProgram(programs / "tools" / "velkin" / "Velkin.exe", folder / "Velkin.exe");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tidewake-install: %s\n", error.what());
        return 1;
    }
    std::string path = folder.string();
    if (!path.empty() && path.back() == '/') path.pop_back();  // stored without a trailing separator
    if (!SetString(HKEY_LOCAL_MACHINE, "Software\\Brindle System\\Tidewake Demo", "InstallPath", path)) {
        std::fprintf(stderr, "tidewake-install: cannot write the registry\n");
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
