/*
 * Checks how WaveSource opens, seeks and reads WAV files and AVI audio streams. Most WAV tests
 * describe a file in WaveParts, let Build turn it into bytes and Write save it, then open the
 * result, so one header field can be wrong while the rest stays valid. Each data byte holds the
 * low byte of its own offset, so the bytes read show where the source stood. The AVI tests take
 * their files from the shared fixtures and open the stream themselves before handing it to the
 * source.
 */
#include "LIBWIN/sound/WaveSource.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/SoundFixtures.h"

namespace {

// The defaults describe a valid 16-bit stereo file: 2 channels of 2 bytes give a block of 4, and
// 22050 * 4 gives 88200 bytes per second. Nothing is derived, so a test that changes one field
// must adjust the related ones unless the mismatch is its point.
struct WaveParts {
    const char* riff = "RIFF";
    const char* form = "WAVE";
    uint16_t tag = 1;
    uint16_t channels = 2;
    uint32_t rate = 22050;
    uint32_t byteRate = 88200;
    uint16_t block = 4;
    uint16_t bits = 16;
    int fmtSize = 16;     // the "fmt " chunk's size field
    // The count takes two bytes after the 16 basic ones, so fmtSize must be at least 18 for it to
    // survive in the file.
    int extraCount = -1;  // cbSize written when >= 0
    bool dataChunk = true;
    uint32_t dataBytes = 400;
    // Only the size field changes, not the payload: a delta of 1000 claims 1400 bytes where 400
    // follow.
    int dataSizeDelta = 0;  // added to the data chunk's size field
};

// Writes the lowest byte first, as RIFF requires, whatever the byte order of the host.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Reads exactly four characters, so shorter ids need their trailing space, as in "fmt ".
void PutId(std::vector<uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

// The body is assembled first because the RIFF header must state its size. No pad bytes are
// written after chunks, so fmtSize and dataBytes should stay even.
std::vector<uint8_t> Build(const WaveParts& p) {
    std::vector<uint8_t> body;
    PutId(body, "fmt ");
    Put32(body, static_cast<uint32_t>(p.fmtSize));
    std::vector<uint8_t> fmt;
    Put16(fmt, p.tag);
    Put16(fmt, p.channels);
    Put32(fmt, p.rate);
    Put32(fmt, p.byteRate);
    Put16(fmt, p.block);
    Put16(fmt, p.bits);
    if (p.extraCount >= 0) Put16(fmt, static_cast<uint16_t>(p.extraCount));
    // Forces the chunk to its stated size: 14 cuts off the bits field, while 20 with a count
    // present adds two zero bytes of extra data.
    fmt.resize(static_cast<size_t>(p.fmtSize), 0);
    body.insert(body.end(), fmt.begin(), fmt.end());
    if (p.dataChunk) {
        PutId(body, "data");
        Put32(body, p.dataBytes + static_cast<uint32_t>(p.dataSizeDelta));
        for (uint32_t i = 0; i < p.dataBytes; ++i) body.push_back(static_cast<uint8_t>(i));
    }
    std::vector<uint8_t> file;
    PutId(file, p.riff);
    // The extra 4 covers the form id. The defaults give a body of 8 + 16 + 8 + 400 = 432 bytes, so
    // the field holds 436.
    Put32(file, static_cast<uint32_t>(body.size() + 4));
    PutId(file, p.form);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::string Write(const WaveParts& parts) {
    // The counter gives each call its own file name, so no case overwrites another's file within a
    // run.
    static int n = 0;
    return sound_fixtures::WriteBytes("wave" + std::to_string(n++) + ".wav", Build(parts));
}

}  // namespace

TEST(WaveSource, OpensPcmAtItsData) {
    WaveSource source;
    ASSERT_EQ(source.OpenFile(Write({}).c_str()), 1);
    EXPECT_EQ(source.GetKind(), WaveSource::kFile);
    EXPECT_EQ(source.GetDataSize(), 400u);
    EXPECT_EQ(source.GetBytesPerSecond(), 88200u);
    EXPECT_EQ(source.GetRemaining(), 400u);
    ASSERT_NE(source.GetFormat(), nullptr);
    EXPECT_EQ(source.GetFormat()->nChannels, 2);
    // A 16-byte fmt chunk has no such field; the source must report 0 for it.
    EXPECT_EQ(source.GetFormat()->cbSize, 0);
    uint8_t first[4];
    ASSERT_EQ(source.Read(first, 4), 4u);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[3], 3);
}

TEST(WaveSource, RefusesMalformedFiles) {
    struct Case {
        const char* what;
        WaveParts parts;
        MMRESULT error;
    };
    // Starts from fresh defaults for each case, so changes do not add up.
    auto with = [](auto change) {
        WaveParts p;
        change(p);
        return p;
    };
    const Case cases[] = {
        {"not RIFF", with([](WaveParts& p) { p.riff = "RIFX"; }), MMIOERR_INVALIDFILE},
        {"not WAVE", with([](WaveParts& p) { p.form = "AVI "; }), MMIOERR_INVALIDFILE},
        {"fmt shorter than 16", with([](WaveParts& p) { p.fmtSize = 14; }), MMIOERR_INVALIDFILE},
        {"extra bytes past the fmt chunk", with([](WaveParts& p) {
             p.tag = 2;
             p.extraCount = 10;
             // 18 bytes hold the basic fields and the count itself, leaving no room for the 10
             // extra bytes it announces.
             p.fmtSize = 18;
         }),
         MMIOERR_INVALIDFILE},
        {"zero block alignment", with([](WaveParts& p) { p.block = 0; }), MMIOERR_INVALIDFILE},
        {"zero rate", with([](WaveParts& p) { p.rate = 0; }), MMIOERR_INVALIDFILE},
        {"zero byte rate", with([](WaveParts& p) { p.byteRate = 0; }), MMIOERR_INVALIDFILE},
        {"no data chunk", with([](WaveParts& p) { p.dataChunk = false; }), MMIOERR_CHUNKNOTFOUND},
        {"data larger than the file", with([](WaveParts& p) { p.dataSizeDelta = 1000; }),
         MMIOERR_INVALIDFILE},
    };
    for (const Case& c : cases) {
        WaveSource source;
        EXPECT_EQ(source.OpenFile(Write(c.parts).c_str()), 0) << c.what;
        EXPECT_EQ(source.GetLastError(), c.error) << c.what;
        // After a failed open the source looks unopened again, and only the error code tells what
        // happened.
        EXPECT_EQ(source.GetKind(), WaveSource::kNone) << c.what;
        EXPECT_EQ(source.GetFormat(), nullptr) << c.what;
        EXPECT_EQ(source.Read(nullptr, 0), 0u) << c.what;
    }
}

TEST(WaveSource, MissingFileFailsWithCannotOpen) {
    WaveSource source;
    EXPECT_EQ(source.OpenFile((sound_fixtures::TempDir() / "none.wav").c_str()), 0);
    EXPECT_EQ(source.GetLastError(), MMIOERR_CANNOTOPEN);
}

TEST(WaveSource, NonPcmFileOpensWithItsExtraBytes) {
    WaveParts p;
    p.tag = 2;
    p.extraCount = 2;
    // 16 basic bytes, 2 for the count and the 2 extra bytes it announces.
    p.fmtSize = 20;
    WaveSource source;
    ASSERT_EQ(source.OpenFile(Write(p).c_str()), 1);
    EXPECT_EQ(source.GetFormat()->wFormatTag, 2);
    EXPECT_EQ(source.GetFormat()->cbSize, 2);
}

TEST(WaveSource, SeeksRoundDownToBlocksAndReadsStopAtTheEnd) {
    WaveSource source;
    ASSERT_EQ(source.OpenFile(Write({}).c_str()), 1);
    ASSERT_EQ(source.Seek(10), 1);
    // With blocks of 4, offset 10 falls inside the third block and is rounded down to its start at
    // 8.
    EXPECT_EQ(source.GetPosition(), 8u);
    uint8_t byte = 0;
    ASSERT_EQ(source.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 8);

    // More asked than is left: the rest only.
    ASSERT_EQ(source.Seek(0), 1);
    std::vector<uint8_t> all(1000);
    EXPECT_EQ(source.Read(all.data(), 1000), 400u);
    EXPECT_EQ(source.GetRemaining(), 0u);
    EXPECT_EQ(source.Read(all.data(), 10), 0u);

    // Past the end nothing remains, and nothing is read.
    ASSERT_EQ(source.Seek(100000), 1);
    // A file source accepts a seek past its end, so the remaining size must come out as 0 and not
    // wrap around as an unsigned difference.
    EXPECT_EQ(source.GetRemaining(), 0u);
    EXPECT_EQ(source.Read(all.data(), 10), 0u);

    ASSERT_EQ(source.Seek(396), 1);
    EXPECT_EQ(source.ReadDirect(all.data(), 100), 4u);
    // 396 wraps to 140 in a byte, the value stored at that offset.
    EXPECT_EQ(all[0], static_cast<uint8_t>(396));
}

TEST(WaveSource, BufferedReadsCrossTheIoBuffer) {
    WaveParts p;
    p.dataBytes = 40000;  // several I/O buffers
    WaveSource source;
    ASSERT_EQ(source.OpenFile(Write(p).c_str()), 1);
    std::vector<uint8_t> data(40000);
    uint32_t got = 0;
    while (got < data.size()) {
        // 3000 does not divide 40000, so the last request, at 39000, asks for more than the vector
        // has room for. It relies on Read stopping at the end of the data.
        uint32_t n = source.Read(data.data() + got, 3000);
        // A read of 0 bytes would otherwise keep the loop running forever.
        ASSERT_GT(n, 0u);
        got += n;
    }
    for (uint32_t i = 0; i < data.size(); ++i) ASSERT_EQ(data[i], static_cast<uint8_t>(i)) << i;
}

TEST(WaveSource, SilenceByteFollowsTheSampleSize) {
    WaveSource closed;
    EXPECT_EQ(closed.GetSilenceByte(), 0);
    WaveParts eight;
    // One byte per sample in two channels makes a block of 2 and 44100 bytes per second.
    eight.bits = 8;
    eight.block = 2;
    eight.byteRate = 44100;
    WaveSource source;
    ASSERT_EQ(source.OpenFile(Write(eight).c_str()), 1);
    // 8-bit samples are unsigned with their midpoint at 0x80, while 16-bit ones are signed and
    // rest at 0.
    EXPECT_EQ(source.GetSilenceByte(), 0x80);
    // Opening again without Close is allowed, and the silence byte must follow the new format.
    ASSERT_EQ(source.OpenFile(Write({}).c_str()), 1);
    EXPECT_EQ(source.GetSilenceByte(), 0);
}

TEST(WaveSource, AviStreamReadsWholeSamplesAndRefusesSeeksPastTheEnd) {
    demodata::AviAudio audio;
    audio.sound = sound_fixtures::Ramp(1000);
    const std::string path = sound_fixtures::WriteAvi("audio.avi", demodata::AviStreams{{}, {audio}});
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpen(&file, path.c_str(), OF_READ, nullptr), 0);
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &stream, streamtypeAUDIO, 0), 0);

    WaveSource source;
    ASSERT_EQ(source.OpenAviStream(stream), 1);
    EXPECT_EQ(source.GetKind(), WaveSource::kAviStream);
    // 1000 stereo frames of 16-bit samples, 4 bytes each.
    EXPECT_EQ(source.GetDataSize(), 4000u);
    ASSERT_EQ(source.Seek(10), 1);
    EXPECT_EQ(source.GetPosition(), 8u);
    // Unlike a file source, a stream refuses a seek to its end, and the refusal leaves the
    // position where it was.
    EXPECT_EQ(source.Seek(4000), 0);
    EXPECT_EQ(source.GetPosition(), 8u);
    ASSERT_EQ(source.Seek(3600), 1);
    std::vector<uint8_t> data(1000);
    EXPECT_EQ(source.Read(data.data(), 1000), 400u);  // 600 asked past what is left
    uint16_t frame = 0;
    std::memcpy(&frame, data.data(), 2);
    // Byte 3600 divided by 4 is frame 900, and a ramp sample holds its frame number.
    EXPECT_EQ(frame, 900);
    EXPECT_EQ(source.ReadDirect(data.data(), 4), 0u);  // files only
    // The source lets go of the stream before the test releases the stream and then its file.
    source.Close();
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

TEST(WaveSource, NonPcmAviAudioIsRefused) {
    demodata::AviAudio audio;
    audio.sound = sound_fixtures::Ramp(100);
    audio.formatTag = 0x55;
    const std::string path = sound_fixtures::WriteAvi("mp3.avi", demodata::AviStreams{{}, {audio}});
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpen(&file, path.c_str(), OF_READ, nullptr), 0);
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &stream, streamtypeAUDIO, 0), 0);
    WaveSource source;
    // The AVI calls above succeed and the samples are an ordinary ramp, so the refusal rests on
    // the format tag alone.
    EXPECT_EQ(source.OpenAviStream(stream), 0);
    EXPECT_EQ(source.GetFormat(), nullptr);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}
