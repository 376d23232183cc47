// Installs the game the way the product's installer would: the data set, the
// programs, the registry values the game and the uninstaller read, and the
// Start-menu shortcuts (desktop entries) in the Programs folder.
//
//   tidewake-install --programs BUILD-DIR [--to INSTALL-FOLDER]
//
// The install folder defaults to $XDG_DATA_HOME/tidewake/Tidewake Demo
// (~/.local/share/...). Prints the folder on success.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/shlobj.h"
#include "platform/windows.h"
#include "platform/winfiles.h"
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

// A desktop entry's string value: backslashes escaped.
std::string EntryString(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

// One argument of an Exec line: quoted, with the characters that are special
// inside quotes escaped, and "%" doubled (it introduces field codes).
std::string ExecArgument(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    return EntryString(quoted + "\"");
}

struct Shortcut {
    const char* name;  // the shortcut's name, as the uninstaller deletes it
    const char* comment;
    std::string command;  // the Exec line
};

void WriteShortcut(const fs::path& folder, const Shortcut& shortcut, const fs::path& install,
                   const fs::path& icon) {
    std::ofstream out(folder / (std::string(shortcut.name) + ".desktop"), std::ios::trunc);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Version=1.0\n"
        << "Name=" << shortcut.name << "\n"
        << "Comment=" << shortcut.comment << "\n"
        << "Exec=" << shortcut.command << "\n"
        << "Path=" << EntryString(install.string()) << "\n"
        << "Icon=" << EntryString(icon.string()) << "\n"
        << "Terminal=false\n"
        << "Categories=Game;SportsGame;\n";
    out.close();
    if (!out) throw std::runtime_error("cannot write the shortcut " + std::string(shortcut.name));
}

// The Start menu: "Corvane Sports\Tidewake Demo" in the Programs folder,
// which the registry records for the uninstaller.
bool WriteStartMenu(const fs::path& install) {
    char programs[MAX_PATH];
    if (!SHGetSpecialFolderPathA(nullptr, programs, CSIDL_PROGRAMS, TRUE)) return false;
    fs::path folder = fs::path(programs) / "Corvane Sports" / "Tidewake Demo";
    fs::create_directories(folder);
    fs::path icon = install / "models" / "interface" / "Tidewake.svg";
    const Shortcut shortcuts[] = {
        {"Tidewake Demo", "Deep-sea sport fishing", ExecArgument((install / "Marrowbay").string())},
        {"Uninstall Tidewake Demo", "Remove Tidewake Demo", ExecArgument((install / "uninstall").string())},
        {"Tidewake Demo Help", "How to play Tidewake Demo",
         "xdg-open " + ExecArgument((install / "Help.txt").string())},
        {"Select 3D Device", "Choose how Tidewake Demo draws",
         ExecArgument((install / "Velkin.exe").string())},
    };
    for (const Shortcut& shortcut : shortcuts) WriteShortcut(folder, shortcut, install, icon);
    return SetString(HKEY_CURRENT_USER,
                     "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Programs",
                     programs);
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
    folder = fs::absolute(folder).lexically_normal();
    std::string path = folder.string();
    if (!path.empty() && path.back() == '/') path.pop_back();  // stored without a trailing separator
    if (path.find_first_of("\n\r") != std::string::npos) {
        std::fprintf(stderr, "tidewake-install: the install folder's name cannot hold a line break\n");
        return 2;
    }
    try {
        demodata::WriteAll(folder);
        CopyProgram(programs / "WinSupp" / "Marrowbay", folder / "Marrowbay");
        CopyProgram(programs / "WinSupp" / "MarrowbayDiag", folder / "MarrowbayDiag");
        CopyProgram(programs / "tools" / "velkin" / "Velkin.exe", folder / "Velkin.exe");
        CopyProgram(programs / "uninstall" / "uninstall", folder / "uninstall");
        if (!WriteStartMenu(path)) {
            std::fprintf(stderr, "tidewake-install: cannot write the Start menu\n");
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tidewake-install: %s\n", error.what());
        return 1;
    }
    const char* uninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tidewake Demo";
    if (!SetString(HKEY_LOCAL_MACHINE, "Software\\Brindle System\\Tidewake Demo", "InstallPath", path) ||
        !SetString(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayName", "Tidewake Demo") ||
        !SetString(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString", path + "/uninstall")) {
        std::fprintf(stderr, "tidewake-install: cannot write the registry\n");
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
