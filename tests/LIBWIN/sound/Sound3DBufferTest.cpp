/*
 * Drives ocMixer and Sound3DBuffer with generated tones and judges them by the sound that comes
 * out. A test loads a WAV file through a created mixer, starts it, moves audio time on with
 * rendered_audio::Advance and measures loudness or pitch in the returned Take. Device faults are
 * armed by name through platform::testing, outside any object, so they last from one call to the
 * next until disarmed. After a change to a playing sound, a short Advance is thrown away so that
 * the measured stretch holds only the new setting.
 */
#include "LIBWIN/sound/Sound3DBuffer.h"

#include <gtest/gtest.h>

#include "LIBWIN/sound/ocMixer.h"
#include "tests/support/RenderedAudio.h"
#include "tests/support/SoundFixtures.h"

namespace {

class SoundBufferTest : public ::testing::Test {
  protected:
    // Disarming comes first, since a fault still armed could make Create fail. A failed ASSERT
    // here makes the framework skip the test body, so tests can rely on a working mixer.
    void SetUp() override {
        platform::testing::DisarmAll();
        ASSERT_EQ(mixer.Create(nullptr), 1);
    }
    void TearDown() override { platform::testing::DisarmAll(); }

    // The name is built from whole hertz, whole milliseconds and the channel count: 440 Hz for 0.1
    // s in mono gives tone440_100_1.wav. Tones that differ only in the dropped fractions would
    // share one file.
    std::string Tone(double hz, double seconds, int channels = 1) {
        return sound_fixtures::WriteWav("tone" + std::to_string(static_cast<int>(hz)) + "_" +
                                            std::to_string(static_cast<int>(seconds * 1000)) + "_" +
                                            std::to_string(channels) + ".wav",
                                        sound_fixtures::Sine(hz, seconds, 22050, channels));
    }

    // Destroyed with the fixture, after the test body's locals, so it outlives the buffers loaded
    // through it.
    ocMixer mixer;
};

}  // namespace

TEST(SoundDevice, CreatesOnceAndFailsWithoutADevice) {
    ocMixer mixer;
    EXPECT_EQ(mixer.GetDirectSound(), nullptr);
    EXPECT_EQ(mixer.SetListenerPosition(0, 0, 0), 0);
    ASSERT_EQ(mixer.Create(nullptr), 1);  // no window at all: the desktop stands in
    EXPECT_NE(mixer.GetDirectSound(), nullptr);
    EXPECT_EQ(mixer.SetListenerOrientation(0, 0, 1, 0, 1, 0), 1);
    EXPECT_EQ(mixer.Create(nullptr), 0);  // a second create releases the device
    EXPECT_EQ(mixer.GetDirectSound(), nullptr);

    // The mixer is without a device again, so this Create gets as far as the armed fault, which
    // sets the error code.
    platform::testing::Arm(platform::testing::kSoundCreate);
    EXPECT_EQ(mixer.Create(nullptr), 0);
    EXPECT_EQ(mixer.GetLastResult(), DSERR_NODRIVER);
    platform::testing::DisarmAll();
    // One step is armed at a time and disarmed at the end of its pass; otherwise the first fault
    // would still be active in the second pass.
    for (const char* step : {platform::testing::kSoundCoop, platform::testing::kSoundPrimary}) {
        platform::testing::Arm(step);
        ocMixer failing;
        EXPECT_EQ(failing.Create(nullptr), 0) << step;
        EXPECT_EQ(failing.GetDirectSound(), nullptr) << step;
        EXPECT_TRUE(FAILED(failing.GetLastResult())) << step;
        platform::testing::Disarm(step);
    }
}

// A failed load leaves the buffer empty, and calls on an empty buffer must return a failure value
// instead of touching a device buffer.
TEST_F(SoundBufferTest, EmptyBufferAnswersWithFailureValues) {
    Sound3DBuffer buffer;
    EXPECT_EQ(buffer.Load(&mixer, (sound_fixtures::TempDir() / "missing.wav").c_str()), 0);
    EXPECT_FALSE(buffer.IsLoaded());
    EXPECT_EQ(buffer.Play(0), 0);
    EXPECT_EQ(buffer.Stop(), 0);
    EXPECT_EQ(buffer.StopAndRewind(), 0);
    EXPECT_EQ(buffer.SetVolume(0, 0), 0);
    EXPECT_EQ(buffer.SetFrequency(22050), 0);
    EXPECT_EQ(buffer.SetPosition(0), 0);
    // DirectSound volumes run from -10000 to 0, so neither 0 nor -1 could signal failure here; 1
    // lies outside the range.
    EXPECT_EQ(buffer.GetVolume(), 1);
    // -1 has every bit set, so a caller that only masks it with DSBSTATUS_PLAYING would take an
    // empty buffer for a playing one.
    EXPECT_EQ(buffer.GetStatus(), -1);
    EXPECT_EQ(buffer.GetFrequency(), -1);
    EXPECT_EQ(buffer.Enable3D(1), 0);
    EXPECT_EQ(buffer.SetConeAngles(90, 180), 0);
    EXPECT_EQ(buffer.SetDistances(1, 10), 0);
    EXPECT_EQ(buffer.SetConeOrientation(0, 0, 1), 0);
    EXPECT_EQ(buffer.Set3DPosition(0, 0, 0), 0);

    ocMixer silent;
    EXPECT_EQ(buffer.Load(&silent, Tone(440, 0.1).c_str()), 0);  // a device that was never created
    EXPECT_EQ(buffer.Load(nullptr, Tone(440, 0.1).c_str()), 0);
}

