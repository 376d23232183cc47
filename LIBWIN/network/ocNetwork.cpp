// Set-up, shut-down and the choice of connection.
#include "LIBWIN/network/ocNetwork.h"

#include <cstring>
#include <string>

#include "LIBWIN/network/NetState.h"

// Null until a connection has been selected. It is replaced and cleared under g_DirectPlayLock,
// because the receive thread reads it too.
IDirectPlay4A* g_DirectPlay = nullptr;
IDirectPlayLobby3A* g_Lobby = nullptr;
NetMessageHandler g_AppMessageHandler = nullptr;
NetMessageHandler g_SystemMessageHandler = nullptr;
HANDLE g_ReceiveEvent = nullptr;
HANDLE g_StopEvent = nullptr;
HANDLE g_ReceiveThread = nullptr;

// Owns its strings, which CopyText allocates and FreeModemList deletes.
std::vector<char*> g_ModemNames;
std::mutex g_DirectPlayLock;

void FreeModemList() {
    for (char* name : g_ModemNames) delete[] name;
    g_ModemNames.clear();
}

namespace {

// Takes an explicit length because the source need not be terminated within it; the copy always
// is. Returns null when memory runs out.
char* CopyText(const char* text, size_t length) {
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

void ReleaseDirectPlay() {
    // Waits until the receive thread has finished draining. Once the pointer is null, that thread
    // skips its work on later wake-ups.
    std::lock_guard guard(g_DirectPlayLock);
    if (!g_DirectPlay) return;
    g_DirectPlay->Close();
    g_DirectPlay->Release();
    g_DirectPlay = nullptr;
}

// The DPAID_Modem element: NUL-terminated names ended by an empty one.
BOOL AddModems(REFGUID type, DWORD size, const void* data, LPVOID) {
    // Other element types are passed over; TRUE moves the enumeration on to the next one.
    if (!(type == DPAID_Modem)) return TRUE;
    const char* at = static_cast<const char*>(data);
    const char* end = at + size;
    while (at < end && *at && static_cast<int>(g_ModemNames.size()) < kMaxListedModems) {
        // The search for the NUL stops at the end of the data. For "ABC", NUL, "DE", NUL, NUL the
        // lengths are 3 and 2, at advances by 4 and then 3, and the empty name there ends the
        // loop.
        size_t length = strnlen(at, static_cast<size_t>(end - at));
        char* copy = CopyText(at, length);
        if (!copy) return FALSE;
        g_ModemNames.push_back(copy);
        at += length + 1;
    }
    return TRUE;
}

}  // namespace

// The handlers are replaced on every call, even when the thread is already running, so a repeated
// call is a way to change them.
HRESULT SetupConnection(NetMessageHandler appHandler, NetMessageHandler systemHandler) {
    g_AppMessageHandler = appHandler;
    g_SystemMessageHandler = systemHandler;
    if (g_ReceiveThread) return DP_OK;  // already set up
    // Both events are auto-reset: each signal releases one wait and then clears itself.
    g_ReceiveEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    g_StopEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (g_ReceiveEvent && g_StopEvent) {
        DWORD id = 0;
        g_ReceiveThread = CreateThread(nullptr, 0, ReceiveThread, nullptr, 0, &id);
    }
    if (!g_ReceiveEvent || !g_StopEvent || !g_ReceiveThread) {
        // Shutdown tests each handle, so it also cleans up a set-up that got only part of the way.
        ShutdownConnection();
        return E_OUTOFMEMORY;
    }
    return DP_OK;
}

// The order matters. The thread is stopped first, since it waits on both events and uses
// DirectPlay; the receive event is closed after DirectPlay, whose players were created with it;
// the queue is emptied last, when nothing can add to it. Every step tests for null, so a second
// call is harmless.
HRESULT ShutdownConnection() {
    FreeModemList();
    FreeSessionList();
    g_ListedPlayerCount = 0;
    if (g_ReceiveThread) {
        SetEvent(g_StopEvent);
        // Waits without limit, so the caller must not hold g_DirectPlayLock: the thread may need
        // it to finish its current round.
        WaitForSingleObject(g_ReceiveThread, INFINITE);
        CloseHandle(g_ReceiveThread);
        g_ReceiveThread = nullptr;
    }
    if (g_StopEvent) {
        CloseHandle(g_StopEvent);
        g_StopEvent = nullptr;
    }
    ReleaseDirectPlay();
    if (g_Lobby) {
        g_Lobby->Release();
        g_Lobby = nullptr;
    }
    if (g_ReceiveEvent) {
        CloseHandle(g_ReceiveEvent);
        g_ReceiveEvent = nullptr;
    }
    EmptyMessageQueue();
    return DP_OK;
}

// Makes the lobby object that the Select functions depend on, so it has to succeed before any of
// them. The DirectPlay object is created only to prove that it can be, and is released before
// returning.
HRESULT EnumConnections() {
    IDirectPlay4A* directPlay = nullptr;
    HRESULT code = CoCreateInstance(CLSID_DirectPlay, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay4A,
                                    reinterpret_cast<LPVOID*>(&directPlay));
    if (FAILED(code)) return code;
    if (g_Lobby) {
        g_Lobby->Release();
        g_Lobby = nullptr;
    }
    IDirectPlayLobby3A* lobby = nullptr;
    code = CoCreateInstance(CLSID_DirectPlayLobby, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlayLobby3A,
                            reinterpret_cast<LPVOID*>(&lobby));
    if (FAILED(code)) {
        directPlay->Release();
        return code;
    }
    // The result is ignored: a machine without a modem just gets an empty list.
    EnumModems(lobby);
    g_Lobby = lobby;
    directPlay->Release();
    return DP_OK;
}

// Creates a temporary DirectPlay object on the modem provider, asks for its player address and
// lets the lobby walk that address, with AddModems collecting the names. The old list is dropped
// first, even if a later step fails.
HRESULT EnumModems(IDirectPlayLobby3A* lobby) {
    FreeModemList();
    if (!lobby) return E_INVALIDARG;
    LPDIRECTPLAY modemPlay = nullptr;
    HRESULT code = DirectPlayCreate(&DPSPGUID_MODEM, &modemPlay, nullptr);
    if (FAILED(code)) return code;
    IDirectPlay4A* directPlay = nullptr;
    code = modemPlay->QueryInterface(IID_IDirectPlay4A, reinterpret_cast<LPVOID*>(&directPlay));
    // The query gave directPlay its own reference, so this one is released whether the query
    // succeeded or not.
    modemPlay->Release();
    if (FAILED(code)) return code;
    DWORD size = 0;
    code = directPlay->GetPlayerAddress(0, nullptr, &size);
    if (code == DPERR_BUFFERTOOSMALL) {
        std::vector<uint8_t> address(size);
        code = directPlay->GetPlayerAddress(0, address.data(), &size);
        if (SUCCEEDED(code)) code = lobby->EnumAddress(AddModems, address.data(), size, nullptr);
    }
    directPlay->Release();
    return code;
}

// All Select functions end here. The address is built completely before the old object is
// released, so a bad element or lack of memory leaves the present connection in place; after that
// point any open session is closed.
HRESULT InitializeConnectionFromAddress(const DPCOMPOUNDADDRESSELEMENT* elements, DWORD count) {
    if (!g_Lobby) return DPERR_UNINITIALIZED;
    DWORD size = 0;
    HRESULT code = g_Lobby->CreateCompoundAddress(elements, count, nullptr, &size);
    // The call without a buffer only asks for the size, so "too small" is the one answer that lets
    // the work go on.
    if (code != DPERR_BUFFERTOOSMALL) return FAILED(code) ? code : E_FAIL;
    std::vector<uint8_t> address;
    try {
        address.resize(size);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    code = g_Lobby->CreateCompoundAddress(elements, count, address.data(), &size);
    if (FAILED(code)) return code;
    ReleaseDirectPlay();
    IDirectPlay4A* fresh = nullptr;
    code = CoCreateInstance(CLSID_DirectPlay, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay4A,
                            reinterpret_cast<LPVOID*>(&fresh));
    if (FAILED(code)) return code;
    {
        // Held only for the assignment, so the receive thread sees either null or the finished
        // object.
        std::lock_guard guard(g_DirectPlayLock);
        g_DirectPlay = fresh;
    }
    return g_DirectPlay->InitializeConnection(address.data(), 0);
}

// Builds two elements, or three with a phone number. The string sizes count the NUL, so a
// five-character name is passed as 6 bytes.
HRESULT SelectModem(const char* modemName, const char* phoneNumber) {
    if (!modemName) return E_INVALIDARG;
    DPCOMPOUNDADDRESSELEMENT elements[3];
    DWORD count = 0;
    elements[count++] = {DPAID_ServiceProvider, sizeof(GUID), const_cast<GUID*>(&DPSPGUID_MODEM)};
    elements[count++] = {DPAID_Modem, static_cast<DWORD>(std::strlen(modemName) + 1),
                         const_cast<char*>(modemName)};
    if (phoneNumber)
        elements[count++] = {DPAID_Phone, static_cast<DWORD>(std::strlen(phoneNumber) + 1),
                             const_cast<char*>(phoneNumber)};
    return InitializeConnectionFromAddress(elements, count);
}

HRESULT SelectIPX() {
    DPCOMPOUNDADDRESSELEMENT element{DPAID_ServiceProvider, sizeof(GUID), const_cast<GUID*>(&DPSPGUID_IPX)};
    return InitializeConnectionFromAddress(&element, 1);
}

// Without a host only the provider element is sent and the port is ignored. A host with port 0
// gives two elements, and a host with port 2300 gives three.
HRESULT SelectTCPIP(const char* hostAddress, uint16_t port) {
    DPCOMPOUNDADDRESSELEMENT elements[3];
    DWORD count = 0;
    elements[count++] = {DPAID_ServiceProvider, sizeof(GUID), const_cast<GUID*>(&DPSPGUID_TCPIP)};
    if (hostAddress) {
        elements[count++] = {DPAID_INet, static_cast<DWORD>(std::strlen(hostAddress) + 1),
                             const_cast<char*>(hostAddress)};
        // A port is only meaningful at a named host.
        if (port != 0) elements[count++] = {DPAID_INetPort, sizeof port, &port};
    }
    return InitializeConnectionFromAddress(elements, count);
}

// The settings are passed by address and read while the compound address is built, so the caller
// need not keep them afterwards.
HRESULT SelectSerial(const DPCOMPORTADDRESS* comPortSettings) {
    if (!comPortSettings) return E_INVALIDARG;
    DPCOMPOUNDADDRESSELEMENT elements[2] = {
        {DPAID_ServiceProvider, sizeof(GUID), const_cast<GUID*>(&DPSPGUID_SERIAL)},
        {DPAID_ComPort, sizeof(DPCOMPORTADDRESS), const_cast<DPCOMPORTADDRESS*>(comPortSettings)},
    };
    return InitializeConnectionFromAddress(elements, 2);
}

int GetModemCount() {
    return static_cast<int>(g_ModemNames.size());
}

// Hands out the list's own string, valid until the next EnumModems or ShutdownConnection. A bad
// index or a null out gives 0 and writes nothing.
int GetModemName(int index, char** out) {
    if (index < 0 || index >= GetModemCount() || !out) return 0;
    *out = g_ModemNames[static_cast<size_t>(index)];
    return 1;
}
