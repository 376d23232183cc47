// Round trip and message rate between two peers on loopback: through the
// session layer (its host on the benchmark's thread, the echoing peer on a
// DirectPlay object of its own on another thread), and through plain ENet
// with the same packet sizes and the same threads, as the reference.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "LIBWIN/network/ocNetwork.h"

namespace {

// Both transports carry payloads of this size, with 1 in the first byte and zeros after it.
constexpr DWORD kMessageSize = 32;
constexpr int kBatch = 100;

// ---- Plain ENet ---------------------------------------------------------------

class EnetPair {
  public:
    // Builds a connected pair in one process. Port 0 lets the system choose a free port, which
    // ENet stores in server_->address and the client then dials. The handshake needs both hosts
    // serviced, so the echo thread has to run before the wait for the connect event.
    EnetPair() {
        enet_initialize();
        ENetAddress any{ENET_HOST_ANY, 0};
        server_ = enet_host_create(&any, 1, 2, 0, 0);
        client_ = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress to{};
        enet_address_set_host(&to, "127.0.0.1");
        to.port = server_->address.port;
        peer_ = enet_host_connect(client_, &to, 2, 0);
        echo_ = std::thread([this] { Echo(); });
        ENetEvent event;
        while (enet_host_service(client_, &event, 10) >= 0 && event.type != ENET_EVENT_TYPE_CONNECT) {
        }
    }
    // The thread must be joined before the hosts go, since Echo uses server_ until it sees stop_.
    // Its service call waits at most 1 ms, so the join is short.
    ~EnetPair() {
        stop_ = true;
        echo_.join();
        enet_peer_disconnect_now(peer_, 0);
        enet_host_destroy(client_);
        enet_host_destroy(server_);
    }
    void Send(bool reliable) {
        uint8_t data[kMessageSize] = {1};
        ENetPacket* p = enet_packet_create(data, sizeof data, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // Channel 0 carries reliable packets and channel 1 the others, which is how Echo knows the
        // kind to answer with.
        enet_peer_send(peer_, reliable ? 0 : 1, p);
        // enet_peer_send only queues the packet; without the flush it would wait for the next
        // service call and the delay would be measured too.
        enet_host_flush(client_);
    }
    // Waits for n echoes (bounded: gives up after two seconds).
    void Collect(int n) {
        ENetEvent event;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (n > 0 && std::chrono::steady_clock::now() < deadline) {
            if (enet_host_service(client_, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
                // A received packet belongs to the receiver, so each one is freed here. Other
                // events and 1 ms timeouts leave n as it is.
                enet_packet_destroy(event.packet);
                --n;
            }
        }
    }

  private:
    // Runs on its own thread and is the only user of server_ while that thread lives; the
    // benchmark's thread keeps to client_. ENet hosts have no locking of their own, so this split
    // must hold.
    void Echo() {
        ENetEvent event;
        while (!stop_) {
            if (enet_host_service(server_, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
                bool reliable = event.channelID == 0;
                // The answer is a fresh packet with copied data, because ENet takes over a packet
                // that is sent while the received one still has to be destroyed here.
                ENetPacket* p = enet_packet_create(event.packet->data, event.packet->dataLength,
                                                   reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
                enet_peer_send(event.peer, event.channelID, p);
                enet_host_flush(server_);
                enet_packet_destroy(event.packet);
            }
        }
    }
    ENetHost* server_ = nullptr;
    ENetHost* client_ = nullptr;
    ENetPeer* peer_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread echo_;
};

// ---- The session layer ----------------------------------------------------------

std::atomic<int> g_Echoes{0};

// Handed to SetupConnection as a plain function, with no context argument, so the count lives in a
// global that LayerPair::Collect reads and clears.
int CountEcho(const void*, DWORD, DPID, DPID) {
    ++g_Echoes;
    return 1;
}

int IgnoreSystem(const void*, DWORD, DPID, DPID) {
    return 0;
}

// Session search callback: writes the first session's instance GUID through context, which Echo
// points at its own desc.guidInstance. Returning FALSE ends the enumeration.
BOOL TakeSession(const DPSESSIONDESC2* desc, DWORD*, DWORD flags, LPVOID context) {
    // On a timeout DirectPlay passes no description, so this test has to come before desc is read.
    if (flags & DPESC_TIMEDOUT) return FALSE;
    *static_cast<GUID*>(context) = desc->guidInstance;
    return FALSE;
}

class LayerPair {
  public:
    LayerPair() {
        SetupConnection(CountEcho, IgnoreSystem);
        EnumConnections();
        SelectTCPIP(nullptr, 0);
        GUID instance{};
        HostSession(&instance, "Bench|Club", nullptr, "Bench", "Club", 8, &self_, 1, 0, 0, 0, 0);
        echo_ = std::thread([this] { Echo(); });
        // Echo searches and joins on the other thread while the host keeps dispatching here;
        // joined_ is the signal that both ends are ready for the first Send.
        while (!joined_) {
            DispatchNetMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~LayerPair() {
        stop_ = true;
        echo_.join();
        ShutdownConnection();
    }
    void Send(bool guaranteed) {
        uint8_t data[kMessageSize] = {1};
        SendToPlayer(self_, 0, data, sizeof data, guaranteed);
    }
    // Runs frames of dispatch until n echoes came (bounded: two seconds).
    void Collect(int n) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (g_Echoes < n && std::chrono::steady_clock::now() < deadline) DispatchNetMessages();
        // Send does not touch the counter, so it is cleared here for the next batch.
        g_Echoes = 0;
    }
    bool ok() const { return joined_; }

  private:
    // The whole life of the echoing peer: create the DirectPlay objects, find the session, join,
    // answer messages until stop_, then close.
    void Echo() {
        IDirectPlay4A* play = nullptr;
        IDirectPlayLobby3A* lobby = nullptr;
        CoCreateInstance(CLSID_DirectPlay, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay4A,
                         reinterpret_cast<LPVOID*>(&play));
        CoCreateInstance(CLSID_DirectPlayLobby, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlayLobby3A,
                         reinterpret_cast<LPVOID*>(&lobby));
        DPCOMPOUNDADDRESSELEMENT sp{DPAID_ServiceProvider, sizeof(GUID), const_cast<GUID*>(&DPSPGUID_TCPIP)};
        DWORD size = 0;
        // With a null buffer the call only reports the size needed; the second call fills the
        // address.
        lobby->CreateCompoundAddress(&sp, 1, nullptr, &size);
        std::vector<uint8_t> address(size);
        lobby->CreateCompoundAddress(&sp, 1, address.data(), &size);
        play->InitializeConnection(address.data(), 0);
        DPSESSIONDESC2 desc{};
        desc.dwSize = sizeof desc;
        desc.guidApplication = kGameApplicationGuid;
        // The search is asynchronous and returns at once, so it is repeated until TakeSession has
        // written a GUID. The pauses alone allow about 4 seconds (200 x 20 ms).
        for (int i = 0; i < 200 && desc.guidInstance == GUID{}; ++i) {
            play->EnumSessions(&desc, 0, TakeSession, &desc.guidInstance, DPENUMSESSIONS_ASYNC);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // An auto-reset event, given to CreatePlayer so that DirectPlay signals it when a message
        // arrives for this player.
        HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        DPNAME name{sizeof(DPNAME), 0, const_cast<char*>("Echo"), const_cast<char*>("Club")};
        DPID id = 0;
        if (SUCCEEDED(play->Open(&desc, DPOPEN_JOIN)) &&
            SUCCEEDED(play->CreatePlayer(&id, &name, event, nullptr, 0, 0)))
            joined_ = true;
        uint8_t buffer[8192];
        while (!stop_) {
            // The 10 ms limit lets the loop notice stop_ even when nothing arrives.
            WaitForSingleObject(event, 10);
            // One signal may stand for several messages, so the queue is emptied before the next
            // wait.
            for (;;) {
                DPID from = 0, to = 0;
                // Receive overwrites length with the message's size, so the full capacity is set
                // again on each pass.
                DWORD length = sizeof buffer;
                if (FAILED(play->Receive(&from, &to, DPRECEIVE_ALL, buffer, &length))) break;
                if (from == DPID_SYSMSG) continue;
                play->SendEx(id, from, DPSEND_ASYNC | (buffer[0] ? DPSEND_GUARANTEED : 0), buffer, length, 0,
                             0, nullptr, nullptr);
            }
        }
        play->Close();
        play->Release();
        lobby->Release();
        CloseHandle(event);
    }
    DPID self_ = 0;
    std::atomic<bool> joined_{false};
    std::atomic<bool> stop_{false};
    std::thread echo_;
};

// Times one message in flight at a time. Pair needs only Send(bool) and Collect(int); it is built
// before the loop, so connecting is not timed.
template <typename Pair>
void RoundTrip(benchmark::State& state) {
    Pair pair;
    bool guaranteed = state.range(0) != 0;
    for (auto _ : state) {
        pair.Send(guaranteed);
        pair.Collect(1);
    }
    state.SetLabel(guaranteed ? "guaranteed" : "not guaranteed");
}

// Sends a whole batch before collecting, so messages overlap in flight. 50 iterations report 50 x
// 100 = 5000 items.
template <typename Pair>
void MessageRate(benchmark::State& state) {
    Pair pair;
    bool guaranteed = state.range(0) != 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) pair.Send(guaranteed);
        pair.Collect(kBatch);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetLabel(guaranteed ? "guaranteed, echoed" : "not guaranteed, echoed");
}

// Wall time is used because waiting and the echo thread's work do not show in the CPU time of the
// benchmark's thread.
BENCHMARK(RoundTrip<EnetPair>)->Name("RoundTrip/enet")->Arg(1)->Arg(0)->UseRealTime();
BENCHMARK(RoundTrip<LayerPair>)->Name("RoundTrip/layer")->Arg(1)->Arg(0)->UseRealTime();
BENCHMARK(MessageRate<EnetPair>)->Name("MessageRate/enet")->Arg(1)->Arg(0)->UseRealTime();
BENCHMARK(MessageRate<LayerPair>)->Name("MessageRate/layer")->Arg(1)->Arg(0)->UseRealTime();

}  // namespace

// The variables are set before any benchmark builds its pair. The port falls in 40000 to 59999:
// process 123456 gives 40000 + 3456 = 43456, so runs side by side seldom collide.
int main(int argc, char** argv) {
    // Searches stay on loopback, on a port of this run's own.
    ::setenv("TIDEWAKE_NET_BROADCAST", "127.255.255.255", 1);
    ::setenv("TIDEWAKE_NET_PORT", std::to_string(40000 + ::getpid() % 20000).c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
