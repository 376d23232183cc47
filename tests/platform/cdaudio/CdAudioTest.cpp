// The CD-audio device over the install's music folder, and the auxiliary
// volumes: opening, the table of contents, plays timed on the virtual clock
// with their end notification, unreadable tracks and the sound in the mix.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/dsound.h"
#include "platform/mmsystem.h"
#include "platform/windows.h"
#include "tests/support/RenderedAudio.h"
#include "tests/support/SoundFixtures.h"

namespace {

namespace fs = std::filesystem;

// Notifications in the order they were dispatched. It is global because a window procedure has no
// fixture to reach; SetUp empties it, and tests that play several times clear it between plays.
std::vector<MSG> g_notes;

// Runs only when a message is dispatched, so a posted notification does not show up in g_notes
// until Drain has run. Time and cursor position are stored as zero, since no test reads them.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MM_MCINOTIFY) g_notes.push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    return DefWindowProcA(window, message, wParam, lParam);
}

// Sets the registry value through which the CD drive finds its music folder; an empty path removes
// the value, as if nothing were installed. A failed ASSERT here leaves this helper only, and the
// calling test goes on.
void SetInstallPath(const std::string& path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Brindle System\\Tidewake Demo", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (path.empty()) {
        RegDeleteValueA(key, "InstallPath");
    } else {
        // The length of a REG_SZ value counts the terminating NUL, hence the + 1.
        RegSetValueExA(key, "InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>(path.size() + 1));
    }
    RegCloseKey(key);
}

class CdAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Numbers the folders, so each test in a run gets an install folder of its own and finds
        // no tracks from another.
        static int serial = 0;
        install_ = sound_fixtures::TempDir() / ("cd-install-" + std::to_string(++serial));
        fs::create_directories(install_);
        SetInstallPath(install_.string());
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "CdTest";
        RegisterClassA(&wc);
        window_ =
            CreateWindowExA(0, "CdTest", "CD test", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        g_notes.clear();
    }
    void TearDown() override {
        // A test may end with its device open or a play running. The device is closed first, so
        // that nothing more is sent, then the queue is emptied while the window still exists to
        // receive what is left.
        if (device_) mciSendCommandA(device_, MCI_CLOSE, 0, 0);
        Drain();
        DestroyWindow(window_);
        UnregisterClassA("CdTest", nullptr);
        fs::remove_all(install_);
    }

    // track02: 1 s of 440 Hz, track03: 0.5 s, track04: 0.3 s.
    void WriteDisc() {
        WriteTrack("track02.wav", 440, 1.0);
        WriteTrack("track03.wav", 660, 0.5);
        WriteTrack("track04.wav", 880, 0.3);
    }
    void WriteTrack(const std::string& name, double hz, double seconds) {
        demodata::WriteWav(install_ / "music" / name, sound_fixtures::Sine(hz, seconds, 22050, 2));
    }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        demodata::WriteFile(install_ / "music" / name, bytes);
    }

    // Stores the new identifier only on success, so a refused open leaves device_ as it was. No
    // music folder is made here: the test has to write its tracks, or at least the folder,
    // beforehand.
    MCIERROR Open() {
        MCI_OPEN_PARMSA open{};
        open.lpstrDeviceType = "cdaudio";
        // The device argument is 0 because no device exists yet; the identifier comes back in
        // wDeviceID.
        MCIERROR error = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open));
        if (error == 0) device_ = open.wDeviceID;
        return error;
    }
    // Sets device_ back to 0, which stands for "nothing open", so that TearDown does not close the
    // same device a second time.
    MCIERROR Close() {
        MCIERROR error = mciSendCommandA(device_, MCI_CLOSE, 0, 0);
        if (error == 0) device_ = 0;
        return error;
    }
    // Makes the device read and report positions as track, minute, second and frame. PlayTracks
    // packs its arguments that way, so this has to follow Open and come before any play.
    MCIERROR UseTmsf() {
        MCI_SET_PARMS set{};
        set.dwTimeFormat = MCI_FORMAT_TMSF;
        return mciSendCommandA(device_, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set));
    }
    // Plays from the start of track `from` to the start of `to` (0: to the end), notifying the window.
    MCIERROR PlayTracks(int from, int to) {
        MCI_PLAY_PARMS play{};
        play.dwCallback = reinterpret_cast<DWORD_PTR>(window_);
        play.dwFrom = MCI_MAKE_TMSF(static_cast<BYTE>(from), 0, 0, 0);
        play.dwTo = MCI_MAKE_TMSF(static_cast<BYTE>(to), 0, 0, 0);
        // Without MCI_TO the device ignores dwTo, which is how a `to` of 0 comes to mean the end
        // of the disc and not track 0.
        DWORD flags = MCI_NOTIFY | MCI_FROM | (to ? MCI_TO : 0);
        return mciSendCommandA(device_, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play));
    }
    // A failed query is recorded as a test failure but does not stop the test; the answer is then
    // the 0 that the struct started with.
    DWORD_PTR Status(DWORD item) {
        MCI_STATUS_PARMS status{};
        status.dwItem = item;
        EXPECT_EQ(mciSendCommandA(device_, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)),
                  0u);
        return status.dwReturn;
    }
    // Moves the virtual clock and delivers what was posted meanwhile.
    void Advance(uint32_t ms) {
        platform::testing::AdvanceClock(ms);
        Drain();
    }
    // Up to a marker posted last: a look into an empty queue would move the clock.
    void Drain() {
        // Posted messages come out in order, so everything queued earlier is dispatched before the
        // marker is reached. The marker itself is taken off the queue and never dispatched.
        constexpr UINT kMarker = WM_USER + 77;
        PostMessageA(window_, kMarker, 0, 0);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != kMarker) DispatchMessageA(&msg);
    }

    fs::path install_;
    HWND window_ = nullptr;
    MCIDEVICEID device_ = 0;
};

}  // namespace

