// Shared pieces of the session layer's in-process tests: loopback settings
// put into this process's environment, handlers that record what reaches
// them, and a second peer that talks to DirectPlay directly.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "LIBWIN/network/ocNetwork.h"

struct Delivered {
    bool system;
    std::vector<uint8_t> data;
    DPID from;
    DPID to;
    std::string shortName;  // system messages about a player
    std::string longName;
};

// Everything the two handlers were called with, in order.
extern std::vector<Delivered> g_Delivered;
int RecordApp(const void* data, DWORD size, DPID from, DPID to);
int RecordSystem(const void* data, DWORD size, DPID from, DPID to);

// Points this process's session searches at its own loopback port.
void UseLoopbackSettings();
// Dispatches once every 10 ms until done() or the time is up.
bool DispatchUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(8));

// A peer of its own DirectPlay object on TCP/IP, joining the first session it finds.
class RawPeer {
  public:
    // Searching by broadcast, or at the named host and port.
    explicit RawPeer(const char* host = nullptr, uint16_t port = 0);
    ~RawPeer();
    // DP_OK, or why the first session found could not be joined (DPERR_NOSESSIONS: none found).
    HRESULT Join(const char* shortName, const char* longName, const char* password = nullptr);
    // Sessions an asynchronous search lists after waiting the given time.
    int CountSessions(std::chrono::milliseconds wait);
    // Sessions an asynchronous search lists once it lists any (0 when none
    // came within the limit).
    int CountSessionsOnceFound(std::chrono::milliseconds limit = std::chrono::seconds(8));
    // Joins the first session the last CountSessions listed, without searching again.
    HRESULT JoinFound(const char* shortName, const char* longName);
    HRESULT Send(DPID to, const void* data, DWORD size, bool guaranteed);
    // The next application message within the time, or empty.
    std::vector<uint8_t> ReceiveApp(std::chrono::milliseconds limit, DPID* from = nullptr);
    void Close();
    DPID id = 0;

  private:
    IDirectPlay4A* play_ = nullptr;
    HANDLE event_ = nullptr;
    GUID lastFound_{};
};
