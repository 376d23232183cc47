// Serial cable service provider link: one peer at the other end of a tty.
// Both ends send a ping frame several times per time-out; the line counts as
// connected while frames arrive and as lost after a time-out of silence.
// Guaranteed packets carry a sequence number and are sent again until the
// other end acknowledges them, one at a time, so a frame lost to line noise
// costs a retry, not the message; the receiver passes each on once, in order.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>

#include "serial_frames.h"
#include "transport.h"

namespace dplay {
namespace {

constexpr size_t kOutgoingLimit = 256 * 1024;
constexpr size_t kReadPerService = 64 * 1024;
constexpr size_t kReliableLimit = 1024;  // guaranteed packets waiting for the line
constexpr uint64_t kRetryMs = 200;

// The first byte of every frame: what follows it.
enum LinkKind : uint8_t {
    kPlain = 0,     // a message, not acknowledged
    kReliable = 1,  // u16 sequence number, then a message
    kAck = 2,       // u16 sequence number received
};

// Picks the highest listed rate at most 5 % above the request: 14400 allows 15120 and gives 9600.
// The last match wins, so the table must stay in ascending order. Requests below 300 still give
// B300.
speed_t SpeedFor(DWORD baud) {
    struct Rate {
        DWORD baud;
        speed_t speed;
    };
    static constexpr Rate kRates[] = {{300, B300},       {1200, B1200},    {2400, B2400},   {4800, B4800},
                                      {9600, B9600},     {19200, B19200},  {38400, B38400}, {57600, B57600},
                                      {115200, B115200}, {230400, B230400}};
    speed_t best = B300;
    for (const Rate& rate : kRates) {
        if (rate.baud <= baud + baud / 20) best = rate.speed;  // 56000 baud runs at 57600
    }
    return best;
}

// Keeps the state of the line (up_) apart from the connection known to the sink (conn_); either
// can exist without the other. Input goes from Service through reader_ to Deliver, which calls the
// sink; output gathers in outgoing_ until WriteOut. Open must succeed before the link is used, and
// the class takes no lock, so its owner has to serialise the calls.
class SerialTransport final : public Transport {
  public:
    explicit SerialTransport(const NetSettings& settings) : settings_(settings) {}

    // The Bye is a single attempt: WriteOut stops when the tty takes no more, and what is left
    // goes with the object.
    ~SerialTransport() override {
        if (fd_ >= 0) {
            Queue(Kind::Bye);
            WriteOut();
            ::close(fd_);
        }
    }

    HRESULT Open(const DPCOMPORTADDRESS& port) {
        // O_NONBLOCK lets the read loop in Service and the write loop in WriteOut end when the tty
        // has nothing to give or no room to take.
        fd_ = ::open(SerialDevicePath(port.dwComPort).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return DPERR_UNAVAILABLE;
        termios tio{};
        if (::tcgetattr(fd_, &tio) != 0) return DPERR_UNAVAILABLE;
        ::cfmakeraw(&tio);
        speed_t speed = SpeedFor(port.dwBaudRate);
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
        // These flags must follow cfmakeraw, which clears the parity and IXON bits. CLOCAL ignores
        // the modem status lines, so a cable without carrier detect works.
        tio.c_cflag |= CLOCAL | CREAD;
        if (port.dwStopBits == TWOSTOPBITS) tio.c_cflag |= CSTOPB;
        if (port.dwParity == ODDPARITY) tio.c_cflag |= PARENB | PARODD;
        if (port.dwParity == EVENPARITY) tio.c_cflag |= PARENB;
        if (port.dwFlowControl == DPCPA_RTSFLOW || port.dwFlowControl == DPCPA_RTSDTRFLOW)
            tio.c_cflag |= CRTSCTS;
        if (port.dwFlowControl == DPCPA_XONXOFFFLOW) tio.c_iflag |= IXON | IXOFF;
        ::tcsetattr(fd_, TCSANOW, &tio);
        ::tcflush(fd_, TCIOFLUSH);
        lastPing_ = 0;
        return DP_OK;
    }

    void WaitForInput(int milliseconds) override {
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, milliseconds);
    }

