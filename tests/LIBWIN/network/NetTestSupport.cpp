/*
 * Records what the session layer hands to its two handlers, and runs a second DirectPlay peer
 * against it from the same process. Both handlers append to one shared vector, and DispatchUntil
 * pumps the layer on the calling thread until a condition, usually one on that vector, holds. The
 * raw peer builds its connection in the constructor; after that it must find a session, open it
 * and create a player, in that order, before it can send or receive.
 */
#include "NetTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#include "PeerProcess.h"

std::vector<Delivered> g_Delivered;

int RecordApp(const void* data, DWORD size, DPID from, DPID to) {
    auto* bytes = static_cast<const uint8_t*>(data);
    // The bytes are copied, so an entry does not depend on the caller's buffer after the handler
    // returns.
    g_Delivered.push_back({false, std::vector<uint8_t>(bytes, bytes + size), from, to, "", ""});
    return 1;
}

int RecordSystem(const void* data, DWORD size, DPID from, DPID to) {
    auto* bytes = static_cast<const uint8_t*>(data);
    Delivered d{true, std::vector<uint8_t>(bytes, bytes + size), from, to, "", ""};
    DWORD type;
    std::memcpy(&type, data, 4);
    const DPNAME* name = nullptr;
    // The size is checked before the cast, so dpnName is only reached in a message long enough to
    // hold the whole structure.
    if (type == DPSYS_CREATEPLAYERORGROUP && size >= sizeof(DPMSG_CREATEPLAYERORGROUP))
        name = &static_cast<const DPMSG_CREATEPLAYERORGROUP*>(data)->dpnName;
    if (type == DPSYS_DESTROYPLAYERORGROUP && size >= sizeof(DPMSG_DESTROYPLAYERORGROUP))
        name = &static_cast<const DPMSG_DESTROYPLAYERORGROUP*>(data)->dpnName;
    // DPNAME holds pointers, so the bytes copied into d.data carry only addresses. The text itself
    // has to be copied during this call; a null name leaves the string empty.
    if (name && name->lpszShortNameA) d.shortName = name->lpszShortNameA;
    if (name && name->lpszLongNameA) d.longName = name->lpszLongNameA;
    g_Delivered.push_back(d);
    return 1;
}

void UseLoopbackSettings() {
    // The last argument makes setenv replace a value already present, so a setting changed by one
    // test is put back by the next call.
    for (const auto& [name, value] : LoopbackSettings()) ::setenv(name.c_str(), value.c_str(), 1);
}

bool DispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        DispatchNetMessages();
        // The condition is tested after each dispatch and before the sleep, so a message that has
        // already arrived costs no wait. A condition that stays false pumps for the whole limit,
        // which is how a test shows that nothing more comes.
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

