// The lobby messages: their senders and the handlers the session layer calls
// once a frame for messages from players and for system messages.
//
// Peers are not trusted: whom a message is from comes from the session layer,
// never from its body; the table, eject and start are taken from the current
// host alone; slot values are range-checked and names end within their field.
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "LIBWIN/network/ocNetwork.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/net/OcNetMessages.h"

namespace {

constexpr size_t kNameField = 10;

// Puts the value together byte by byte, so a message needs no alignment and the machine's byte
// order plays no part: 05 00 00 00 gives 5. Four readable bytes are required; both handlers refuse
// shorter messages first.
uint32_t ReadU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

void WriteU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool BoatInRange(int32_t boat) {
    return boat >= 0 && boat < kLobbyBoatCount;
}

// A table from the host, made safe: names end within their field, flags are
// 0 or 1, gaps are zero. False when a slot is unusable or the local player
// has no row in it.
bool CleanPlayerTable(const uint8_t* bytes, OcPlayerEntry (&table)[kPlayerSlots]) {
    // Works on a copy, since the message's bytes may not be aligned for the entries.
    // OnLobbyMessage has already checked that a whole table follows the type.
    std::memcpy(table, bytes, sizeof table);
    bool ownRow = false;
    for (int slot = 0; slot < kPlayerSlots; ++slot) {
        OcPlayerEntry& entry = table[slot];
        entry.used = entry.used ? 1 : 0;
        entry.ready = entry.ready ? 1 : 0;
        std::memset(entry.fill, 0, sizeof entry.fill);
        entry.angler[kNameField - 1] = '\0';
        entry.club[kNameField - 1] = '\0';
        // Tested before the skip of free slots, so one free slot with a boat outside the list is
        // enough to refuse the whole table.
        if (!BoatInRange(entry.boat)) return false;
        if (!entry.used) continue;
        // Id 0 marks a free row, and lookups go by id, so a used row needs an id of its own: with
        // id 7 in slots 1 and 3, the table is refused at slot 3.
        if (entry.playerId == 0) return false;
        for (int other = 0; other < slot; ++other)
            if (table[other].used && table[other].playerId == entry.playerId) return false;
        if (entry.playerId == g_LocalPlayerId) ownRow = true;
    }
    return ownRow;
}

// All or nothing: the live table is overwritten only after the local copy has passed the checks,
// so a refused table leaves the one in use as it was.
bool TakePlayerTable(const uint8_t* bytes) {
    OcPlayerEntry table[kPlayerSlots];
    if (!CleanPlayerTable(bytes, table)) return false;
    std::memcpy(g_PlayerTable, table, sizeof table);
    g_PlayerTableReceived = 1;
    g_OwnPlayerIndex = FindPlayerSlot(g_LocalPlayerId);
    g_OwnPlayerEntry = &g_PlayerTable[g_OwnPlayerIndex];
    return true;
}

// A name of a system message: it must lie after the record, inside the
// message, and end there.
template <typename Record>
const char* InlineName(const uint8_t* bytes, DWORD size, const char* name) {
    // The pointer is itself part of the received record, so it is compared with the message's
    // bounds before anything is read through it. The name returned still lies in the message and
    // is valid only as long as that is.
    auto* at = reinterpret_cast<const uint8_t*>(name);
    if (!at || at < bytes + sizeof(Record) || at >= bytes + size) return nullptr;
    if (!std::memchr(at, 0, static_cast<size_t>(bytes + size - at))) return nullptr;
    return name;
}

// Zeroes the whole field first: at most nine characters follow, so the last byte stays NUL, and a
// null name gives an empty field.
void CopyName(char (&field)[kNameField], const char* name) {
    std::memset(field, 0, sizeof field);
    if (name) std::strncpy(field, name, kNameField - 1);
}

void PostNews(const char* name, const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%.40s %s", name && *name ? name : "unknown", what);
    AppendChatLine(text);
}

void PlayerJoined(const uint8_t* bytes, DWORD size) {
    DPMSG_CREATEPLAYERORGROUP record;
    std::memcpy(&record, bytes, sizeof record);
    const char* shortName = InlineName<DPMSG_CREATEPLAYERORGROUP>(bytes, size, record.dpnName.lpszShortNameA);
    const char* longName = InlineName<DPMSG_CREATEPLAYERORGROUP>(bytes, size, record.dpnName.lpszLongNameA);
    PostNews(shortName, "has joined");
    // Set even when the player already has a row; HostLobby sees it and sends the table out at the
    // end of its frame.
    g_PlayerTableChanged = 1;
    // A second notice for the same player adds no second row. With all rows taken, the loop below
    // ends without a change to the table or the count.
    if (record.dpId == 0 || FindPlayerSlot(record.dpId) >= 0) return;
    for (OcPlayerEntry& entry : g_PlayerTable) {
        if (entry.used) continue;
        entry.used = 1;
        entry.playerId = record.dpId;
        CopyName(entry.angler, shortName);
        CopyName(entry.club, longName);
        ++g_PlayerCount;
        return;
    }
}

void PlayerLeft(const uint8_t* bytes, DWORD size) {
    DPMSG_DESTROYPLAYERORGROUP record;
    std::memcpy(&record, bytes, sizeof record);
    PostNews(InlineName<DPMSG_DESTROYPLAYERORGROUP>(bytes, size, record.dpnName.lpszShortNameA), "has left");
    int slot = FindPlayerSlot(record.dpId);
    if (slot >= 0) {
        g_PlayerTable[slot].used = 0;
        g_PlayerTable[slot].playerId = 0;
        if (g_PlayerCount > 1) --g_PlayerCount;
    }
    if (record.dpId == g_HostPlayerId) {
        // RefreshHostPlayerId keeps the old id when it cannot tell, so the departed host is
        // cleared first.
        g_HostPlayerId = 0;  // none until the session layer names the next one
        RefreshHostPlayerId();
    }
}

int SendShort(uint32_t type, uint8_t firstByte, DPID to) {
    uint8_t message[kShortLobbyMessageSize] = {};
    WriteU32(message, type);
    message[4] = firstByte;
    SendToPlayer(g_LocalPlayerId, to, message, sizeof message, 1);
    return 1;
}

}  // namespace

