// The fishing-area table and the fish of a run.
#include <gtest/gtest.h>

#include <set>

#include "oc/game/OcGame.h"
#include "oc/names/OcNames.h"

namespace {

// Checks the table of fishing areas against fixed expectations and against its own rules.
// AreaSpecies merges an area's two lists into one set and ListLength measures a list together with
// its weights; the first test uses both to confirm that the fish sets hold only species the area
// lists. The later tests pin single entries, the weight lookup and the way a record number picks a
// fish set.
std::set<int32_t> AreaSpecies(const OcFishingArea& area) {
    std::set<int32_t> species;
    for (int i = 0; i < kAreaListSize && area.species[i] >= 0; ++i) species.insert(area.species[i]);
    for (int i = 0; i < kAreaListSize && area.moreSpecies[i] >= 0; ++i) species.insert(area.moreSpecies[i]);
    return species;
}

// Counts the entries before the first negative species. The two arrays run in parallel, so each
// counted entry needs a positive weight and the weight at the terminator's index must be -1.
int ListLength(const int32_t* list, const float* weights) {
    int n = 0;
    while (n < kAreaListSize && list[n] >= 0) {
        EXPECT_GT(weights[n], 0.0f);
        ++n;
    }
    EXPECT_LT(n, kAreaListSize) << "a list needs room for its terminator";
    EXPECT_EQ(weights[n], -1.0f) << "the weights end where the species end";
    return n;
}

// The lengths leave out the terminator: area 0 has 3 and 8 entries, while areas 10 to 12 keep 15
// in the first list and start the second with its terminator.
TEST(FishingAreas, EveryAreaKeepsTheRulesOfItsTable) {
    constexpr int kSlotsUsed[kFishingAreaCount] = {15, 20, 15, 18, 15, 15, 16, 19, 14, 15, 18, 13, 20};
    constexpr int kFirstLengths[kFishingAreaCount] = {3, 5, 4, 6, 4, 4, 3, 4, 5, 4, 15, 15, 15};
    constexpr int kSecondLengths[kFishingAreaCount] = {8, 6, 8, 6, 8, 4, 8, 8, 7, 8, 0, 0, 0};
    for (int a = 0; a < kFishingAreaCount; ++a) {
        SCOPED_TRACE(g_LocationNames[a]);
        const OcFishingArea& area = g_FishingAreas[a];
        EXPECT_EQ(ListLength(area.species, area.weight), kFirstLengths[a]);
        EXPECT_EQ(ListLength(area.moreSpecies, area.moreWeight), kSecondLengths[a]);
        const std::set<int32_t> allowed = AreaSpecies(area);
        for (int32_t s : allowed) EXPECT_TRUE(s >= 0 && s < kSpeciesCount) << s;
        EXPECT_EQ(area.slotsUsed, kSlotsUsed[a]);
        for (int k = 0; k < kAreaSlotCount; ++k) {
            const OcFishSlot& slot = area.slot[k];
            // Sets from slotsUsed on must be blank, so area 0, with 15 in use, has zeros from
            // index 15.
            if (k >= area.slotsUsed) {
                EXPECT_EQ(slot.fishCount, 0) << k;
                for (int32_t s : slot.species) EXPECT_EQ(s, 0) << k;
                continue;
            }
            // Fatal on failure, because fishCount bounds the reads of slot.species below.
            ASSERT_TRUE(slot.fishCount == 5 || slot.fishCount == 6) << k;
            std::set<int32_t> seen;
            for (int i = 0; i < slot.fishCount; ++i) {
                EXPECT_TRUE(allowed.count(slot.species[i])) << k << ": " << slot.species[i];
                seen.insert(slot.species[i]);
            }
            // The set drops duplicates, so five fish with one repeat would leave four members and
            // fail here.
            EXPECT_EQ(static_cast<int>(seen.size()), slot.fishCount) << "species repeat in set " << k;
            for (int i = slot.fishCount; i < kMaxFishes; ++i) EXPECT_EQ(slot.species[i], 0);
        }
    }
}

TEST(FishingAreas, SanDiegoAsDescribed) {
    const OcFishingArea& area = g_FishingAreas[0];
    EXPECT_EQ(area.species[0], 1);
    EXPECT_EQ(area.weight[0], 136.0f);
    EXPECT_EQ(area.slot[0].fishCount, 5);
    const int32_t expected[5] = {10, 1, 4, 6, 17};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(area.slot[0].species[i], expected[i]);
}

TEST(FishingAreas, AFishWeighsWhatItsOwnSpeciesWeighsThere) {
    // Species 17 sits in San Diego's second list, far past the first list's end.
    EXPECT_FLOAT_EQ(OC_AreaWeightOf(g_FishingAreas[0], 17), 90.7f);
    EXPECT_FLOAT_EQ(OC_AreaWeightOf(g_FishingAreas[0], 10), 72.5f);
    EXPECT_FLOAT_EQ(OC_AreaWeightOf(g_FishingAreas[11], 4), 90.71f);
    EXPECT_FLOAT_EQ(OC_AreaWeightOf(g_FishingAreas[2], 13), 9.07f);
    // A species the area does not list weighs nothing there.
    EXPECT_EQ(OC_AreaWeightOf(g_FishingAreas[5], 12), 0.0f);
    for (int a = 0; a < kFishingAreaCount; ++a)
        for (int k = 0; k < g_FishingAreas[a].slotsUsed; ++k)
            for (int i = 0; i < g_FishingAreas[a].slot[k].fishCount; ++i)
                EXPECT_GT(OC_AreaWeightOf(g_FishingAreas[a], g_FishingAreas[a].slot[k].species[i]), 0.0f);
}

// The record number wraps at slotsUsed: with 14 sets, 14 gives 0 and 24 gives 10. Comparing
// addresses shows that the result refers into the table and is not a copy.
TEST(FishingAreas, TheRecordSlotChoosesAmongTheUsedSets) {
    const OcFishingArea& area = g_FishingAreas[8];  // 14 sets
    EXPECT_EQ(&OC_RunFishSlot(area, 0), &area.slot[0]);
    EXPECT_EQ(&OC_RunFishSlot(area, 13), &area.slot[13]);
    EXPECT_EQ(&OC_RunFishSlot(area, 14), &area.slot[0]);
    EXPECT_EQ(&OC_RunFishSlot(area, 24), &area.slot[10]);
}

}  // namespace
