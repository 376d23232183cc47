// State behind the DirectPlay 4 and lobby interfaces.
#pragma once

#include <memory>
#include <mutex>

#include "engine.h"

struct DirectPlayState {
    DirectPlayState() : iface(this) {}
    ULONG refs = 1;
    IDirectPlay4A iface;
    GUID provider{};
    bool initialized = false;
    dplay::TcpTarget tcp;
    DPCOMPORTADDRESS comPort{};
    std::unique_ptr<dplay::Engine> engine;
    // Guards replacing the engine against a receive on another thread.
    std::mutex engineLock;
    // Makes the engine on the chosen link when there is none.
    HRESULT EnsureEngine();
};

struct DirectPlayLobbyState {
    static IDirectPlayLobby3A* Make() { return new IDirectPlayLobby3A; }
    static void Destroy(IDirectPlayLobby3A* lobby) { delete lobby; }
};
