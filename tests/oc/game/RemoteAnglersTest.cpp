// One remote angler per other player, from the lobby's table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "LIBWIN/engine/scene/World.h"
#include "oc/angler/OcAngler.h"
#include "oc/game/OcGame.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/mode/OcGameMode.h"
#include "oc/net/OcNetMessages.h"

namespace {

// Drives OC_CreateRemoteAnglers with a hand-filled lobby table. SetUp provides a world, an empty
// table and local player 500; the tests then seat players, set g_PlayerCount and look at
// g_RemoteAnglers or the exit code. This state is global, so TearDown returns the network flag to
// 0 and the player count to 1.
class RemoteAnglers : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<World>();
        g_World = world.get();
        std::memset(g_PlayerTable, 0, sizeof g_PlayerTable);
        g_NetGameOn = 1;
        g_LocalPlayerId = 500;
    }
    void TearDown() override {
        // Cleared first, so that the global does not point at a destroyed world.
        g_World = nullptr;
        world.reset();
        OC_ClearWorldPointers();
        g_NetGameOn = 0;
        g_PlayerCount = 1;
    }
    void Seat(int slot, uint32_t id) {
        g_PlayerTable[slot].used = 1;
        g_PlayerTable[slot].playerId = id;
    }
    std::unique_ptr<World> world;
};

// Slots 2 and 3 stay empty, yet the anglers fill indices 0 and 1 in slot order.
TEST_F(RemoteAnglers, StandForTheUsedSlotsThatAreNotTheLocalPlayer) {
    Seat(0, 100);
    Seat(1, 500);
    Seat(4, 104);
    g_PlayerCount = 3;
    OC_CreateRemoteAnglers();
    ASSERT_EQ(g_RemoteAnglerCount, 2);
    EXPECT_EQ(g_RemoteAnglers[0]->playerId, 100u);
    EXPECT_EQ(g_RemoteAnglers[1]->playerId, 104u);
}

TEST_F(RemoteAnglers, ASinglePlayerOrALocalGameMakesNone) {
    g_PlayerCount = 1;
    OC_CreateRemoteAnglers();
    EXPECT_EQ(g_RemoteAnglerCount, 0);
    g_PlayerCount = 4;
    g_NetGameOn = 0;
    OC_CreateRemoteAnglers();
    EXPECT_EQ(g_RemoteAnglerCount, 0);
}

// Slot 3 is the local player, so slots 0 to 2 and 4 to 7 supply the seven anglers, and index 6
// gets slot 7 with id 207.
TEST_F(RemoteAnglers, ThereAreNeverMoreThanSeven) {
    for (int slot = 0; slot < kPlayerSlots; ++slot) Seat(slot, slot == 3 ? 500u : 200u + slot);
    g_PlayerCount = 40;
    OC_CreateRemoteAnglers();
    EXPECT_EQ(g_RemoteAnglerCount, kMaxRemoteAnglers);
    EXPECT_EQ(g_RemoteAnglers[6]->playerId, 207u);
}

// A count of 3 calls for two remote players, but only id 105 is seated beside the local one.
TEST_F(RemoteAnglers, ATableWithoutEnoughPlayersEndsTheProgram) {
    Seat(2, 500);
    Seat(5, 105);
    g_PlayerCount = 3;
    EXPECT_EXIT(OC_CreateRemoteAnglers(), ::testing::ExitedWithCode(255), "");
}

}  // namespace
