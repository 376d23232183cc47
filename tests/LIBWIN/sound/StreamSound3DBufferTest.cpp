#include "LIBWIN/sound/StreamSound3DBuffer.h"
#include "LIBWIN/video/AviFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/RenderedAudio.h"
#include "tests/support/SoundFixtures.h"

namespace {

constexpr int kRate = 22050;
constexpr uint32_t kBytesPerSecond = kRate * 4;

class StreamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::testing::DisarmAll();
        ASSERT_EQ(mixer.Create(nullptr), 1);
    }

    // A stereo ramp source: every frame's samples hold its frame number.
    std::string RampFile(int frames) {
        return sound_fixtures::WriteWav("ramp" + std::to_string(frames) + ".wav",
                                        sound_fixtures::Ramp(frames));
    }

    void Open(StreamSound3DBuffer& stream, int frames) {
        ASSERT_EQ(stream.OpenFile(&mixer, RampFile(frames).c_str()), 1);
        ASSERT_EQ(stream.Enable3D(0), 1);
    }

    ocMixer mixer;
};

// Index of the first rendered frame whose left sample is `value`; npos when
// none. (The first frames of a start are faded in by the mixer: look a little later.)
size_t Find(const rendered_audio::Take& take, int16_t value) {
    for (size_t i = 0; i < take.Frames(); ++i)
        if (take.samples[i * 2] == value) return i;
    return std::string::npos;
}

