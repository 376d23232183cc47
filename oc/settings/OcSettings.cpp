// Reading and writing the two settings files.
//
// The byte transform of "\wd.tbx": every stored byte is the plain byte
// XOR 0x5A, rotated left by 3 bits, plus 0x33 (mod 256). Each step is a
// bijection on one byte, so the reader undoes it byte by byte: minus 0x33,
// rotate right by 3, XOR 0x5A. A zero byte is stored as 0x05, so the file's
// long zero stretches do not show as zeros.
#include "oc/settings/OcSettings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "LIBWIN/files/AtomicFile.h"
#include "LIBWIN/log/LogFile.h"
#include "oc/names/OcNames.h"
#include "oc/shell/OcPaths.h"
#include "platform/files.h"

// These tables start zeroed, so until a load succeeds every name, record and caption is empty
// text, and saving them writes empty fields.
OcNameList g_SingleAnglers = {};
OcNameList g_SingleClubs = {};
OcNameList g_MultiAnglers = {};
OcNameList g_MultiClubs = {};
OcLocationRecord g_LocationRecords[kRecordLocations][kRecordsPerLocation] = {};
OcSpeciesRecord g_SpeciesRecords[kSpeciesRecords] = {};
OcAlbumEntry g_Album[kAlbumEntries] = {};
uint8_t g_NameImage[kNameImageSize] = {};
uint8_t g_RecordImage[kRecordImageSize] = {};
// Both settings are references into the record image, not copies. A slider change is therefore in
// the next save without a packing step, and loading an image replaces the sliders and the progress
// byte along with the tables.
int8_t (&g_VolumeSliders)[3] = *reinterpret_cast<int8_t (*)[3]>(g_RecordImage + kVolumeSlidersOffset);
uint8_t& g_TournamentProgress = g_RecordImage[kTournamentProgressOffset];

