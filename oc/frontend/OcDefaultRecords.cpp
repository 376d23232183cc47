// The front end's default records: what the world records show before any
// catch was saved.
#include <cstdio>
#include <cstring>

#include "oc/frontend/OcFrontEnd.h"
#include "oc/settings/OcSettings.h"
#include "platform/crt.h"

namespace {

// One species with its three record weights in whole pounds, heaviest first. The order matters
// because the weights are copied to ranks 0 to 2 as they stand, without sorting.
struct DefaultSlot {
    const char* species;
    int pounds[3];
};

// Count says how many of the 15 slots are filled and must match the list beside it. The remaining
// slots have a null species, so loops have to stop at count.
struct DefaultLocation {
    int count;
    DefaultSlot slots[15];
};

// clang-format off
const DefaultLocation kDefaultLocations[kRecordLocations] = {
    {3, {{"Blue Marlin", {1390, 1260, 1156}}, {"Black Marlin", {1059, 973, 845}}, {"Striped Marlin", {182, 165, 154}}}},
    {5, {{"Black Marlin", {1240, 1130, 970}}, {"Blue Marlin", {1450, 1290, 1215}}, {"Striped Marlin", {180, 165, 150}},
         {"Sailfish", {140, 131, 125}}, {"Swordfish", {680, 530, 460}}}},
    {4, {{"White Marlin", {130, 115, 109}}, {"Blue Marlin", {1524, 1340, 1275}}, {"Sailfish", {89, 81, 75}},
         {"Swordfish", {715, 645, 610}}}},
    {6, {{"White Marlin", {145, 138, 115}}, {"Blue Marlin", {1350, 1270, 1215}}, {"Sailfish", {85, 81, 74}},
         {"Bluefin Tuna", {945, 890, 760}}, {"Mahi Mahi", {65, 61, 57}}, {"Tarpon", {94, 88, 81}}}},
    {4, {{"Swordfish", {725, 692, 650}}, {"Blue Marlin", {1372, 1250, 1195}}, {"White Marlin", {149, 136, 128}},
         {"Sailfish", {93, 87, 79}}}},
    {4, {{"Blue Shark", {320, 285, 261}}, {"Mako", {1150, 960, 870}}, {"Tiger Shark", {1680, 1495, 1347}},
         {"White Shark", {1852, 1697, 1460}}}},
    {3, {{"Black Marlin", {1340, 1215, 1097}}, {"Blue Marlin", {1410, 1250, 1195}}, {"Striped Marlin", {184, 163, 149}}}},
    {4, {{"Blue Shark", {350, 275, 214}}, {"Mako", {1246, 1188, 1035}}, {"Tiger Shark", {1705, 1577, 1490}},
         {"White Shark", {1954, 1764, 1690}}}},
    {5, {{"Black Marlin", {1462, 1310, 1278}}, {"Blue Marlin", {1395, 1254, 1135}}, {"Sailfish", {84, 76, 64}},
         {"Striped Marlin", {176, 154, 139}}, {"Swordfish", {842, 764, 680}}}},
    {4, {{"Blue Shark", {450, 375, 317}}, {"Mako", {1315, 1188, 1055}}, {"Tiger Shark", {1695, 1560, 1447}},
         {"White Shark", {1972, 1865, 1794}}}},
    {15, {{"Black Marlin", {1124, 1010, 962}}, {"Blue Marlin", {1550, 1372, 1245}}, {"Striped Marlin", {198, 175, 160}},
          {"Sailfish", {152, 146, 122}}, {"Swordfish", {780, 685, 637}}, {"Shortbill Spearfish", {96, 87, 82}},
          {"Blue Shark", {421, 395, 321}}, {"Mako", {1390, 1214, 1097}}, {"Tiger Shark", {1621, 1520, 1446}},
          {"White Shark", {1872, 1755, 1669}}, {"Bluefin Tuna", {982, 937, 756}}, {"Wahoo", {65, 57, 51}},
          {"Mahi Mahi", {85, 83, 74}}, {"Bluefish", {31, 27, 26}}, {"Bonefish", {21, 19, 18}}}},
    {15, {{"Black Marlin", {1012, 912, 862}}, {"Blue Marlin", {1450, 1362, 1295}}, {"Striped Marlin", {219, 187, 174}},
          {"Sailfish", {142, 136, 124}}, {"Swordfish", {798, 675, 669}}, {"Shortbill Spearfish", {94, 86, 81}},
          {"Blue Shark", {498, 358, 325}}, {"Mako", {1274, 1156, 1024}}, {"Tiger Shark", {1716, 1698, 1541}},
          {"White Shark", {2150, 1947, 1769}}, {"Bluefin Tuna", {1082, 932, 856}}, {"Wahoo", {70, 66, 59}},
          {"Mahi Mahi", {81, 80, 76}}, {"Bluefish", {32, 27, 26}}, {"Bonefish", {20, 19, 18}}}},
    {15, {{"Black Marlin", {1255, 1118, 1096}}, {"Blue Marlin", {1670, 1572, 1424}}, {"Striped Marlin", {185, 176, 164}},
          {"Sailfish", {141, 137, 129}}, {"Swordfish", {810, 748, 695}}, {"Shortbill Spearfish", {95, 86, 82}},
          {"Blue Shark", {429, 384, 335}}, {"Mako", {1239, 1152, 1017}}, {"Tiger Shark", {1562, 1452, 1396}},
          {"White Shark", {1787, 1675, 1566}}, {"Bluefin Tuna", {952, 893, 794}}, {"Wahoo", {69, 62, 58}},
          {"Mahi Mahi", {79, 76, 74}}, {"Bluefish", {30, 28, 26}}, {"Bonefish", {22, 20, 16}}}},
};

// Each species has the three heaviest weights found for it in kDefaultLocations. Blue Marlin, for
// example, has 1670 and 1572 from the last location and 1550 from the eleventh. A change to a
// weight above may therefore need one here too.
const DefaultSlot kDefaultSpecies[kSpeciesRecords] = {
    {"White Shark", {2150, 1972, 1954}},   {"Blue Marlin", {1670, 1572, 1550}},     {"Sailfish", {152, 146, 142}},
    {"Swordfish", {842, 810, 798}},        {"Bluefin Tuna", {1082, 982, 952}},      {"Wahoo", {70, 69, 66}},
    {"Mahi Mahi", {85, 83, 81}},           {"Bonefish", {22, 21, 20}},              {"Bluefish", {32, 31, 30}},
    {"Tarpon", {94, 88, 81}},              {"Black Marlin", {1462, 1340, 1310}},    {"Striped Marlin", {219, 198, 187}},
    {"White Marlin", {149, 145, 138}},     {"Shortbill Spearfish", {96, 95, 94}},   {"Mako", {1390, 1315, 1274}},
    {"Tiger Shark", {1716, 1705, 1698}},   {"Blue Shark", {498, 450, 429}},
};

// Month, day and two-digit year as text. The number of entries is repeated as 20 in both rand()
// calls below, so change them together.
const char* const kDates[20] = {
    "12-25-92", "12-20-94", "12-12-96", "12-03-88", "11-30-86", "12-20-65", "01-14-75", "01-30-70", "01-03-88", "12-30-92",
    "02-27-94", "02-01-95", "12-30-98", "02-10-98", "04-30-97", "03-24-91", "12-30-90", "01-10-88", "01-30-89", "12-20-78",
};

// Record holders' first names; each fits a 9-byte holder field.
const char* const kHolders[] = {
    "Alan", "Bette", "Carlos", "Dana", "Elena", "Frank", "Greta", "Hiro", "Ines", "Jack", "Kenji", "Lena",
    "Marco", "Nadia", "Oscar", "Paula", "Quinn", "Rosa", "Sam", "Tomas", "Una", "Victor", "Wendy", "Xavier",
    "Yuki", "Zoe", "Amos", "Bruno", "Chloe", "Diego", "Emil", "Fiona", "Gus", "Hana", "Ivan", "Jules",
    "Kai", "Lars", "Mia", "Noel", "Olga", "Pedro", "Rita", "Stan", "Tess", "Ugo", "Vera", "Walt",
};
// clang-format on
constexpr int kHolderCount = static_cast<int>(sizeof kHolders / sizeof kHolders[0]);

// The field's size comes from its array type, so a pointer won't compile here. Text that is too
// long is cut, and the field always ends in a zero.
template <size_t N>
void CopyText(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

template <size_t N>
void CopyPounds(char (&field)[N], int pounds) {
    // Record weights are stored as decimal text, not as numbers: 1390 becomes "1390".
    std::snprintf(field, N, "%d", pounds);
}

}  // namespace

// Overwrites the location and species records with the tables above and resets the volume sliders.
// Names and weights come out the same on each call; dates depend on the state of rand().
void OC_SetDefaultRecords() {
    // Runs on through both loops, so names are dealt out in turn: the first species of the first
    // location gets Alan, Bette and Carlos, the next starts with Dana.
    int holder = 0;
    for (int l = 0; l < kRecordLocations; ++l) {
        const DefaultLocation& location = kDefaultLocations[l];
        // Slots from count upwards aren't touched and keep what they held before.
        for (int i = 0; i < location.count; ++i) {
            OcLocationRecord& record = g_LocationRecords[l][i];
            CopyText(record.species, location.slots[i].species);
            for (int k = 0; k < 3; ++k) {
                CopyText(record.angler[k], kHolders[holder++ % kHolderCount]);
                CopyText(record.club[k], "Com");
                CopyPounds(record.weight[k], location.slots[i].pounds[k]);
                // Drawn separately for each rank, so dates follow no order and may repeat within a
                // record.
                CopyText(record.date[k], kDates[rand() % 20]);
            }
        }
    }
    for (int s = 0; s < kSpeciesRecords; ++s) {
        OcSpeciesRecord& record = g_SpeciesRecords[s];
        CopyText(record.species, kDefaultSpecies[s].species);
        for (int k = 0; k < 3; ++k) {
            // Steps of 7 through the 48 names keep the species list from repeating the order used
            // above. As 7 and 48 share no factor, 48 picks in a row are all different. The
            // location loop leaves holder at 261, so the first pick is 261 * 7 % 48 = 3, Dana, and
            // then 10, Kenji. These holders aren't matched to those of the same weights in the
            // location records.
            CopyText(record.angler[k], kHolders[(holder++ * 7) % kHolderCount]);
            CopyPounds(record.weight[k], kDefaultSpecies[s].pounds[k]);
            CopyText(record.date[k], kDates[rand() % 20]);
        }
    }
    // Fits the signed byte, which ends at 127. OC_SliderVolume limits such a value to kSliderMin
    // to kSliderMax before turning it into a volume.
    for (int8_t& slider : g_VolumeSliders) slider = 120;
}
