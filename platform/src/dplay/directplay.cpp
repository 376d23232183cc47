// The DirectPlay 4 object: a service provider chosen by compound address,
// and the calls the session layer makes on it, passed to the session engine.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "address.h"
#include "dplay_internal.h"
#include "platform/testing.h"
#include "platform/testing_dplay.h"

namespace {

// Implements the public DirectPlay and lobby calls as a thin layer over the session engine. An
// object is created with or without a provider, InitializeConnection stores the provider and its
// target from a compound address, and the first EnumSessions or Open builds the engine through
// EnsureEngine. Later calls check for an engine and pass their arguments on, turning the engine's
// records into DirectPlay structures for the caller. Close takes the engine away, and the stored
// address lets a later call build a new one.
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);

// Guards g_lastAddress, which InitializeConnection writes and tests take.
std::mutex g_recordLock;
std::vector<platform::testing::RecordedAddressElement> g_lastAddress;

// A request this stand-in accepts but does not act on is noted once.
void NoteIgnored(const char* what) {
    // Static, so each text is printed once per process and not once per object.
    static std::mutex lock;
    static std::vector<std::string> noted;
    std::lock_guard guard(lock);
    if (std::find(noted.begin(), noted.end(), what) != noted.end()) return;
    noted.push_back(what);
    std::fprintf(stderr, "dplay: %s is accepted and ignored\n", what);
}

void RecordAddress(const std::vector<dplay::AddressElement>& elements) {
    std::lock_guard guard(g_recordLock);
    g_lastAddress.clear();
    for (const auto& e : elements) g_lastAddress.push_back({e.type, e.data});
}

// The known providers, not the usable ones: IPX and modem objects can be created, but
// InitializeConnection turns them down.
bool IsProvider(const GUID& provider) {
    return provider == DPSPGUID_TCPIP || provider == DPSPGUID_SERIAL || provider == DPSPGUID_IPX ||
           provider == DPSPGUID_MODEM;
}

// The text of an address element: up to its NUL, which must be there.
bool ElementText(const dplay::AddressElement& e, std::string& out) {
    // The last byte must be NUL, which stops the assign below from running past the data. The
    // limit of 256 counts it, leaving 255 characters. Text with an earlier NUL is cut there.
    if (e.data.empty() || e.data.size() > 256 || e.data.back() != 0) return false;
    out.assign(reinterpret_cast<const char*>(e.data.data()));
    return true;
}

}  // namespace

namespace platform::testing {

std::vector<RecordedAddressElement> TakeLastConnectionAddress() {
    std::lock_guard guard(g_recordLock);
    std::vector<RecordedAddressElement> taken;
    // The swap hands the record over and leaves it empty, so a second call returns nothing until
    // another address is recorded.
    taken.swap(g_lastAddress);
    return taken;
}

}  // namespace platform::testing

// Builds the engine on first use, with the transport that fits the provider. It does nothing when
// an engine exists, so callers may run it each time. On failure no engine is stored and the next
// call tries again.
HRESULT DirectPlayState::EnsureEngine() {
    if (!initialized) return DPERR_UNINITIALIZED;
    if (engine) return DP_OK;
    dplay::NetSettings settings = dplay::ReadNetSettings();
    HRESULT code = DP_OK;
    std::unique_ptr<dplay::Transport> transport;
    if (provider == DPSPGUID_TCPIP)
        transport = dplay::MakeEnetTransport(tcp, settings, code);
    else if (provider == DPSPGUID_SERIAL)
        transport = dplay::MakeSerialTransport(comPort, settings, code);
    else
        code = DPERR_UNAVAILABLE;
    // A factory may return nothing without setting an error; the caller must still get a failure,
    // as it goes on to use the engine.
    if (!transport) return FAILED(code) ? code : DPERR_UNAVAILABLE;
    auto made = std::make_unique<dplay::Engine>(std::move(transport), settings);
    // Transport and engine are built before the lock is taken, so a Receive on another thread
    // waits only for the pointer to be stored.
    std::lock_guard guard(engineLock);
    engine = std::move(made);
    return DP_OK;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, LPVOID* object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (outer) return E_INVALIDARG;
    if (clsid == CLSID_DirectPlay) {
        if (!(iid == IID_IDirectPlay4A)) return E_NOINTERFACE;
        if (platform::testing::Armed(platform::testing::kDplayCreate)) return E_OUTOFMEMORY;
        *object = &(new DirectPlayState)->iface;
        return S_OK;
    }
    if (clsid == CLSID_DirectPlayLobby) {
        if (!(iid == IID_IDirectPlayLobby3A)) return E_NOINTERFACE;
        if (platform::testing::Armed(platform::testing::kDplayLobby)) return E_OUTOFMEMORY;
        *object = DirectPlayLobbyState::Make();
        return S_OK;
    }
    return REGDB_E_CLASSNOTREG;
}