    void Service(TransportSink& sink) override {
        uint64_t now = NowMs();
        uint8_t chunk[4096];
        size_t total = 0;
        // The cap gives time-outs, pings and output their turn even when input never pauses.
        while (total < kReadPerService) {
            ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0) break;
            reader_.Append(chunk, static_cast<size_t>(n));
            total += static_cast<size_t>(n);
            std::vector<uint8_t> payload;
            while (reader_.Next(payload)) Deliver(payload, now, sink);
        }
        // Checked after reading, so input that was already waiting in the tty counts before
        // silence is judged.
        if (up_ && now - lastHeard_ > settings_.timeoutMs) {
            Lost(sink);
        } else if (!up_ && pending_ && now - pendingSince_ > settings_.timeoutMs) {
            ConnId conn = conn_;
            pending_ = false;
            conn_ = 0;
            sink.OnDisconnected(conn);
        }
        if (now - lastPing_ >= PingInterval()) {
            lastPing_ = now;
            Queue(Kind::Ping);
        }
        SendReliable(now);
        WriteOut();
    }

    // Nothing to open: Deliver makes the connection itself when the peer's first good message
    // arrives.
    bool Listen() override { return true; }

    void SendSearch(const std::vector<uint8_t>& request) override { QueueBytes(kPlain, 0, request); }

    void SendDatagram(const PeerAddress&, const std::vector<uint8_t>& data) override {
        QueueBytes(kPlain, 0, data);
    }

    PeerAddress SessionAddress(const PeerAddress&, uint16_t) override { return {}; }

    uint16_t GamePort() const override { return 0; }

    ConnId Connect(const PeerAddress&) override {
        if (!conn_) {
            conn_ = nextId_++;
            pending_ = !up_;
            pendingSince_ = NowMs();
        }
        // There is no sink to call here, so the flag makes Deliver report the connection with the
        // next message that is not a Bye.
        if (up_) connectAnnounce_ = true;
        return conn_;
    }

    void Send(ConnId conn, const std::vector<uint8_t>& packet, bool reliable) override {
        if (!conn || conn != conn_ || !up_) return;
        if (!reliable) {
            // A packet waits behind any earlier one still unacknowledged; with kReliableLimit
            // already waiting it is dropped without a report.
            QueueBytes(kPlain, 0, packet);
        } else if (reliable_.size() < kReliableLimit) {
            reliable_.push_back(packet);
            SendReliable(NowMs());
        }
    }

    // Leaves up_ set, as the line itself still works. Until a later Connect hands out a new id,
    // Deliver drops packets for want of a conn_. The Bye leaves with the next WriteOut.
    void Disconnect(ConnId conn) override {
        if (conn != conn_) return;
        Queue(Kind::Bye);
        conn_ = 0;
        pending_ = false;
    }

    PeerAddress RemoteAddress(ConnId) override { return {}; }

    void Flush() override { WriteOut(); }

    bool SingleLine() const override { return true; }

  private:
    // A quarter of the time-out, at most 250 ms: 800 gives 200, 5000 gives 250.
    uint64_t PingInterval() const { return settings_.timeoutMs / 4 < 250 ? settings_.timeoutMs / 4 : 250; }

    void Deliver(const std::vector<uint8_t>& frame, uint64_t now, TransportSink& sink) {
        if (frame.empty()) return;
        size_t header = frame[0] == kPlain ? 1 : 3;
        if (frame[0] > kAck || frame.size() < header) return;
        uint16_t seq = header == 3 ? static_cast<uint16_t>(frame[1] | frame[2] << 8) : 0;
        if (frame[0] == kAck) {
            lastHeard_ = now;
            // Only the ack for the front packet counts: with sendSeq_ 7, a late ack for 6 is
            // ignored. Zeroing lastSent_ lets the next packet go without waiting for the retry
            // time.
            if (frame.size() == 3 && !reliable_.empty() && seq == sendSeq_) {
                reliable_.pop_front();
                ++sendSeq_;
                lastSent_ = 0;
                SendReliable(now);
            }
            return;
        }
        std::vector<uint8_t> payload(frame.begin() + static_cast<std::ptrdiff_t>(header), frame.end());
        Message message;
        // Comes before lastHeard_ is set, so bytes that do not decode are no sign of life.
        if (!Decode(payload.data(), payload.size(), message)) return;
        if (frame[0] == kReliable) {
            QueueBytes(kAck, seq, {});  // acknowledged again when it came twice
            // The cast matters: with receiveSeq_ 0 it gives 65535, where a plain int would give -1
            // and match no number.
            if (seq == static_cast<uint16_t>(receiveSeq_ - 1)) return;  // the same one again
            receiveSeq_ = static_cast<uint16_t>(seq + 1);  // the next, or the other end started over
        }
        if (message.kind == Kind::Bye) {
            if (up_) Lost(sink);
            return;
        }
        lastHeard_ = now;
        if (!up_) {
            up_ = true;
            // An id handed out by Connect is kept; otherwise the peer spoke first and a new one is
            // made. OnConnected runs before the message itself is passed on.
            if (!conn_) conn_ = nextId_++;
            pending_ = false;
            sink.OnConnected(conn_);
        } else if (connectAnnounce_) {
            connectAnnounce_ = false;
            sink.OnConnected(conn_);
        }
        if (message.kind == Kind::Ping) return;
        // Searches need no connection, so they go out as datagrams whatever conn_ is.
        if (message.kind == Kind::EnumRequest || message.kind == Kind::EnumReply)
            sink.OnDatagram({}, payload.data(), payload.size());
        else if (conn_)
            sink.OnPacket(conn_, payload.data(), payload.size());
    }

