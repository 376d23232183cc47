// Finding, hosting and joining sessions; the players and the session's values.
#include <cstring>
#include <new>
#include <vector>

#include "LIBWIN/network/NetState.h"
#include "LIBWIN/network/ocNetwork.h"

// Each entry owns its name as a raw array, so the list has to be emptied through FreeSessionList
// and not by clearing it directly.
std::vector<SessionEntry> g_Sessions;
int g_ListedPlayerCount = 0;

void FreeSessionList() {
    for (SessionEntry& entry : g_Sessions) delete[] entry.name;
    g_Sessions.clear();
}

namespace {

// DirectPlay calls this for each session found; FALSE ends the enumeration. The time-out call
// carries no session and is answered first, before desc is looked at.
BOOL AddSession(const DPSESSIONDESC2* desc, DWORD*, DWORD flags, LPVOID) {
    if (flags & DPESC_TIMEDOUT) return FALSE;
    if (!desc || static_cast<int>(g_Sessions.size()) >= kMaxListedSessions) return FALSE;
    SessionEntry entry{desc->guidInstance, desc->dwMaxPlayers, desc->dwCurrentPlayers, nullptr};
    if (desc->lpszSessionNameA) {
        // The name is copied because DirectPlay's string is only lent for the callback. The copy
        // includes the NUL: "Duel" has length 4 and takes 5 bytes.
        size_t length = std::strlen(desc->lpszSessionNameA);
        entry.name = new (std::nothrow) char[length + 1];
        if (!entry.name) return FALSE;
        std::memcpy(entry.name, desc->lpszSessionNameA, length + 1);
    }
    g_Sessions.push_back(entry);
    return TRUE;
}

// Counts up to kMaxListedPlayers and then stops the enumeration, so the count never exceeds that
// limit.
BOOL CountPlayer(DPID, DWORD, const DPNAME*, DWORD, LPVOID) {
    if (g_ListedPlayerCount >= kMaxListedPlayers) return FALSE;
    ++g_ListedPlayerCount;
    return TRUE;
}

// The session description, read into a buffer of the size DirectPlay asks for.
HRESULT ReadSessionDesc(std::vector<uint8_t>& buffer) {
    if (!g_DirectPlay) return E_FAIL;
    // The first call passes no buffer and is expected to fail with DPERR_BUFFERTOOSMALL while
    // reporting the size. Any other answer, even a success, leaves no size to work with and is
    // returned as a failure.
    DWORD size = 0;
    HRESULT code = g_DirectPlay->GetSessionDesc(nullptr, &size);
    if (code != DPERR_BUFFERTOOSMALL) return FAILED(code) ? code : E_FAIL;
    // Callers cast the buffer to DPSESSIONDESC2, so it must hold at least that structure. The
    // strings its pointers refer to lie in the same buffer, which therefore has to outlive any use
    // of them.
    if (size < sizeof(DPSESSIONDESC2)) return E_FAIL;
    buffer.assign(size, 0);
    return g_DirectPlay->GetSessionDesc(buffer.data(), &size);
}

// Needs a non-null g_DirectPlay, which both callers check. The player is tied to g_ReceiveEvent,
// so a message for it wakes the receive thread. The id is handed out only on success.
HRESULT CreateLocalPlayer(const char* shortName, const char* longName, DPID* outPlayerId) {
    DPNAME name{sizeof(DPNAME), 0, const_cast<char*>(shortName), const_cast<char*>(longName)};
    DPID id = 0;
    HRESULT code = g_DirectPlay->CreatePlayer(&id, &name, g_ReceiveEvent, nullptr, 0, 0);
    if (SUCCEEDED(code) && outPlayerId) *outPlayerId = id;
    return code;
}

template <typename T>
int ReadSession(int index, T* out, T SessionEntry::*field) {
    // Shared by the session getters, which differ only in the member they name. With a bad index
    // or a null out it returns 0 and writes nothing.
    if (index < 0 || index >= GetSessionCount() || !out) return 0;
    *out = g_Sessions[static_cast<size_t>(index)].*field;
    return 1;
}

}  // namespace