HRESULT DirectPlayCreate(const GUID* serviceProvider, LPDIRECTPLAY* object, IUnknown* outer) {
    if (!object || !serviceProvider || outer) return DPERR_INVALIDPARAMS;
    *object = nullptr;
    if (!IsProvider(*serviceProvider)) return DPERR_UNAVAILABLE;
    if (platform::testing::Armed(platform::testing::kDplayCreate)) return DPERR_OUTOFMEMORY;
    auto* state = new DirectPlayState;
    // Records the provider only. The connection is still uninitialized, and InitializeConnection
    // must later name the same provider.
    state->provider = *serviceProvider;
    *object = &state->iface;
    return DP_OK;
}

HRESULT IDirectPlay4A::QueryInterface(REFIID iid, LPVOID* object) {
    if (!object) return E_INVALIDARG;
    if (!(iid == IID_IDirectPlay4A)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *object = this;
    return S_OK;
}

ULONG IDirectPlay4A::AddRef() {
    return ++state_->refs;
}

ULONG IDirectPlay4A::Release() {
    // The count lives in the state object, so it is copied before the delete, which also destroys
    // this interface.
    ULONG left = --state_->refs;
    if (left == 0) delete state_;
    return left;
}

// Reads the compound address into locals and stores them only after every element has passed, so a
// refused address leaves the object as it was and the call can be repeated. After a success it is
// refused, even once Close has run.
HRESULT IDirectPlay4A::InitializeConnection(LPVOID address, DWORD) {
    if (state_->initialized) return DPERR_ALREADYINITIALIZED;
    std::vector<dplay::AddressElement> elements;
    // The size comes from the address itself, so the caller must pass a block whose first four
    // bytes are true. A null address gives size 0 and fails to parse.
    bool parsed = dplay::ParseAddress(address, dplay::AddressSize(address), elements);
    // Recorded before the checks, so tests also see refused addresses, with the elements read up
    // to the point of failure.
    RecordAddress(elements);
    if (!parsed || elements.empty()) return DPERR_INVALIDPARAMS;
    if (!(elements[0].type == DPAID_ServiceProvider) || elements[0].data.size() != sizeof(GUID))
        return DPERR_INVALIDPARAMS;
    GUID provider;
    std::memcpy(&provider, elements[0].data.data(), sizeof(GUID));
    if (!IsProvider(provider) || provider == DPSPGUID_IPX || provider == DPSPGUID_MODEM)
        return DPERR_UNAVAILABLE;
    dplay::TcpTarget tcp;
    DPCOMPORTADDRESS com{};
    bool haveCom = false;
    // Each further element must belong to the chosen provider and have the right size. Anything
    // else, such as a COM port on a TCP/IP address, refuses the whole address. A repeated element
    // overrides the earlier one.
    for (size_t i = 1; i < elements.size(); ++i) {
        const dplay::AddressElement& e = elements[i];
        if (e.type == DPAID_INet && provider == DPSPGUID_TCPIP) {
            if (!ElementText(e, tcp.host)) return DPERR_INVALIDPARAMS;
        } else if (e.type == DPAID_INetPort && provider == DPSPGUID_TCPIP && e.data.size() == 2) {
            // The port is stored low byte first: 0x39 and 0x30 give 0x3039, which is 12345.
            tcp.port = static_cast<uint16_t>(e.data[0] | e.data[1] << 8);
        } else if (e.type == DPAID_ComPort && provider == DPSPGUID_SERIAL && e.data.size() == sizeof com) {
            std::memcpy(&com, e.data.data(), sizeof com);
            haveCom = true;
        } else {
            return DPERR_INVALIDPARAMS;
        }
    }
    // A serial link cannot do without its port settings, while a TCP/IP address may leave out both
    // host and port.
    if (provider == DPSPGUID_SERIAL && !haveCom) return DPERR_INVALIDPARAMS;
    // An empty GUID means that the object was created without a provider and may take any usable
    // one.
    if (state_->provider != GUID{} && !(state_->provider == provider)) return DPERR_INVALIDPARAMS;
    state_->provider = provider;
    state_->tcp = tcp;
    state_->comPort = com;
    state_->initialized = true;
    return DP_OK;
}

HRESULT IDirectPlay4A::GetPlayerAddress(DPID player, LPVOID address, DWORD* size) {
    if (!size) return DPERR_INVALIDPARAMS;
    // Only player 0 is answered, which here stands for the local provider and not for a player in
    // the session.
    if (player != 0 || state_->provider == GUID{}) return DPERR_INVALIDPLAYER;
    // The provider and, for the modem, its list of installed modems: none here.
    static const char kNoModems[1] = {0};
    DPCOMPOUNDADDRESSELEMENT elements[2] = {
        {DPAID_ServiceProvider, sizeof(GUID), &state_->provider},
        {DPAID_Modem, sizeof kNoModems, const_cast<char*>(kNoModems)},
    };
    // The count selects how much of the array is used, so the modem element goes out only for the
    // modem provider.
    std::vector<uint8_t> built = dplay::BuildAddress(elements, state_->provider == DPSPGUID_MODEM ? 2 : 1);
    // The usual two calls: the first, with a null address or a small buffer, learns the size, and
    // the second gets the data.
    if (!address || *size < built.size()) {
        *size = static_cast<DWORD>(built.size());
        return DPERR_BUFFERTOOSMALL;
    }
    std::memcpy(address, built.data(), built.size());
    *size = static_cast<DWORD>(built.size());
    return DP_OK;
}

// Starts a search, waits for answers unless the call is asynchronous, and reports each session
// found through the callback. An asynchronous caller polls: each call reports what has arrived so
// far and leaves the search running until one with DPENUMSESSIONS_STOPASYNC.
HRESULT IDirectPlay4A::EnumSessions(DPSESSIONDESC2* desc, DWORD timeout, LPDPENUMSESSIONSCALLBACK2 callback,
                                    LPVOID context, DWORD flags) {
    if (flags & DPENUMSESSIONS_STOPASYNC) {
        // Stopping without an engine is no error, as nothing can be searching.
        if (state_->engine) state_->engine->StopSearch();
        return DP_OK;
    }
    if (!desc || !callback) return DPERR_INVALIDPARAMS;
    if (HRESULT code = state_->EnsureEngine(); FAILED(code)) return code;
    dplay::Engine& engine = *state_->engine;
    engine.Search(desc->guidApplication, timeout);
    // A time-out of 0 asks for the default, taken as 1000 here for the wait; Search still receives
    // the 0.
    if (!(flags & DPENUMSESSIONS_ASYNC)) engine.WaitForAnswers(timeout ? timeout : 1000);
    // The argument is true when DPENUMSESSIONS_ALL is absent, so the engine is asked to narrow the
    // list unless the caller wants it all.
    for (const dplay::FoundSession& found : engine.Found((flags & DPENUMSESSIONS_ALL) == 0)) {
        DPSESSIONDESC2 session{};
        session.dwSize = sizeof session;
        session.dwFlags = found.info.flags;
        session.guidInstance = found.info.instance;
        session.guidApplication = found.info.application;
        session.dwMaxPlayers = found.info.maxPlayers;
        session.dwCurrentPlayers = found.info.currentPlayers;
        // The name points into the found record, so the callback must copy what it wants to keep.
        session.lpszSessionNameA = const_cast<char*>(found.info.name.c_str());
        session.dwUser1 = found.info.user[0];
        session.dwUser2 = found.info.user[1];
        session.dwUser3 = found.info.user[2];
        session.dwUser4 = found.info.user[3];
        DWORD wait = timeout;
        // A callback that returns false ends the call at once, without the closing time-out call
        // below.
        if (!callback(&session, &wait, 0, context)) return DP_OK;
    }
    DWORD wait = timeout;
    // The closing call has a null session and DPESC_TIMEDOUT; it comes even when no session was
    // found.
    callback(nullptr, &wait, DPESC_TIMEDOUT, context);
    if (!(flags & DPENUMSESSIONS_ASYNC)) engine.StopSearch();
    return DP_OK;
}

HRESULT IDirectPlay4A::Open(DPSESSIONDESC2* desc, DWORD flags) {
    if (!desc) return DPERR_INVALIDPARAMS;
    if (HRESULT code = state_->EnsureEngine(); FAILED(code)) return code;
    if (desc->dwFlags & DPSESSION_OPTIMIZELATENCY) NoteIgnored("DPSESSION_OPTIMIZELATENCY");
    // Create is tested first and wins if both flags are set.
    if (flags & DPOPEN_CREATE) return state_->engine->Host(*desc);
    if (flags & DPOPEN_JOIN) return state_->engine->Join(desc->guidInstance, desc->lpszPasswordA);
    return DPERR_INVALIDFLAGS;
}

HRESULT IDirectPlay4A::Close() {
    std::unique_ptr<dplay::Engine> engine;
    {
        // The engine is moved out under the lock and destroyed when the function returns, after
        // the lock is released. Receive holds the same lock while it uses the engine, so it either
        // finishes first or finds none.
        std::lock_guard guard(state_->engineLock);
        engine = std::move(state_->engine);
    }
    if (!engine) return DPERR_NOCONNECTION;
    // An engine that only searched is discarded as well, but the result then says that there was
    // no connection.
    return engine->InSession() ? DP_OK : DPERR_NOCONNECTION;
}

HRESULT IDirectPlay4A::CreatePlayer(DPID* player, DPNAME* name, HANDLE event, LPVOID, DWORD, DWORD) {
    if (!player) return DPERR_INVALIDPARAMS;
    if (!state_->engine) return DPERR_NOCONNECTION;
    return state_->engine->CreatePlayer(player, name, event);
}

HRESULT IDirectPlay4A::EnumPlayers(GUID* instance, LPDPENUMPLAYERSCALLBACK2 callback, LPVOID context, DWORD) {
    if (!callback) return DPERR_INVALIDPARAMS;
    if (!state_->engine || !state_->engine->InSession()) return DPERR_NOCONNECTION;
    if (instance && !(*instance == state_->engine->Session().instance)) return DPERR_INVALIDPARAMS;
    for (const dplay::PlayerView& p : state_->engine->Players()) {
        // The names point into the player record of this loop and are valid only during the
        // callback.
        DPNAME name{sizeof(DPNAME), 0, const_cast<char*>(p.shortName.c_str()),
                    const_cast<char*>(p.longName.c_str())};
        if (!callback(p.id, DPPLAYERTYPE_PLAYER, &name, p.host ? DPENUMPLAYERS_SERVERPLAYER : 0, context))
            break;
    }
    return DP_OK;
}

HRESULT IDirectPlay4A::GetSessionDesc(LPVOID data, DWORD* size) {
    if (!size) return DPERR_INVALIDPARAMS;
    if (!state_->engine || !state_->engine->InSession()) return DPERR_NOCONNECTION;
    dplay::SessionInfo info = state_->engine->Session();
    std::string password = state_->engine->Password();
    // The strings follow the structure in the same buffer. A name of 4 characters and a password
    // of 3 need sizeof(DPSESSIONDESC2) + 5 + 4 bytes; an empty password takes none.
    DWORD needed = static_cast<DWORD>(sizeof(DPSESSIONDESC2) + info.name.size() + 1 +
                                      (password.empty() ? 0 : password.size() + 1));
    if (!data || *size < needed) {
        *size = needed;
        return DPERR_BUFFERTOOSMALL;
    }
    auto* desc = static_cast<DPSESSIONDESC2*>(data);
    std::memset(desc, 0, needed);
    desc->dwSize = sizeof(DPSESSIONDESC2);
    desc->dwFlags = info.flags;
    desc->guidInstance = info.instance;
    desc->guidApplication = info.application;
    desc->dwMaxPlayers = info.maxPlayers;
    desc->dwCurrentPlayers = info.currentPlayers;
    // The text starts right behind the structure. The pointers stored in it lead into the caller's
    // buffer, so a byte copy of that buffer still points at the first one.
    char* text = reinterpret_cast<char*>(desc + 1);
    std::memcpy(text, info.name.c_str(), info.name.size() + 1);
    desc->lpszSessionNameA = text;
    // Without a password the pointer stays null from the memset.
    if (!password.empty()) {
        text += info.name.size() + 1;
        std::memcpy(text, password.c_str(), password.size() + 1);
        desc->lpszPasswordA = text;
    }
    desc->dwUser1 = info.user[0];
    desc->dwUser2 = info.user[1];
    desc->dwUser3 = info.user[2];
    desc->dwUser4 = info.user[3];
    *size = needed;
    return DP_OK;
}

HRESULT IDirectPlay4A::SetSessionDesc(DPSESSIONDESC2* desc, DWORD) {
    if (!desc) return DPERR_INVALIDPARAMS;
    if (!state_->engine) return DPERR_NOCONNECTION;
    return state_->engine->SetSession(*desc);
}

HRESULT IDirectPlay4A::SendEx(DPID from, DPID to, DWORD flags, LPVOID data, DWORD size, DWORD priority,
                              DWORD timeout, LPVOID, DWORD_PTR* messageId) {
    if (priority || timeout) NoteIgnored("a send priority or time-out");
    if (!state_->engine) return DPERR_NOCONNECTION;
    HRESULT code = state_->engine->Send(from, to, data, size, (flags & DPSEND_GUARANTEED) != 0);
    // No message numbers are kept, so the caller gets 0 even when the send fails.
    if (messageId) *messageId = 0;
    if (FAILED(code)) return code;
    // The engine has already taken the message; DPERR_PENDING is how DirectPlay reports an
    // accepted asynchronous send, so callers must not treat it as a failure.
    return (flags & DPSEND_ASYNC) ? DPERR_PENDING : DP_OK;
}

HRESULT IDirectPlay4A::Receive(DPID* from, DPID* to, DWORD, LPVOID data, DWORD* size) {
    // Held for the whole call, which keeps Close from taking the engine away in the middle of it.
    std::lock_guard guard(state_->engineLock);
    // No engine counts as an empty queue, so a polling loop can run before Open and after Close.
    if (!state_->engine) return DPERR_NOMESSAGES;
    return state_->engine->Receive(from, to, data, size);
}

// ---- Lobby -------------------------------------------------------------------

ULONG IDirectPlayLobby3A::AddRef() {
    return ++refs_;
}

ULONG IDirectPlayLobby3A::Release() {
    ULONG left = --refs_;
    // The lobby interface is destroyed through its state type, the counterpart of Make; left is a
    // local and survives it.
    if (left == 0) DirectPlayLobbyState::Destroy(this);
    return left;
}

HRESULT IDirectPlayLobby3A::CreateCompoundAddress(const DPCOMPOUNDADDRESSELEMENT* elements, DWORD count,
                                                  LPVOID address, DWORD* size) {
    if (!size || !elements || count == 0) return DPERR_INVALIDPARAMS;
    // BuildAddress copies from lpData unchecked, so a stated size without data must be caught
    // here.
    for (DWORD i = 0; i < count; ++i) {
        if (elements[i].dwDataSize && !elements[i].lpData) return DPERR_INVALIDPARAMS;
    }
    // The provider has to come first, as InitializeConnection looks for it there.
    if (!(elements[0].guidDataType == DPAID_ServiceProvider) || elements[0].dwDataSize != sizeof(GUID))
        return DPERR_INVALIDPARAMS;
    std::vector<uint8_t> built = dplay::BuildAddress(elements, count);
    if (!address || *size < built.size()) {
        *size = static_cast<DWORD>(built.size());
        return DPERR_BUFFERTOOSMALL;
    }
    std::memcpy(address, built.data(), built.size());
    *size = static_cast<DWORD>(built.size());
    return DP_OK;
}

// The data pointer given to the callback belongs to a parsed copy and dies with this call. The
// whole address is parsed first, so a malformed one produces no callbacks at all.
HRESULT IDirectPlayLobby3A::EnumAddress(LPDPENUMADDRESSCALLBACK callback, const void* address, DWORD size,
                                        LPVOID context) {
    if (!callback) return DPERR_INVALIDPARAMS;
    std::vector<dplay::AddressElement> elements;
    if (!dplay::ParseAddress(address, size, elements)) return DPERR_INVALIDPARAMS;
    for (const auto& e : elements) {
        if (!callback(e.type, static_cast<DWORD>(e.data.size()), e.data.data(), context)) break;
    }
    return DP_OK;
}
