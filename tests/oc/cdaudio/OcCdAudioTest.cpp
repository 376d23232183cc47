// The menu music's CD functions over the platform's CD drive: finding the
// CD's volume line, the volume round trip, opening, closing and the play of
// one track with its end notification, on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "oc/frontend/OcCdAudio.h"
#include "platform/mmsystem.h"
#include "platform/testing.h"
#include "tests/support/SoundFixtures.h"

namespace {

namespace fs = std::filesystem;

// Filled by RecordingProc while messages are dispatched. It outlives a single test, so SetUp
// empties it; a loop that plays several tracks must clear it before each one.
std::vector<MSG> g_notes;

// Keeps a copy of the MCI notifications only; every message still goes on to the default handling.
// The time and cursor position of the stored MSG are left zero, so tests may look only at window,
// message and the two parameters.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MM_MCINOTIFY) g_notes.push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    return DefWindowProcA(window, message, wParam, lParam);
}

class OcCdAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Counts up over the tests of one process, so they get oc-cd-1, oc-cd-2 and so on, and no
        // track written by one test is found by the next.
        static int serial = 0;
        install_ = sound_fixtures::TempDir() / ("oc-cd-" + std::to_string(++serial));
        fs::create_directories(install_);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Brindle System\\Tidewake Demo", 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::string path = install_.string();
        // The size of a REG_SZ value includes the terminating zero, hence the added one.
        RegSetValueExA(key, "InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>(path.size() + 1));
        RegCloseKey(key);
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "OcCdTest";
        RegisterClassA(&wc);
        window_ =
            CreateWindowExA(0, "OcCdTest", "CD", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        // These globals survive from test to test. Zeroing g_CdError here lets a later nonzero
        // value be traced to a call made by the test itself.
        g_notes.clear();
        g_CdAuxDevice = 0;
        g_CdError = 0;
    }
    void TearDown() override {
        // Some tests end with the device open, even with a track still playing. Closing comes
        // first, while the window that was handed to the play still exists.
        if (g_CdDeviceId) CloseCdAudio();
        // Posts to window_, so it has to run before the window is destroyed.
        Drain();
        DestroyWindow(window_);
        // Windows refuses to unregister a class that still has windows, so this follows
        // DestroyWindow. The next SetUp can then register the same name again.
        UnregisterClassA("OcCdTest", nullptr);
        fs::remove_all(install_);
    }

    // Track 2: 1 s, track 3: 0.5 s.
    void WriteDisc() {
        demodata::WriteWav(install_ / "music" / "track02.wav", sound_fixtures::Sine(440, 1.0, 22050, 2));
        demodata::WriteWav(install_ / "music" / "track03.wav", sound_fixtures::Sine(660, 0.5, 22050, 2));
    }
    // Moves the virtual clock and then delivers whatever came due, so g_notes is up to date on
    // return.
    void Advance(uint32_t ms) {
        platform::testing::AdvanceClock(ms);
        Drain();
    }
    // Up to a marker posted last: a look into an empty queue would move the clock.
    void Drain() {
        // Lies above WM_USER and so can't be mistaken for MM_MCINOTIFY. Posted messages come out
        // in order: once the marker appears, everything posted before it has been dispatched. The
        // marker itself is removed but not dispatched.
        constexpr UINT kMarker = WM_USER + 77;
        PostMessageA(window_, kMarker, 0, 0);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != kMarker) DispatchMessageA(&msg);
    }

    fs::path install_;
    HWND window_ = nullptr;
};

}  // namespace

TEST_F(OcCdAudioTest, WithoutACdLineTheVolumeFunctionsFailAndTouchNoOtherLine) {
    ASSERT_EQ(auxSetVolume(0, 0x12345678), MMSYSERR_NOERROR);  // the line input
    EXPECT_EQ(FindCdAuxDevice(), 0);
    EXPECT_EQ(g_CdAuxDevice, 0u);
    EXPECT_EQ(SetCdVolume(0x8000, 0x4000), 0);
    // Distinct nonzero starting values show that a failed read leaves both outputs alone.
    uint16_t left = 1, right = 2;
    EXPECT_EQ(GetCdVolume(&left, &right), 0);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 2);
    DWORD line = 0;
    ASSERT_EQ(auxGetVolume(0, &line), MMSYSERR_NOERROR);
    EXPECT_EQ(line, 0x12345678u);
}

TEST_F(OcCdAudioTest, TheCdVolumeReadsBackAsSet) {
    // An empty music folder is enough for the CD line to appear; no track is needed.
    fs::create_directories(install_ / "music");
    // The 1 returned here means success, while the 1 in g_CdAuxDevice is the line's index, next to
    // the line input at 0.
    ASSERT_EQ(FindCdAuxDevice(), 1);
    EXPECT_EQ(g_CdAuxDevice, 1u);
    ASSERT_EQ(SetCdVolume(0x8000, 0x4000), 1);
    uint16_t left = 0, right = 0;
    ASSERT_EQ(GetCdVolume(&left, &right), 1);
    EXPECT_EQ(left, 0x8000);
    EXPECT_EQ(right, 0x4000);
    // One null pointer fails the whole call, even though the other one is usable.
    EXPECT_EQ(GetCdVolume(nullptr, &right), 0);
    ASSERT_EQ(SetCdVolume(0xFFFF, 0xFFFF), 1);

    // The drive goes: the stored device no longer answers.
    fs::remove_all(install_ / "music");
    EXPECT_EQ(SetCdVolume(0x8000, 0x8000), 0);
    EXPECT_EQ(FindCdAuxDevice(), 0);
}

