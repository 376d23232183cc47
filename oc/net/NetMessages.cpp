// The in-game messages: senders, and the receiver the lobby's handler passes
// every message with bit 31 of its type set to.
#include <cmath>
#include <cstring>

#include "LIBWIN/network/ocNetwork.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/net/OcNetGameLinks.h"
#include "oc/net/OcNetMessages.h"

uint32_t g_NetGameOn = 0;
uint32_t g_LoadedCount = 0;
uint32_t g_AllPlayersLoaded = 0;

namespace {

// Who has reported a loaded world since the game started; each counts once.
uint32_t g_LoadedPlayers[kPlayerSlots] = {};

// Copies the bytes because a received buffer need not be aligned for a 32-bit read.
uint32_t ReadU32(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A catch is 4 bytes of type plus the 36-byte record. The other messages take 8 bytes even without
// a payload.
uint32_t MessageSize(uint32_t type) {
    return type == MSG_GAME_CATCH ? kCatchMessageSize : kShortGameMessageSize;
}

// Counts a sender once, and only if it is in the player table. Zero marks a free entry in
// g_LoadedPlayers; OC_NetReceive() has already turned away sender 0. A repeated report returns
// false and leaves the count alone.
bool CountLoaded(DPID from) {
    if (FindPlayerSlot(from) < 0) return false;
    for (uint32_t id : g_LoadedPlayers)
        if (id == from) return false;
    for (uint32_t& id : g_LoadedPlayers) {
        if (id) continue;
        id = from;
        ++g_LoadedCount;
        return true;
    }
    return false;
}

// The result is always terminated, even when the source field is not: a 12-byte date without a
// terminator keeps its first 11 characters. The zero fill also clears the tail behind a short
// name.
void CopyField(char* to, size_t toSize, const char* from, size_t fromSize) {
    std::memset(to, 0, toSize);
    size_t length = strnlen(from, fromSize);
    if (length > toSize - 1) length = toSize - 1;
    std::memcpy(to, from, length);
}

// The buffer starts zeroed, so a message without a payload carries four zero bytes after its type.
// A payload may be at most 36 bytes, which OcCatchRecord fills exactly.
int Send(uint32_t type, const void* payload, size_t payloadSize, bool guaranteed) {
    if (!g_NetGameOn) return 0;
    uint8_t message[kCatchMessageSize] = {};
    std::memcpy(message, &type, sizeof type);
    if (payload) std::memcpy(message + 4, payload, payloadSize);
    HRESULT code = SendToPlayer(g_LocalPlayerId, 0, message, MessageSize(type), guaranteed ? 1 : 0);
    // DPERR_PENDING is an error code by value but means that the send was queued, so it counts as
    // taken.
    return code == DPERR_PENDING || SUCCEEDED(code) ? 0 : -1;
}

}  // namespace

// The ids must be cleared along with the count: one left from an earlier game would keep that
// player from being counted again.
void OC_NetEnable() {
    g_NetGameOn = 1;
    g_AllPlayersLoaded = 0;
    g_LoadedCount = 0;
    std::memset(g_LoadedPlayers, 0, sizeof g_LoadedPlayers);
}

bool ReadPeerCatch(const void* data, DWORD size, DPID from, OcPeerCatch* out) {
    if (!data || size < kCatchMessageSize || !out) return false;
    int slot = FindPlayerSlot(from);
    if (slot < 0) return false;
    OcCatchRecord record;
    std::memcpy(&record, static_cast<const uint8_t*>(data) + 4, sizeof record);
    if (record.species >= kCatchSpeciesCount) return false;
    // The finite test is needed because NaN would pass both comparisons, and the range keeps the
    // later cast to an integer valid.
    if (!std::isfinite(record.weight) || record.weight < 0.0f || record.weight > kMaxPeerCatchPounds)
        return false;
    *out = {};
    out->species = record.species;
    // Fractions are cut off, not rounded: 412.9 pounds becomes 412.
    out->pounds = static_cast<int32_t>(record.weight);
    // The catcher is who the table says sent it, whatever names the body holds.
    const OcPlayerEntry& entry = g_PlayerTable[slot];
    CopyField(out->angler, sizeof out->angler, entry.angler, sizeof entry.angler);
    CopyField(out->club, sizeof out->club, entry.club, sizeof entry.club);
    CopyField(out->date, sizeof out->date, record.date, sizeof record.date);
    return true;
}

// The index is below kNetRemoteAnglerLimit, so it fits the eight rows of g_OtherBoats.
int FindRemoteAngler(DPID sender) {
    if (sender == 0) return -1;
    uint32_t ids[kNetRemoteAnglerLimit] = {};
    int count = NetRemoteAnglerPlayerIds(ids);
    if (count > kNetRemoteAnglerLimit) count = kNetRemoteAnglerLimit;
    for (int i = 0; i < count; ++i)
        if (ids[i] == sender) return i;
    return -1;
}

// Returns 1 when the message was acted on and 0 when it was ignored. The size is checked against
// the type before any payload is read, so the cases below can rely on bytes 4 to 7.
int OC_NetReceive(const void* data, DWORD size, DPID from, DPID) {
    if (!data || size < 4 || from == 0) return 0;
    auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t type = ReadU32(bytes);
    if (type < MSG_GAME_CATCH || type > MSG_GAME_NEXT_READY || size < MessageSize(type)) return 0;
    switch (type) {
        case MSG_GAME_CATCH: {
            OcPeerCatch entry;
            if (!NetGameScreensExist() || !ReadPeerCatch(data, size, from, &entry)) return 0;
            NetRegisterCatch(entry);
            return 1;
        }
        case MSG_GAME_LOADED:
            return CountLoaded(from) ? 1 : 0;
        case MSG_GAME_BOAT_POSITION: {
            int index = FindRemoteAngler(from);
            if (index < 0) return 0;
            // x lies at offset 4 and y at offset 6, 16 bits each.
            std::memcpy(&g_OtherBoats[index][0], bytes + 4, 2);
            std::memcpy(&g_OtherBoats[index][1], bytes + 6, 2);
            return 1;
        }
        case MSG_GAME_NEXT_DAY:
            // Only the host may start the next day; the same message from another player is
            // ignored.
            if (!NetGameScreensExist() || !IsFromHost(from)) return 0;
            NetCloseResultBoard();
            return 1;
        case MSG_GAME_NEXT_READY: {
            int slot = FindPlayerSlot(from);
            if (slot < 0) return 0;
            // Any nonzero value is stored as 1.
            g_NextReady[slot] = ReadU32(bytes + 4) ? 1 : 0;
            return 1;
        }
        default:
            return 0;
    }
}

int OC_NetSendCatch(const OcCatchRecord* record) {
    // A null record is an error only while a network game runs; otherwise the result is 0, as for
    // any send.
    if (!record) return g_NetGameOn ? -1 : 0;
    return Send(MSG_GAME_CATCH, record, sizeof *record, true);
}

int OC_NetSendLoaded() {
    return Send(MSG_GAME_LOADED, nullptr, 0, true);
}

int OC_NetSendBoatPosition(const uint16_t position[2]) {
    if (!position) return g_NetGameOn ? -1 : 0;
    // Not guaranteed: a position that does arrive simply overwrites the previous one.
    return Send(MSG_GAME_BOAT_POSITION, position, 4, false);
}

// Guaranteed, unlike the other short messages: a lost one would leave the
// players waiting at the result board for ever.
int OC_NetSendNextDay() {
    return Send(MSG_GAME_NEXT_DAY, nullptr, 0, true);
}

int OC_NetSendNextReady(const uint32_t* flag) {
    if (!flag) return g_NetGameOn ? -1 : 0;
    return Send(MSG_GAME_NEXT_READY, flag, 4, true);
}