bool IsFromHost(DPID from) {
    // While this machine is the host no other sender can pass. Sender 0 must be refused here
    // because g_HostPlayerId is 0 when no host is known.
    if (from == 0 || from == g_LocalPlayerId || g_IsHost) return false;
    if (from != g_HostPlayerId) RefreshHostPlayerId();  // the host may have moved
    return from == g_HostPlayerId;
}

int OnLobbyMessage(const void* data, DWORD size, DPID from, DPID to) {
    if (!data || size < 4) return 0;
    auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t type = ReadU32(bytes);
    // Tested before the range of lobby types, which would refuse it: 0x80000003 is far above
    // MSG_BOAT.
    if (type & kInGameMessageBit) return OC_NetReceive(data, size, from, to);
    if (from == 0 || type > MSG_BOAT) return 0;
    if (type == MSG_CHAT) {
        if (size < 5) return 0;
        char text[kGameChatWidth] = {};
        size_t length = size - 4;
        const void* end = std::memchr(bytes + 4, 0, length);
        if (end) length = static_cast<size_t>(static_cast<const uint8_t*>(end) - (bytes + 4));
        // At most 59 bytes go into the zeroed 60, so the text ends with a NUL even when the
        // message has none.
        std::memcpy(text, bytes + 4, length < sizeof text - 1 ? length : sizeof text - 1);
        AppendChatLine(text);
        return 1;
    }
    // Chat has left by now with its own minimum. This covers the reads of byte 4 and of the table
    // below; bytes beyond the needed size are ignored.
    if (size < (type == MSG_PLAYER_TABLE ? kPlayerTableMessageSize : kShortLobbyMessageSize)) return 0;
    switch (type) {
        case MSG_PLAYER_TABLE:
            if (!IsFromHost(from)) return 0;
            return TakePlayerTable(bytes + 4) ? 1 : 0;
        case MSG_READY:
        case MSG_BOAT: {
            int slot = FindPlayerSlot(from);
            if (slot < 0) return 0;
            if (type == MSG_READY) {
                g_PlayerTable[slot].ready = bytes[4] ? 1 : 0;
                return 1;
            }
            // Read as signed, so byte 255 becomes -1 and is refused.
            int32_t boat = static_cast<int8_t>(bytes[4]);
            if (!BoatInRange(boat)) return 0;
            g_PlayerTable[slot].boat = boat;
            return 1;
        }
        case MSG_EJECT:
            if (!g_InLobbyScreen || !IsFromHost(from)) return 0;
            OnEjected();
            return 1;
        case MSG_START:
            if (!g_InLobbyScreen || !IsFromHost(from)) return 0;
            g_InLobbyScreen = 0;  // once: the lobby is over
            OC_NetEnable();
            StartGame();
            return 1;
        default:
            return 0;
    }
}

