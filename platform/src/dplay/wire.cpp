/*
 * Turns a Message into packet bytes and back. Encode writes a four-byte header (two magic bytes,
 * version, kind) and then the fields that kind uses; Decode checks the header and reads the same
 * fields in the same order. Writer and Reader hold the byte layout of the basic types, and the Put
 * and Get helpers pair up for sessions and players. The format has no field tags, so a change to
 * one side needs the same change on the other.
 */
#include "wire.h"

#include <cstring>

namespace dplay {
namespace {

constexpr uint8_t kMagic0 = 'T';
constexpr uint8_t kMagic1 = 'W';
constexpr uint8_t kVersion = 1;

class Writer {
  public:
    void U8(uint8_t v) { bytes_.push_back(v); }
    // Low byte first whatever the host's byte order: 47624 (0xBA08) goes out as 08 BA.
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    // Field by field, 16 bytes in all, which keeps struct padding and host byte order out of the
    // packet.
    void Guid(const GUID& g) {
        U32(g.Data1);
        U16(g.Data2);
        U16(g.Data3);
        Bytes(g.Data4, 8);
    }
    void Text(const std::string& s) {
        // The length goes into one byte, and 255 is the most it can hold.
        size_t n = s.size() < kMaxText ? s.size() : kMaxText;
        U8(static_cast<uint8_t>(n));
        Bytes(s.data(), n);
    }
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

// Reads forward through bytes it does not own, so the packet must outlive it. The checked reads
// keep pos_ at or below size_, and size_ - pos_ therefore cannot wrap round. A failed read may
// already have consumed part of its field, so callers give up at the first failure.
class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool U8(uint8_t& v) {
        if (size_ - pos_ < 1) return false;
        v = data_[pos_++];
        return true;
    }
    bool U16(uint16_t& v) {
        uint8_t a, b;
        if (!U8(a) || !U8(b)) return false;
        v = static_cast<uint16_t>(a | b << 8);
        return true;
    }
    bool U32(uint32_t& v) {
        uint16_t a, b;
        if (!U16(a) || !U16(b)) return false;
        // The cast comes before the shift: b would otherwise be promoted to int, and a high half
        // of 0x8000 or more would overflow it.
        v = a | static_cast<uint32_t>(b) << 16;
        return true;
    }
    bool Guid(GUID& g) {
        if (!U32(g.Data1) || !U16(g.Data2) || !U16(g.Data3) || size_ - pos_ < 8) return false;
        std::memcpy(g.Data4, data_ + pos_, 8);
        pos_ += 8;
        return true;
    }
    bool Text(std::string& s) {
        uint8_t n;
        if (!U8(n) || size_ - pos_ < n) return false;
        s.assign(reinterpret_cast<const char*>(data_ + pos_), n);
        // A name is shown and copied as C text: it ends at its first NUL.
        s.resize(std::strlen(s.c_str()));
        // Moves on by the sent length, not the shortened one: the five bytes "ab", NUL, "cd" give
        // the name "ab", yet the next field starts after all five.
        pos_ += n;
        return true;
    }
    size_t Left() const { return size_ - pos_; }
    const uint8_t* Here() const { return data_ + pos_; }
    void Skip(size_t n) { pos_ += n; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

void PutSession(Writer& w, const SessionInfo& s) {
    w.Guid(s.instance);
    w.Guid(s.application);
    w.U32(s.flags);
    w.U32(s.maxPlayers);
    w.U32(s.currentPlayers);
    for (uint32_t u : s.user) w.U32(u);
    w.Text(s.name);
    w.U8(s.passwordRequired ? 1 : 0);
}

bool GetSession(Reader& r, SessionInfo& s) {
    uint8_t password;
    if (!r.Guid(s.instance) || !r.Guid(s.application) || !r.U32(s.flags) || !r.U32(s.maxPlayers) ||
        !r.U32(s.currentPlayers))
        return false;
    for (uint32_t& u : s.user) {
        if (!r.U32(u)) return false;
    }
    // PutSession writes 0 or 1, so another value marks a malformed packet.
    if (!r.Text(s.name) || !r.U8(password) || password > 1) return false;
    s.passwordRequired = password != 0;
    return true;
}

void PutPlayer(Writer& w, const PlayerInfo& p) {
    w.U32(p.id);
    w.U32(p.order);
    w.U32(p.address.host);
    w.U16(p.address.port);
    w.Text(p.shortName);
    w.Text(p.longName);
}

bool GetPlayer(Reader& r, PlayerInfo& p) {
    // The && chain runs left to right and stops at the first failure, which keeps the reads in
    // PutPlayer's order.
    return r.U32(p.id) && r.U32(p.order) && r.U32(p.address.host) && r.U16(p.address.port) &&
           r.Text(p.shortName) && r.Text(p.longName);
}

}  // namespace

std::vector<uint8_t> Encode(const Message& m) {
    Writer w;
    w.U8(kMagic0);
    w.U8(kMagic1);
    w.U8(kVersion);
    w.U8(static_cast<uint8_t>(m.kind));
    switch (m.kind) {
        case Kind::EnumRequest:
            w.Guid(m.application);
            break;
        case Kind::EnumReply:
            PutSession(w, m.session);
            w.U16(m.gamePort);
            break;
        case Kind::JoinRequest:
            w.Guid(m.instance);
            w.Text(m.password);
            break;
        case Kind::JoinAccept: {
            PutSession(w, m.session);
            // The count byte must match the records that follow, and Decode refuses more than
            // kMaxPlayers, so the cut number serves for both.
            size_t n = m.players.size() < kMaxPlayers ? m.players.size() : kMaxPlayers;
            w.U8(static_cast<uint8_t>(n));
            for (size_t i = 0; i < n; ++i) PutPlayer(w, m.players[i]);
            break;
        }
        case Kind::JoinReject:
            w.U32(static_cast<uint32_t>(m.code));
            break;
        case Kind::CreatePlayer:
            w.Text(m.player.shortName);
            w.Text(m.player.longName);
            break;
        case Kind::PlayerAdded:
        case Kind::PlayerId:
            PutPlayer(w, m.player);
            break;
        case Kind::PlayerRemoved:
            w.U32(m.id);
            break;
        case Kind::SessionUpdate:
            PutSession(w, m.session);
            break;
        case Kind::App:
            w.U32(m.to);
            w.U16(static_cast<uint16_t>(m.payload.size()));
            w.Bytes(m.payload.data(), m.payload.size());
            break;
        case Kind::Ping:
        case Kind::Bye:
            break;
    }
    return w.Take();
}

bool Decode(const uint8_t* data, size_t size, Message& m) {
    if (!data) return false;
    Reader r(data, size);
    uint8_t magic0, magic1, version, kind;
    if (!r.U8(magic0) || !r.U8(magic1) || !r.U8(version) || !r.U8(kind)) return false;
    if (magic0 != kMagic0 || magic1 != kMagic1 || version != kVersion) return false;
    // A reused Message must not keep players or payload from an earlier packet. Up to here a
    // refused packet leaves m untouched; from here on a failure can leave it half filled.
    m = Message{};
    // Any byte fits the enum's uint8_t base, so an unknown kind is still a defined value and falls
    // to the default case.
    m.kind = static_cast<Kind>(kind);
    bool ok = false;
    switch (m.kind) {
        case Kind::EnumRequest:
            ok = r.Guid(m.application);
            break;
        case Kind::EnumReply:
            ok = GetSession(r, m.session) && r.U16(m.gamePort);
            break;
        case Kind::JoinRequest:
            ok = r.Guid(m.instance) && r.Text(m.password);
            break;
        case Kind::JoinAccept: {
            uint8_t n;
            ok = GetSession(r, m.session) && r.U8(n) && n <= kMaxPlayers;
            // The list grows by one record at a time, so a count larger than the packet can hold
            // ends at the first short read.
            for (uint8_t i = 0; ok && i < n; ++i) {
                m.players.emplace_back();
                ok = GetPlayer(r, m.players.back());
            }
            break;
        }
        case Kind::JoinReject: {
            uint32_t code = 0;
            ok = r.U32(code);
            m.code = static_cast<int32_t>(code);
            break;
        }
        case Kind::CreatePlayer:
            ok = r.Text(m.player.shortName) && r.Text(m.player.longName);
            break;
        case Kind::PlayerAdded:
        case Kind::PlayerId:
            ok = GetPlayer(r, m.player);
            break;
        case Kind::PlayerRemoved:
            ok = r.U32(m.id);
            break;
        case Kind::SessionUpdate:
            ok = GetSession(r, m.session);
            break;
        case Kind::App: {
            uint16_t length = 0;
            // The length must match the rest of the packet exactly. With 3 payload bytes the
            // packet is 4 + 4 + 2 + 3 = 13 bytes, and a length field of 2 or 4 is refused.
            ok = r.U32(m.to) && r.U16(length) && length <= DPMAXMESSAGESIZE && r.Left() == length;
            if (ok) {
                m.payload.assign(r.Here(), r.Here() + length);
                r.Skip(length);
            }
            break;
        }
        case Kind::Ping:
        case Kind::Bye:
            ok = true;
            break;
        default:
            return false;
    }
    return ok && r.Left() == 0;
}

}  // namespace dplay