TEST_F(CdAudioTest, OpeningNeedsADriveWithAFolderOfMusic) {
    EXPECT_EQ(Open(), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_NAME)) << "no music folder";
    EXPECT_EQ(device_, 0u);
    // Now the folder of music exists but the registry does not lead to it, so each half of the
    // requirement is shown to be needed without the other.
    SetInstallPath("");
    fs::create_directories(install_ / "music");
    EXPECT_EQ(Open(), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_NAME)) << "no install folder";
    SetInstallPath(install_.string());

    MCI_OPEN_PARMSA wave{};
    wave.lpstrDeviceType = "waveaudio";
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&wave)),
              static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_NAME));
    // The same struct without MCI_OPEN_TYPE: the flag says that the type string is filled in, so
    // the string goes unread and the parameter counts as missing.
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, 0, reinterpret_cast<DWORD_PTR>(&wave)),
              static_cast<MCIERROR>(MCIERR_MISSING_PARAMETER));

    ASSERT_EQ(Open(), 0u);
    EXPECT_NE(device_, 0u);
    // The identifier has to fit in 16 bits because the end notification carries it in the low word
    // of lParam.
    EXPECT_LE(device_, 0xFFFFu);
    const MCIDEVICEID first = device_;
    EXPECT_EQ(Open(), static_cast<MCIERROR>(MCIERR_DEVICE_OPEN));
    // The refused open should have left device_ alone. Setting it again keeps the Close below
    // aimed at the first device even if the expectation above failed.
    device_ = first;
    ASSERT_EQ(Close(), 0u);
    // Closed, the old identifier is refused; a new open gets a new one.
    EXPECT_EQ(mciSendCommandA(first, MCI_STOP, 0, 0), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    EXPECT_EQ(mciSendCommandA(first, MCI_CLOSE, 0, 0), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    ASSERT_EQ(Open(), 0u);
    EXPECT_NE(device_, first);
}

// Track 1 is the data track and has no file, so the count is 1 plus the files numbered without a
// gap from 02. With track02 and track04 the row stops after 02, which gives 2. The number needs
// two digits: track3.wav does not count.
TEST_F(CdAudioTest, TrackCountIsTheDataTrackAndTheMusicTracksInARow) {
    struct Case {
        const char* what;
        std::vector<const char*> files;
        DWORD tracks;
    } cases[] = {
        {"empty folder: the data track alone", {}, 1},
        {"three music tracks", {"track02.wav", "track03.wav", "track04.wav"}, 4},
        {"a gap ends the disc", {"track02.wav", "track04.wav"}, 2},
        {"other names are not tracks", {"track02.wav", "notes.txt", "track3.wav"}, 2},
        {"any extension, any case", {"TRACK02.WAV", "track03.flac"}, 3},
    };
    for (const Case& c : cases) {
        // The folder is built afresh before each open, so no file from the case before can fill a
        // gap.
        fs::remove_all(install_ / "music");
        fs::create_directories(install_ / "music");
        // Writes WAV data whatever the extension says, which is enough here because only the names
        // are counted and nothing is played.
        for (const char* name : c.files) WriteTrack(name, 440, 0.1);
        ASSERT_EQ(Open(), 0u) << c.what;
        EXPECT_EQ(Status(MCI_STATUS_NUMBER_OF_TRACKS), c.tracks) << c.what;
        ASSERT_EQ(Close(), 0u);
    }
}

TEST_F(CdAudioTest, ATrackThatPlaysToItsEndNotifiesOnceWithTheDevice) {
    WriteDisc();
    ASSERT_EQ(Open(), 0u);
    ASSERT_EQ(UseTmsf(), 0u);
    ASSERT_EQ(PlayTracks(2, 3), 0u);
    EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_PLAY);
    Advance(500);
    // 500 ms at 75 frames a second is 37.5 frames, and the fraction is cut off.
    EXPECT_EQ(Status(MCI_STATUS_POSITION), MCI_MAKE_TMSF(2, 0, 0, 37));  // half a second: frame 37 of 75
    // Brings the play to 999 ms of its 1000, so the next single millisecond has to be the one that
    // ends it.
    Advance(499);
    EXPECT_TRUE(g_notes.empty());
    Advance(1);
    ASSERT_EQ(g_notes.size(), 1u);
    EXPECT_EQ(g_notes[0].hwnd, window_);
    EXPECT_EQ(g_notes[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(static_cast<MCIDEVICEID>(g_notes[0].lParam & 0xFFFF), device_);
    EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_STOP);
    // After the end the position rests where the play was told to stop, at the start of track 3.
    EXPECT_EQ(Status(MCI_STATUS_POSITION), MCI_MAKE_TMSF(3, 0, 0, 0));
    // Long enough for tracks 3 and 4 to have played as well, had the device run on past its end.
    Advance(5000);
    EXPECT_EQ(g_notes.size(), 1u);
}

TEST_F(CdAudioTest, PlayRangesEndWhereTheyShould) {
    // From the start of a track: to the next track's start, or with no end
    // to the end of the disc (track 2 1000 ms, 3 500 ms, 4 300 ms).
    struct Case {
        const char* what;
        int from, to;
        uint32_t endsAfterMs;
    } cases[] = {
        {"track 2 to 3", 2, 3, 1000},
        {"track 3 to 4", 3, 4, 500},
        {"the last track to the end", 4, 0, 300},
        {"track 3 to the end of the disc", 3, 0, 800},
        {"track 2 to past the last", 2, 5, 1800},
    };
    // The ends add up from the track lengths: track 3 to the end of the disc is 500 + 300 = 800
    // ms, and track 2 to the end is 1000 + 500 + 300 = 1800 ms. Track 5, one past the last, is
    // accepted as an end and means the end of the disc.
    WriteDisc();
    for (const Case& c : cases) {
        ASSERT_EQ(Open(), 0u);
        ASSERT_EQ(UseTmsf(), 0u);
        g_notes.clear();
        ASSERT_EQ(PlayTracks(c.from, c.to), 0u) << c.what;
        // Stops one millisecond short, so a play that ends early fails here and one that ends late
        // fails after the next step.
        Advance(c.endsAfterMs - 1);
        EXPECT_TRUE(g_notes.empty()) << c.what;
        Advance(1);
        EXPECT_EQ(g_notes.size(), 1u) << c.what;
        ASSERT_EQ(Close(), 0u);
    }
}

TEST_F(CdAudioTest, PlaysThatCannotBeMadeFailWithAnError) {
    WriteDisc();
    ASSERT_EQ(Open(), 0u);
    ASSERT_EQ(UseTmsf(), 0u);
    // The disc has tracks 1 to 4. Position 5 is a valid end for a play but not a valid start, as
    // nothing is left to play from there.
    struct Case {
        const char* what;
        int from, to;
        MCIERROR error;
    } cases[] = {
        {"the data track", 1, 2, MCIERR_OUTOFRANGE},
        {"no such track", 6, 7, MCIERR_OUTOFRANGE},
        {"track 0", 0, 2, MCIERR_OUTOFRANGE},
        {"backwards", 4, 3, MCIERR_OUTOFRANGE},
        {"the end of the disc", 5, 0, MCIERR_OUTOFRANGE},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayTracks(c.from, c.to), c.error) << c.what;
    MCI_SET_PARMS set{};
    set.dwTimeFormat = 7;
    EXPECT_EQ(mciSendCommandA(device_, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)),
              static_cast<MCIERROR>(MCIERR_BAD_TIME_FORMAT));
    // The flag promises a start position, but there is no parameter block to read it from.
    EXPECT_EQ(mciSendCommandA(device_, MCI_PLAY, MCI_FROM, 0),
              static_cast<MCIERROR>(MCIERR_MISSING_PARAMETER));
    EXPECT_EQ(mciSendCommandA(device_, 0x0899, 0, 0), static_cast<MCIERROR>(MCIERR_UNRECOGNIZED_COMMAND));
    // Longer than the whole disc of 1800 ms, so a play that had started despite its error would
    // have ended and notified by now.
    Advance(3000);
    EXPECT_TRUE(g_notes.empty());
}

