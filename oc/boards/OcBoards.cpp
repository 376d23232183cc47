// Catches entering the boards, the boards' set-up and daily roll, and the
// merges of the day board into the standings and of the standings into the
// location and species records.
#include "oc/boards/OcBoards.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/settings/OcSettings.h"
#include "oc/shell/OcShellState.h"
#include "platform/crt.h"
#include "platform/windows.h"

// Carries catches up through three levels of boards. RegisterCatch() puts a catch on the day
// board, MergeDayBoard() copies new day entries into the standings, and MergeStandings() copies
// new standings into the location and species records. SetUpBoards() has to come first, because
// the species names it writes into the day board are what later catches and standings are matched
// against. A merged flag beside each entry marks what has already been passed on, so the flags
// must move whenever the entries do.
OcBoardRecord g_DayBoard[kBoardRows] = {};
// Row i holds the same species as row i of the day board, whose name is the one looked up.
OcBoardRecord g_Standings[kBoardRows] = {};
// Oldest first: a new catch goes in at index 3 and the one at index 0 drops out.
OcRecentCatch g_RecentCatches[4] = {};
OcPlayerBest g_PlayerBests[8] = {};
OcPlayerBest g_PlayerBestRanking[8] = {};
// 1 once the entry has been offered to the next level, whether or not it won a place there.
uint8_t g_DayBoardMerged[kBoardRows][kBoardEntries] = {};
uint8_t g_StandingsMerged[kBoardRows][kBoardEntries] = {};

namespace {

constexpr int kChatLineWidth = 60;
constexpr int kNewsLength = 39;

// Copies text into a field of n bytes, cut to n - 1 characters, the rest zero.
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    if (text == nullptr) return;
    std::memcpy(field, text, strnlen(text, N - 1));
}

template <size_t N>
void WriteNumber(char (&field)[N], int32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    CopyField(field, digits);
}

// Has to pass before a species number is used as an index into the name tables.
bool KnownSpecies(int32_t species) {
    return species >= 0 && species < kSpeciesCount;
}

bool SameText(const char* a, const char* b, size_t n) {
    return std::strncmp(a, b, n) == 0;
}

// Finds the first of the three weights that a new weight goes above: at or
// below it when orAsHeavy is set (a catch on the day board), strictly below
// it otherwise (the standings and records keep the older entry on a tie).
template <typename Weights>
int InsertPosition(const Weights& weight, int32_t pounds, bool orAsHeavy) {
    // With 300, 200 and 200 on the board, a new 200 goes in at 1 when orAsHeavy is set and gets -1
    // otherwise. A dash reads as weight 0, so a catch of 1 pound or more goes above it in both
    // cases.
    for (int k = 0; k < kBoardEntries; ++k) {
        const int32_t existing = OC_BoardWeight(weight[k]);
        if (orAsHeavy ? existing <= pounds : existing < pounds) return k;
    }
    return -1;
}

// Entry k and those below it move down one place; the last falls off.
template <typename Row>
void OpenEntry(Row& row, int k, bool withClub) {
    // Working from the bottom up copies an entry before it is overwritten. Entry k still holds its
    // old text afterwards, and the caller must fill it.
    for (int j = kBoardEntries - 1; j > k; --j) {
        std::memcpy(row.angler[j], row.angler[j - 1], sizeof row.angler[j]);
        // Lets the same template take rows that have no club field, for which the line below is
        // left out.
        if constexpr (requires { row.club; }) {
            if (withClub) std::memcpy(row.club[j], row.club[j - 1], sizeof row.club[j]);
        }
        std::memcpy(row.weight[j], row.weight[j - 1], sizeof row.weight[j]);
        std::memcpy(row.date[j], row.date[j - 1], sizeof row.date[j]);
    }
}

void OpenFlag(uint8_t (&flags)[kBoardEntries], int k) {
    for (int j = kBoardEntries - 1; j > k; --j) flags[j] = flags[j - 1];
    // The new entry at k has not been passed on yet, so the next merge must see it.
    flags[k] = 0;
}

