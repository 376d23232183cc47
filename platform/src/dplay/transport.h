// What the session engine needs from a service provider's link: connections
// to peers with reliable and unreliable packets, and out-of-session datagrams
// for session searches. Service runs on the engine's thread under its lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dplay.h"
#include "wire.h"

namespace dplay {

using ConnId = uint32_t;  // 0 = none

// The steady clock in milliseconds; the network runs on real time.
uint64_t NowMs();

class TransportSink {
  public:
    virtual void OnConnected(ConnId conn) = 0;
    virtual void OnDisconnected(ConnId conn) = 0;
    virtual void OnPacket(ConnId conn, const uint8_t* data, size_t size) = 0;
    // A search or a search answer from outside any session.
    virtual void OnDatagram(const PeerAddress& from, const uint8_t* data, size_t size) = 0;

  protected:
    ~TransportSink() = default;
};

class Transport {
  public:
    virtual ~Transport() = default;
    // Waits, without the engine lock, until input may be there or the time is up.
    virtual void WaitForInput(int milliseconds) = 0;
    // Delivers what arrived and runs time-outs. Called with the engine lock held.
    virtual void Service(TransportSink& sink) = 0;
    // Answers searches from now on (the host). False when that cannot be done.
    virtual bool Listen() = 0;
    // Sends a search to the broadcast address or to the host the player named.
    virtual void SendSearch(const std::vector<uint8_t>& request) = 0;
    virtual void SendDatagram(const PeerAddress& to, const std::vector<uint8_t>& data) = 0;
    // The address a session answer's sender can be joined at.
    virtual PeerAddress SessionAddress(const PeerAddress& answerFrom, uint16_t gamePort) = 0;
    virtual uint16_t GamePort() const = 0;
    // Starts a connection; OnConnected or OnDisconnected follows.
    virtual ConnId Connect(const PeerAddress& address) = 0;
    virtual void Send(ConnId conn, const std::vector<uint8_t>& packet, bool reliable) = 0;
    // Ends a connection at once, telling the peer where the link can.
    virtual void Disconnect(ConnId conn) = 0;
    // Where other peers reach the peer at the end of this connection.
    virtual PeerAddress RemoteAddress(ConnId conn) = 0;
    virtual void Flush() = 0;
    // True for a single line to one peer (the serial cable): its connection is
    // the line itself, up between sessions too, and never closed for idling.
    virtual bool SingleLine() const { return false; }
};

// Settings of the stand-in (environment, see dplay.h).
struct NetSettings {
    std::string broadcast = "255.255.255.255";
    uint16_t port = 47624;
    uint32_t timeoutMs = 5000;
};
NetSettings ReadNetSettings();
std::string SerialDevicePath(uint32_t comPort);

struct TcpTarget {
    std::string host;   // empty: search by broadcast
    uint16_t port = 0;  // 0: the settings' port
};
// Null when the sockets cannot be made; code says why.
std::unique_ptr<Transport> MakeEnetTransport(const TcpTarget& target, const NetSettings& settings,
                                             HRESULT& code);
std::unique_ptr<Transport> MakeSerialTransport(const DPCOMPORTADDRESS& port, const NetSettings& settings,
                                               HRESULT& code);

}  // namespace dplay