RawPeer::RawPeer(const char* host, uint16_t port) {
    CoCreateInstance(CLSID_DirectPlay, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay4A,
                     reinterpret_cast<LPVOID*>(&play_));
    IDirectPlayLobby3A* lobby = nullptr;
    CoCreateInstance(CLSID_DirectPlayLobby, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlayLobby3A,
                     reinterpret_cast<LPVOID*>(&lobby));
    DPCOMPOUNDADDRESSELEMENT elements[3] = {
        {DPAID_ServiceProvider, sizeof(GUID), const_cast<GUID*>(&DPSPGUID_TCPIP)},
        {DPAID_INet, host ? static_cast<DWORD>(std::strlen(host) + 1) : 0, const_cast<char*>(host)},
        {DPAID_INetPort, sizeof port, &port},
    };
    // The count selects a leading part of the array: no host gives 1 and drops any port, a host
    // with port 0 gives 2, and both give 3. The INet element with its null pointer is therefore
    // never passed on.
    DWORD count = host ? (port ? 3 : 2) : 1;
    DWORD size = 0;
    // With a null buffer this call only reports the size needed; the second call fills the
    // address.
    lobby->CreateCompoundAddress(elements, count, nullptr, &size);
    std::vector<uint8_t> address(size);
    lobby->CreateCompoundAddress(elements, count, address.data(), &size);
    play_->InitializeConnection(address.data(), 0);
    lobby->Release();
    // The event resets itself when a wait ends. CreatePlayer ties it to the player, so it is
    // signalled when a message arrives for ReceiveApp.
    event_ = CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

RawPeer::~RawPeer() {
    play_->Close();
    play_->Release();
    CloseHandle(event_);
}

namespace {

BOOL TakeFirst(const DPSESSIONDESC2* desc, DWORD*, DWORD flags, LPVOID context) {
    // The closing call of an enumeration carries no session, so the flag is tested before desc is
    // read. Returning FALSE ends the enumeration instead of waiting another round.
    if (flags & DPESC_TIMEDOUT) return FALSE;
    auto* found = static_cast<std::vector<GUID>*>(context);
    found->push_back(desc->guidInstance);
    return TRUE;
}

}  // namespace

int RawPeer::CountSessions(std::chrono::milliseconds wait) {
    DPSESSIONDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.guidApplication = kGameApplicationGuid;
    std::vector<GUID> found;
    // An asynchronous search returns at once with what is known so far. This call starts it, the
    // sleep lets replies come in, and the second call lists them; clearing in between keeps a
    // session from counting twice.
    play_->EnumSessions(&desc, 0, TakeFirst, &found, DPENUMSESSIONS_AVAILABLE | DPENUMSESSIONS_ASYNC);
    std::this_thread::sleep_for(wait);
    found.clear();
    play_->EnumSessions(&desc, 0, TakeFirst, &found, DPENUMSESSIONS_AVAILABLE | DPENUMSESSIONS_ASYNC);
    if (!found.empty()) lastFound_ = found[0];
    return static_cast<int>(found.size());
}

// The count is taken once before the deadline is looked at, so even a limit of zero makes one
// search.
int RawPeer::CountSessionsOnceFound(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int count = CountSessions(std::chrono::milliseconds(0));
    while (count == 0 && std::chrono::steady_clock::now() < deadline)
        count = CountSessions(std::chrono::milliseconds(50));
    return count;
}

HRESULT RawPeer::JoinFound(const char* shortName, const char* longName) {
    DPSESSIONDESC2 desc{};
    desc.dwSize = sizeof desc;
    // Only the instance identifies the session here. Open can thus reach a host that a new search
    // would no longer list, and the host's own refusal comes back as the result.
    desc.guidInstance = lastFound_;
    if (HRESULT code = play_->Open(&desc, DPOPEN_JOIN); FAILED(code)) return code;
    DPNAME name{sizeof(DPNAME), 0, const_cast<char*>(shortName), const_cast<char*>(longName)};
    return play_->CreatePlayer(&id, &name, event_, nullptr, 0, 0);
}

HRESULT RawPeer::Join(const char* shortName, const char* longName, const char* password) {
    DPSESSIONDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.guidApplication = kGameApplicationGuid;
    std::vector<GUID> found;
    // The search gets 40 tries with 50 ms between them, so about two seconds pass before
    // DPERR_NOSESSIONS.
    for (int i = 0; i < 40 && found.empty(); ++i) {
        play_->EnumSessions(&desc, 0, TakeFirst, &found, DPENUMSESSIONS_AVAILABLE | DPENUMSESSIONS_ASYNC);
        if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (found.empty()) return DPERR_NOSESSIONS;
    desc.guidInstance = found[0];
    desc.lpszPasswordA = const_cast<char*>(password);
    if (HRESULT code = play_->Open(&desc, DPOPEN_JOIN); FAILED(code)) return code;
    DPNAME name{sizeof(DPNAME), 0, const_cast<char*>(shortName), const_cast<char*>(longName)};
    return play_->CreatePlayer(&id, &name, event_, nullptr, 0, 0);
}

HRESULT RawPeer::Send(DPID to, const void* data, DWORD size, bool guaranteed) {
    // DPSEND_ASYNC queues the message and returns, so DPERR_PENDING is the usual answer here and
    // not a failure.
    return play_->SendEx(id, to, DPSEND_ASYNC | (guaranteed ? DPSEND_GUARANTEED : 0), const_cast<void*>(data),
                         size, 0, 0, nullptr, nullptr);
}

std::vector<uint8_t> RawPeer::ReceiveApp(std::chrono::milliseconds limit, DPID* from) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<uint8_t> buffer(8192);
    while (std::chrono::steady_clock::now() < deadline) {
        DPID sender = 0, to = 0;
        // Receive overwrites size with the message's length, so it is set back to the full buffer
        // on every round.
        DWORD size = static_cast<DWORD>(buffer.size());
        if (SUCCEEDED(play_->Receive(&sender, &to, DPRECEIVE_ALL, buffer.data(), &size))) {
            // System messages are dropped without waiting, so an application message queued behind
            // one is read at once.
            if (sender == DPID_SYSMSG) continue;
            if (from) *from = sender;
            return std::vector<uint8_t>(buffer.begin(), buffer.begin() + size);
        }
        WaitForSingleObject(event_, 20);
    }
    return {};
}

void RawPeer::Close() {
    play_->Close();
}