TEST_F(CdAudioTest, StoppedClosedOrReplacedPlaysSendNothing) {
    enum class End { Stop, Close, PlayAnother };
    struct Case {
        const char* what;
        End end;
    } cases[] = {{"stopped", End::Stop}, {"closed", End::Close}, {"replaced", End::PlayAnother}};
    WriteDisc();
    for (const Case& c : cases) {
        ASSERT_EQ(Open(), 0u);
        ASSERT_EQ(UseTmsf(), 0u);
        g_notes.clear();
        ASSERT_EQ(PlayTracks(2, 3), 0u);
        // Well inside track 2, which lasts 1000 ms, so the first play is still running when it is
        // ended.
        Advance(400);
        switch (c.end) {
            case End::Stop:
                ASSERT_EQ(mciSendCommandA(device_, MCI_STOP, 0, 0), 0u);
                EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_STOP);
                break;
            case End::Close:
                ASSERT_EQ(Close(), 0u);
                break;
            case End::PlayAnother:
                ASSERT_EQ(PlayTracks(4, 0), 0u);  // 300 ms: ends at 700, the first would have at 1000
                break;
        }
        // Reaches 699 ms, one short of the end of the replacing play. The 3000 ms that follow pass
        // both its end at 700 and the 1000 at which the first play would have ended, so a single
        // note means that the first one was dropped.
        Advance(299);
        EXPECT_TRUE(g_notes.empty()) << c.what;
        Advance(3000);
        EXPECT_EQ(g_notes.size(), c.end == End::PlayAnother ? 1u : 0u) << c.what;
        // The case that closes has already set device_ to 0; the others still hold an open device,
        // which would make the next Open fail.
        if (device_) {
            ASSERT_EQ(Close(), 0u);
        }
    }
}