    // All state is cleared before the callback, so a Connect made from inside it starts afresh
    // with a new id.
    void Lost(TransportSink& sink) {
        ConnId conn = conn_;
        ResetSequences();
        up_ = false;
        conn_ = 0;
        pending_ = false;
        if (conn) sink.OnDisconnected(conn);
    }

    // Unacknowledged packets are discarded, not carried over into the next connection.
    void ResetSequences() {
        reliable_.clear();
        sendSeq_ = 0;
        receiveSeq_ = 0;
        lastSent_ = 0;
    }

    // The oldest unacknowledged packet, now or when its retry is due.
    void SendReliable(uint64_t now) {
        // A lastSent_ of 0 means send now. The packet stays in the queue until its ack, so a retry
        // repeats the same number and the receiver can tell it is a repeat.
        if (reliable_.empty() || (lastSent_ && now - lastSent_ < kRetryMs)) return;
        lastSent_ = now;
        QueueBytes(kReliable, sendSeq_, reliable_.front());
    }

    void Queue(Kind kind) {
        Message message;
        message.kind = kind;
        QueueBytes(kPlain, 0, Encode(message));
    }

    void QueueBytes(LinkKind kind, uint16_t seq, const std::vector<uint8_t>& message) {
        // Allows for the longest header, 3 bytes, so at most 4605 message bytes pass.
        if (message.size() + 3 > kMaxFramePayload) return;
        std::vector<uint8_t> payload;
        payload.reserve(message.size() + 3);
        payload.push_back(kind);
        if (kind != kPlain) {
            payload.push_back(static_cast<uint8_t>(seq));
            payload.push_back(static_cast<uint8_t>(seq >> 8));
        }
        payload.insert(payload.end(), message.begin(), message.end());
        std::vector<uint8_t> frame = MakeFrame(payload);
        // Frames are dropped whole, so the stream stays well formed. A guaranteed packet is still
        // in reliable_ and comes again at its retry.
        if (outgoing_.size() + frame.size() > kOutgoingLimit) return;  // the line is not keeping up
        outgoing_.insert(outgoing_.end(), frame.begin(), frame.end());
    }

    void WriteOut() {
        // A short write removes only the bytes taken; when the tty is full the rest waits for the
        // next Service or Flush.
        while (!outgoing_.empty()) {
            ssize_t n = ::write(fd_, outgoing_.data(), outgoing_.size());
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                return;
            }
            outgoing_.erase(outgoing_.begin(), outgoing_.begin() + n);
        }
    }

    NetSettings settings_;
    int fd_ = -1;
    FrameReader reader_;
    std::vector<uint8_t> outgoing_;
    bool up_ = false;
    bool pending_ = false;
    bool connectAnnounce_ = false;
    // 0 means no connection; ids count up from 1, so Send can tell an outdated id from the current
    // one.
    ConnId conn_ = 0;
    ConnId nextId_ = 1;
    uint64_t lastHeard_ = 0;
    uint64_t lastPing_ = 0;
    uint64_t pendingSince_ = 0;
    std::deque<std::vector<uint8_t>> reliable_;
    // Number of the packet at the front of reliable_; it wraps from 65535 to 0.
    uint16_t sendSeq_ = 0;
    // One more than the last number accepted.
    uint16_t receiveSeq_ = 0;
    uint64_t lastSent_ = 0;
};

}  // namespace

// On failure the transport is destroyed here, which closes the descriptor if one was opened; code
// is set either way.
std::unique_ptr<Transport> MakeSerialTransport(const DPCOMPORTADDRESS& port, const NetSettings& settings,
                                               HRESULT& code) {
    auto transport = std::make_unique<SerialTransport>(settings);
    code = transport->Open(port);
    if (FAILED(code)) return nullptr;
    return transport;
}

}  // namespace dplay
