// The shared name tables, one row per entry.
#include "oc/names/OcNames.h"

#include <cstring>

// clang-format off
const char* const g_LocationNames[kLocationCount] = {
    "San Diego", "Cabo San Lucas", "Miami", "San Juan", "Saint-Lonis", "Cape of Good Hope", "Phuket",
    "Barrow Island", "Sydney", "Bay of Plenty", "Kauai Island", "Cairns", "Papeete",
};

// The position in the table is the boat index that OC_FindBoat() returns, so a new order renumbers
// the boats, while a new spelling stops stored names from matching.
const char* const g_BoatNames[kBoatCount] = {
    "Trident", "Sea Lady II", "Boatbill", "Black Hook", "Comtesse", "Marlin 12", "Odyssey", "Sea Calf",
};

// OC_FindSpecies() searches this table and not the short names: "Longbill Spearfish" gives 13, but
// the short form "Longbill " gives -1.
const char* const g_SpeciesNames[kSpeciesCount] = {
    "White Shark",  "Blue Marlin",  "Sailfish",       "Swordfish",    "Bluefin Tuna",       "Wahoo",
    "Mahi Mahi",    "Bonefish",     "Bluefish",       "Tarpon",       "Black Marlin",       "Striped Marlin",
    "White Marlin", "Longbill Spearfish", "Shortbill Spearfish", "Mako", "Tiger Shark",     "Blue Shark",
};

// The spearfish keep their trailing blank.
const char* const g_SpeciesShortNames[kSpeciesCount] = {
    "White Shark",  "Blue Marlin",  "Sailfish",       "Swordfish",    "Bluefin Tuna",       "Wahoo",
    "Mahi Mahi",    "Bonefish",     "Bluefish",       "Tarpon",       "Black Marlin",       "Striped Marlin",
    "White Marlin", "Longbill ",    "Shortbill ",     "Mako",         "Tiger Shark",        "Blue Shark",
};

// The files do not follow the spelling of g_SpeciesNames (species 1 is "bluemarline.bmp"), so they
// are listed rather than built from the names.
const char* const g_FishPictureNames[kSpeciesCount] = {
    "whiteshark.bmp",  "bluemarline.bmp",  "sailfish.bmp",      "swordfish.bmp", "bluefintuna.bmp",
    "Wahoo.bmp",       "mahimahi.bmp",     "Bonefish.bmp",      "Bluefish.bmp",  "tarpon.bmp",
    "blackmarline.bmp", "stripedmarlin.bmp", "whitemarlin.bmp", "longbill.bmp",  "shortbill.bmp",
    "mako.bmp",        "tigershark.bmp",   "blueshark.bmp",
};

// A second picture set with its own spelling: species 6 is "mmahi.bmp" here and "mahimahi.bmp"
// above.
const char* const g_MessageFishPictures[kSpeciesCount] = {
    "mWhite shark.bmp",   "mblue marlin.bmp",    "msailfish.bmp",       "mswordfish.bmp",
    "mbluefin tuna.bmp",  "mwahoo.bmp",          "mmahi.bmp",           "mbonefish.bmp",
    "mbluefish.bmp",      "mtarpon.bmp",         "mblack marlin.bmp",   "mstriped marlin.bmp",
    "mwhite marlin.bmp",  "mlongbill spearfish.bmp", "mshortbill spearfish.bmp", "mmako.bmp",
    "mtiger shark.bmp",   "mblue shark.bmp",
};

// Maps a record row to a species identifier. Rows 0 to 12 map to themselves; from row 13 on the
// identifier is one higher, so row 13 is species 14 and row 16 is species 17.
const int32_t g_SpeciesRecordIds[kSpeciesRecordCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17};

