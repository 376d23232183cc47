// The two settings files: layouts, round trips, the byte transform, and what
// short, corrupt and interrupted files do.
#include "oc/settings/OcSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "oc/shell/OcPaths.h"
#include "platform/testing.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, the same as an empty file, so tests that
// care about the difference ask fs::exists.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// N comes from the array itself, so longer text is cut to N - 1 characters and always terminated.
// Bytes after the terminator keep their old contents.
template <size_t N>
void Put(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

// The two file images are wiped along with the tables, so a later load cannot find its answer in
// what a save left there. The volume sliders and the tournament progress are not touched.
void ClearTables() {
    std::memset(&g_SingleAnglers, 0, sizeof g_SingleAnglers);
    std::memset(&g_SingleClubs, 0, sizeof g_SingleClubs);
    std::memset(&g_MultiAnglers, 0, sizeof g_MultiAnglers);
    std::memset(&g_MultiClubs, 0, sizeof g_MultiClubs);
    std::memset(g_LocationRecords, 0, sizeof g_LocationRecords);
    std::memset(g_SpeciesRecords, 0, sizeof g_SpeciesRecords);
    std::memset(g_Album, 0, sizeof g_Album);
    std::memset(g_RecordImage, 0, sizeof g_RecordImage);
    std::memset(g_NameImage, 0, sizeof g_NameImage);
}

// Distinct contents in every table, so a field read from the wrong place shows.
void FillTables() {
    // Put and snprintf write only up to the terminator, so clearing first makes the rest of every
    // field zero. Snapshot compares those bytes as well.
    ClearTables();
    Put(g_SingleAnglers.entries[0], "Ana");
    Put(g_SingleAnglers.entries[8], "Zed");
    Put(g_SingleClubs.entries[0], "Gulls");
    Put(g_MultiAnglers.entries[3], "Moe");
    Put(g_MultiClubs.entries[3], "Reef");
    for (int l = 0; l < kRecordLocations; ++l) {
        for (int s = 0; s < kRecordsPerLocation; ++s) {
            OcLocationRecord& r = g_LocationRecords[l][s];
            std::snprintf(r.species, sizeof r.species, "Sp%d-%d", l, s);
            // Location 4, record 7, place 1 gives angler A471, club C471 and weight 471; place 2
            // has the date 04-07-92. FieldsLieAtTheirOffsets looks for exactly these.
            for (int k = 0; k < 3; ++k) {
                std::snprintf(r.angler[k], sizeof r.angler[k], "A%d%d%d", l, s, k);
                std::snprintf(r.club[k], sizeof r.club[k], "C%d%d%d", l, s, k);
                std::snprintf(r.weight[k], sizeof r.weight[k], "%d", 100 * l + 10 * s + k);
                std::snprintf(r.date[k], sizeof r.date[k], "%02d-%02d-9%d", l, s, k);
            }
        }
    }
    for (int s = 0; s < kSpeciesRecords; ++s) {
        OcSpeciesRecord& r = g_SpeciesRecords[s];
        std::snprintf(r.species, sizeof r.species, "Species %d", s);
        // Species 16 gets H162 as the angler in place 2, and weight 1000 + 160 + 1 = 1161 in place
        // 1.
        for (int k = 0; k < 3; ++k) {
            std::snprintf(r.angler[k], sizeof r.angler[k], "H%d%d", s, k);
            std::snprintf(r.weight[k], sizeof r.weight[k], "%d", 1000 + 10 * s + k);
            std::snprintf(r.date[k], sizeof r.date[k], "01-%02d-8%d", s, k);
        }
    }
    // Only every third entry is filled, so used and empty entries both go through a save. Entry 6
    // gets species 6 and length 7.5.
    for (int a = 0; a < kAlbumEntries; a += 3) {
        OcAlbumEntry& e = g_Album[a];
        std::snprintf(e.angler, sizeof e.angler, "Al%d", a);
        // The trailing space is part of the value and has to survive the round trip.
        Put(e.species, "Longbill ");
        Put(e.weight, "321");
        Put(e.boat, "Sea Lady II");
        Put(e.location, "Cape of Good Hope");
        Put(e.date, "12-25-99");
        e.speciesId = static_cast<uint32_t>(a % 18);
        e.length = 1.5f + static_cast<float>(a);
    }
    // -120 and 120 are the ends of the range a load accepts, so both limits are saved and read
    // back unchanged.
    g_VolumeSliders[0] = -120;
    g_VolumeSliders[1] = 40;
    g_VolumeSliders[2] = 120;
    g_TournamentProgress = 2;
}

// A byte copy of the tables at the moment of construction. Tests build one before an operation and
// compare it with a new one afterwards; the raw comparison also catches a change behind a string's
// terminator.
struct Snapshot {
    std::vector<uint8_t> bytes;
    Snapshot() {
        auto add = [&](const void* p, size_t n) {
            const auto* b = static_cast<const uint8_t*>(p);
            bytes.insert(bytes.end(), b, b + n);
        };
        add(&g_SingleAnglers, sizeof g_SingleAnglers);
        add(&g_SingleClubs, sizeof g_SingleClubs);
        add(&g_MultiAnglers, sizeof g_MultiAnglers);
        add(&g_MultiClubs, sizeof g_MultiClubs);
        add(g_LocationRecords, sizeof g_LocationRecords);
        add(g_SpeciesRecords, sizeof g_SpeciesRecords);
        add(g_Album, sizeof g_Album);
        add(g_VolumeSliders, 3);
        add(&g_TournamentProgress, 1);
    }
    bool operator==(const Snapshot&) const = default;
};

// Gives each test a folder of its own and points g_InstallPath at it, which is where saving and
// loading look for the two files.
class SettingsFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tmp = std::getenv("TEST_TMPDIR");
        // A parameterised test's name contains a slash, such as
        // "IsNotLoadedAndIsKeptAside/ShortNames", so the folder can be nested; create_directories
        // makes the parents.
        install =
            fs::path(tmp ? tmp : "/tmp/") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an earlier run would be loaded by tests that expect none.
        fs::remove_all(install);
        fs::create_directories(install);
        const std::string text = install.string();
        delete[] g_InstallPath;
        g_InstallPath = new char[text.size() + 1];
        std::memcpy(g_InstallPath, text.c_str(), text.size() + 1);
        platform::testing::DisarmAll();
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT skips its own disarming, so armed failures are also
        // cleared here.
        platform::testing::DisarmAll();
        delete[] g_InstallPath;
        g_InstallPath = nullptr;
    }
    fs::path Names() const { return install / "fn.tbx"; }
    fs::path Records() const { return install / "wd.tbx"; }
    // Undoes the transform over the whole file so that tests can index it by offset. A missing
    // file gives an empty vector, so check the size or the save's result before indexing.
    std::vector<uint8_t> PlainRecords() const {
        std::vector<uint8_t> bytes = ReadBytes(Records());
        for (uint8_t& b : bytes) b = OC_UnscrambleRecordByte(b);
        return bytes;
    }

    fs::path install;
};

