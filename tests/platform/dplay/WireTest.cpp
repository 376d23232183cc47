// The peer messages and the serial frames: every kind survives a round trip,
// and nothing that is cut short, padded, oversize or damaged decodes.
#include <gtest/gtest.h>

#include "dplay/serial_frames.h"
#include "dplay/wire.h"

namespace {

using dplay::Kind;
using dplay::Message;

// Fills in the fields that matter to each kind with values other than the defaults, so that a
// field lost on the way shows up in the round trip.
std::vector<Message> OneOfEachKind() {
    std::vector<Message> all;
    // The returned reference points into the vector and is good only until the next add, which may
    // move the elements.
    auto add = [&](Kind kind) -> Message& {
        all.emplace_back();
        all.back().kind = kind;
        return all.back();
    };
    add(Kind::EnumRequest).application = GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    Message& reply = add(Kind::EnumReply);
    reply.session.name = "Ann|Reef";
    reply.session.maxPlayers = 8;
    reply.session.user[1] = 4;
    reply.gamePort = 2350;
    add(Kind::JoinRequest).password = "secret";
    Message& accept = add(Kind::JoinAccept);
    accept.players = {{7, 0, {}, "Ann", "Reef"}, {9, 1, {0x0100007F, 4000}, "Bob", "Cove"}};
    add(Kind::JoinReject).code = DPERR_NONEWPLAYERS;
    add(Kind::CreatePlayer).player = {0, 0, {}, "Bob", "Cove"};
    add(Kind::PlayerId).player = {9, 1, {0x0100007F, 4000}, "Bob", "Cove"};
    add(Kind::PlayerAdded).player = {11, 2, {0x0100007F, 4001}, "Cid", ""};
    add(Kind::PlayerRemoved).id = 9;
    add(Kind::SessionUpdate).session.flags = DPSESSION_JOINDISABLED;
    Message& app = add(Kind::App);
    app.to = 7;
    app.payload = {1, 2, 3, 4, 5};
    add(Kind::Ping);
    add(Kind::Bye);
    return all;
}

TEST(Wire, EveryKindSurvivesARoundTripAndNoPrefixOrPaddingDecodes) {
    for (const Message& m : OneOfEachKind()) {
        SCOPED_TRACE(static_cast<int>(m.kind));
        std::vector<uint8_t> bytes = dplay::Encode(m);
        Message back;
        ASSERT_TRUE(dplay::Decode(bytes.data(), bytes.size(), back));
        EXPECT_EQ(back.kind, m.kind);
        // Encoding the result again compares all the encoded fields at once, without a comparison
        // for Message.
        EXPECT_EQ(dplay::Encode(back), bytes);
        // Cuts at every length from 0 to one byte short of the whole, so the end of the data must
        // be noticed within any field.
        for (size_t cut = 0; cut < bytes.size(); ++cut)
            EXPECT_FALSE(dplay::Decode(bytes.data(), cut, back)) << cut;
        // One byte too many is refused as well: a message has to use up its input exactly.
        bytes.push_back(0);
        EXPECT_FALSE(dplay::Decode(bytes.data(), bytes.size(), back));
    }
}

TEST(Wire, LimitsAreKept) {
    Message app;
    app.kind = Kind::App;
    // One byte over the limit makes the whole message undecodable; the payload is not cut to fit.
    app.payload.assign(DPMAXMESSAGESIZE + 1, 0);
    std::vector<uint8_t> bytes = dplay::Encode(app);
    Message back;
    EXPECT_FALSE(dplay::Decode(bytes.data(), bytes.size(), back));

    Message accept;
    accept.kind = Kind::JoinAccept;
    // Players and text over the limit are cut, unlike the payload above: the message still
    // decodes, with kMaxPlayers players and kMaxText characters.
    accept.players.resize(40);
    accept.session.name = std::string(1000, 'n');
    bytes = dplay::Encode(accept);
    ASSERT_TRUE(dplay::Decode(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.players.size(), dplay::kMaxPlayers);
    EXPECT_EQ(back.session.name.size(), dplay::kMaxText);

    // A player list longer than the limit, as a hostile peer would write it.
    Message empty;
    empty.kind = Kind::JoinAccept;
    std::vector<uint8_t> header = dplay::Encode(empty);
    // With no players behind it, the player count is the last byte of the message, so this claims
    // 17 of them.
    header.back() = 17;
    EXPECT_FALSE(dplay::Decode(header.data(), header.size(), back));
    // Names end at their first NUL.
    Message named;
    named.kind = Kind::CreatePlayer;
    // The explicit length of 4 keeps the NUL and the b behind it; without it the string would
    // already end at "Bo".
    named.player.shortName = std::string("Bo\0b", 4);
    bytes = dplay::Encode(named);
    ASSERT_TRUE(dplay::Decode(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.player.shortName, "Bo");
    uint8_t unknown[] = {'T', 'W', 1, 99};
    EXPECT_FALSE(dplay::Decode(unknown, sizeof unknown, back));
    EXPECT_FALSE(dplay::Decode(nullptr, 0, back));
}

TEST(SerialFrames, FramesComeOutWholeThroughNoiseSplitsAndDamage) {
    // The payloads of b and c contain the bytes of the start mark, so the reader must go by a
    // frame's length and not look for marks inside it.
    std::vector<uint8_t> a = {1, 2, 3}, b(300, 0x7E), c = {0xA5, 0x7E, 0xA5};
    std::vector<uint8_t> line = {0x7E, 0x00, 0xA5, 0x7E};  // noise, with start marks in it
    for (auto* payload : {&a, &b, &c}) {
        auto frame = dplay::MakeFrame(*payload);
        line.insert(line.end(), frame.begin(), frame.end());
    }
    // A damaged copy of a between b and c.
    auto damaged = dplay::MakeFrame(a);
    // One inverted byte is enough for the frame to be dropped.
    damaged[5] ^= 0xFF;
    auto cFrame = dplay::MakeFrame(c);
    // The last frame in the line is that of c, so stepping back by its size puts the damaged copy
    // just before it.
    line.insert(line.end() - static_cast<std::ptrdiff_t>(cFrame.size()), damaged.begin(), damaged.end());

    dplay::FrameReader reader;
    std::vector<std::vector<uint8_t>> got;
    // Pieces of 7 bytes split the frames at arbitrary places; the one for b, with 300 bytes of
    // payload, spans more than 40 of them.
    for (size_t at = 0; at < line.size(); at += 7) {
        size_t n = std::min<size_t>(7, line.size() - at);
        reader.Append(line.data() + at, n);
        std::vector<uint8_t> payload;
        while (reader.Next(payload)) got.push_back(payload);
    }
    // The noise and the damaged copy yield nothing, and the frame behind the damaged one is still
    // found.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[1], b);
    EXPECT_EQ(got[2], c);
}

TEST(SerialFrames, AnImpossibleLengthDoesNotStallTheReader) {
    dplay::FrameReader reader;
    // A start mark with the length 0xFFFF. A reader that waited for 65535 bytes would hold back
    // the good frame that follows.
    std::vector<uint8_t> bogus = {0x7E, 0xA5, 0xFF, 0xFF};
    reader.Append(bogus.data(), bogus.size());
    auto frame = dplay::MakeFrame({9, 9, 9, 9});
    reader.Append(frame.data(), frame.size());
    std::vector<uint8_t> payload;
    ASSERT_TRUE(reader.Next(payload));
    EXPECT_EQ(payload, std::vector<uint8_t>({9, 9, 9, 9}));
    // Nothing of the bogus header may stay behind in the buffer.
    EXPECT_EQ(reader.Buffered(), 0u);
    // The standard check value of CRC-32 over the digits 1 to 9.
    EXPECT_EQ(dplay::Crc32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
}

}  // namespace