int OnLobbySystemMessage(const void* data, DWORD size, DPID, DPID) {
    if (!data || size < 4) return 0;
    auto* bytes = static_cast<const uint8_t*>(data);
    switch (ReadU32(bytes)) {
        case DPSYS_CREATEPLAYERORGROUP:
            if (size < sizeof(DPMSG_CREATEPLAYERORGROUP)) return 0;
            PlayerJoined(bytes, size);
            return 1;
        case DPSYS_DESTROYPLAYERORGROUP:
            if (size < sizeof(DPMSG_DESTROYPLAYERORGROUP)) return 0;
            PlayerLeft(bytes, size);
            return 1;
        case DPSYS_HOST:
            g_BecameHost = 1;
            g_IsHost = 1;
            g_HostPlayerId = g_LocalPlayerId;
            if (g_InGameChat) AppendChatLine("You have become the host\r\n");
            return 1;
        default:
            return 0;
    }
}

void OnEjected() {
    CloseSession();
    g_PlayerTableReceived = 0;
    ClearPlayerTable();
    g_Ejected = 1;
}

int SendChatMessage(const char* text) {
    if (!text) return 0;
    size_t length = std::strlen(text);
    // The 9 are four bytes of type and five zero bytes that end the text: "hi" makes 11 bytes. A
    // longer text is cut so that the whole message stays within DPMAXMESSAGESIZE.
    if (length + 9 > DPMAXMESSAGESIZE) length = DPMAXMESSAGESIZE - 9;
    std::vector<uint8_t> message;
    try {
        message.assign(length + 9, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    WriteU32(message.data(), MSG_CHAT);
    std::memcpy(message.data() + 4, text, length);
    SendToPlayer(g_LocalPlayerId, 0, message.data(), static_cast<DWORD>(message.size()), 0);
    return 1;
}

int SendPlayerTable() {
    uint8_t message[kPlayerTableMessageSize] = {};
    WriteU32(message, MSG_PLAYER_TABLE);
    // Goes out as it lies in memory, free rows included, so a change to the entry's layout must
    // reach all players' programs together. The receiver checks it in CleanPlayerTable.
    std::memcpy(message + 4, g_PlayerTable, sizeof g_PlayerTable);
    SendToPlayer(g_LocalPlayerId, 0, message, sizeof message, 1);
    return 1;
}

int SendReady(uint8_t flag) {
    return SendShort(MSG_READY, flag, 0);
}

int SendBoat(uint8_t boat) {
    return SendShort(MSG_BOAT, boat, 0);
}

int SendEject(uint32_t playerId) {
    return SendShort(MSG_EJECT, 0, playerId);
}

int SendStart() {
    return SendShort(MSG_START, 0, 0);
}