TEST_F(SettingsFiles, SavingTwiceThenLoadingGivesBackEveryTable) {
    FillTables();
    const Snapshot before;
    EXPECT_EQ(SaveNameAndRecordFiles(0), 0);
    // The first save creates the files and the second has to replace existing ones.
    EXPECT_EQ(SaveNameAndRecordFiles(0), 0);
    // With the tables emptied, the names and records compared below can only have come from the
    // files.
    ClearTables();
    LoadNameAndRecordFiles(0);
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_EQ(fs::file_size(Names()), kNameImageSize);
    EXPECT_EQ(fs::file_size(Records()), kRecordImageSize);
    EXPECT_FALSE(fs::exists(install / "wd.tbx.tmp"));
}

TEST_F(SettingsFiles, FieldsLieAtTheirOffsets) {
    FillTables();
    ASSERT_EQ(SaveNameAndRecordFiles(0), 0);
    const std::vector<uint8_t> names = ReadBytes(Names());
    ASSERT_EQ(names.size(), 360u);
    // The names file is four tables of 90 bytes, each with nine entries of 10. Entry 8 of the
    // first table is at 80, and entry 3 of the third at 180 + 30.
    EXPECT_STREQ(reinterpret_cast<const char*>(&names[0]), "Ana");
    EXPECT_STREQ(reinterpret_cast<const char*>(&names[80]), "Zed");
    EXPECT_STREQ(reinterpret_cast<const char*>(&names[90]), "Gulls");
    EXPECT_STREQ(reinterpret_cast<const char*>(&names[180 + 30]), "Moe");
    EXPECT_STREQ(reinterpret_cast<const char*>(&names[270 + 30]), "Reef");

    const std::vector<uint8_t> image = PlainRecords();
    ASSERT_EQ(image.size(), 30000u);
    auto text = [&](size_t offset) { return std::string(reinterpret_cast<const char*>(&image[offset])); };
    // (60 + 7) x 125 = 8375. A record holds 20 bytes of species and then three places of 35 bytes,
    // with angler, club, weight and date at 20, 29, 38 and 46 for the first place. Adding 35 or 70
    // reaches the second or third.
    const size_t location = (15 * 4 + 7) * 125;  // location 4, record 7
    EXPECT_EQ(text(location), "Sp4-7");
    EXPECT_EQ(text(location + 20 + 35), "A471");
    EXPECT_EQ(text(location + 29 + 35), "C471");
    EXPECT_EQ(text(location + 38 + 35), "471");
    EXPECT_EQ(text(location + 46 + 70), "04-07-92");
    // A species record is 98 bytes: 20 for the name and three places of 26, with angler, weight
    // and date at 20, 29 and 37. There is no club.
    const size_t species = 25000 + 16 * 98;
    EXPECT_EQ(text(species), "Species 16");
    EXPECT_EQ(text(species + 20 + 52), "H162");
    EXPECT_EQ(text(species + 29 + 26), "1161");
    EXPECT_EQ(text(species + 37), "01-16-80");
    // Album entries are 82 bytes. Entry 6 is used because FillTables fills only multiples of
    // three.
    const size_t album = 28000 + 6 * 82;
    EXPECT_EQ(text(album), "Al6");
    EXPECT_EQ(text(album + 9), "Longbill ");
    EXPECT_EQ(text(album + 29), "321");
    EXPECT_EQ(text(album + 37), "Sea Lady II");
    EXPECT_EQ(text(album + 49), "Cape of Good Hope");
    EXPECT_EQ(text(album + 67), "12-25-99");
    // The identifier is stored low byte first.
    EXPECT_EQ(image[album + 76], 6);
    EXPECT_EQ(image[album + 77], 0);
    float length;
    // The length starts at 28000 + 492 + 78 = 28570, which is not a multiple of four, so it is
    // copied out and not read through a float pointer.
    std::memcpy(&length, &image[album + 78], 4);
    EXPECT_EQ(length, 7.5f);
    // The sliders are signed bytes: -120 is stored as 136 before the transform, hence the cast.
    EXPECT_EQ(static_cast<int8_t>(image[29996]), -120);
    EXPECT_EQ(static_cast<int8_t>(image[29997]), 40);
    EXPECT_EQ(static_cast<int8_t>(image[29998]), 120);
    EXPECT_EQ(image[29999], 2);
    EXPECT_TRUE(OC_RecordImageLooksValid(image.data()));
}