// Frames from `start` on hold consecutive ramp values (mod `length`) for `count` frames.
::testing::AssertionResult Continues(const rendered_audio::Take& take, size_t start, int first, size_t count,
                                     int length) {
    for (size_t i = 0; i < count; ++i) {
        int want = (first + static_cast<int>(i)) % length & 0x7FFF;
        int left = take.samples[(start + i) * 2];
        int right = take.samples[(start + i) * 2 + 1];
        // The mixer's own rounding moves a sample by a step or two, no more.
        if (std::abs(left - want) > 3 || std::abs(right - want) > 3)
            return ::testing::AssertionFailure()
                   << "frame " << start + i << " is " << left << "/" << right << ", not " << want;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(StreamChunks, TwoHundredMillisecondsInWholeBlocks) {
    struct Case {
        uint32_t bytesPerSecond, block, chunk;
    } cases[] = {
        {88200, 4, 17640},  // 22050 Hz 16-bit stereo
        {44508, 4, 8904},   // 11127 Hz 16-bit stereo: 8901 raised to a whole block
        {22050, 1, 4410},   // 8-bit mono
        {44100, 2, 8820},  {100000 * 4, 4, 80000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StreamSound3DBuffer::ChunkSizeFor(c.bytesPerSecond, c.block), c.chunk) << c.bytesPerSecond;
    }
}

TEST_F(StreamTest, OpenSizesTheRingAndRefusesWhatItCannotPlay) {
    StreamSound3DBuffer stream;
    EXPECT_EQ(stream.GetBytePosition(), -1);
    EXPECT_EQ(stream.GetTimePosition(), -1);
    EXPECT_EQ(stream.OpenFile(&mixer, (sound_fixtures::TempDir() / "none.wav").c_str()), 0);
    EXPECT_EQ(stream.GetState(), StreamSound3DBuffer::kEmpty);
    ocMixer silent;
    EXPECT_EQ(stream.OpenFile(&silent, RampFile(100).c_str()), 0);

    Open(stream, 1000);
    EXPECT_EQ(stream.GetState(), StreamSound3DBuffer::kStopped);
    EXPECT_EQ(stream.GetChunkSize(), 17640u);
    EXPECT_EQ(stream.GetRingSize(), 176400u);
    // A stream that holds a buffer is released by a second open, which fails.
    EXPECT_EQ(stream.OpenFile(&mixer, RampFile(1000).c_str()), 0);
    EXPECT_EQ(stream.GetState(), StreamSound3DBuffer::kEmpty);
}

TEST_F(StreamTest, PlayAtOrPastTheEndDoesNothing) {
    StreamSound3DBuffer stream;
    Open(stream, 1000);
    EXPECT_EQ(stream.Play(4000, 0), 0);
    EXPECT_EQ(stream.Play(100000, 1), 0);
    EXPECT_EQ(stream.GetState(), StreamSound3DBuffer::kStopped);
    EXPECT_EQ(stream.Stop(), 0);
}

TEST_F(StreamTest, TimePositionOfAPlayFromTheMiddle) {
    StreamSound3DBuffer stream;
    Open(stream, kRate * 3);
    ASSERT_EQ(stream.Play(44100, 0), 1);
    EXPECT_EQ(stream.GetBytePosition(), 44100);
    EXPECT_EQ(stream.GetTimePosition(), 500);
    ASSERT_EQ(stream.Stop(), 1);
    ASSERT_EQ(stream.PlayFromTime(1500, 0), 1);
    EXPECT_EQ(stream.GetTimePosition(), 1500);
}

TEST_F(StreamTest, ShortOneShotPlaysOnceThenStopsItself) {
    StreamSound3DBuffer stream;
    const int frames = kRate / 2;
    Open(stream, frames);
    ASSERT_EQ(stream.Play(0, 0), 1);
    EXPECT_EQ(stream.GetState(), StreamSound3DBuffer::kPlaying);
    rendered_audio::Take take = rendered_audio::Advance(2600);
    size_t start = Find(take, 1000);
    ASSERT_NE(start, std::string::npos);
    EXPECT_TRUE(Continues(take, start, 1000, frames - 1000, 1 << 30));
    // The rest of the ring was silence, and the stream stopped after the end.
    EXPECT_LT(take.Rms(0, start + frames - 1000 + 10, start + frames + kRate), 0.0005);
    EXPECT_EQ(stream.GetState(), StreamSound3DBuffer::kStopped);
    EXPECT_EQ(stream.GetStatus() & DSBSTATUS_PLAYING, 0);
}

TEST_F(StreamTest, LongSourceStreamsWithoutAGap) {
    StreamSound3DBuffer stream;
    const int frames = kRate * 5;
    Open(stream, frames);
    ASSERT_EQ(stream.Play(0, 0), 1);
    rendered_audio::Take take = rendered_audio::Advance(5600);
    size_t start = Find(take, 1000);
    ASSERT_NE(start, std::string::npos);
    // Through every refill, the ramp goes on frame by frame (mod 32768).
    EXPECT_TRUE(Continues(take, start, 1000, frames - 1000, 1 << 30));
    EXPECT_EQ(stream.GetState(), StreamSound3DBuffer::kStopped);
}

TEST_F(StreamTest, LoopingShortSourceRepeatsInsideTheRing) {
    StreamSound3DBuffer stream;
    const int frames = kRate * 3 / 10;  // 300 ms, shorter than the 2 s ring
    Open(stream, frames);
    ASSERT_EQ(stream.Play(0, 1), 1);
    rendered_audio::Take take = rendered_audio::Advance(3000);
    size_t start = Find(take, 1000);
    ASSERT_NE(start, std::string::npos);
    EXPECT_TRUE(Continues(take, start, 1000, static_cast<size_t>(frames) * 9, frames));
    EXPECT_EQ(stream.GetState(), StreamSound3DBuffer::kPlaying);
    // A looping position passes the data size only briefly, then wraps.
    EXPECT_LT(stream.GetBytePosition(), static_cast<int32_t>(frames * 4 + 2 * kBytesPerSecond / 5));
}

TEST_F(StreamTest, PlayFromTheMiddleOfALoopWrapsInTheFirstFill) {
    StreamSound3DBuffer stream;
    const int frames = kRate;  // one second
    Open(stream, frames);
    ASSERT_EQ(stream.Play(static_cast<uint32_t>(frames / 2) * 4, 1), 1);
    rendered_audio::Take take = rendered_audio::Advance(1500);
    size_t start = Find(take, static_cast<int16_t>(frames / 2 + 1000));
    ASSERT_NE(start, std::string::npos);
    EXPECT_TRUE(Continues(take, start, frames / 2 + 1000, static_cast<size_t>(frames), frames));
}

TEST_F(StreamTest, PauseHoldsThePositionAndPlayResumesThere) {
    StreamSound3DBuffer stream;
    Open(stream, kRate * 6);
    ASSERT_EQ(stream.Play(0, 0), 1);
    rendered_audio::Advance(1000);
    ASSERT_EQ(stream.Pause(), 1);
    EXPECT_EQ(stream.GetState(), StreamSound3DBuffer::kPaused);
    EXPECT_EQ(stream.Pause(), 0);
    const int32_t paused = stream.GetTimePosition();
    EXPECT_NEAR(paused, 1000, 60);
    rendered_audio::Advance(20);  // the mixer fades a stopped sound out
    EXPECT_LT(rendered_audio::Advance(500).Rms(), 0.0005);
    EXPECT_EQ(stream.GetTimePosition(), paused);

    ASSERT_EQ(stream.Play(0, 0), 1);  // from the paused position; the argument is not used
    rendered_audio::Take take = rendered_audio::Advance(500);
    const int resumedAt = take.samples[2 * 400];
    EXPECT_NEAR(resumedAt, (paused * kRate / 1000) & 0x7FFF, kRate / 10);
    EXPECT_NEAR(stream.GetTimePosition(), paused + 500, 60);

    ASSERT_EQ(stream.Pause(), 1);
    EXPECT_EQ(stream.Stop(), 1);  // ends the waiting thread
    EXPECT_EQ(stream.GetState(), StreamSound3DBuffer::kStopped);
    EXPECT_EQ(stream.Stop(), 0);
    ASSERT_EQ(stream.Play(0, 0), 1);  // a new play after a stop starts a new thread
    EXPECT_EQ(stream.Stop(), 1);
}

TEST_F(StreamTest, DeletingAPausedStreamEndsItsThread) {
    auto stream = std::make_unique<StreamSound3DBuffer>();
    Open(*stream, kRate * 4);
    ASSERT_EQ(stream->Play(0, 1), 1);
    rendered_audio::Advance(300);
    ASSERT_EQ(stream->Pause(), 1);
    stream.reset();  // joins the refill thread before the memory goes
    SUCCEED();
}

TEST_F(StreamTest, AFailedRefillPlaysSilenceNotTheOldRing) {
    demodata::PcmSound tone = sound_fixtures::Sine(500, 6.0, kRate, 2);
    const std::string path = sound_fixtures::WriteWav("tone6s.wav", tone);
    StreamSound3DBuffer stream;
    ASSERT_EQ(stream.OpenFile(&mixer, path.c_str()), 1);
    ASSERT_EQ(stream.Enable3D(0), 1);
    ASSERT_EQ(stream.Play(0, 0), 1);
    // The file loses its tail while it plays: the next refill cannot read.
    std::filesystem::resize_file(path, 44 + kBytesPerSecond);
    rendered_audio::Take take = rendered_audio::Advance(3000);
    EXPECT_GT(take.Rms(0, 0, kRate / 10), 0.1);
    EXPECT_LT(take.Rms(0, kRate * 2 / 2, kRate * 3), 0.0005);
    EXPECT_EQ(stream.Stop(), 1);  // returns at once: the thread has ended
}

TEST_F(StreamTest, IntroSoundtrackStreamsFromAnAviFile) {
    demodata::AviAudio audio;
    audio.sound = sound_fixtures::Ramp(kRate * 3);
    const std::string path = sound_fixtures::WriteAvi("ramp.avi", demodata::AviStreams{{}, {audio}});
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpen(&file, path.c_str(), OF_READ, nullptr), 0);
    PAVISTREAM avi = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &avi, streamtypeAUDIO, 0), 0);
    {
        StreamSound3DBuffer stream;
        ASSERT_EQ(stream.OpenAviStream(&mixer, avi), 1);
        ASSERT_EQ(stream.Enable3D(0), 1);
        ASSERT_EQ(stream.Play(0, 0), 1);
        rendered_audio::Take take = rendered_audio::Advance(3300);
        size_t start = Find(take, 1000);
        ASSERT_NE(start, std::string::npos);
        EXPECT_TRUE(Continues(take, start, 1000, kRate * 3 - 1000, 1 << 30));
        EXPECT_EQ(stream.GetState(), StreamSound3DBuffer::kStopped);
    }
    // The stream's sound goes before the file it reads.
    AVIStreamRelease(avi);
    AVIFileRelease(file);
}