TEST_F(OcCdAudioTest, VolumeSettingsBecomeChannelVolumesWithinRange) {
    struct Case {
        float setting;
        uint16_t level;
    } cases[] = {{-0.5f, 0}, {0.0f, 0}, {0.5f, 32767}, {1.0f, 0xFFFF}, {1.5f, 0xFFFF}, {std::nanf(""), 0}};
    for (const Case& c : cases) EXPECT_EQ(OC_CdVolumeLevel(c.setting), c.level) << c.setting;
}

TEST_F(OcCdAudioTest, ClosingWithNoDeviceFailsAndKeepsTheIdentifierZero) {
    // Holds only because each TearDown closes a device left open by its test.
    ASSERT_EQ(g_CdDeviceId, 0u);
    EXPECT_EQ(CloseCdAudio(), 0);
    EXPECT_EQ(g_CdDeviceId, 0u);
    // SetUp stored zero, so the error comes from the close just attempted.
    EXPECT_NE(g_CdError, 0u);
    EXPECT_EQ(StopCdAudio(), 0);
    EXPECT_EQ(GetCdTrackCount(), 0);
    EXPECT_EQ(GetCdDeviceId(), 0);
}

TEST_F(OcCdAudioTest, WithoutAMusicFolderOpeningFails) {
    EXPECT_EQ(OpenCdAudio(), 0);
    EXPECT_EQ(g_CdDeviceId, 0u);
    EXPECT_NE(g_CdError, 0u);
    EXPECT_EQ(PlayCdTrack(window_, 2), 0);
    // Three seconds of virtual time, longer than either test track, to catch a notification that
    // arrives late.
    Advance(3000);
    EXPECT_TRUE(g_notes.empty());
}

TEST_F(OcCdAudioTest, ATrackPlaysToTheNextTrackOrTheLastToTheEndAndNotifiesOnce) {
    WriteDisc();
    ASSERT_EQ(OpenCdAudio(), 1);
    ASSERT_NE(GetCdDeviceId(), 0);
    EXPECT_EQ(g_CdError, 0u);
    // Only track02 and track03 exist as files, yet the count is 3: it follows the highest track
    // number, so track 1 is included.
    EXPECT_EQ(GetCdTrackCount(), 3);

    // Track 2 has to stop where track 3 begins, while track 3 has no successor and runs to the end
    // of the disc. The lengths match WriteDisc.
    struct Case {
        uint8_t track;
        uint32_t lengthMs;
    } cases[] = {{2, 1000}, {3, 500}};
    for (const Case& c : cases) {
        g_notes.clear();
        ASSERT_EQ(PlayCdTrack(window_, c.track), 1) << int(c.track);
        // Stops one millisecond short of the end. For track 2 that is 999 ms with no message, and
        // the 1000th brings it.
        Advance(c.lengthMs - 1);
        EXPECT_TRUE(g_notes.empty()) << int(c.track);
        Advance(1);
        ASSERT_EQ(g_notes.size(), 1u) << int(c.track);
        EXPECT_EQ(g_notes[0].wParam, MCI_NOTIFY_SUCCESSFUL);
        // The low word of lParam names the device that finished, which ties the message to the
        // open device.
        EXPECT_EQ(static_cast<uint16_t>(g_notes[0].lParam & 0xFFFF), GetCdDeviceId());
        // Runs well past the end, so a second notification would show up here.
        Advance(2000);
        EXPECT_EQ(g_notes.size(), 1u) << int(c.track);
    }
}

TEST_F(OcCdAudioTest, StoppingAndClosingEndThePlayWithoutANotification) {
    WriteDisc();
    ASSERT_EQ(OpenCdAudio(), 1);
    ASSERT_EQ(PlayCdTrack(window_, 2), 1);
    // Track 2 lasts 1000 ms, so it is still playing when it is stopped.
    Advance(300);
    EXPECT_EQ(StopCdAudio(), 1);
    EXPECT_EQ(CloseCdAudio(), 1);
    EXPECT_EQ(g_CdDeviceId, 0u);
    // Goes far beyond the 700 ms that were left. The list must be empty whatever the notification
    // code, so an "aborted" message would fail the test too.
    Advance(3000);
    EXPECT_TRUE(g_notes.empty());
}

TEST_F(OcCdAudioTest, AFailedPlayClosesTheDevice) {
    WriteDisc();
    ASSERT_EQ(OpenCdAudio(), 1);
    // The disc ends at track 3.
    EXPECT_EQ(PlayCdTrack(window_, 5), 0);
    // The error of the failed play must still be readable after the device was closed; the closing
    // must not replace it.
    EXPECT_EQ(g_CdError, static_cast<uint32_t>(MCIERR_OUTOFRANGE));
    EXPECT_EQ(g_CdDeviceId, 0u);
    EXPECT_EQ(GetCdDeviceId(), 0);
    // Closed, the device can be opened again and plays.
    ASSERT_EQ(OpenCdAudio(), 1);
    EXPECT_EQ(PlayCdTrack(window_, 2), 1);
}

TEST_F(OcCdAudioTest, AnUnreadableMenuTrackFailsAndClosesTheDevice) {
    // A hundred equal bytes have no RIFF header and so are no WAV file. The file still counts as a
    // track, so opening succeeds and the error appears only at the play.
    demodata::WriteFile(install_ / "music" / "track02.wav", std::vector<uint8_t>(100, 0x5A));
    ASSERT_EQ(OpenCdAudio(), 1);
    EXPECT_EQ(GetCdTrackCount(), 2);
    EXPECT_EQ(PlayCdTrack(window_, 2), 0);
    EXPECT_EQ(g_CdError, static_cast<uint32_t>(MCIERR_HARDWARE));
    EXPECT_EQ(g_CdDeviceId, 0u);
}
