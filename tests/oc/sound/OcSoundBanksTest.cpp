/*
 * Checks the sound banks through their return values, the program's globals, the log and the audio
 * they render. The fixture prepares a new install folder but does not start sound; each test calls
 * OC_InitSound itself, after it has removed or replaced a file, set the volumes or armed a
 * failure. Playback is judged by advancing the rendered output by some milliseconds and measuring
 * the result, not by listening in real time. TearDown shuts sound down after every test, whether
 * or not a device was opened.
 */
#include "oc/sound/OcSoundBanks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/log/LogFile.h"
#include "oc/mode/OcGameMode.h"
#include "oc/shell/OcPaths.h"
#include "platform/windialogs.h"
#include "tests/support/RenderedAudio.h"
#include "tests/support/SoundFixtures.h"

namespace {

// An install folder with the generated sound banks.
class SoundBanksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::testing::DisarmAll();
        // The counter gives every test a folder of its own, so files removed or replaced by one
        // test do not affect the next.
        install = sound_fixtures::TempDir() / ("install" + std::to_string(counter++));
        for (const demodata::WriterEntry& writer : demodata::Writers())
            if (writer.name == "sound banks") writer.write(install);
        // Writers are picked by name, and a name that matches nothing would write nothing without
        // complaint. This check notices it.
        ASSERT_TRUE(std::filesystem::exists(install / "models" / "sound" / "BGM" / "B16.WAV"));
        delete[] g_InstallPath;
        const std::string text = install.string();
        g_InstallPath = new char[text.size() + 1];
        std::memcpy(g_InstallPath, text.c_str(), text.size() + 1);
        logPath = (install / "log").string();
        ASSERT_EQ(g_Log.Open(logPath.c_str(), 1), 0);
        // The volumes are globals, so they are set to full here and again in TearDown.
        g_MusicVolume = g_EffectsVolume = g_VoiceVolume = 1.0f;
    }
    void TearDown() override {
        OC_ShutdownSound();
        g_Log.Close();
        delete[] g_InstallPath;
        g_InstallPath = nullptr;
        g_MusicVolume = g_EffectsVolume = g_VoiceVolume = 1.0f;
        platform::testing::DisarmAll();
    }
    std::string Log() {
        std::ifstream in(logPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    HWND Window() { return GetDesktopWindow(); }
    // Writes a mono 16-bit sound at 22050 Hz whose sample value is twice its frame number, so that
    // a sample tells its own position. The mask keeps values from going negative: frame 16384
    // would give 32768 and starts again at 0. The low byte goes first, as WAV data requires.
    void ReplaceWithRamp(const char* bank, const char* file, int frames) {
        demodata::PcmSound s{1, 22050, 16, {}};
        for (int i = 0; i < frames; ++i) {
            auto v = static_cast<int16_t>(i * 2 & 0x7FFF);
            s.bytes.push_back(static_cast<uint8_t>(v));
            s.bytes.push_back(static_cast<uint8_t>(v >> 8));
        }
        demodata::WriteWav(install / "models" / "sound" / bank / file, s);
    }

    static inline int counter = 0;
    std::filesystem::path install;
    std::string logPath;
};

// Where a played ramp (value = 2 x frame) started: extrapolated from the
// slope of the rendered output, which carries the mixer's gain.
double RampStart(const rendered_audio::Take& take) {
    // Takes two points 200 frames apart on the first channel and follows the line back to the
    // start of the take. At half gain, a = 11425 and b = 11625 at i = 400 give slope 1 and a start
    // of 11425 - 400 = 11025. Requiring b > a skips a pair that straddles the point where the ramp
    // falls back to 0.
    for (size_t i = 400; i + 200 < take.Frames(); ++i) {
        int a = take.samples[i * 2], b = take.samples[(i + 200) * 2];
        if (a > 0 && b > a) {
            double slope = (b - a) / 200.0;
            return a / slope - static_cast<double>(i);
        }
    }
    return -1;
}

}  // namespace

TEST(SoundVolumes, LevelsAndSettingsTruncateTowardZero) {
    struct Level {
        // Volumes are in hundredths of a decibel, with -10000 as silence. 0.99f comes out a hair
        // above -100 and is cut to -99.
        float level;
        LONG volume;
    } levels[] = {{1.0f, 0}, {0.5f, -5000}, {0.99f, -99}, {0.0f, -10000}};
    for (const Level& l : levels) EXPECT_EQ(OC_LevelToVolume(l.level), l.volume) << l.level;
    // The results fit a scale from -5000 up to the sound's own volume: -99 at 0.5 is -5000 + 4901
    // x 0.5 = -2549.5, cut to -2549.
    struct Scale {
        LONG volume;
        float setting;
        LONG result;
    } scales[] = {{-99, 0.5f, -2549}, {0, 0.5f, -2500},     {0, 1.0f, 0},      {-99, 1.0f, -99},
                  {0, 0.0f, -5000},   {-5000, 0.5f, -5000}, {-99, 0.0f, -5000}};
    for (const Scale& s : scales)
        EXPECT_EQ(OC_ScaleVolume(s.volume, s.setting), s.result) << s.volume << " " << s.setting;
}