TEST_F(StreamTest, SoundtrackOutlivesAVideoClosedFirst) {
    demodata::AviAudio audio;
    audio.sound = sound_fixtures::Ramp(kRate * 3);
    demodata::AviVideo video{demodata::AviVideo::Codec::Rgb24, 4, 4, 15, {}, {std::vector<uint8_t>(48, 9)}};
    const std::string path = sound_fixtures::WriteAvi("intro.avi", demodata::AviStreams{{video}, {audio}});
    auto intro = std::make_unique<AviFile>();
    ASSERT_EQ(intro->Open(path.c_str()), 1);
    StreamSound3DBuffer stream;
    ASSERT_EQ(stream.OpenAviStream(&mixer, intro->GetAudioStream()), 1);
    ASSERT_EQ(stream.Enable3D(0), 1);
    ASSERT_EQ(stream.Play(0, 0), 1);
    rendered_audio::Advance(200);
    intro.reset();  // the wrong order: the video first
    rendered_audio::Take take = rendered_audio::Advance(1500);
    size_t start = Find(take, 6000);
    ASSERT_NE(start, std::string::npos);
    EXPECT_TRUE(Continues(take, start, 6000, kRate, 1 << 30));
}

TEST(StreamExit, ProgramEndsCleanlyWhileMusicPlays) {
    // A fatal load failure ends the program through exit with the device and
    // a playing stream still alive: the exit must not hang or crash.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto* mixer = new ocMixer;
            if (!mixer->Create(nullptr)) std::exit(1);
            auto* stream = new StreamSound3DBuffer;
            if (!stream->OpenFile(
                    mixer, sound_fixtures::WriteWav("exit.wav", sound_fixtures::Ramp(kRate * 3)).c_str()))
                std::exit(2);
            stream->Play(0, 1);
            rendered_audio::Advance(300);
            std::exit(255);
        },
        ::testing::ExitedWithCode(255), "");
}
