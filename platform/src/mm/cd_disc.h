// The disc in the CD drive: the folder "music" of the install folder, with
// the data track first and one audio file per music track after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::cd {

constexpr int kMaxTracks = 99;
// The data track holds the game; it has a length like any track but no sound.
constexpr uint32_t kDataTrackMs = 2000;
// A track file that cannot be decoded still takes its place on the disc.
constexpr uint32_t kUnreadableTrackMs = 2000;

struct Track {
    std::string path;  // empty for the data track
    uint32_t lengthMs = 0;
    bool audio = false;
    bool readable = false;
};

struct Disc {
    std::vector<Track> tracks;  // tracks[0] is track 1
    uint32_t TrackStartMs(size_t index) const;
    uint32_t LengthMs() const;
};

// The drive's folder, "" when there is no drive (no install folder in the
// registry, or no music folder in it).
std::string DriveFolder();
// The table of contents: track 1 and then "track02.*", "track03.*", ... as
// long as they follow one another. False when the drive has gone.
bool ReadDisc(Disc& disc);

}  // namespace platform::cd
