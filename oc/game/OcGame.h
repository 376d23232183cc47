// The game state machine and the world of a run: the angler, the remote
// anglers and the fish.
#pragma once

#include <cstdint>

class OcAngler;
class OcFish;

inline constexpr int kMaxFishes = 6;
inline constexpr int kMaxRemoteAnglers = 7;

extern int32_t g_GameState;
extern OcAngler* g_Angler;
extern OcAngler* g_RemoteAnglers[kMaxRemoteAnglers];
extern int32_t g_RemoteAnglerCount;
extern OcFish* g_Fishes[kMaxFishes];
extern int32_t g_FishCount;

void OC_SetGameState(int32_t state);