TEST_F(SettingsFiles, AlbumIdentifierIsStoredAsSixteenBitsAndReadBack) {
    ClearTables();
    Put(g_Album[0].angler, "Ana");
    g_Album[0].speciesId = 17;
    g_Album[0].length = 3.25f;
    ASSERT_EQ(SaveNameAndRecordFiles(0), 0);
    const std::vector<uint8_t> image = PlainRecords();
    EXPECT_EQ(image[28000 + 76], 17);
    EXPECT_EQ(image[28000 + 77], 0);
    // Emptying the entry makes sure the values checked below come from the file.
    g_Album[0] = {};
    LoadNameAndRecordFiles(0);
    EXPECT_EQ(g_Album[0].speciesId, 17u);
    EXPECT_EQ(g_Album[0].length, 3.25f);
}

// No stored value may turn up twice, so the 256 inputs must give 256 different outputs and every
// byte has exactly one way back.
TEST_F(SettingsFiles, TheTransformIsUndoneByteByByteAndHidesZeros) {
    bool seen[256] = {};
    for (int b = 0; b < 256; ++b) {
        const uint8_t stored = OC_ScrambleRecordByte(static_cast<uint8_t>(b));
        EXPECT_FALSE(seen[stored]) << b;
        seen[stored] = true;
        EXPECT_EQ(OC_UnscrambleRecordByte(stored), b);
    }
    EXPECT_NE(OC_ScrambleRecordByte(0), 0);
}

TEST_F(SettingsFiles, NamesOnlySaveLeavesTheRecordFileAlone) {
    // The size is right but the contents are not what a save would write, so any rewrite of the
    // record file would show.
    const std::vector<uint8_t> sentinel(30000, 0x77);
    WriteBytes(Records(), sentinel);
    FillTables();
    EXPECT_EQ(SaveNameAndRecordFiles(1), 0);
    EXPECT_EQ(ReadBytes(Records()), sentinel);
    EXPECT_EQ(ReadBytes(Names()).size(), 360u);
}