TEST_F(SoundBanksTest, WithoutADeviceEveryCallReturnsAtOnce) {
    // No device has been opened, so the calls below have no buffers to work on and must simply
    // return.
    ASSERT_EQ(g_SoundDevice, nullptr);
    OC_PlayBgm(0, 0);
    OC_StopBgm(1);
    OC_PlayEffect(4, 0);
    OC_PlayEffectIfIdle(3);
    OC_StopEffect(0);
    OC_PlayVoice(2);
    OC_PlayVoiceIfIdle(5);
    OC_StopAllSounds();
    OC_SetSoundVolume(0, 1, 0.5f, 1.0f);
    OC_SetEffectFrequency(5, 50);
    OC_UpdateListener();
    OC_SetEffectPosition(3, Vec3{0, 0, 1}, Vec3{1, 2, 3});
    EXPECT_EQ(OC_GetSoundStatus(0, 4), 0u);
    EXPECT_EQ(OC_GetSoundStatus(1, 0), 0u);
    OC_ShutdownSound();
    EXPECT_EQ(OC_InitSound(nullptr), -1);  // no window: nothing at all, not even a log line
    EXPECT_EQ(g_SoundDevice, nullptr);
    EXPECT_EQ(Log().find("Sound"), std::string::npos);
}

TEST_F(SoundBanksTest, LoadedBanksTakeTheirVolumes) {
    struct Case {
        float setting;
        LONG reel, splash, others;
    } cases[] = {{1.0f, -99, -5000, 0}, {0.5f, -2549, -5000, -2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // The settings must be in place before OC_InitSound, since the volumes are read right
        // after loading.
        g_MusicVolume = g_EffectsVolume = g_VoiceVolume = c.setting;
        ASSERT_EQ(OC_InitSound(Window()), 0);
        ASSERT_NE(g_SoundDevice, nullptr);
        EXPECT_EQ(g_EffectBuffers[4].GetVolume(), c.reel);
        EXPECT_EQ(g_EffectBuffers[7].GetVolume(), c.splash);
        for (int i : {0, 1, 2, 3, 5, 6}) EXPECT_EQ(g_EffectBuffers[i].GetVolume(), c.others) << i;
        for (int i = 0; i < 36; ++i) EXPECT_EQ(g_VoiceBuffers[i].GetVolume(), c.others) << i;
        EXPECT_EQ(g_BgmStreams[0].GetVolume(), c.others);
        EXPECT_EQ(g_BgmStreams[1].GetVolume(), c.others);
        // Shutting down inside the loop lets the second round load everything again with the other
        // setting.
        OC_ShutdownSound();
        EXPECT_EQ(g_SoundDevice, nullptr);
        EXPECT_EQ(g_EffectBuffers, nullptr);
    }
}

TEST_F(SoundBanksTest, EffectFrequencyIsClamped) {
    ASSERT_EQ(OC_InitSound(Window()), 0);
    // 100 and 100000 are the limits DirectSound itself sets for a buffer's frequency.
    OC_SetEffectFrequency(5, 50);
    EXPECT_EQ(g_EffectBuffers[5].GetFrequency(), 100);
    OC_SetEffectFrequency(5, 200000);
    EXPECT_EQ(g_EffectBuffers[5].GetFrequency(), 100000);
    OC_SetEffectFrequency(5, 16000);
    EXPECT_EQ(g_EffectBuffers[5].GetFrequency(), 16000);
    OC_SetEffectFrequency(99, 16000);  // no such entry: nothing
    OC_PlayEffect(-1, 0);
    EXPECT_EQ(OC_GetSoundStatus(2, 0), 0u);
    // The effects are numbered 0 to 7, so 8 is the first number past the end.
    EXPECT_EQ(OC_GetSoundStatus(0, 8), 0u);
}

TEST_F(SoundBanksTest, AMissingMusicFileDisablesSound) {
    // One missing file is enough to fail the whole start, and what was already opened must be gone
    // again.
    std::filesystem::remove(install / "models" / "sound" / "BGM" / "B16.WAV");
    EXPECT_EQ(OC_InitSound(Window()), -1);
    EXPECT_EQ(g_SoundDevice, nullptr);
    EXPECT_EQ(g_BgmStreams, nullptr);
    const std::string log = Log();
    const std::string lines = "\nSound Initialize failed!\nSound disabled.\n";
    // Without this check a shorter log would make the subtraction below wrap round to a huge
    // offset.
    ASSERT_GE(log.size(), lines.size());
    EXPECT_EQ(log.substr(log.size() - lines.size()), lines);
    OC_PlayEffect(0, 0);  // silent from now on
}

TEST_F(SoundBanksTest, NoDeviceDisablesSound) {
    // All files are present here; only creating the device fails. The log must end up with the
    // same two lines.
    platform::testing::Arm(platform::testing::kSoundCreate);
    EXPECT_EQ(OC_InitSound(Window()), -1);
    EXPECT_EQ(g_SoundDevice, nullptr);
    EXPECT_NE(Log().find("Sound Initialize failed!\nSound disabled.\n"), std::string::npos);
}

TEST_F(SoundBanksTest, AMissingVoiceDisablesSound) {
    std::filesystem::remove(install / "models" / "sound" / "VOICE" / "W13.WAV");
    EXPECT_EQ(OC_InitSound(Window()), -1);
    EXPECT_EQ(g_VoiceBuffers, nullptr);
}

TEST_F(SoundBanksTest, ReelResumesOrRestartsFromItsFirstByte) {
    // The ramp replaces the file before OC_InitSound, because the effects are loaded there. It
    // lasts three seconds, longer than anything played here.
    ReplaceWithRamp("EFFECT", "S13.WAV", 22050 * 3);
    ASSERT_EQ(OC_InitSound(Window()), 0);
    OC_PlayEffect(4, 0);
    rendered_audio::Advance(500);
    g_EffectBuffers[4].Stop();  // stopped where it was, not rewound
    // Time that passes while the sound is stopped must not move its position.
    rendered_audio::Advance(30);
    // The second argument chooses between going on from the old position (1) and starting over
    // (0).
    OC_PlayEffect(4, 1);
    double resumed = RampStart(rendered_audio::Advance(200));
    // 500 ms at 22050 Hz is frame 11025, with 50 ms of tolerance. That is still before the ramp
    // falls back to 0 at frame 16384.
    EXPECT_NEAR(resumed, 22050 / 2, 22050 / 20);
    g_EffectBuffers[4].Stop();
    rendered_audio::Advance(30);
    OC_PlayEffect(4, 0);
    EXPECT_NEAR(RampStart(rendered_audio::Advance(200)), 0, 22050 / 50);
}

TEST_F(SoundBanksTest, AVoiceStillPlayingIsNotRestarted) {
    ASSERT_EQ(OC_InitSound(Window()), 0);
    OC_PlayVoice(0);  // M02-1, about 0.31 s
    EXPECT_NE(OC_GetSoundStatus(1, 0) & DSBSTATUS_PLAYING, 0u);
    rendered_audio::Advance(200);
    OC_PlayVoiceIfIdle(0);
    // By now 400 ms have passed and the voice of about 310 ms has ended. Had it been restarted at
    // 200 ms, it would still be playing.
    rendered_audio::Advance(200);
    EXPECT_EQ(OC_GetSoundStatus(1, 0) & DSBSTATUS_PLAYING, 0u);  // ended on time: not started over
    OC_PlayVoice(0);
    EXPECT_NE(OC_GetSoundStatus(1, 0) & DSBSTATUS_PLAYING, 0u);
    OC_StopAllSounds();
    EXPECT_EQ(OC_GetSoundStatus(1, 0) & DSBSTATUS_PLAYING, 0u);
}

TEST_F(SoundBanksTest, EnginePitchFollowsItsFrequencyAndMusicPlays) {
    ASSERT_EQ(OC_InitSound(Window()), 0);
    Camera camera;
    camera.frame.position = Vec3{0, 0, 0};
    // The camera lives on this function's stack, so the global is set back to null before the test
    // ends.
    g_Camera = &camera;
    OC_UpdateListener();
    OC_SetEffectPosition(3, Vec3{0, 0, 1}, Vec3{0, 0, 3});
    // The boat step's tuning: 11000 + (|speed| / 0.28 x 8000 - 3000) Hz.
    auto engineHz = [](float speed) { return 11000 + static_cast<int>(speed / 0.28f * 8000 - 3000); };
    // Speed 0 gives 11000 - 3000 = 8000 Hz, and speed 0.28 gives 11000 + 8000 - 3000 = 16000 Hz.
    OC_SetEffectFrequency(3, engineHz(0.0f));
    OC_PlayEffect(3, 0);
    rendered_audio::Advance(100);
    rendered_audio::Take slow = rendered_audio::Advance(1000);
    OC_SetEffectFrequency(3, engineHz(0.28f));
    // The first 100 ms after the change are left out of the measurement.
    rendered_audio::Advance(100);
    rendered_audio::Take fast = rendered_audio::Advance(1000);
    // The engine's firing repeats 30 times a recorded second: at 8000 Hz
    // every 1012 output frames, at 16000 Hz twice as often.
    EXPECT_NEAR(static_cast<double>(slow.Period(800, 1300)), 1012, 30);
    // Neither range contains half or double the expected period, so a multiple cannot be taken for
    // the real one.
    EXPECT_NEAR(static_cast<double>(fast.Period(400, 650)), 506, 20);
    // The engine is stopped first, so the loudness measured next comes from the music alone.
    OC_StopEffect(3);

    OC_PlayBgm(0, 0);
    rendered_audio::Advance(100);
    EXPECT_GT(rendered_audio::Advance(1000).Rms(), 0.05);
    EXPECT_EQ(g_BgmStreams[0].GetState(), StreamSound3DBuffer::kPlaying);
    OC_StopBgm(0);
    EXPECT_EQ(g_BgmStreams[0].GetState(), StreamSound3DBuffer::kStopped);
    g_Camera = nullptr;
}