// The search is asynchronous: a call lists what DirectPlay has found so far, and later calls pick
// up more. Each call rebuilds the list from empty, so earlier indexes and name pointers no longer
// hold.
HRESULT FindSessions(DWORD timeoutMs) {
    FreeSessionList();
    if (!g_DirectPlay) return E_FAIL;
    DPSESSIONDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.guidApplication = kGameApplicationGuid;
    HRESULT code = g_DirectPlay->EnumSessions(
        &desc, timeoutMs, AddSession, nullptr,
        DPENUMSESSIONS_AVAILABLE | DPENUMSESSIONS_ASYNC | DPENUMSESSIONS_RETURNSTATUS);
    // Success codes other than DP_OK are folded into DP_OK.
    return FAILED(code) ? code : DP_OK;
}

// The list is emptied even when there is no DirectPlay object, so names obtained earlier must not
// be used after this call.
HRESULT StopFindSessions() {
    FreeSessionList();
    if (!g_DirectPlay) return E_FAIL;
    DPSESSIONDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.guidApplication = kGameApplicationGuid;
    HRESULT code = g_DirectPlay->EnumSessions(&desc, 0, AddSession, nullptr,
                                              DPENUMSESSIONS_STOPASYNC | DPENUMSESSIONS_RETURNSTATUS);
    return FAILED(code) ? code : DP_OK;
}

int GetSessionCount() {
    return static_cast<int>(g_Sessions.size());
}

int GetSessionGuid(int index, GUID* out) {
    return ReadSession(index, out, &SessionEntry::instance);
}

int GetSessionMaxPlayers(int index, uint32_t* out) {
    return ReadSession(index, out, &SessionEntry::maxPlayers);
}

int GetSessionCurrentPlayers(int index, uint32_t* out) {
    return ReadSession(index, out, &SessionEntry::currentPlayers);
}

// Hands out the list's own pointer, not a copy. It may be null for an unnamed session and is valid
// until the list is next freed.
int GetSessionName(int index, char** out) {
    return ReadSession(index, out, &SessionEntry::name);
}

// Opens the session, reads back its description to learn the instance GUID DirectPlay assigned,
// then creates the local player. A failure at any step closes the session, so the caller never
// keeps one without its player.
HRESULT HostSession(GUID* outInstance, const char* sessionName, const char* password, const char* shortName,
                    const char* longName, DWORD maxPlayers, DPID* outPlayerId, int optimizeLatency,
                    DWORD user1, DWORD user2, DWORD user3, DWORD user4) {
    if (!g_DirectPlay) return E_FAIL;
    DPSESSIONDESC2 desc{};
    desc.dwSize = sizeof desc;
    // Host migration lets another player take over the session when the host leaves.
    desc.dwFlags = DPSESSION_KEEPALIVE | DPSESSION_MIGRATEHOST | DPSESSION_DIRECTPLAYPROTOCOL;
    if (optimizeLatency) desc.dwFlags |= DPSESSION_OPTIMIZELATENCY;
    desc.guidApplication = kGameApplicationGuid;
    desc.dwMaxPlayers = maxPlayers;
    desc.lpszSessionNameA = const_cast<char*>(sessionName);
    desc.lpszPasswordA = const_cast<char*>(password);
    desc.dwUser1 = user1;
    desc.dwUser2 = user2;
    desc.dwUser3 = user3;
    desc.dwUser4 = user4;
    HRESULT code = g_DirectPlay->Open(&desc, DPOPEN_CREATE | DPOPEN_RETURNSTATUS);
    if (FAILED(code)) {
        g_DirectPlay->Close();
        return code;
    }
    std::vector<uint8_t> buffer;
    code = ReadSessionDesc(buffer);
    if (SUCCEEDED(code)) {
        // Written before the player exists, so outInstance may be filled although the function
        // then returns a failure.
        if (outInstance) *outInstance = reinterpret_cast<DPSESSIONDESC2*>(buffer.data())->guidInstance;
        code = CreateLocalPlayer(shortName, longName, outPlayerId);
    }
    if (FAILED(code)) g_DirectPlay->Close();
    return code;
}

