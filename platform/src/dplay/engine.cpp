/*
 * Runs one DirectPlay session over a Transport, from searching through hosting or joining to
 * passing messages. A background thread services the link, and its callbacks update the shared
 * state with lock_ held; calls from the program take the same lock. Blocking calls sleep on
 * changed_ until that thread has moved things on or time runs out. Packets are decoded and routed
 * by role, changing players_ and queueing messages in inbox_, which Receive empties one at a time.
 * A program searches before it joins, and hosts or joins before it creates its player, without
 * which Send is refused.
 */
#include "engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

namespace dplay {
namespace {

constexpr size_t kFoundLimit = 64;
constexpr size_t kEarlyLimit = 64;
// At the default search interval of 1000 ms, a session stays listed through a few lost answers
// before it is forgotten.
constexpr uint64_t kSessionForgetMs = 4000;
constexpr int kServiceWaitMs = 5;
constexpr DWORD kDefaultMaxPlayers = 16;

bool SameGuid(const GUID& a, const GUID& b) {
    return a == b;
}

}  // namespace

// A steady clock never steps back when the system time is changed, so the unsigned age
// subtractions in Housekeeping don't wrap.
uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Engine::Engine(std::unique_ptr<Transport> transport, const NetSettings& settings)
    : transport_(std::move(transport)), settings_(settings), random_(std::random_device{}()) {
    // Started in the body, once the members are initialised, because Run uses the transport and
    // the lock straight away.
    thread_ = std::thread([this] { Run(); });
}

Engine::~Engine() {
    {
        std::lock_guard guard(lock_);
        stop_ = true;
    }
    // Joined without holding lock_, since Run must take it to see stop_; holding it here would
    // deadlock.
    thread_.join();
    // The transport tells every peer it can that this end is gone.
    transport_.reset();
}

void Engine::Run() {
    for (;;) {
        // The wait happens outside the lock so that program calls can get in between passes. Its
        // short limit also bounds how long queued work, a due search or stop_ goes unnoticed.
        transport_->WaitForInput(kServiceWaitMs);
        {
            std::lock_guard guard(lock_);
            if (stop_) return;
            transport_->Service(*this);
            Housekeeping(NowMs());
            // Sends what the callbacks queued during this pass now, not after the next wait.
            transport_->Flush();
        }
        changed_.notify_all();
    }
}

// The caller must hold lock_. It is released while sleeping, so Run can make progress, and held
// again whenever done is tested and on return. The result is done's last value, so false means the
// time ran out.
bool Engine::WaitUntil(std::unique_lock<std::mutex>& lock, uint64_t timeoutMs,
                       const std::function<bool()>& done) {
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

// Called by Run with lock_ held. It repeats a due search, forgets sessions that stopped answering
// and closes connections that lead nowhere.
void Engine::Housekeeping(uint64_t now) {
    if (searching_ && now >= nextSearch_) {
        Message request;
        request.kind = Kind::EnumRequest;
        request.application = searchApp_;
        transport_->SendSearch(Encode(request));
        nextSearch_ = now + searchInterval_;
    }
    std::erase_if(found_, [now](const FoundSession& s) { return now - s.seenMs > kSessionForgetMs; });
    // A connection that never becomes a player of this session is closed.
    if (transport_->SingleLine()) return;
    // Ids are collected first because erasing from conns_ inside the loop over it would break the
    // iteration.
    std::vector<ConnId> stale;
    for (auto& [id, c] : conns_) {
        // Player connections are left to the transport's own time-out, and the host link to the
        // waits in Join. On a host this means a joiner must create its player within timeoutMs of
        // connecting, or it is closed even after being accepted.
        if (c.player || id == hostConn_) continue;
        if (now - c.sinceMs > settings_.timeoutMs) stale.push_back(id);
    }
    for (ConnId id : stale) {
        transport_->Disconnect(id);
        conns_.erase(id);
    }
}

// ---- Searching ---------------------------------------------------------------

void Engine::Search(const GUID& application, DWORD intervalMs) {
    std::lock_guard guard(lock_);
    // Only a new search or another application triggers an immediate request. A program that polls
    // by calling this repeatedly therefore doesn't send a search each time.
    if (!searching_ || !SameGuid(application, searchApp_)) nextSearch_ = 0;
    searching_ = true;
    searchApp_ = application;
    searchInterval_ = intervalMs ? intervalMs : 1000;
}

void Engine::StopSearch() {
    std::lock_guard guard(lock_);
    // Sessions already found stay listed until they age out, so Join can still use them shortly
    // after the search stops.
    searching_ = false;
}

// Sleeps the full time even when an answer arrives, since more hosts may still reply; only stop_
// ends it early.
void Engine::WaitForAnswers(DWORD milliseconds) {
    std::unique_lock lock(lock_);
    WaitUntil(lock, milliseconds, [this] { return stop_; });
}

std::vector<FoundSession> Engine::Found(bool availableOnly) {
    std::lock_guard guard(lock_);
    std::vector<FoundSession> list;
    // The availability filter drops sessions closed to joining and full ones: 4 players of at most
    // 4 is left out, 3 of 4 is kept.
    for (const FoundSession& s : found_) {
        if (availableOnly &&
            ((s.info.flags & DPSESSION_JOINDISABLED) || s.info.currentPlayers >= s.info.maxPlayers))
            continue;
        list.push_back(s);
    }
    return list;
}

// Called from the transport's Service, so lock_ is already held and must not be taken again. A
// host answers searches for its own application, a searcher collects the answers, and anything
// that doesn't decode is dropped.
void Engine::OnDatagram(const PeerAddress& from, const uint8_t* data, size_t size) {
    Message m;
    if (!Decode(data, size, m)) return;
    if (m.kind == Kind::EnumRequest) {
        if (role_ != Role::Host || !SameGuid(m.application, session_.application)) return;
        Message reply;
        reply.kind = Kind::EnumReply;
        reply.session = session_;
        reply.gamePort = transport_->GamePort();
        transport_->SendDatagram(from, Encode(reply));
    } else if (m.kind == Kind::EnumReply) {
        if (!searching_ || !SameGuid(m.session.application, searchApp_)) return;
        PeerAddress address = transport_->SessionAddress(from, m.gamePort);
        // The instance id identifies a session, so a repeated answer refreshes its entry,
        // including address, player count and age, and doesn't add a second one.
        auto it = std::find_if(found_.begin(), found_.end(), [&](const FoundSession& s) {
            return SameGuid(s.info.instance, m.session.instance);
        });
        if (it == found_.end()) {
            // A full list turns new sessions away until old ones age out, while known ones are
            // still refreshed.
            if (found_.size() >= kFoundLimit) return;
            found_.push_back({m.session, address, NowMs()});
        } else {
            *it = {m.session, address, NowMs()};
        }
    }
}

// ---- Hosting and joining -----------------------------------------------------

HRESULT Engine::Host(const DPSESSIONDESC2& desc) {
    std::lock_guard guard(lock_);
    if (role_ != Role::None) return DPERR_ALREADYINITIALIZED;
    // Opening the search port comes before any state changes, so a failure leaves the engine
    // without a role and Host can be tried again.
    if (!transport_->Listen()) return DPERR_CANTCREATESESSION;
    session_ = SessionInfo{};
    // Fills the 16 bytes of the instance id with four random 32-bit values; the last, i = 3,
    // covers bytes 12 to 15.
    for (int i = 0; i < 4; ++i) {
        uint32_t r = random_();
        std::memcpy(reinterpret_cast<uint8_t*>(&session_.instance) + 4 * i, &r, 4);
    }
    session_.application = desc.guidApplication;
    // The caller's password flag is ignored and set again below from whether a password was really
    // given, so flag and password can't disagree.
    session_.flags = desc.dwFlags & ~DPSESSION_PASSWORDREQUIRED;
    // A limit of 0 becomes 16, and larger wishes are cut to kMaxPlayers.
    session_.maxPlayers = desc.dwMaxPlayers ? desc.dwMaxPlayers : kDefaultMaxPlayers;
    if (session_.maxPlayers > kMaxPlayers) session_.maxPlayers = kMaxPlayers;
    session_.name = desc.lpszSessionNameA ? std::string(desc.lpszSessionNameA).substr(0, kMaxText) : "";
    password_ = desc.lpszPasswordA ? desc.lpszPasswordA : "";
    session_.passwordRequired = !password_.empty();
    if (session_.passwordRequired) session_.flags |= DPSESSION_PASSWORDREQUIRED;
    session_.user[0] = desc.dwUser1;
    session_.user[1] = desc.dwUser2;
    session_.user[2] = desc.dwUser3;
    session_.user[3] = desc.dwUser4;
    role_ = Role::Host;
    nextOrder_ = 0;
    return DP_OK;
}

// Joins in three waits: link to the host, the host's verdict, then links to the other players. The
// lock is released during each wait, and the link callbacks advance join_ meanwhile. A failure
// after the role is set goes through Abandon, so the caller can try again.
HRESULT Engine::Join(const GUID& instance, const char* password) {
    std::unique_lock lock(lock_);
    if (role_ != Role::None) return DPERR_ALREADYINITIALIZED;
    auto it = std::find_if(found_.begin(), found_.end(),
                           [&](const FoundSession& s) { return SameGuid(s.info.instance, instance); });
    if (it == found_.end()) return DPERR_NOSESSIONS;
    ConnId conn = transport_->Connect(it->address);
    if (!conn) return DPERR_NOCONNECTION;
    role_ = Role::Client;
    hostConn_ = conn;
    // The record must exist for the host link to count: OnPacket and OnDisconnected ignore
    // connections missing from conns_.
    conns_[conn].sinceMs = NowMs();
    join_ = JoinStep::Connecting;
    joinInstance_ = instance;
    joinResult_ = DPERR_NOCONNECTION;
    auto fail = [&](HRESULT code) {
        Abandon();
        return code;
    };
    uint64_t timeout = settings_.timeoutMs;
    if (!WaitUntil(lock, timeout, [&] { return join_ == JoinStep::Failed || conns_[hostConn_].connected; }) ||
        join_ == JoinStep::Failed)
        return fail(DPERR_NOCONNECTION);

    Message request;
    request.kind = Kind::JoinRequest;
    request.instance = instance;
    request.password = password ? password : "";
    // An accept or reject is ignored unless join_ is waiting for it, so this state has to be set
    // before the wait starts.
    join_ = JoinStep::AwaitAccept;
    SendTo(hostConn_, request, true);
    transport_->Flush();
    if (!WaitUntil(lock, timeout, [&] { return join_ == JoinStep::Accepted || join_ == JoinStep::Failed; }))
        return fail(DPERR_TIMEOUT);
    if (join_ == JoinStep::Failed) return fail(joinResult_);

    // Every player of the session gets a connection of its own.
    std::vector<ConnId> pending;
    for (Player& p : players_) {
        // The host's entry already has the link made above. With a host and two others in the
        // list, two new connections are started here.
        if (p.conn) continue;
        ConnId c = transport_->Connect(p.info.address);
        if (!c) return fail(DPERR_NOCONNECTION);
        p.conn = c;
        conns_[c].player = p.info.id;
        conns_[c].sinceMs = NowMs();
        pending.push_back(c);
    }
    transport_->Flush();
    // With only the host in the session pending is empty and this holds at once. A peer that drops
    // meanwhile vanishes from conns_, so the condition stays false and the join fails.
    bool connected = WaitUntil(lock, timeout, [&] {
        if (join_ == JoinStep::Failed) return true;
        return std::all_of(pending.begin(), pending.end(), [&](ConnId c) {
            auto found = conns_.find(c);
            return found != conns_.end() && found->second.connected;
        });
    });
    if (!connected || join_ == JoinStep::Failed) return fail(DPERR_NOCONNECTION);
    // Done covers only the links. This end has no player until CreatePlayer succeeds.
    join_ = JoinStep::Done;
    return DP_OK;
}

// Allows one local player per engine. A host makes the entry itself; a client asks the host, and
// the PlayerId answer fills in localId_ and players_ on the link thread before this call wakes up.
HRESULT Engine::CreatePlayer(DPID* id, const DPNAME* name, HANDLE event) {
    std::unique_lock lock(lock_);
    if (role_ == Role::None) return DPERR_INVALIDPARAMS;
    if (localId_) return DPERR_CANTCREATEPLAYER;
    PlayerInfo info;
    if (name && name->lpszShortNameA) info.shortName = std::string(name->lpszShortNameA).substr(0, kMaxText);
    if (name && name->lpszLongNameA) info.longName = std::string(name->lpszLongNameA).substr(0, kMaxText);
    if (role_ == Role::Host) {
        info.id = NewPlayerId();
        info.order = nextOrder_++;
        // Connection 0 together with the local flag marks this machine's own player, which the
        // sending loops skip.
        players_.push_back({info, 0, true});
        localId_ = info.id;
    } else {
        Message request;
        request.kind = Kind::CreatePlayer;
        request.player = info;
        join_ = JoinStep::AwaitPlayer;
        SendTo(hostConn_, request, true);
        transport_->Flush();
        // PlayerId moves join_ to Done, while a reject or a lost host link moves it to Failed;
        // only Done counts as success.
        if (!WaitUntil(lock, settings_.timeoutMs, [&] { return join_ != JoinStep::AwaitPlayer; }) ||
            join_ != JoinStep::Done)
            return DPERR_CANTCREATEPLAYER;
    }
    event_ = event;
    // Needed on both paths, because neither adding the host's own player nor handling PlayerId
    // updates the count.
    UpdatePlayerCount();
    *id = localId_;
    return DP_OK;
}

DPID Engine::NewPlayerId() {
    for (;;) {
        DPID id = random_();
        // DirectPlay reserves 0 for all players and system messages and 1 for the server player.
        // An id already in use is drawn again.
        if (id > 1 && id != DPID_UNKNOWN && !FindPlayer(id)) return id;
    }
}

// The pointer is good only until players_ is next added to, sorted or erased from.
Engine::Player* Engine::FindPlayer(DPID id) {
    for (Player& p : players_) {
        if (p.info.id == id) return &p;
    }
    return nullptr;
}

// Returns the engine to the state where Host or Join is possible again. The caller holds lock_.
// The list of found sessions is kept, so another join needs no new search.
void Engine::Abandon() {
    for (auto& [id, c] : conns_) transport_->Disconnect(id);
    transport_->Flush();
    conns_.clear();
    players_.clear();
    hostConn_ = 0;
    role_ = Role::None;
    join_ = JoinStep::Idle;
    localId_ = 0;
}

// ---- Link events -------------------------------------------------------------

void Engine::OnConnected(ConnId conn) {
    Conn& c = conns_[conn];
    // The idle clock restarts when the link comes up, so time spent connecting doesn't count
    // against the stale limit in Housekeeping.
    if (!c.connected) c.sinceMs = NowMs();
    c.connected = true;
    if (!c.player && conn != hostConn_) Identify(conn);
}

// A peer connecting to us is the player the host announced at that address.
void Engine::Identify(ConnId conn) {
    // On a host a new connection stays without a player until its join request and player creation
    // have been handled.
    if (role_ != Role::Client) return;
    PeerAddress address = transport_->RemoteAddress(conn);
    for (Player& p : players_) {
        if (p.local || p.conn || !(p.info.address == address)) continue;
        p.conn = conn;
        Conn& c = conns_[conn];
        c.player = p.info.id;
        // The player id is set first, so the replayed packets are now delivered instead of being
        // stored again. Moving the list out keeps it apart from the record while OnPacket runs.
        auto early = std::move(c.early);
        for (auto& packet : early) OnPacket(conn, packet.data(), packet.size());
        return;
    }
}

// Drops the connection's record and the player behind it. Losing the host before join_ is Done
// fails the pending wait; after that it may hand the session over through HostLost.
void Engine::OnDisconnected(ConnId conn) {
    auto it = conns_.find(conn);
    if (it == conns_.end()) return;
    DPID player = it->second.player;
    conns_.erase(it);
    if (conn == hostConn_) {
        hostConn_ = 0;
        if (join_ != JoinStep::Done) {
            join_ = JoinStep::Failed;
            joinResult_ = DPERR_CONNECTIONLOST;
        }
    }
    if (player) {
        Player* p = FindPlayer(player);
        // On a client a blank address marks the host. This is worked out before RemovePlayer
        // erases the entry that p points to.
        bool wasHost = p && p->info.address == PeerAddress{} && role_ == Role::Client;
        RemovePlayer(player);
        if (wasHost && join_ == JoinStep::Done) HostLost();
    }
}

void Engine::OnPacket(ConnId conn, const uint8_t* data, size_t size) {
    auto it = conns_.find(conn);
    if (it == conns_.end()) return;
    Conn& c = it->second;
    Message m;
    if (!Decode(data, size, m)) return;
    if (m.kind == Kind::App) {
        // The sender is taken from the connection, so application data is always credited to the
        // player bound to that link.
        if (c.player) {
            HandleApp(c.player, m);
        } else if (role_ == Role::Client && conn != hostConn_ && c.early.size() < kEarlyLimit) {
            // A peer may connect and send before the host's announcement of it arrives. Its raw
            // packets wait here, up to kEarlyLimit, until Identify replays them in order.
            c.early.emplace_back(data, data + size);
        }
        return;
    }
    // Control messages reach a client only over the host link; those from other peers are ignored.
    if (role_ == Role::Host)
        HandleHostMessage(conn, c, m);
    else if (role_ == Role::Client && conn == hostConn_)
        HandleClientMessage(conn, c, m);
}

// Admission takes two steps: a JoinRequest sets joining, and only then is CreatePlayer accepted,
// which clears it and binds the player. A refused joiner keeps its connection and may ask again.
void Engine::HandleHostMessage(ConnId conn, Conn& c, const Message& m) {
    if (m.kind == Kind::JoinRequest && !c.joining && !c.player) {
        Message reply;
        reply.kind = Kind::JoinReject;
        // The first failing check decides the code, so a full session is reported before a wrong
        // password.
        if (!SameGuid(m.instance, session_.instance))
            reply.code = DPERR_NOSESSIONS;
        else if ((session_.flags & DPSESSION_JOINDISABLED) || players_.size() >= session_.maxPlayers)
            reply.code = DPERR_NONEWPLAYERS;
        else if (m.password != password_)
            reply.code = DPERR_INVALIDPASSWORD;
        else
            reply.kind = Kind::JoinAccept;
        if (reply.kind == Kind::JoinAccept) {
            c.joining = true;
            reply.session = session_;
            for (const Player& p : players_) {
                PlayerInfo info = p.info;
                // The host's own entry goes out with a blank address, which tells the joiner to
                // use the link it already has and to treat this player as the host.
                if (p.local) info.address = {};
                reply.players.push_back(info);
            }
        }
        SendTo(conn, reply, true);
    } else if (m.kind == Kind::CreatePlayer && c.joining && !c.player) {
        // Checked again because an accept reserves no place. With 3 of 4 places taken, two joiners
        // can both be accepted, but only the first to create a player gets in.
        if (players_.size() >= session_.maxPlayers) {
            Message reject;
            reject.kind = Kind::JoinReject;
            reject.code = DPERR_CANTCREATEPLAYER;
            SendTo(conn, reject, true);
            return;
        }
        PlayerInfo info = m.player;
        // Only the names come from the joiner. The host assigns id and order, and uses the address
        // it sees, which the other players later match in Identify.
        info.id = NewPlayerId();
        info.order = nextOrder_++;
        info.address = transport_->RemoteAddress(conn);
        c.joining = false;
        c.player = info.id;
        Message yours;
        yours.kind = Kind::PlayerId;
        yours.player = info;
        SendTo(conn, yours, true);
        Message added;
        added.kind = Kind::PlayerAdded;
        added.player = info;
        SendToPeers(added, conn);
        // Must come before the session update is built, since it raises the player count that the
        // update carries and puts the joiner among its receivers.
        AddRemote(info, conn);
        Message update;
        update.kind = Kind::SessionUpdate;
        update.session = session_;
        SendToPeers(update, 0);
    }
}

void Engine::HandleClientMessage(ConnId conn, Conn&, const Message& m) {
    switch (m.kind) {
        case Kind::JoinAccept:
            if (join_ != JoinStep::AwaitAccept || !SameGuid(m.session.instance, joinInstance_)) return;
            session_ = m.session;
            players_.clear();
            for (const PlayerInfo& info : m.players) {
                // Skips reserved and repeated ids, so each id in players_ stays unique.
                if (!info.id || info.id == DPID_UNKNOWN || FindPlayer(info.id)) continue;
                bool isHost = info.address == PeerAddress{};
                // Other players get connection 0, which is what makes Join connect to them.
                players_.push_back({info, isHost ? conn : 0, false});
                if (isHost) conns_[conn].player = info.id;
                // Clients track the next order number too, in case they become host: orders 0, 1
                // and 3 leave it at 4.
                nextOrder_ = std::max(nextOrder_, info.order + 1);
            }
            join_ = JoinStep::Accepted;
            break;
        case Kind::JoinReject:
            if (join_ != JoinStep::AwaitAccept && join_ != JoinStep::AwaitPlayer) return;
            // A code that isn't an error would make Join look successful, so it is replaced by a
            // general failure.
            joinResult_ = m.code < 0 ? m.code : DPERR_GENERIC;
            join_ = JoinStep::Failed;
            break;
        case Kind::PlayerId:
            if (join_ != JoinStep::AwaitPlayer || !m.player.id || m.player.id == DPID_UNKNOWN ||
                FindPlayer(m.player.id))
                return;
            localId_ = m.player.id;
            {
                PlayerInfo info = m.player;
                info.address = {};
                players_.push_back({info, 0, true});
                nextOrder_ = std::max(nextOrder_, info.order + 1);
            }
            // The lowest order must stay in front, because HostLost picks the next host from
            // there.
            std::stable_sort(players_.begin(), players_.end(),
                             [](const Player& a, const Player& b) { return a.info.order < b.info.order; });
            join_ = JoinStep::Done;
            break;
        case Kind::PlayerAdded: {
            const PlayerInfo& info = m.player;
            if (join_ != JoinStep::Done && join_ != JoinStep::AwaitPlayer) return;
            // A blank address is refused because it would mark the newcomer as the host.
            if (!info.id || info.id == DPID_UNKNOWN || FindPlayer(info.id) || info.address == PeerAddress{})
                return;
            AddRemote(info, 0);
            nextOrder_ = std::max(nextOrder_, info.order + 1);
            // The new player may already have connected.
            for (auto& [id, c] : conns_) {
                // Identify neither adds nor removes records here, so the loop over conns_ stays
                // valid.
                if (!c.player && id != hostConn_ && c.connected) Identify(id);
            }
            break;
        }
        case Kind::PlayerRemoved:
            if (m.id != localId_) {
                Player* p = FindPlayer(m.id);
                if (p && p->conn) {
                    ConnId gone = p->conn;
                    // Closing our own end reports no OnDisconnected over ENet, so the record and
                    // the player are removed by hand.
                    transport_->Disconnect(gone);
                    conns_.erase(gone);
                }
                RemovePlayer(m.id);
            }
            break;
        case Kind::SessionUpdate:
            if (SameGuid(m.session.instance, session_.instance)) {
                // The count follows this machine's own player list, not the host's figure.
                uint32_t current = session_.currentPlayers;
                session_ = m.session;
                session_.currentPlayers = current;
            }
            break;
        default:
            break;
    }
}

void Engine::HandleApp(DPID sender, const Message& m) {
    // Drops data that arrives before the local player exists or that is addressed to someone else.
    if (!localId_ || (m.to != DPID_ALLPLAYERS && m.to != localId_)) return;
    Inbound message;
    message.from = sender;
    message.to = localId_;
    message.data = m.payload;
    PushInbound(std::move(message));
}

// ---- Players -----------------------------------------------------------------

void Engine::AddRemote(const PlayerInfo& info, ConnId conn) {
    players_.push_back({info, conn, false});
    std::stable_sort(players_.begin(), players_.end(),
                     [](const Player& a, const Player& b) { return a.info.order < b.info.order; });
    // Counted before the message is built, so the program sees a total that includes the new
    // player.
    UpdatePlayerCount();
    Inbound created;
    created.systemType = DPSYS_CREATEPLAYERORGROUP;
    created.player = info.id;
    created.currentPlayers = session_.currentPlayers;
    created.shortName = info.shortName;
    created.longName = info.longName;
    created.hasShort = !info.shortName.empty();
    created.hasLong = !info.longName.empty();
    PushSystem(std::move(created));
}

void Engine::RemovePlayer(DPID id) {
    auto it =
        std::find_if(players_.begin(), players_.end(), [id](const Player& p) { return p.info.id == id; });
    // Unknown ids and the local player are left alone, so a second report of the same loss does
    // nothing.
    if (it == players_.end() || it->local) return;
    Inbound destroyed;
    destroyed.systemType = DPSYS_DESTROYPLAYERORGROUP;
    destroyed.player = id;
    destroyed.shortName = it->info.shortName;
    destroyed.longName = it->info.longName;
    destroyed.hasShort = !it->info.shortName.empty();
    destroyed.hasLong = !it->info.longName.empty();
    players_.erase(it);
    UpdatePlayerCount();
    PushSystem(std::move(destroyed));
    // Only the host spreads the news. The player is already out of players_, so nothing is sent to
    // it.
    if (role_ == Role::Host) {
        Message removed;
        removed.kind = Kind::PlayerRemoved;
        removed.id = id;
        SendToPeers(removed, 0);
        Message update;
        update.kind = Kind::SessionUpdate;
        update.session = session_;
        SendToPeers(update, 0);
    }
}

// The oldest remaining player takes the session over.
void Engine::HostLost() {
    // Without the migrate flag nobody takes over, and the role stays as it was.
    if (!(session_.flags & DPSESSION_MIGRATEHOST) || players_.empty()) return;
    Player& next = players_.front();
    if (next.local) {
        role_ = Role::Host;
        transport_->Listen();
        for (Player& p : players_) {
            // The new host hands these addresses to later joiners, so they are read from the live
            // connections; a blank one would be mistaken for the host's.
            if (!p.local) p.info.address = transport_->RemoteAddress(p.conn);
        }
        Inbound host;
        host.systemType = DPSYS_HOST;
        PushSystem(std::move(host));
    } else {
        // The existing direct link becomes the host link. Blanking the address marks the player as
        // host, so its loss is recognised in turn.
        hostConn_ = next.conn;
        next.info.address = {};
    }
}

void Engine::UpdatePlayerCount() {
    session_.currentPlayers = static_cast<uint32_t>(players_.size());
}

std::vector<PlayerView> Engine::Players() {
    std::lock_guard guard(lock_);
    std::vector<PlayerView> list;
    for (const Player& p : players_) {
        // A host recognises itself by the local flag, a client by which player sits on the host
        // link.
        bool host =
            role_ == Role::Host ? p.local : (role_ == Role::Client && !p.local && p.conn == hostConn_);
        list.push_back({p.info.id, p.info.shortName, p.info.longName, host});
    }
    return list;
}

bool Engine::InSession() {
    std::lock_guard guard(lock_);
    return role_ != Role::None;
}

SessionInfo Engine::Session() {
    std::lock_guard guard(lock_);
    return session_;
}

std::string Engine::Password() {
    std::lock_guard guard(lock_);
    return role_ == Role::Host ? password_ : std::string();
}

HRESULT Engine::SetSession(const DPSESSIONDESC2& desc) {
    std::lock_guard guard(lock_);
    if (role_ == Role::None) return DPERR_NOCONNECTION;
    if (role_ != Role::Host) return DPERR_INVALIDPARAMS;
    session_.flags = desc.dwFlags & ~DPSESSION_PASSWORDREQUIRED;
    // Zero keeps the current limit here, unlike in Host. Lowering it removes nobody; it only stops
    // further players from entering.
    if (desc.dwMaxPlayers) session_.maxPlayers = std::min<DWORD>(desc.dwMaxPlayers, kMaxPlayers);
    session_.name = desc.lpszSessionNameA ? std::string(desc.lpszSessionNameA).substr(0, kMaxText) : "";
    password_ = desc.lpszPasswordA ? desc.lpszPasswordA : "";
    session_.passwordRequired = !password_.empty();
    if (session_.passwordRequired) session_.flags |= DPSESSION_PASSWORDREQUIRED;
    session_.user[0] = desc.dwUser1;
    session_.user[1] = desc.dwUser2;
    session_.user[2] = desc.dwUser3;
    session_.user[3] = desc.dwUser4;
    Message update;
    update.kind = Kind::SessionUpdate;
    update.session = session_;
    SendToPeers(update, 0);
    transport_->Flush();
    return DP_OK;
}

// ---- Messages ----------------------------------------------------------------

void Engine::SendTo(ConnId conn, const Message& m, bool reliable) {
    // Connection 0 means there is no link, and the message is silently dropped.
    if (conn) transport_->Send(conn, Encode(m), reliable);
}

void Engine::SendToPeers(const Message& m, ConnId except) {
    // Encoded once and sent reliably to each linked player; an except of 0 leaves nobody out.
    std::vector<uint8_t> packet = Encode(m);
    for (const Player& p : players_) {
        if (!p.local && p.conn && p.conn != except) transport_->Send(p.conn, packet, true);
    }
}

// Sends application data as the local player only. DP_OK means the data was handed to the
// transport, not that it arrived.
HRESULT Engine::Send(DPID from, DPID to, const void* data, DWORD size, bool guaranteed) {
    std::lock_guard guard(lock_);
    if (!localId_ || from != localId_) return DPERR_INVALIDPLAYER;
    if (size > DPMAXMESSAGESIZE) return DPERR_SENDTOOBIG;
    if (!data && size) return DPERR_INVALIDPARAMS;
    Message m;
    m.kind = Kind::App;
    m.to = to;
    if (size) m.payload.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    std::vector<uint8_t> packet = Encode(m);
    if (to == DPID_ALLPLAYERS) {
        for (const Player& p : players_) {
            if (!p.local && p.conn) transport_->Send(p.conn, packet, guaranteed);
        }
    } else {
        Player* p = FindPlayer(to);
        // Sending to oneself is refused like an unknown id.
        if (!p || p->local) return DPERR_INVALIDPLAYER;
        transport_->Send(p->conn, packet, guaranteed);
    }
    transport_->Flush();
    return DP_OK;
}

void Engine::PushSystem(Inbound message) {
    if (!localId_) return;  // nobody to tell yet
    message.from = DPID_SYSMSG;
    message.to = localId_;
    PushInbound(std::move(message));
}

void Engine::PushInbound(Inbound message) {
    // When the inbox is full the newest message is dropped and the event isn't set.
    if (inbox_.size() >= kInboxLimit) return;
    inbox_.push_back(std::move(message));
    if (event_) SetEvent(event_);
}

namespace {

// The size of the record and the names placed after it.
template <typename Record>
DWORD SystemSize(size_t shortLength, size_t longLength, bool hasShort, bool hasLong) {
    // Each name that is present adds its length plus a terminator: names of 3 and 5 characters add
    // 4 + 6 = 10 bytes.
    return static_cast<DWORD>(sizeof(Record) + (hasShort ? shortLength + 1 : 0) +
                              (hasLong ? longLength + 1 : 0));
}

template <typename Record>
void PlaceNames(Record* record, uint8_t* buffer, const std::string& shortName, const std::string& longName,
                bool hasShort, bool hasLong) {
    // The names go right behind the record in the caller's buffer, and the record's pointers lead
    // into it, so they last only as long as that buffer. Its size must have been checked against
    // SystemSize first.
    char* text = reinterpret_cast<char*>(buffer + sizeof(Record));
    record->dpnName.dwSize = sizeof(DPNAME);
    record->dpnName.lpszShortNameA = nullptr;
    record->dpnName.lpszLongNameA = nullptr;
    if (hasShort) {
        std::memcpy(text, shortName.c_str(), shortName.size() + 1);
        record->dpnName.lpszShortNameA = text;
        text += shortName.size() + 1;
    }
    if (hasLong) {
        std::memcpy(text, longName.c_str(), longName.size() + 1);
        record->dpnName.lpszLongNameA = text;
    }
}

}  // namespace

// Hands out the oldest message. A missing or too small buffer gets the needed size back and leaves
// the message queued, so the caller can retry with a larger one.
HRESULT Engine::Receive(DPID* from, DPID* to, void* data, DWORD* size) {
    std::lock_guard guard(lock_);
    if (!size) return DPERR_INVALIDPARAMS;
    if (inbox_.empty()) return DPERR_NOMESSAGES;
    Inbound& m = inbox_.front();
    DWORD needed = 0;
    switch (m.systemType) {
        case 0:
            needed = static_cast<DWORD>(m.data.size());
            break;
        case DPSYS_CREATEPLAYERORGROUP:
            needed = SystemSize<DPMSG_CREATEPLAYERORGROUP>(m.shortName.size(), m.longName.size(), m.hasShort,
                                                           m.hasLong);
            break;
        case DPSYS_DESTROYPLAYERORGROUP:
            needed = SystemSize<DPMSG_DESTROYPLAYERORGROUP>(m.shortName.size(), m.longName.size(), m.hasShort,
                                                            m.hasLong);
            break;
        default:
            needed = sizeof(DPMSG_HOST);
            break;
    }
    if (!data || *size < needed) {
        *size = needed;
        return DPERR_BUFFERTOOSMALL;
    }
    auto* out = static_cast<uint8_t*>(data);
    // Clears the fields that aren't filled in below, so no old buffer contents show through.
    std::memset(out, 0, needed);
    if (m.systemType == 0) {
        if (needed) std::memcpy(out, m.data.data(), needed);
    } else if (m.systemType == DPSYS_CREATEPLAYERORGROUP) {
        auto* record = reinterpret_cast<DPMSG_CREATEPLAYERORGROUP*>(out);
        record->dwType = DPSYS_CREATEPLAYERORGROUP;
        record->dwPlayerType = DPPLAYERTYPE_PLAYER;
        record->dpId = m.player;
        record->dwCurrentPlayers = m.currentPlayers;
        PlaceNames(record, out, m.shortName, m.longName, m.hasShort, m.hasLong);
    } else if (m.systemType == DPSYS_DESTROYPLAYERORGROUP) {
        auto* record = reinterpret_cast<DPMSG_DESTROYPLAYERORGROUP*>(out);
        record->dwType = DPSYS_DESTROYPLAYERORGROUP;
        record->dwPlayerType = DPPLAYERTYPE_PLAYER;
        record->dpId = m.player;
        PlaceNames(record, out, m.shortName, m.longName, m.hasShort, m.hasLong);
    } else {
        reinterpret_cast<DPMSG_HOST*>(out)->dwType = m.systemType;
    }
    if (from) *from = m.from;
    if (to) *to = m.to;
    *size = needed;
    // Removed last, because m refers to this entry until the copy is complete.
    inbox_.pop_front();
    return DP_OK;
}

}  // namespace dplay