TEST_F(SoundBufferTest, LoadRefusesUnplayableFormats) {
    struct Case {
        int channels, bits;
    } cases[] = {{3, 16}, {1, 12}, {1, 24}};
    for (const Case& c : cases) {
        // 600 bytes make 100 whole frames of three 16-bit channels or 200 of 24-bit mono, so the
        // length gives those cases no second reason to be refused.
        demodata::PcmSound s{c.channels, 22050, c.bits, std::vector<uint8_t>(600, 0)};
        Sound3DBuffer buffer;
        EXPECT_EQ(buffer.Load(&mixer, sound_fixtures::WriteWav("odd.wav", s).c_str()), 0)
            << c.channels << c.bits;
        EXPECT_FALSE(buffer.IsLoaded());
    }
    // The format is playable; only the missing samples can make this load fail.
    demodata::PcmSound empty{1, 22050, 16, {}};
    Sound3DBuffer buffer;
    EXPECT_EQ(buffer.Load(&mixer, sound_fixtures::WriteWav("empty.wav", empty).c_str()), 0);
}

// A second Load is not a swap: it fails and also drops the sound that was there.
TEST_F(SoundBufferTest, LoadIntoALoadedBufferReleasesIt) {
    Sound3DBuffer buffer;
    ASSERT_EQ(buffer.Load(&mixer, Tone(440, 0.1).c_str()), 1);
    EXPECT_EQ(buffer.Load(&mixer, Tone(440, 0.1).c_str()), 0);
    EXPECT_FALSE(buffer.IsLoaded());
}

TEST_F(SoundBufferTest, LostBufferIsRestoredOnceDuringLoad) {
    platform::testing::Arm(platform::testing::kSoundLost);
    Sound3DBuffer restored;
    EXPECT_EQ(restored.Load(&mixer, Tone(440, 0.1).c_str()), 1);

    platform::testing::Arm(platform::testing::kSoundLost);
    // With the restore failing as well, Load has to give up and leave the buffer empty.
    platform::testing::Arm(platform::testing::kSoundRestore);
    Sound3DBuffer lost;
    EXPECT_EQ(lost.Load(&mixer, Tone(440, 0.1).c_str()), 0);
    EXPECT_FALSE(lost.IsLoaded());
}

TEST_F(SoundBufferTest, OneShotPlaysToItsEndAndStaysThere) {
    Sound3DBuffer buffer;
    ASSERT_EQ(buffer.Load(&mixer, Tone(440, 0.2).c_str()), 1);
    ASSERT_EQ(buffer.Enable3D(0), 1);
    EXPECT_EQ(buffer.GetStatus() & DSBSTATUS_PLAYING, 0);
    ASSERT_EQ(buffer.Play(0), 1);
    EXPECT_NE(buffer.GetStatus() & DSBSTATUS_PLAYING, 0);
    rendered_audio::Take take = rendered_audio::Advance(400);
    EXPECT_EQ(buffer.GetStatus() & DSBSTATUS_PLAYING, 0);
    // Counted in frames of the rendered output, not of the 22050 Hz file.
    const size_t tenthSecond = platform::testing::kAudioRate / 10;
    EXPECT_GT(take.Rms(0, 0, tenthSecond), 0.1);
    EXPECT_NEAR(take.Pitch(0, 4 * tenthSecond / 2), 440, 10);
    // The tone ends at 0.2 s, so the window from 0.3 to 0.4 s must be silent.
    EXPECT_LT(take.Rms(0, 3 * tenthSecond, 4 * tenthSecond), 0.001);

    // Played out: another play without a rewind plays nothing.
    ASSERT_EQ(buffer.Play(0), 1);
    EXPECT_LT(rendered_audio::Advance(100).Rms(), 0.001);
    ASSERT_EQ(buffer.SetPosition(0), 1);
    ASSERT_EQ(buffer.Play(0), 1);
    EXPECT_GT(rendered_audio::Advance(100).Rms(), 0.1);
}