// The instance GUID alone picks the session, so no application GUID or name is set. As with
// hosting, a failed player creation closes the session again.
HRESULT JoinSession(GUID* instance, const char* password, const char* shortName, const char* longName,
                    DPID* outPlayerId, int optimizeLatency) {
    if (!g_DirectPlay) return E_FAIL;
    if (!instance) return E_INVALIDARG;
    DPSESSIONDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DPSESSION_DIRECTPLAYPROTOCOL;
    if (optimizeLatency) desc.dwFlags |= DPSESSION_OPTIMIZELATENCY;
    desc.guidInstance = *instance;
    desc.lpszPasswordA = const_cast<char*>(password);
    HRESULT code = g_DirectPlay->Open(&desc, DPOPEN_JOIN | DPOPEN_RETURNSTATUS);
    if (SUCCEEDED(code)) code = CreateLocalPlayer(shortName, longName, outPlayerId);
    if (FAILED(code)) g_DirectPlay->Close();
    return code;
}

HRESULT CloseSession() {
    if (!g_DirectPlay) return E_FAIL;
    return g_DirectPlay->Close();
}

// The count is reset before anything can fail, so GetPlayerCount gives 0 after a call without
// DirectPlay. It is a snapshot: later joins and departures show only after another call.
HRESULT ListPlayers(GUID* instance) {
    g_ListedPlayerCount = 0;
    if (!g_DirectPlay) return E_FAIL;
    return g_DirectPlay->EnumPlayers(instance, CountPlayer, nullptr, 0);
}

// Enumeration callback that stores the first player flagged as server player and stops there; the
// context is the caller's DPID.
static BOOL NoteHostPlayer(DPID player, DWORD, const DPNAME*, DWORD flags, LPVOID context) {
    if (!(flags & DPENUMPLAYERS_SERVERPLAYER)) return TRUE;
    *static_cast<DPID*>(context) = player;
    return FALSE;
}

HRESULT GetHostPlayerId(DPID* out) {
    // Zero marks "not found". An enumeration that succeeds without meeting a flagged player
    // therefore ends in E_FAIL with *out still 0.
    if (!out) return E_INVALIDARG;
    *out = 0;
    if (!g_DirectPlay) return E_FAIL;
    HRESULT code = g_DirectPlay->EnumPlayers(nullptr, NoteHostPlayer, out, 0);
    if (FAILED(code)) return code;
    return *out ? DP_OK : E_FAIL;
}

int GetPlayerCount() {
    return g_ListedPlayerCount;
}

// Reads the whole description, changes one flag and writes it back, so the session's other values
// go back as they were read.
HRESULT SetJoinDisabled(int disable) {
    std::vector<uint8_t> buffer;
    HRESULT code = ReadSessionDesc(buffer);
    if (FAILED(code)) return code;
    auto* desc = reinterpret_cast<DPSESSIONDESC2*>(buffer.data());
    if (disable)
        desc->dwFlags |= DPSESSION_JOINDISABLED;
    else
        desc->dwFlags &= ~DPSESSION_JOINDISABLED;
    return g_DirectPlay->SetSessionDesc(desc, 0);
}

// Returns the four values HostSession stored in the description. Each pointer may be null to skip
// that value, and on failure none is written.
HRESULT GetSessionUserData(DWORD* user1, DWORD* user2, DWORD* user3, DWORD* user4) {
    std::vector<uint8_t> buffer;
    HRESULT code = ReadSessionDesc(buffer);
    if (FAILED(code)) return code;
    const auto* desc = reinterpret_cast<const DPSESSIONDESC2*>(buffer.data());
    if (user1) *user1 = desc->dwUser1;
    if (user2) *user2 = desc->dwUser2;
    if (user3) *user3 = desc->dwUser3;
    if (user4) *user4 = desc->dwUser4;
    return DP_OK;
}