void ComputerAngler(char (&field)[9]) {
    CopyField(field, g_ComputerFirstNames[rand() % kComputerFirstNameCount]);
}

void ComputerClub(char (&field)[9]) {
    CopyField(field, g_ClubNames[rand() % kComputerClubCount]);
}

void SetDashes(OcBoardRecord& row) {
    for (int k = 0; k < kBoardEntries; ++k) {
        CopyField(row.angler[k], "-");
        CopyField(row.club[k], "-");
        CopyField(row.weight[k], "-");
        CopyField(row.date[k], "-");
    }
}

bool LocationRowHasSpecies(int32_t location, int row) {
    const char* name = g_LocationSpeciesNames[location][row];
    return name != nullptr && name[0] != 0;
}

}  // namespace

int32_t OC_BoardWeight(const char* text) {
    int32_t value = 0;
    // Reading stops at the first character that is not a digit: "1234" gives 1234, "1,234" gives 1
    // and "-" gives 0. Eight digits at most keep the value well inside an int32_t.
    for (int i = 0; i < 8 && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

int32_t OC_SpreadWeight(int32_t baseWeight) {
    // The factor is 1/16383, so r runs from about -1 to 1 and the weight varies by up to 15
    // percent: a base of 200 gives about 170 to 230, with the fraction cut off.
    const float r = static_cast<float>(rand() - 16383) * 6.103888e-5f;
    const double base = baseWeight;
    return static_cast<int32_t>(base + base * r * 15 * 0.01);
}

void OC_BoardDate(char* out) {
    char text[32] = {};
    if (GetDateFormatA(LOCALE_SYSTEM_DEFAULT, 0, nullptr, "MM-dd-yy", text, sizeof text) <= 0) text[0] = 0;
    // The caller must provide at least 9 bytes, for eight characters and the closing zero. If the
    // date call fails the result is an empty string.
    std::snprintf(out, 9, "%.8s", text);
}

void OcGameScreens::FormatWeight(int32_t pounds) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", pounds);
    FormatWeightText(digits);
    std::memcpy(weightText, boardWeightText, sizeof weightText);
}

void OcGameScreens::FormatWeightText(const char* text) {
    // Exactly four characters get a comma: "1234" becomes "1,234", while "999" and "12345" stay as
    // they are.
    if (std::strlen(text) == 4) {
        std::snprintf(boardWeightText, sizeof boardWeightText, "%c,%.3s", text[0], text + 1);
    } else {
        std::snprintf(boardWeightText, sizeof boardWeightText, "%.9s", text);
    }
}

void OcGameScreens::SetUpBoards() {
    // A location outside the tables falls back to 0. The merges and the computer roll do the same,
    // so row i means the same species in all of them.
    const int32_t L = (location >= 0 && location < kLocationCount) ? location : 0;
    char today[9];
    OC_BoardDate(today);
    std::memset(g_DayBoardMerged, 0, sizeof g_DayBoardMerged);
    std::memset(g_StandingsMerged, 0, sizeof g_StandingsMerged);
    for (int i = 0; i < kBoardRows; ++i) {
        OcBoardRecord& row = g_DayBoard[i];
        // An empty species name marks a row without a fish, which the merges and the roll skip.
        CopyField(row.species, LocationRowHasSpecies(L, i) ? g_LocationSpeciesNames[L][i] : "");
        for (int k = 0; k < kBoardEntries; ++k) {
            ComputerAngler(row.angler[k]);
            ComputerClub(row.club[k]);
            WriteNumber(row.weight[k], OC_SpreadWeight(g_BoardBaseWeights[L][i][k]));
            CopyField(row.date[k], today);
        }
    }
    if (g_GameMode == 1) {
        for (int i = 0; i < kBoardRows; ++i) {
            // Draws the names and weights again and sorts the row; the clubs and dates written
            // above remain.
            if (g_DayBoard[i].species[0]) RollComputerAnglers(i);
        }
    }
    if (g_GameMode == 2) {
        // UpdatePlayerBest() finds a player by these names, so they must be in place before the
        // first catch of a network game.
        for (int slot = 0; slot < 8; ++slot) CopyField(g_PlayerBests[slot].name, g_PlayerTable[slot].angler);
        for (int i = 0; i < kBoardRows; ++i) {
            SetDashes(g_DayBoard[i]);
            SetDashes(g_Standings[i]);
        }
    }
}

void OcGameScreens::RegisterCatch(int32_t species, const char* angler, const char* club, int32_t pounds,
                                  const char*, float lengthMetres) {
    // A catch from a peer or a damaged caller cannot reach past a table or a field.
    if (!KnownSpecies(species) || pounds < 0 || pounds > kMaxCatchPounds) return;
    // Names are cut to eight characters, the length the board fields hold, before they are
    // compared or stored.
    char who[9], team[9];
    CopyField(who, angler);
    CopyField(team, club);

    PostCatchNews(who, species, pounds);
    UpdatePlayerBest(who, species, pounds);
    OC_BoardDate(lastCatchDate);
    FormatWeight(pounds);
    // The boards keep the weight without a comma, because OC_BoardWeight() would read "1,234" back
    // as 1.
    char plain[8];
    WriteNumber(plain, pounds);

    const bool network = g_GameMode == 2;
    const char* localAngler = network ? g_MultiAngler : g_SingleAngler;
    const char* localClub = network ? g_MultiClub : g_SingleClub;
    // Both angler and club must match for the catch to count as the local player's. Another
    // player's catch still reaches the news, the player bests and the day board.
    if (SameText(who, localAngler, sizeof who) && SameText(team, localClub, sizeof team)) {
        // The two ranges overlap, which memmove allows and memcpy does not.
        std::memmove(&g_RecentCatches[0], &g_RecentCatches[1], 3 * sizeof g_RecentCatches[0]);
        OcRecentCatch& newest = g_RecentCatches[3];
        CopyField(newest.species, g_SpeciesShortNames[species]);
        CopyField(newest.angler, localAngler);
        CopyField(newest.club, localClub);
        CopyField(newest.weight, weightText);
        lastCatchSpecies = species;
        lastCatchLength = std::isfinite(lengthMetres) ? lengthMetres : 0.0f;
    }

    for (int i = 0; i < kBoardRows; ++i) {
        OcBoardRecord& row = g_DayBoard[i];
        // Rows are matched by species name, so a fish that this location's board does not list
        // leaves the day board unchanged.
        if (!SameText(row.species, g_SpeciesNames[species], sizeof row.species)) continue;
        const int k = InsertPosition(row.weight, pounds, true);
        if (k < 0) continue;
        // From the bottom up, with the merged flags moving along: for k = 0, entry 1 goes to 2 and
        // then entry 0 to 1.
        for (int j = kBoardEntries - 1; j > k; --j) MoveBoardEntry(i, j, j - 1);
        g_DayBoardMerged[i][k] = 0;
        CopyField(row.angler[k], who);
        CopyField(row.club[k], team);
        CopyField(row.weight[k], plain);
        CopyField(row.date[k], lastCatchDate);
    }
}

void OcGameScreens::PostCatchNews(const char* angler, int32_t species, int32_t pounds) {
    if (!KnownSpecies(species)) return;
    FormatWeight(pounds);
    char news[kChatLineWidth];
    std::snprintf(news, sizeof news, "%.8s> %s %s lbs", angler, g_SpeciesShortNames[species], weightText);
    // The news replaces the third chat line, which starts at byte 120; the two before it are left
    // alone.
    char* newest = g_ChatLines.text + 2 * kChatLineWidth;
    std::memset(newest, 0, kChatLineWidth);
    std::memcpy(newest, news, strnlen(news, kNewsLength));
}

void OcGameScreens::UpdatePlayerBest(const char* angler, int32_t species, int32_t pounds) {
    if (!KnownSpecies(species)) return;
    for (OcPlayerBest& best : g_PlayerBests) {
        // Slots without a name are passed over, so an empty angler name cannot claim one.
        if (best.name[0] == 0 || !SameText(best.name, angler, sizeof best.name)) continue;
        if (best.weight <= pounds) {
            CopyField(best.species, g_SpeciesNames[species]);
            best.weight = pounds;
            break;
        }
    }
    // Heaviest first; equal weights keep their slot order.
    for (int i = 0; i < 8; ++i) {
        // The place is the number of slots that rank ahead. Weights 5, 9, 5 and five zeros put the
        // first three slots at 1, 0 and 2. As ties go by slot, no two slots get the same place and
        // the whole ranking is refilled.
        int position = 0;
        for (int j = 0; j < 8; ++j) {
            const int32_t other = g_PlayerBests[j].weight, own = g_PlayerBests[i].weight;
            if (other > own || (other == own && j < i)) ++position;
        }
        g_PlayerBestRanking[position] = g_PlayerBests[i];
    }
}

void OcGameScreens::InsertStanding(int32_t speciesId, const char* angler, const char* club, int32_t pounds,
                                   const char* date) {
    if (!KnownSpecies(speciesId)) return;
    for (int i = 0; i < kBoardRows; ++i) {
        if (!SameText(g_DayBoard[i].species, g_SpeciesNames[speciesId], sizeof g_DayBoard[i].species))
            continue;
        OcBoardRecord& row = g_Standings[i];
        const int k = InsertPosition(row.weight, pounds, false);
        if (k < 0) continue;
        OpenEntry(row, k, true);
        OpenFlag(g_StandingsMerged[i], k);
        CopyField(row.angler[k], angler);
        CopyField(row.club[k], club);
        WriteNumber(row.weight[k], pounds);
        CopyField(row.date[k], date);
    }
}

void OcGameScreens::InsertLocationRecord(int32_t speciesId, const char* angler, const char* club,
                                         int32_t pounds, const char* date) {
    // Here a location out of range is not replaced by 0: nothing is recorded, in the species
    // records either.
    if (!KnownSpecies(speciesId) || location < 0 || location >= kRecordLocations) return;
    const char* name = g_SpeciesNames[speciesId];
    for (OcLocationRecord& row : g_LocationRecords[location]) {
        if (!SameText(row.species, name, sizeof row.species)) continue;
        const int k = InsertPosition(row.weight, pounds, false);
        if (k < 0) continue;
        OpenEntry(row, k, true);
        CopyField(row.angler[k], angler);
        CopyField(row.club[k], club);
        WriteNumber(row.weight[k], pounds);
        CopyField(row.date[k], date);
    }
    // The species records are tested apart from the location's, so a catch may enter one list and
    // not the other.
    for (OcSpeciesRecord& row : g_SpeciesRecords) {
        if (!SameText(row.species, name, sizeof row.species)) continue;
        const int k = InsertPosition(row.weight, pounds, false);
        if (k < 0) continue;
        OpenEntry(row, k, false);
        CopyField(row.angler[k], angler);
        WriteNumber(row.weight[k], pounds);
        CopyField(row.date[k], date);
    }
}

void OcGameScreens::MergeDayBoard() {
    const int32_t L = (location >= 0 && location < kLocationCount) ? location : 0;
    for (int i = 0; i < kBoardRows; ++i) {
        const OcBoardRecord& row = g_DayBoard[i];
        if (!row.species[0]) continue;
        for (int k = 0; k < kBoardEntries; ++k) {
            if (g_DayBoardMerged[i][k]) continue;
            // Marking the entry here keeps a later merge from entering the same catch twice.
            g_DayBoardMerged[i][k] = 1;
            char angler[9], club[9], date[9];
            CopyField(angler, row.angler[k]);
            CopyField(club, row.club[k]);
            CopyField(date, row.date[k]);
            // The id comes from the present location and the row's name from SetUpBoards(), so the
            // location must not change between the two.
            InsertStanding(g_LocationSpeciesIds[L][i], angler, club, OC_BoardWeight(row.weight[k]), date);
        }
    }
}

void OcGameScreens::MergeStandings() {
    const int32_t L = (location >= 0 && location < kLocationCount) ? location : 0;
    for (int i = 0; i < kBoardRows; ++i) {
        if (!g_DayBoard[i].species[0]) continue;
        const OcBoardRecord& row = g_Standings[i];
        for (int k = 0; k < kBoardEntries; ++k) {
            if (g_StandingsMerged[i][k]) continue;
            g_StandingsMerged[i][k] = 1;
            char angler[9], club[9], date[9];
            CopyField(angler, row.angler[k]);
            CopyField(club, row.club[k]);
            CopyField(date, row.date[k]);
            InsertLocationRecord(g_LocationSpeciesIds[L][i], angler, club, OC_BoardWeight(row.weight[k]),
                                 date);
        }
    }
    // Location 10 sets the progress to 1, location 11 to 2, and so on, even when no entry was new.
    if (L >= 10) g_TournamentProgress = static_cast<uint8_t>(L - 9);
}

void OcGameScreens::RollComputerAnglers(int32_t row) {
    if (row < 0 || row >= kBoardRows) return;
    const int32_t L = (location >= 0 && location < kLocationCount) ? location : 0;
    OcBoardRecord& board = g_DayBoard[row];
    for (int k = kBoardEntries - 1; k >= 0; --k) {
        WriteNumber(board.weight[k], OC_SpreadWeight(g_BoardBaseWeights[L][row][k]));
        ComputerAngler(board.angler[k]);
        // The entry is new, so the next merge has to offer it to the standings.
        g_DayBoardMerged[row][k] = 0;
    }
    // Heaviest first: a swap only when the lower entry is strictly heavier.
    static constexpr int kSteps[3][2] = {{1, 2}, {0, 1}, {1, 2}};
    // These three comparisons sort any three weights: 100, 200, 300 becomes 100, 300, 200, then
    // 300, 100, 200, then 300, 200, 100.
    for (const auto& step : kSteps) {
        const int upper = step[0], lower = step[1];
        if (OC_BoardWeight(board.weight[lower]) <= OC_BoardWeight(board.weight[upper])) continue;
        // MoveBoardEntry() overwrites the upper entry, so its old contents come from this copy.
        // The flag lies outside the record and is saved separately.
        const OcBoardRecord saved = board;
        const uint8_t savedFlag = g_DayBoardMerged[row][upper];
        MoveBoardEntry(row, upper, lower);
        std::memcpy(board.angler[lower], saved.angler[upper], sizeof board.angler[lower]);
        std::memcpy(board.club[lower], saved.club[upper], sizeof board.club[lower]);
        std::memcpy(board.weight[lower], saved.weight[upper], sizeof board.weight[lower]);
        std::memcpy(board.date[lower], saved.date[upper], sizeof board.date[lower]);
        g_DayBoardMerged[row][lower] = savedFlag;
    }
}

void OcGameScreens::MoveBoardEntry(int32_t row, int32_t to, int32_t from) {
    if (row < 0 || row >= kBoardRows || to < 0 || to >= kBoardEntries || from < 0 || from >= kBoardEntries)
        return;
    OcBoardRecord& board = g_DayBoard[row];
    std::memcpy(board.angler[to], board.angler[from], sizeof board.angler[to]);
    std::memcpy(board.club[to], board.club[from], sizeof board.club[to]);
    std::memcpy(board.weight[to], board.weight[from], sizeof board.weight[to]);
    std::memcpy(board.date[to], board.date[from], sizeof board.date[to]);
    // The flag goes with the entry; left behind, it could make a merge repeat an old catch or miss
    // a new one.
    g_DayBoardMerged[row][to] = g_DayBoardMerged[row][from];
}