// SetUp has just emptied the folder, so neither file exists when the load runs.
TEST_F(SettingsFiles, MissingFilesKeepTheTables) {
    FillTables();
    const Snapshot before;
    LoadNameAndRecordFiles(0);
    EXPECT_TRUE(Snapshot() == before);
}

// One file the loader must reject: the test's name, the file to write and its raw bytes on disk,
// already transformed where the case calls for it.
struct BadFile {
    const char* name;
    const char* file;
    std::vector<uint8_t> bytes;
};

// GoogleTest finds this by its name and argument type, so a failure prints the case name and not
// thirty thousand bytes.
void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

class BadSettingsFile : public SettingsFiles, public ::testing::WithParamInterface<BadFile> {};

// The rejected file must vanish under its own name and turn up unchanged with ".bad" added. The
// other settings file is simply absent, which leaves the tables alone too.
TEST_P(BadSettingsFile, IsNotLoadedAndIsKeptAside) {
    FillTables();
    const Snapshot before;
    WriteBytes(install / GetParam().file, GetParam().bytes);
    LoadNameAndRecordFiles(0);
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_FALSE(fs::exists(install / GetParam().file));
    EXPECT_EQ(ReadBytes(install / (std::string(GetParam().file) + ".bad")), GetParam().bytes);
}

std::vector<uint8_t> Scrambled(std::vector<uint8_t> plain) {
    for (uint8_t& b : plain) b = OC_ScrambleRecordByte(b);
    return plain;
}

// Byte 24475 lies in the gap before the species table at 25000. The size and the transform are
// right, so this one nonzero byte is all there is to reject.
std::vector<uint8_t> WithGarbageInPadding() {
    std::vector<uint8_t> plain(30000, 0);
    plain[24375 + 100] = 1;
    return Scrambled(plain);
}

