#include "uninstall/UninstallTables.h"

#include <array>
#include <string_view>

namespace uninstall {
namespace {

// One folder's files: the folder relative to the install folder ("" for the
// install folder itself) and the names in it.
struct FolderFiles {
    std::string_view folder;
    std::vector<std::string_view> names;
};

// The boat folders below "\models\Object", each holding its model and bitmaps in
// "\8" and "\24".
// clang-format off
const std::array<FolderFiles, 8> kBoats = {{
    {"1sm", {"1sm.lmo", "b1hull.bmp", "b1pal.bmp"}},
    {"2sm", {"2sm.lmo", "b2hull.bmp", "b2pal.bmp"}},
    {"3sm", {"3sm.lmo", "b3hull.bmp", "b3pal.bmp"}},
    {"4sm", {"4sm.lmo", "b4hull.bmp", "b4pal.bmp"}},
    {"5sm", {"5sm.lmo", "b5hull.bmp", "b5pal.bmp"}},
    {"6sm", {"6sm.lmo", "b6hull.bmp", "b6pal.bmp"}},
    {"7sm", {"7sm.lmo", "b7hull.bmp", "b7pal.bmp"}},
    {"8sm", {"8sm.lmo", "b8hull.bmp", "b8pal.bmp"}},
}};

// The fish model folders below "\models\Object", in the species order.
const std::array<FolderFiles, 18> kFish = {{
    {"whiteshark",  {"whit-ani.lmo", "whitfin.bmp", "whitskin.bmp"}},
    {"bluemarlin",  {"blue-ani.lmo", "blumfin.bmp", "blumskin.bmp"}},
    {"sailfish",    {"sail-ani.lmo", "sailfin.bmp", "sailskin.bmp"}},
    {"sword",       {"swor-ani.lmo", "sworfin.bmp", "sworskin.bmp"}},
    {"bluetuna",    {"tuna-ani.lmo", "tunafin.bmp", "tunaskin.bmp"}},
    {"wahoo",       {"waho-ani.lmo", "wahofin.bmp", "wahoskin.bmp"}},
    {"mahi",        {"mahi-ani.lmo", "mahifin.bmp", "mahiskin.bmp"}},
    {"bonefish",    {"bone-ani.lmo", "bonefin.bmp", "boneskin.bmp"}},
    {"bluefish",    {"blue-ani.lmo", "bluffin.bmp", "blufskin.bmp"}},
    {"tarpon",      {"tar-ani.lmo",  "tarpfin.bmp", "tarpskin.bmp"}},
    {"blackmarlin", {"blak-ani.lmo", "blakfin.bmp", "blakskin.bmp"}},
    {"striped",     {"stri-ani.lmo", "strifin.bmp", "striskin.bmp"}},
    {"whitemarlin", {"whi-ani.lmo",  "whimfin.bmp", "whimskin.bmp"}},
    {"longbill",    {"long-ani.lmo", "longfin.bmp", "longskin.bmp"}},
    {"shortbill",   {"short-me.lmo", "shorfin.bmp", "shorskin.bmp"}},
    {"mako",        {"mako-ani.lmo", "makofin.bmp", "makoskin.bmp"}},
    {"tigershark",  {"tige-ani.lmo", "tigefin.bmp", "tigeskin.bmp"}},
    {"blueshark",   {"bs-ani.lmo",   "blshfin.bmp", "blshskin.bmp"}},
}};
// clang-format on

// The spoken lines of the voice bank.
const std::vector<std::string_view> kVoiceFiles = {
    "M02-1.WAV", "M02-2.WAV", "M02-3.WAV", "W02-1.WAV", "W02-2.WAV", "W02-3.WAV", "M03-1.WAV", "M03-2.WAV",
    "W03-1.WAV", "W03-2.WAV", "M04.WAV",   "W04.WAV",   "M05.WAV",   "W05.WAV",   "M06.WAV",   "W06.WAV",
    "M07.WAV",   "W07.WAV",   "M08.WAV",   "W08.WAV",   "M09-1.WAV", "M09-2.WAV", "M09-3.WAV", "M09-4.WAV",
    "W09-1.WAV", "W09-2.WAV", "W09-3.WAV", "W09-4.WAV", "M10.WAV",   "W10.WAV",   "M11.WAV",   "W11.WAV",
    "M12.WAV",   "W12.WAV",   "M13.WAV",   "W13.WAV",
};

const std::vector<std::string_view> kBirdFiles = {"bird.lmo", "gull.bmp"};
const std::vector<std::string_view> kSkyFiles = {"sky.lmo",    "CLOUD0.bmp", "CLOUD1.bmp",
                                                 "CLOUD2.bmp", "CLOUD3.bmp", "CLOUD4.bmp"};

std::vector<std::string_view> WaterFiles() {
    static const std::array<std::string, 18> frames = [] {
        std::array<std::string, 18> names;
        for (size_t i = 0; i < names.size(); ++i) {
            std::string number = std::to_string((i + 1) * 10);
            names[i] = "ff" + std::string(4 - number.size(), '0') + number + ".bmp";
        }
        return names;
    }();
    std::vector<std::string_view> names(frames.begin(), frames.end());
    names.push_back("WaterLight.bmp");
    names.push_back("Water.bmp");
    return names;
}

std::vector<std::string_view> AlbumFiles() {
    static const std::array<std::string, 20> pictures = [] {
        std::array<std::string, 20> names;
        for (size_t i = 0; i < names.size(); ++i)
            names[i] = "album" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".bmp";
        return names;
    }();
    return std::vector<std::string_view>(pictures.begin(), pictures.end());
}

void Add(std::vector<std::string>& table, std::string_view folder,
         const std::vector<std::string_view>& names) {
    for (std::string_view name : names) {
        std::string path(folder);
        path += '\\';
        path += name;
        table.push_back(path);
    }
}

std::string Object(std::string_view folder, std::string_view depth = {}) {
    std::string path = "\\models\\Object\\" + std::string(folder);
    if (!depth.empty()) path += "\\" + std::string(depth);
    return path;
}

std::vector<std::string> BuildFiles() {
    std::vector<std::string> files;
    // The game's records (with the copies its saves leave when cut short or
    // when a file was unreadable), its log and the install step's help text.
    Add(files, "",
        {"3d.dat", "sv.dat", "fn.tbx", "wd.tbx", "fn.tbx.tmp", "wd.tbx.tmp", "fn.tbx.bad", "wd.tbx.bad",
         "log", "Help.txt"});
    Add(files, "\\Models\\Interface", AlbumFiles());
    Add(files, "", {"Marrowbay.exe", "MarrowbayDiag.exe"});
    // The menu bitmaps and videos, the album's print page and the desktop icon.
    Add(files, "\\models\\interface",
        {"Sfont.bmp", "graytext7x13.bmp", "greentext7x13.bmp", "ntext7x13.bmp", "point.bmp", "nintro.avi",
         "shark1.avi", "boat1.avi", "boat2.avi", "boat3.avi", "boat4.avi", "boat5.avi", "boat6.avi",
         "boat7.avi", "boat8.avi", "aprint.bmp", "Tidewake.svg"});
    Add(files, "\\models\\Sound", {"Click.wav"});
    Add(files, "\\models\\Sound\\BGM", {"B10.WAV", "B16.WAV"});
    // With the click the menus and in-game screens load from the effect bank.
    Add(files, "\\models\\Sound\\Effect",
        {"S06.WAV", "S07.WAV", "S08-1.WAV", "S08-2.WAV", "S13.WAV", "S14.WAV", "S18.WAV", "S21.WAV",
         "click.wav"});
    Add(files, "\\models\\Sound\\Voice", kVoiceFiles);
    for (const FolderFiles& boat : kBoats) {
        Add(files, Object(boat.folder, "8"), boat.names);
        Add(files, Object(boat.folder, "24"), boat.names);
    }
    for (const FolderFiles& fish : kFish) {
        Add(files, Object(fish.folder, "24"), fish.names);
        Add(files, Object(fish.folder, "8"), fish.names);
    }
    Add(files, Object("bird", "8"), kBirdFiles);
    Add(files, Object("bird", "24"), kBirdFiles);
    Add(files, Object("Play", "24"), {"loading.bmp", "waiting.bmp"});
    Add(files, Object("Play", "8"), {"PAL.BMP", "loading.bmp", "waiting.bmp"});
    Add(files, Object("Sea", "24"), WaterFiles());
    Add(files, Object("Sea", "8"), WaterFiles());
    Add(files, Object("Sky", "8"), kSkyFiles);
    Add(files, Object("Sky", "24"), kSkyFiles);
    // The uninstaller goes last: it is the program running.
    Add(files, "", {"Velkin.exe", "Readme.txt", "uninstall.exe"});
    return files;
}

std::vector<std::string> BuildFolders() {
    std::vector<std::string> folders = {"\\models\\interface\\gaming\\256bmp",
                                        "\\models\\interface\\gaming",
                                        "\\models\\interface",
                                        "\\models\\Sound\\BGM",
                                        "\\models\\Sound\\Effect",
                                        "\\models\\Sound\\Voice",
                                        "\\models\\Sound"};
    for (const FolderFiles& boat : kBoats) {
        folders.push_back(Object(boat.folder, "8"));
        folders.push_back(Object(boat.folder, "24"));
        folders.push_back(Object(boat.folder));
    }
    for (const FolderFiles& fish : kFish) {
        folders.push_back(Object(fish.folder, "24"));
        folders.push_back(Object(fish.folder, "8"));
        folders.push_back(Object(fish.folder));
    }
    for (const char* path :
         {"\\models\\Object\\bird\\8", "\\models\\Object\\bird\\24", "\\models\\Object\\bird",
          "\\models\\Object\\Play\\24", "\\models\\Object\\Play\\8", "\\models\\Object\\Play",
          "\\models\\Object\\Sea\\24", "\\models\\Object\\Sea\\8", "\\models\\Object\\Sea",
          "\\models\\Object\\Sky\\8", "\\models\\Object\\Sky\\24", "\\models\\Object\\Sky",
          "\\models\\Object", "\\models"}) {
        folders.push_back(path);
    }
    return folders;
}

}  // namespace

const std::vector<std::string>& InstalledFiles() {
    static const std::vector<std::string> files = BuildFiles();
    return files;
}

const std::vector<std::string>& InstalledFolders() {
    static const std::vector<std::string> folders = BuildFolders();
    return folders;
}

}  // namespace uninstall
