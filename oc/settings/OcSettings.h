// The two settings files in the install folder: "\fn.tbx" holds the four name
// lists of anglers and clubs, "\wd.tbx" the record tables of every location
// and species, the photo album's captions and four setting bytes, stored with
// a byte transform that the reader undoes. This file owns the records'
// layouts and both file formats.
//
// Saving writes a temporary file beside the real one and renames it over,
// so an interrupted or failed save leaves the old file whole. A short or
// corrupt file is not loaded: the tables keep their values and the file is
// moved aside as "<name>.bad".
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kNameEntries = 9;
inline constexpr int kNameEntrySize = 10;
inline constexpr int kNameLength = 8;  // characters a name holds at most

struct OcNameList {
    char entries[kNameEntries][kNameEntrySize];
};
static_assert(sizeof(OcNameList) == 90);

// One species' three best catches at one location, best first.
struct OcLocationRecord {
    char species[20];  // "" when the slot is unused
    char angler[3][9];
    char club[3][9];
    char weight[3][8];  // whole pounds as decimal text
    char date[3][9];
};

// One species' three best catches over all locations.
struct OcSpeciesRecord {
    char species[20];
    char angler[3][9];
    char weight[3][8];
    char date[3][9];
};
static_assert(sizeof(OcSpeciesRecord) == 98);

// One album picture's caption; in use when angler[0] is not 0.
struct OcAlbumEntry {
    char angler[9];
    char species[20];  // the short name
    char weight[8];
    char boat[12];
    char location[18];
    char date[9];
    uint32_t speciesId;
    float length;  // metres
};
static_assert(sizeof(OcAlbumEntry) == 84);

inline constexpr int kRecordLocations = 13;
inline constexpr int kRecordsPerLocation = 15;
inline constexpr int kSpeciesRecords = 17;
inline constexpr int kAlbumEntries = 20;

inline constexpr size_t kNameImageSize = 360;
inline constexpr size_t kRecordImageSize = 30000;
// Offsets in the plain record image.
inline constexpr size_t kLocationRecordsOffset = 0;
inline constexpr size_t kPackedLocationRecordSize = 125;
inline constexpr size_t kSpeciesRecordsOffset = 25000;
inline constexpr size_t kPackedSpeciesRecordSize = 98;
inline constexpr size_t kAlbumOffset = 28000;
inline constexpr size_t kPackedAlbumEntrySize = 82;
inline constexpr size_t kVolumeSlidersOffset = 29996;
inline constexpr size_t kTournamentProgressOffset = 29999;

extern OcNameList g_SingleAnglers;
extern OcNameList g_SingleClubs;
extern OcNameList g_MultiAnglers;
extern OcNameList g_MultiClubs;
extern OcLocationRecord g_LocationRecords[kRecordLocations][kRecordsPerLocation];
extern OcSpeciesRecord g_SpeciesRecords[kSpeciesRecords];
extern OcAlbumEntry g_Album[kAlbumEntries];
extern uint8_t g_NameImage[kNameImageSize];
extern uint8_t g_RecordImage[kRecordImageSize];
// Stored in the last four bytes of the record image.
extern int8_t (&g_VolumeSliders)[3];  // music, effects, voice: -120 to 120
extern uint8_t& g_TournamentProgress;

inline constexpr int kSliderMin = -120;
inline constexpr int kSliderMax = 120;
// Highest tournament progress value the game writes.
inline constexpr int kTournamentProgressMax = 3;

// Both return 0, or -1 when a file that should have been written was not (the
// failure is logged; the file on disk is unchanged).
int SaveNameAndRecordFiles(int namesOnly);
// "\wd.tbx" alone: the album keeps a picture's caption on disk with the picture.
int SaveRecordFile();
// 1 when the record tables were read from "\wd.tbx", 0 when they were not
// (names only asked, or the file missing, short or corrupt).
int LoadNameAndRecordFiles(int namesOnly);

// The pieces of the two operations, for tests and the fuzz target.
void OC_PackRecordImage();
void OC_UnpackRecordImage();
void OC_CopyNamesToImage();
void OC_CopyNamesFromImage();
// The byte transform of "\wd.tbx" and its inverse.
uint8_t OC_ScrambleRecordByte(uint8_t plain);
uint8_t OC_UnscrambleRecordByte(uint8_t stored);
// Whether a plain record image is one this program could have written: its
// zero stretches are zero.
bool OC_RecordImageLooksValid(const uint8_t* image);