// The wrong-sized record files are properly transformed, so only their length, one byte off, is at
// fault. Plain zeros have the right length, but undoing the transform turns them into nonzero
// bytes. The case names become part of the test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Settings, BadSettingsFile,
    ::testing::Values(BadFile{"ShortNames", "fn.tbx", std::vector<uint8_t>(180, 'a')},
                      BadFile{"LongNames", "fn.tbx", std::vector<uint8_t>(361, 0)},
                      BadFile{"EmptyNames", "fn.tbx", {}},
                      BadFile{"ShortRecords", "wd.tbx", Scrambled(std::vector<uint8_t>(29999, 0))},
                      BadFile{"LongRecords", "wd.tbx", Scrambled(std::vector<uint8_t>(30001, 0))},
                      BadFile{"UnscrambledRecords", "wd.tbx", std::vector<uint8_t>(30000, 0)},
                      BadFile{"GarbageBetweenTables", "wd.tbx", WithGarbageInPadding()}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// Both files have the right size and are accepted, so each bad value has to be dealt with on its
// own.
TEST_F(SettingsFiles, ValuesFromTheFileAreBoundedOnLoad) {
    std::vector<uint8_t> names(360, 'x');  // no terminator anywhere
    WriteBytes(Names(), names);
    std::vector<uint8_t> plain(30000, 0);
    // The 125 bytes cover exactly one record. Species and angler come back as 19 and 8 characters
    // because the last byte of each field gives way to a terminator.
    std::memset(&plain[0], 'y', 125);  // a location record without terminators
    plain[28000] = 'A';                // album entry 0: unknown species 900
    // 900 is 0x384, so the low byte is 0x84 and the high byte 3.
    plain[28000 + 76] = 900 & 0xFF;
    plain[28000 + 77] = 900 >> 8;
    plain[28082] = 'B';  // album entry 1: species 17, a length that is no number
    plain[28082 + 76] = 17;
    std::memset(&plain[28082 + 78], 0xFF, 4);
    plain[28164] = 'C';  // album entry 2: fine
    plain[28164 + 76] = 3;
    plain[29996] = 127;
    plain[29997] = 0x80;  // -128
    plain[29998] = 7;
    plain[29999] = 200;
    WriteBytes(Records(), Scrambled(plain));
    ClearTables();
    LoadNameAndRecordFiles(0);
    EXPECT_EQ(std::string(g_SingleAnglers.entries[0]), "xxxxxxxx");
    EXPECT_EQ(std::string(g_MultiClubs.entries[8]), "xxxxxxxx");
    EXPECT_EQ(std::string(g_LocationRecords[0][0].species), std::string(19, 'y'));
    EXPECT_EQ(std::string(g_LocationRecords[0][0].angler[0]), std::string(8, 'y'));
    // Only the bad entries are emptied; entry 2 after them is still loaded.
    EXPECT_EQ(g_Album[0].angler[0], '\0');
    EXPECT_EQ(g_Album[1].angler[0], '\0');
    EXPECT_EQ(std::string(g_Album[2].angler), "C");
    EXPECT_EQ(g_Album[2].speciesId, 3u);
    // 127 is brought down to 120, -128 up to -120, 7 is kept, and a progress of 200 becomes 3.
    EXPECT_EQ(g_VolumeSliders[0], 120);
    EXPECT_EQ(g_VolumeSliders[1], -120);
    EXPECT_EQ(g_VolumeSliders[2], 7);
    EXPECT_EQ(g_TournamentProgress, 3);
}

class InterruptedSave : public SettingsFiles, public ::testing::WithParamInterface<int> {};

// The parameter is how many bytes may be written before writing fails. The names come first and
// need 360, so with any smaller number neither file may be replaced and no temporary file may
// remain.
TEST_P(InterruptedSave, LeavesBothOldFilesWhole) {
    FillTables();
    ASSERT_EQ(SaveNameAndRecordFiles(0), 0);
    const std::vector<uint8_t> oldNames = ReadBytes(Names());
    const std::vector<uint8_t> oldRecords = ReadBytes(Records());
    // Both tables change, so a file that was replaced after all would differ from the old bytes.
    Put(g_SingleAnglers.entries[0], "Changed");
    Put(g_LocationRecords[0][0].species, "Changed");
    platform::testing::Arm("file.write=" + std::to_string(GetParam()));
    EXPECT_EQ(SaveNameAndRecordFiles(0), -1);
    platform::testing::DisarmAll();
    EXPECT_EQ(ReadBytes(Names()), oldNames);
    EXPECT_EQ(ReadBytes(Records()), oldRecords);
    EXPECT_FALSE(fs::exists(install / "fn.tbx.tmp"));
    EXPECT_FALSE(fs::exists(install / "wd.tbx.tmp"));
}

// The cases run from no byte at all to one byte short of the whole names file.
INSTANTIATE_TEST_SUITE_P(Settings, InterruptedSave, ::testing::Values(0, 1, 200, 359));

TEST_F(SettingsFiles, InterruptedRecordSaveKeepsTheOldRecordsButSavesTheNames) {
    FillTables();
    ASSERT_EQ(SaveNameAndRecordFiles(0), 0);
    const std::vector<uint8_t> oldRecords = ReadBytes(Records());
    // Each stop is at least 360 and below 30000: enough for the names, too little for the records.
    for (int stop : {360, 4096, 29999}) {
        Put(g_SingleAnglers.entries[0], "Changed");
        platform::testing::Arm("file.write=" + std::to_string(stop));
        // The names (360 bytes) fit within the allowance; the records do not.
        EXPECT_EQ(SaveNameAndRecordFiles(0), -1) << stop;
        platform::testing::DisarmAll();
        EXPECT_EQ(ReadBytes(Records()), oldRecords) << stop;
        EXPECT_FALSE(fs::exists(install / "wd.tbx.tmp"));
    }
}

TEST_F(SettingsFiles, FailedRenameKeepsTheOldFile) {
    FillTables();
    ASSERT_EQ(SaveNameAndRecordFiles(0), 0);
    const std::vector<uint8_t> oldNames = ReadBytes(Names());
    Put(g_SingleAnglers.entries[0], "Changed");
    // Here the writing succeeds and the last step, moving the temporary file over the old one,
    // fails. The argument 1 keeps the record file out of it.
    platform::testing::Arm("file.rename");
    EXPECT_EQ(SaveNameAndRecordFiles(1), -1);
    platform::testing::DisarmAll();
    EXPECT_EQ(ReadBytes(Names()), oldNames);
    EXPECT_FALSE(fs::exists(install / "fn.tbx.tmp"));
}

TEST_F(SettingsFiles, AFolderThatCannotBeWrittenIsReportedNotFatal) {
    // The old path is freed before it is replaced, and TearDown frees the new one. The folder is
    // never created, so the save finds nowhere to write.
    delete[] g_InstallPath;
    const std::string missing = (install / "no" / "such" / "folder").string();
    g_InstallPath = new char[missing.size() + 1];
    std::memcpy(g_InstallPath, missing.c_str(), missing.size() + 1);
    EXPECT_EQ(SaveNameAndRecordFiles(0), -1);
}

}  // namespace