TEST_F(CdAudioTest, UnreadableTracksGiveAnErrorWhenPlayed) {
    WriteTrack("track02.wav", 440, 0.5);
    std::vector<uint8_t> garbage(4000);
    // A fixed byte pattern, 7, 138, 13 and so on, that repeats from run to run and does not begin
    // like a sound file.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131 + 7);
    WriteBytes("track03.wav", garbage);
    WriteBytes("track04.wav", {});
    std::vector<uint8_t> header = demodata::EncodeWav(sound_fixtures::Sine(440, 0.5));
    header.resize(44);  // a header whose data never comes
    WriteBytes("track05.wav", header);
    // A playlist is not a track: it would have the decoder read what it names.
    const std::string playlist =
        "#EXTM3U\n#EXTINF:1,\n" + (install_ / "music" / "track02.wav").string() + "\n";
    WriteBytes("track06.m3u8", std::vector<uint8_t>(playlist.begin(), playlist.end()));
    WriteTrack("track07.wav", 440, 0.2);

    ASSERT_EQ(Open(), 0u);
    // Files are counted by name when the disc is opened, so the unreadable ones are tracks too.
    // Their contents matter only when a play covers them.
    EXPECT_EQ(Status(MCI_STATUS_NUMBER_OF_TRACKS), 7u);
    ASSERT_EQ(UseTmsf(), 0u);
    for (int track : {3, 4, 5, 6})
        EXPECT_EQ(PlayTracks(track, track + 1), MCIERR_HARDWARE) << "track " << track;
    EXPECT_EQ(PlayTracks(2, 0), MCIERR_HARDWARE) << "a play that runs over them";
    // Track 3 is only the end point here and no part of it is played, so its garbage does no harm.
    EXPECT_EQ(PlayTracks(2, 3), 0u);
    Advance(500);
    EXPECT_EQ(g_notes.size(), 1u);
    // A good track behind the bad ones still plays: an unreadable file spoils only the plays that
    // cover it.
    EXPECT_EQ(PlayTracks(7, 0), 0u);
}