TEST_F(SoundBufferTest, LoopingPlaysOnUntilStopped) {
    Sound3DBuffer buffer;
    ASSERT_EQ(buffer.Load(&mixer, Tone(441, 0.1).c_str()), 1);
    ASSERT_EQ(buffer.Enable3D(0), 1);
    ASSERT_EQ(buffer.Play(1), 1);
    rendered_audio::Take take = rendered_audio::Advance(500);
    EXPECT_NE(buffer.GetStatus() & DSBSTATUS_PLAYING, 0);
    const size_t frames = take.Frames();
    // The last quarter covers 375 to 500 ms, which a 100 ms tone reaches only by looping.
    EXPECT_GT(take.Rms(0, frames * 3 / 4, frames), 0.1);
    ASSERT_EQ(buffer.StopAndRewind(), 1);
    EXPECT_EQ(buffer.GetStatus() & DSBSTATUS_PLAYING, 0);
    rendered_audio::Advance(30);  // what was queued before the stop
    EXPECT_LT(rendered_audio::Advance(100).Rms(), 0.001);
}

TEST_F(SoundBufferTest, VolumeAndFrequencyShapeTheOutput) {
    Sound3DBuffer buffer;
    ASSERT_EQ(buffer.Load(&mixer, Tone(400, 1.0).c_str()), 1);
    ASSERT_EQ(buffer.Enable3D(0), 1);
    ASSERT_EQ(buffer.Play(1), 1);
    rendered_audio::Advance(50);
    // Later levels are compared with this measured one, so the test does not depend on the tone's
    // own amplitude.
    const double full = rendered_audio::Advance(200).Rms(0);
    ASSERT_GT(full, 0.1);

    ASSERT_EQ(buffer.SetVolume(-600, 0), 1);  // -6 dB: half the amplitude
    EXPECT_EQ(buffer.GetVolume(), -600);
    rendered_audio::Advance(50);
    // Volume is in hundredths of a decibel: 10^(-6/20) is about 0.501.
    EXPECT_NEAR(rendered_audio::Advance(200).Rms(0) / full, 0.501, 0.03);

    ASSERT_EQ(buffer.SetFrequency(44100), 1);  // twice the recorded rate: an octave up
    EXPECT_EQ(buffer.GetFrequency(), 44100);
    rendered_audio::Advance(50);
    EXPECT_NEAR(rendered_audio::Advance(300).Pitch(), 800, 12);
    // DirectSound's lowest rate is 100 Hz. The refused value must leave the earlier rate in force.
    EXPECT_EQ(buffer.SetFrequency(50), 0);  // outside the device's range
    EXPECT_EQ(buffer.GetFrequency(), 44100);
}

TEST_F(SoundBufferTest, PlacedSoundFallsOffWithDistance) {
    Sound3DBuffer buffer;
    ASSERT_EQ(buffer.Load(&mixer, Tone(300, 1.0).c_str()), 1);
    ASSERT_EQ(mixer.SetListenerPosition(0, 0, 0), 1);
    // Facing +z with +y up puts +x on the listener's right, which the panning check below relies
    // on.
    ASSERT_EQ(mixer.SetListenerOrientation(0, 0, 1, 0, 1, 0), 1);
    ASSERT_EQ(buffer.Enable3D(1), 1);
    ASSERT_EQ(buffer.SetDistances(1, 1000), 1);
    ASSERT_EQ(buffer.Set3DPosition(0, 0, 1), 1);
    ASSERT_EQ(buffer.Play(1), 1);
    rendered_audio::Advance(50);
    rendered_audio::Take near = rendered_audio::Advance(200);
    ASSERT_EQ(buffer.Set3DPosition(0, 0, 4), 1);
    rendered_audio::Advance(50);
    rendered_audio::Take far = rendered_audio::Advance(200);
    // Inverse distance from the minimum distance on: four times as far, a quarter.
    EXPECT_NEAR(far.Rms() / near.Rms(), 0.25, 0.03);

    // To the listener's right: louder on the right.
    ASSERT_EQ(buffer.Set3DPosition(3, 0, 0), 1);
    rendered_audio::Advance(50);
    rendered_audio::Take right = rendered_audio::Advance(200);
    // Channel 1 is the right one. Only the two sides are compared, because the distance of 3
    // lowers both.
    EXPECT_GT(right.Rms(1), right.Rms(0) * 1.5);

    // Without 3D the position no longer counts.
    ASSERT_EQ(buffer.Enable3D(0), 1);
    rendered_audio::Advance(50);
    rendered_audio::Take plain = rendered_audio::Advance(200);
    EXPECT_NEAR(plain.Rms(0), plain.Rms(1), 0.01);
    // The sound still sits 3 units away, where falloff would leave about a third of the near
    // level; 0.6 rules that out.
    EXPECT_GT(plain.Rms(), near.Rms() * 0.6);
}