namespace {

constexpr char kNameFile[] = "\\fn.tbx";
constexpr char kRecordFile[] = "\\wd.tbx";

// The order is the file order: list i occupies the 90 bytes from 90 * i, so reordering these
// pointers would swap the lists of existing name files.
OcNameList* const kNameLists[4] = {&g_SingleAnglers, &g_SingleClubs, &g_MultiAnglers, &g_MultiClubs};

// The zero stretches between the tables, as (offset, length).
struct Stretch {
    size_t offset, length;
};
// Each stretch runs from the end of one table to the start of the next item. The location records
// take 13 * 15 * 125 = 24375 bytes, and 625 more reach the species records at 25000. Those end at
// 25000 + 17 * 98 = 26666, and the album ends at 28000 + 20 * 82 = 29640. A change to a table's
// size or count must be carried over here.
constexpr Stretch kZeroStretches[] = {{24375, 625}, {26666, 1334}, {29640, 356}};

// Copies a text field out of the file: at most its size, ending in a zero byte.
void TakeText(char* out, const uint8_t* in, size_t size) {
    std::memcpy(out, in, size);
    out[size - 1] = '\0';
}

// Copies the whole field, including bytes after the terminator, so the source must be an array of
// at least that size and not just a short string.
void PutText(uint8_t* out, const char* in, size_t size) {
    std::memcpy(out, in, size);
}

template <typename T>
T Clamp(T value, T lo, T hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}

// The builder empties the buffer when the path does not fit, so the result is then an empty
// string.
std::string InstallFile(const char* name) {
    char path[OC_PATH_SIZE];
    OC_MakeInstallFilePath(name, path);
    return path;
}

// Reads the whole file when it has exactly `size` bytes. 1: read; 0: no file;
// -1: the file is there but short, long or unreadable.
int ReadExactly(const std::string& path, uint8_t* out, size_t size) {
    std::FILE* file = platform::OpenFile(path.c_str(), "rb");
    if (file == nullptr) return 0;
    const size_t got = std::fread(out, 1, size, file);
    // Reading one byte past the expected size is what exposes a file that is too long: with 30001
    // bytes the first read still gets its full 30000.
    const bool more = std::fgetc(file) != EOF;
    // An EOF from the read above can also mean a read error, so the error flag is taken before the
    // file is closed.
    const bool error = std::ferror(file) != 0;
    std::fclose(file);
    return (got == size && !more && !error) ? 1 : -1;
}

// A file that cannot be loaded is kept as "<name>.bad", not overwritten unseen.
void SetAside(const std::string& path) {
    const std::string aside = path + ".bad";
    platform::RemoveFile(aside.c_str());
    if (platform::ReplaceFile(path.c_str(), aside.c_str()))
        g_Log.Print("Settings file '%s' is damaged; kept as '%s'.\n", path.c_str(), aside.c_str());
}

bool SaveFile(const char* name, const uint8_t* data, size_t size) {
    const std::string path = InstallFile(name);
    if (OC_WriteFileAtomically(path, data, size)) return true;
    g_Log.Print("Saving '%s' failed.\n", path.c_str());
    return false;
}

// Packed layout: 20 bytes of species name, then three groups of 35 bytes (angler 9, club 9, weight
// 8, date 9), 125 in all. For the third catch, k = 2, the date fills bytes 116 to 124. The offsets
// must match UnpackLocation.
void PackLocation(uint8_t* out, const OcLocationRecord& r) {
    PutText(out, r.species, 20);
    for (int k = 0; k < 3; ++k) {
        PutText(out + 20 + 35 * k, r.angler[k], 9);
        PutText(out + 29 + 35 * k, r.club[k], 9);
        PutText(out + 38 + 35 * k, r.weight[k], 8);
        PutText(out + 46 + 35 * k, r.date[k], 9);
    }
}

void UnpackLocation(const uint8_t* in, OcLocationRecord& r) {
    TakeText(r.species, in, 20);
    for (int k = 0; k < 3; ++k) {
        TakeText(r.angler[k], in + 20 + 35 * k, 9);
        TakeText(r.club[k], in + 29 + 35 * k, 9);
        TakeText(r.weight[k], in + 38 + 35 * k, 8);
        TakeText(r.date[k], in + 46 + 35 * k, 9);
    }
}

// Same scheme without the club: groups of 9 + 8 + 9 = 26 bytes after the name, so 20 + 3 * 26 =
// 98.
void PackSpecies(uint8_t* out, const OcSpeciesRecord& r) {
    PutText(out, r.species, 20);
    for (int k = 0; k < 3; ++k) {
        PutText(out + 20 + 26 * k, r.angler[k], 9);
        PutText(out + 29 + 26 * k, r.weight[k], 8);
        PutText(out + 37 + 26 * k, r.date[k], 9);
    }
}

void UnpackSpecies(const uint8_t* in, OcSpeciesRecord& r) {
    TakeText(r.species, in, 20);
    for (int k = 0; k < 3; ++k) {
        TakeText(r.angler[k], in + 20 + 26 * k, 9);
        TakeText(r.weight[k], in + 29 + 26 * k, 8);
        TakeText(r.date[k], in + 37 + 26 * k, 9);
    }
}

// The texts fill 76 bytes, the species number 2 and the length 4, giving 82. The structure in
// memory has 84, because it holds the number in 32 bits; only the low 16 bits are stored.
void PackAlbum(uint8_t* out, const OcAlbumEntry& e) {
    PutText(out, e.angler, 9);
    PutText(out + 9, e.species, 20);
    PutText(out + 29, e.weight, 8);
    PutText(out + 37, e.boat, 12);
    PutText(out + 49, e.location, 18);
    PutText(out + 67, e.date, 9);
    out[76] = static_cast<uint8_t>(e.speciesId & 0xFF);
    out[77] = static_cast<uint8_t>((e.speciesId >> 8) & 0xFF);
    // The float goes out as its bit pattern, lowest byte first, so no precision is lost and the
    // byte order does not depend on the processor.
    uint32_t bits;
    std::memcpy(&bits, &e.length, sizeof bits);
    for (int i = 0; i < 4; ++i) out[78 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void UnpackAlbum(const uint8_t* in, OcAlbumEntry& e) {
    // Decoding into a local lets the entry be checked as a whole before the album slot is touched.
    OcAlbumEntry entry{};
    TakeText(entry.angler, in, 9);
    TakeText(entry.species, in + 9, 20);
    TakeText(entry.weight, in + 29, 8);
    TakeText(entry.boat, in + 37, 12);
    TakeText(entry.location, in + 49, 18);
    TakeText(entry.date, in + 67, 9);
    entry.speciesId = static_cast<uint32_t>(in[76]) | (static_cast<uint32_t>(in[77]) << 8);
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(in[78 + i]) << (8 * i);
    std::memcpy(&entry.length, &bits, sizeof bits);
    // An entry in use must name a species the game knows and a real length;
    // one that does not is dropped rather than shown.
    const bool usable = entry.angler[0] == '\0' || (entry.speciesId < static_cast<uint32_t>(kSpeciesCount) &&
                                                    std::isfinite(entry.length) && entry.length >= 0.0f);
    e = usable ? entry : OcAlbumEntry{};
}

// Loaded bytes can hold values the game does not write. A slider byte of -128 becomes -120, and a
// progress byte of 200 becomes 3.
void ClampSettingBytes() {
    for (int8_t& slider : g_VolumeSliders)
        slider = Clamp<int8_t>(slider, static_cast<int8_t>(kSliderMin), static_cast<int8_t>(kSliderMax));
    g_TournamentProgress = Clamp<uint8_t>(g_TournamentProgress, 0, kTournamentProgressMax);
}

}  // namespace

// The arithmetic runs in int, so the casts drop what spills above 8 bits. Example: 0x41 XOR 0x5A
// is 0x1B, rotated it is 0xD8, and adding 0x33 gives 0x10B, stored as 0x0B.
uint8_t OC_ScrambleRecordByte(uint8_t plain) {
    const uint8_t mixed = static_cast<uint8_t>(plain ^ 0x5A);
    const uint8_t rotated = static_cast<uint8_t>((mixed << 3) | (mixed >> 5));
    return static_cast<uint8_t>(rotated + 0x33);
}

// The steps run in reverse order. 0x0B minus 0x33 wraps to 0xD8, which rotates back to 0x1B, and
// XOR 0x5A gives 0x41 again.
uint8_t OC_UnscrambleRecordByte(uint8_t stored) {
    const uint8_t rotated = static_cast<uint8_t>(stored - 0x33);
    const uint8_t mixed = static_cast<uint8_t>((rotated >> 3) | (rotated << 5));
    return static_cast<uint8_t>(mixed ^ 0x5A);
}

void OC_CopyNamesToImage() {
    std::memset(g_NameImage, 0, sizeof g_NameImage);
    for (int i = 0; i < 4; ++i) std::memcpy(g_NameImage + 90 * i, kNameLists[i], sizeof(OcNameList));
}

void OC_CopyNamesFromImage() {
    for (int i = 0; i < 4; ++i) {
        // The raw copy works because the list is a plain char array of exactly 90 bytes without
        // padding.
        std::memcpy(kNameLists[i], g_NameImage + 90 * i, sizeof(OcNameList));
        // A name holds at most 8 characters: byte 8 of every entry ends it.
        for (auto& entry : kNameLists[i]->entries) entry[kNameLength] = '\0';
    }
}

// Slots run location by location: location 2, slot 3 is number 15 * 2 + 3 = 33 and starts at byte
// 4125. The zero stretches and the last four bytes are left as they are, so the stretches must
// already be zero or the saved file would be refused on loading.
void OC_PackRecordImage() {
    for (int l = 0; l < kRecordLocations; ++l)
        for (int s = 0; s < kRecordsPerLocation; ++s)
            PackLocation(g_RecordImage + kLocationRecordsOffset +
                             static_cast<size_t>(kRecordsPerLocation * l + s) * kPackedLocationRecordSize,
                         g_LocationRecords[l][s]);
    for (int s = 0; s < kSpeciesRecords; ++s)
        PackSpecies(g_RecordImage + kSpeciesRecordsOffset + static_cast<size_t>(s) * kPackedSpeciesRecordSize,
                    g_SpeciesRecords[s]);
    for (int a = 0; a < kAlbumEntries; ++a)
        PackAlbum(g_RecordImage + kAlbumOffset + static_cast<size_t>(a) * kPackedAlbumEntrySize, g_Album[a]);
}

void OC_UnpackRecordImage() {
    for (int l = 0; l < kRecordLocations; ++l)
        for (int s = 0; s < kRecordsPerLocation; ++s)
            UnpackLocation(g_RecordImage + kLocationRecordsOffset +
                               static_cast<size_t>(kRecordsPerLocation * l + s) * kPackedLocationRecordSize,
                           g_LocationRecords[l][s]);
    for (int s = 0; s < kSpeciesRecords; ++s)
        UnpackSpecies(
            g_RecordImage + kSpeciesRecordsOffset + static_cast<size_t>(s) * kPackedSpeciesRecordSize,
            g_SpeciesRecords[s]);
    for (int a = 0; a < kAlbumEntries; ++a)
        UnpackAlbum(g_RecordImage + kAlbumOffset + static_cast<size_t>(a) * kPackedAlbumEntrySize,
                    g_Album[a]);
    // The settings share the image, so they are already replaced at this point and only need
    // limiting.
    ClampSettingBytes();
}

// Expects kRecordImageSize bytes after the transform is undone. Only the gaps are tested, so
// damage inside a table passes here; the unpacking functions terminate texts and check album
// entries for that reason.
bool OC_RecordImageLooksValid(const uint8_t* image) {
    for (const Stretch& stretch : kZeroStretches)
        for (size_t i = 0; i < stretch.length; ++i)
            if (image[stretch.offset + i] != 0) return false;
    return true;
}

int SaveRecordFile() {
    OC_PackRecordImage();
    // The transformed bytes go to a separate buffer because g_RecordImage must stay plain: the
    // live sliders and progress are in it. The buffer is static, so calls must not overlap.
    static uint8_t stored[kRecordImageSize];
    for (size_t i = 0; i < kRecordImageSize; ++i) stored[i] = OC_ScrambleRecordByte(g_RecordImage[i]);
    return SaveFile(kRecordFile, stored, sizeof stored) ? 0 : -1;
}

int SaveNameAndRecordFiles(int namesOnly) {
    int result = 0;
    OC_CopyNamesToImage();
    // A failure here does not stop the record file from being tried; either failure makes the
    // result -1.
    if (!SaveFile(kNameFile, g_NameImage, sizeof g_NameImage)) result = -1;
    if (namesOnly == 0 && SaveRecordFile() != 0) result = -1;
    return result;
}

int LoadNameAndRecordFiles(int namesOnly) {
    const std::string namePath = InstallFile(kNameFile);
    // The file is read into a scratch buffer because ReadExactly may have filled part of it before
    // failing.
    static uint8_t names[kNameImageSize];
    const int nameRead = ReadExactly(namePath, names, sizeof names);
    if (nameRead == 1) {
        std::memcpy(g_NameImage, names, sizeof names);
        OC_CopyNamesFromImage();
    } else if (nameRead < 0) {
        SetAside(namePath);
    }
    // The result speaks for the record tables alone, so a damaged or missing name file does not
    // change it.
    if (namesOnly != 0) return 0;

    const std::string recordPath = InstallFile(kRecordFile);
    static uint8_t stored[kRecordImageSize];
    static uint8_t plain[kRecordImageSize];
    const int recordRead = ReadExactly(recordPath, stored, sizeof stored);
    // A missing file is no damage, so it returns before the step that sets files aside.
    if (recordRead == 0) return 0;
    if (recordRead == 1) {
        for (size_t i = 0; i < kRecordImageSize; ++i) plain[i] = OC_UnscrambleRecordByte(stored[i]);
        if (OC_RecordImageLooksValid(plain)) {
            // The live image is overwritten only once the check has passed, and the unpacking
            // reads from it, so the copy comes first.
            std::memcpy(g_RecordImage, plain, sizeof plain);
            OC_UnpackRecordImage();
            return 1;
        }
    }
    // Reached both for a wrong size or read error and for an image whose gaps are not zero.
    SetAside(recordPath);
    return 0;
}