// The index is not the number in the file name: entry 8 is "Message-9.bmp", and entries 12 and 16
// both use "message-18.bmp".
const char* const g_MessagePictures[kMessagePictureCount] = {
    "blendbait.bmp",  "blend.bmp",      "Message-1.bmp",  "Message-2.bmp",  "Message-3.bmp",
    "Message-4.bmp",  "Message-5.bmp",  "Message-6.bmp",  "Message-9.bmp",  "Message-14.bmp",
    "message-16.bmp", "message-17.bmp", "message-18.bmp", "message-19.bmp", "message-20.bmp",
    "message-21.bmp", "message-18.bmp", "message-22.bmp", "Blend.bmp",
};

// Pages 0 and 1 share one picture, and so do pages 4 and 5.
const char* const g_HelpPages[kHelpPageCount] = {
    "help1-1.bmp", "help1-1.bmp", "help1-3.bmp", "help1-4.bmp", "help2-1.bmp", "help2-1.bmp", "help3-1.bmp",
};

// The page order bait, map, fish, menu is also that of the first four columns of g_PlayMenuPanels.
const char* const g_PlayMenuTabBars[kPlayMenuPageCount] = {"bbait.bmp", "bmap.bmp", "bfish.bmp", "bmenu.bmp"};

// Rows follow g_LocationNames, and only column 1, the map, differs between them. File numbers
// start at 1, so location index 3, San Juan, uses "04sanjuan.bmp".
const char* const g_PlayMenuPanels[kLocationCount][kPlayMenuPanelColumns] = {
    {"bait.bmp", "01sandiego.bmp", "fish.bmp", "menu.bmp", "menuf.bmp"},
    {"bait.bmp", "02cabo.bmp",     "fish.bmp", "menu.bmp", "menuf.bmp"},
    {"bait.bmp", "03miami.bmp",    "fish.bmp", "menu.bmp", "menuf.bmp"},
    {"bait.bmp", "04sanjuan.bmp",  "fish.bmp", "menu.bmp", "menuf.bmp"},
    {"bait.bmp", "05saint.bmp",    "fish.bmp", "menu.bmp", "menuf.bmp"},
    {"bait.bmp", "06cape.bmp",     "fish.bmp", "menu.bmp", "menuf.bmp"},
    {"bait.bmp", "07phuket.bmp",   "fish.bmp", "menu.bmp", "menuf.bmp"},
    {"bait.bmp", "08barrow.bmp",   "fish.bmp", "menu.bmp", "menuf.bmp"},
    {"bait.bmp", "09sydney.bmp",   "fish.bmp", "menu.bmp", "menuf.bmp"},
    {"bait.bmp", "10bay.bmp",      "fish.bmp", "menu.bmp", "menuf.bmp"},
    {"bait.bmp", "11kauai.bmp",    "fish.bmp", "menu.bmp", "menuf.bmp"},
    {"bait.bmp", "12carns.bmp",    "fish.bmp", "menu.bmp", "menuf.bmp"},
    {"bait.bmp", "13papeete.bmp",  "fish.bmp", "menu.bmp", "menuf.bmp"},
};

// Entry 3, the last, is the final result; the three before it are numbered from 1.
const char* const g_DayBoardPictures[kDayBoardPictureCount] = {
    "result1.bmp", "result2.bmp", "result3.bmp", "finalresult.bmp",
};
// clang-format on

namespace {
// Taking the table by reference lets N come from its declared size, so the loop bound cannot drift
// from the table. Every row must be filled: a count raised without a new name leaves a null entry,
// which strcmp() must not be given.
template <size_t N>
int FindIn(const char* const (&table)[N], const char* name) {
    // Tested first because strcmp() needs a real string; a null name counts as not found.
    if (name == nullptr) return -1;
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(table[i], name) == 0) return static_cast<int>(i);
    return -1;
}
}  // namespace

// "Miami" gives 2, while "miami" gives -1.
int OC_FindLocation(const char* name) {
    return FindIn(g_LocationNames, name);
}

int OC_FindBoat(const char* name) {
    return FindIn(g_BoatNames, name);
}

int OC_FindSpecies(const char* fullName) {
    return FindIn(g_SpeciesNames, fullName);
}