TEST_F(CdAudioTest, ATrackWhoseSampleRateNoAudioHasIsRefused) {
    struct Case {
        uint32_t rate;
        MCIERROR played;
    };
    // 384000 is the highest rate accepted, and the row after it is one above.
    const Case cases[] = {{8000, 0}, {384000, 0}, {384001, MCIERR_HARDWARE}, {0x4E000000u, MCIERR_HARDWARE}};
    int track = 2;
    for (const Case& c : cases) {
        std::vector<uint8_t> wave = demodata::EncodeWav(sound_fixtures::Sine(440, 0.2));
        // Bytes 24 to 27 of a WAV header hold the sample rate, lowest byte first: 384000 is
        // 0x0005DC00 and is written as 00 DC 05 00. The samples stay as they were, so the rate
        // alone decides the outcome.
        for (int i = 0; i < 4; ++i) wave[24 + i] = static_cast<uint8_t>(c.rate >> (8 * i));
        WriteBytes("track0" + std::to_string(track++) + ".wav", wave);
    }
    ASSERT_EQ(Open(), 0u);
    ASSERT_EQ(UseTmsf(), 0u);
    track = 2;
    for (const Case& c : cases) {
        EXPECT_EQ(PlayTracks(track, track + 1), c.played) << c.rate;
        ++track;
    }
}

TEST_F(CdAudioTest, TheMixCarriesThePlayingTrackAtTheCdVolume) {
    // A sound device of the program's own shares the mix with the CD and keeps it running.
    IDirectSound* sound = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
    WriteDisc();
    // The volume outlasts a device and a test, so it is set to full here and put back below.
    // Otherwise the result would depend on which test ran before.
    ASSERT_EQ(auxSetVolume(1, 0xFFFFFFFF), MMSYSERR_NOERROR);
    ASSERT_EQ(Open(), 0u);
    ASSERT_EQ(UseTmsf(), 0u);
    ASSERT_EQ(PlayTracks(2, 3), 0u);
    rendered_audio::Take playing = rendered_audio::Advance(300);
    EXPECT_GT(playing.Rms(0, playing.Frames() / 3), 0.1);
    EXPECT_NEAR(playing.Pitch(playing.Frames() / 3), 440.0, 5.0);

    // Left at full volume, right silent: the next pieces of the track follow.
    ASSERT_EQ(auxSetVolume(1, 0x0000FFFF), MMSYSERR_NOERROR);
    rendered_audio::Take panned = rendered_audio::Advance(300);
    EXPECT_GT(panned.Rms(0, panned.Frames() / 2), 0.1);
    EXPECT_LT(panned.Rms(1, panned.Frames() / 2), 0.01);
    ASSERT_EQ(auxSetVolume(1, 0xFFFFFFFF), MMSYSERR_NOERROR);

    // Only 600 of the track's 1000 ms have gone by, so the silence that follows comes from the
    // stop and not from the end of the track.
    ASSERT_EQ(mciSendCommandA(device_, MCI_STOP, 0, 0), 0u);
    rendered_audio::Take stopped = rendered_audio::Advance(200);
    EXPECT_LT(stopped.Rms(0, stopped.Frames() / 2), 0.001);
    sound->Release();
}

