/*
 * Builds the table of contents of a CD from a folder of audio files. ReadDisc gets the folder from
 * DriveFolder, which goes through the registry, then looks for track files from number 2 upward
 * and takes their lengths from a cache that lives as long as the process. A track's start is not
 * stored: it is summed from the lengths of the tracks before it, so it follows any change to the
 * list.
 */
#include "mm/cd_disc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "mm/cd_decoder.h"
#include "platform/windows.h"

namespace fs = std::filesystem;

namespace platform::cd {
namespace {

// Where the installer records the install folder.
constexpr char kInstallKey[] = "Software\\Brindle System\\Tidewake Demo";
constexpr char kMusicFolder[] = "music";

std::string InstallFolder() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
    char buffer[1024] = {};
    // One byte is held back for the terminator, because a registry string may be stored without
    // one.
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    LONG status =
        RegQueryValueExA(key, "InstallPath", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return "";
    buffer[std::min<DWORD>(size, sizeof buffer - 1)] = '\0';
    return buffer;
}

// "trackNN.<anything>" in the folder, the first in name order.
std::string FindTrackFile(const fs::path& folder, int number) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "track%02d.", number);
    std::string found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        // The stem, such as "track02.", is eight characters long, so a shorter or equal name has
        // nothing after the dot.
        if (name.size() <= 8) continue;
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (lower.compare(0, 8, stem) != 0) continue;
        std::error_code kind;
        if (!entry.is_regular_file(kind)) continue;
        // Directory order is unspecified, so the smallest path is kept: track02.flac wins over
        // track02.ogg.
        if (found.empty() || entry.path().string() < found) found = entry.path().string();
    }
    return found;
}

// Lengths already probed, by file and its size and time: a disc read again
// (the menu reopens the device each time its track ends) decodes nothing anew.
uint32_t CachedLengthMs(const std::string& path) {
    struct Probed {
        uintmax_t size;
        fs::file_time_type written;
        uint32_t lengthMs;
    };
    static std::mutex* lock = new std::mutex;
    static std::map<std::string, Probed>* probed = new std::map<std::string, Probed>;
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    const fs::file_time_type written = fs::last_write_time(path, error);
    {
        std::lock_guard guard(*lock);
        auto found = probed->find(path);
        if (!error && found != probed->end() && found->second.size == size &&
            found->second.written == written)
            return found->second.lengthMs;
    }
    // Probed without the lock, so a slow file does not hold up other callers. Two threads may
    // probe the same file at once; the later result replaces the earlier.
    const uint32_t length = ProbeLengthMs(path);
    if (!error) {
        std::lock_guard guard(*lock);
        (*probed)[path] = Probed{size, written, length};
    }
    return length;
}

}  // namespace

// With lengths 2000 and 180000, index 1 starts at 2000 and index 2 at 182000. An index past the
// last track gives the whole length, which LengthMs relies on.
uint32_t Disc::TrackStartMs(size_t index) const {
    uint32_t start = 0;
    for (size_t i = 0; i < index && i < tracks.size(); ++i) start += tracks[i].lengthMs;
    return start;
}

uint32_t Disc::LengthMs() const {
    return TrackStartMs(tracks.size());
}

std::string DriveFolder() {
    std::string install = InstallFolder();
    if (install.empty()) return "";
    fs::path folder = fs::path(install) / kMusicFolder;
    std::error_code error;
    return fs::is_directory(folder, error) ? folder.string() : "";
}

bool ReadDisc(Disc& disc) {
    // Emptied before the drive is checked, so a false return leaves no tracks of an earlier disc.
    disc.tracks.clear();
    std::string folder = DriveFolder();
    if (folder.empty()) return false;
    Track data;
    data.lengthMs = kDataTrackMs;
    disc.tracks.push_back(data);
    for (int number = 2; number <= kMaxTracks; ++number) {
        std::string path = FindTrackFile(folder, number);
        // The first missing number ends the disc: with files 02 and 04 only track 2 is listed.
        if (path.empty()) break;
        Track track;
        track.path = path;
        track.audio = true;
        track.lengthMs = CachedLengthMs(path);
        track.readable = track.lengthMs > 0;
        if (!track.readable) track.lengthMs = kUnreadableTrackMs;
        disc.tracks.push_back(track);
    }
    return true;
}

}  // namespace platform::cd
