// What a peer can send while the players fish: the first byte picks the
// sender; the rest is the message, given to the receiver and to the catch
// reader. The counters must stay within the players there are.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/net/OcNetMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    constexpr DPID kSenders[] = {0, 0x1001, 0x2002, 0x3003, 0x4004};
    ResetLobbyState();
    g_LocalPlayerId = 0x2002;
    g_HostPlayerId = 0x1001;
    g_PlayerTable[0] = {1, 0x1001, "Host", "Club", 0, {}, 4};
    g_PlayerTable[1] = {1, 0x2002, "Me", "Club", 0, {}, 4};
    g_PlayerTable[2] = {1, 0x3003, "Other", "Club", 0, {}, 4};
    g_PlayerCount = 3;
    OC_NetEnable();
    DPID from = kSenders[(data[0] & 0x0F) % 5];
    // Several messages in one input, each led by its size byte.
    size_t at = 1;
    while (at < size) {
        size_t length = data[at++];
        if (length > size - at) length = size - at;
        OC_NetReceive(data + at, static_cast<DWORD>(length), from, 0x2002);
        OcPeerCatch entry;
        if (ReadPeerCatch(data + at, static_cast<DWORD>(length), from, &entry)) {
            if (entry.species < 0 || entry.species >= kCatchSpeciesCount || entry.pounds < 0 ||
                !std::memchr(entry.angler, 0, sizeof entry.angler) ||
                !std::memchr(entry.date, 0, sizeof entry.date))
                __builtin_trap();
        }
        at += length;
    }
    if (g_LoadedCount > 3) __builtin_trap();
    for (uint32_t flag : g_NextReady)
        if (flag > 1) __builtin_trap();
    return 0;
}