TEST_F(CdAudioTest, TheCdAuxiliaryDeviceExistsWithTheDrive) {
    AUXCAPSA caps{};
    EXPECT_EQ(auxGetNumDevs(), 1u) << "no music folder: the line input alone";
    ASSERT_EQ(auxGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(caps.wTechnology, AUXCAPS_AUXIN);
    EXPECT_EQ(auxGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    DWORD volume = 0;
    EXPECT_EQ(auxGetVolume(1, &volume), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(auxSetVolume(1, 0), MMSYSERR_BADDEVICEID);

    // Creating the folder is enough for the device to appear at the next call: its presence is not
    // fixed at the first query.
    fs::create_directories(install_ / "music");
    EXPECT_EQ(auxGetNumDevs(), 2u);
    ASSERT_EQ(auxGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(caps.wTechnology, AUXCAPS_CDAUDIO);
    EXPECT_EQ(caps.dwSupport & AUXCAPS_LRVOLUME, AUXCAPS_LRVOLUME);
    EXPECT_EQ(auxGetDevCapsA(2, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    // One byte less than the struct is refused instead of being filled in part.
    EXPECT_EQ(auxGetDevCapsA(1, &caps, sizeof caps - 1), MMSYSERR_INVALPARAM);
    EXPECT_EQ(auxGetVolume(1, nullptr), MMSYSERR_INVALPARAM);

    // Each line keeps its own volume, and the user's setting is stored.
    ASSERT_EQ(auxSetVolume(0, 0x11112222), MMSYSERR_NOERROR);
    // Both lines are set before either is read, so a volume shared between them would show. Left
    // and right differ as well, which would reveal swapped words.
    ASSERT_EQ(auxSetVolume(1, 0x40008000), MMSYSERR_NOERROR);
    ASSERT_EQ(auxGetVolume(1, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x40008000u);
    ASSERT_EQ(auxGetVolume(0, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x11112222u);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tidewake\\Mixer", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD stored = 0, size = sizeof stored, type = 0;
    ASSERT_EQ(RegQueryValueExA(key, "CdAudio", nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(stored, 0x40008000u);
    // Puts the stored setting back to full, so that tests running later do not inherit this one.
    ASSERT_EQ(auxSetVolume(1, 0xFFFFFFFF), MMSYSERR_NOERROR);
}

TEST_F(CdAudioTest, OnTheWindowBackendsTimerThreadTheEndStillNotifiesOnlyOnce) {
    // Real-time timers, as a player's window has: the end arrives from another thread.
    platform::testing::Arm("timer.thread");
    WriteTrack("track02.wav", 440, 0.05);
    WriteTrack("track03.wav", 440, 0.05);
    ASSERT_EQ(Open(), 0u);
    ASSERT_EQ(UseTmsf(), 0u);
    ASSERT_EQ(PlayTracks(2, 3), 0u);
    // The virtual clock does not drive these timers, so the test waits in real time: up to 200
    // rounds of 5 ms, about a second, for a track of 50 ms. It leaves the loop as soon as the note
    // is there.
    for (int i = 0; i < 200 && g_notes.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Drain();
    }
    EXPECT_EQ(g_notes.size(), 1u);
    // Stopped at once, or replaced at once: nothing comes, whatever the threads do.
    g_notes.clear();
    // Odd rounds stop a fresh play, even rounds replace it and then stop the replacement.
    // Repeating this gives a timer thread many chances to fire just as its play is being ended.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(PlayTracks(2, 3), 0u);
        if (i % 2) {
            ASSERT_EQ(mciSendCommandA(device_, MCI_STOP, 0, 0), 0u);
        } else {
            ASSERT_EQ(PlayTracks(3, 0), 0u);
            ASSERT_EQ(mciSendCommandA(device_, MCI_STOP, 0, 0), 0u);
        }
    }
    // Four times the length of a track, so a note from a play that was not properly ended would be
    // in the queue before Drain looks.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Drain();
    EXPECT_TRUE(g_notes.empty());
    // Ends the real-time timers again; the other tests rely on the virtual clock.
    platform::testing::DisarmAll();
}
