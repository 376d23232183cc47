/*
 * Checks DirectSound buffers, their position notifications, events and the headless mix. Playback
 * moves on through rendered_audio::Advance, so cursors and events can be checked right after a
 * step of known length. The fixture opens one exclusive device per test and supplies a mono 16-bit
 * format at 22050 Hz, in which 44100 bytes last one second. The last test renders in a child
 * process that ends without cleanup, then reads the wave file it left and measures the sound in
 * it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/dsound.h"
#include "platform/windialogs.h"
#include "platform/winsync.h"
#include "tests/support/RenderedAudio.h"

namespace {

class DirectSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::testing::DisarmAll();
        ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
        ASSERT_EQ(device->SetCooperativeLevel(GetDesktopWindow(), DSSCL_EXCLUSIVE), DS_OK);
    }
    void TearDown() override {
        // A test that stores its buffer in this member leaves the release to TearDown. The buffer
        // goes before the device that created it.
        if (buffer) buffer->Release();
        device->Release();
    }
    // Creates a buffer in the fixture's format, by default with volume control and notifications.
    // The caller owns the reference; if creation fails, the failure is recorded and the result is
    // null.
    IDirectSoundBuffer* Make(DWORD bytes, DWORD flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY) {
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), flags, bytes, 0, &format};
        IDirectSoundBuffer* made = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&desc, &made, nullptr), DS_OK);
        return made;
    }

    // The fields depend on each other: 1 channel of 16 bits makes a block of 2 bytes, and 22050
    // blocks a second make 44100 bytes.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    IDirectSound* device = nullptr;
    IDirectSoundBuffer* buffer = nullptr;
};

}  // namespace

TEST_F(DirectSoundTest, BuffersNeedAUsableFormatAndSize) {
    // Each case breaks one rule. The block size, for instance, must be channels times bits / 8, so
    // 2 channels of 16 bits need 4 and not 2. A bad format and a bad size have different error
    // codes.
    struct Case {
        const char* what;
        WAVEFORMATEX format;
        DWORD bytes;
        HRESULT result;
    } cases[] = {
        {"three channels", {WAVE_FORMAT_PCM, 3, 22050, 132300, 6, 16, 0}, 600, DSERR_BADFORMAT},
        {"12 bits", {WAVE_FORMAT_PCM, 1, 22050, 33075, 2, 12, 0}, 600, DSERR_BADFORMAT},
        {"block not channels x bits", {WAVE_FORMAT_PCM, 2, 22050, 88200, 2, 16, 0}, 600, DSERR_BADFORMAT},
        {"rate 0", {WAVE_FORMAT_PCM, 1, 0, 0, 2, 16, 0}, 600, DSERR_BADFORMAT},
        {"not PCM", {2, 1, 22050, 44100, 2, 16, 0}, 600, DSERR_BADFORMAT},
        {"no bytes", {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0}, 0, DSERR_INVALIDPARAM},
        {"too large", {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0}, 0x10000000, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        // The description takes a pointer to a format that is not const, hence the copy.
        WAVEFORMATEX f = c.format;
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, c.bytes, 0, &f};
        IDirectSoundBuffer* made = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&desc, &made, nullptr), c.result) << c.what;
        EXPECT_EQ(made, nullptr) << c.what;
    }
}

TEST_F(DirectSoundTest, LockGivesTwoRegionsAcrossTheEnd) {
    buffer = Make(1000);
    LPVOID a = nullptr, b = nullptr;
    DWORD na = 0, nb = 0;
    // 800 + 400 runs past the end at 1000, so the lock is split: 200 bytes from offset 800 and the
    // other 200 from the start of the buffer.
    ASSERT_EQ(buffer->Lock(800, 400, &a, &na, &b, &nb, 0), DS_OK);
    EXPECT_EQ(na, 200u);
    EXPECT_EQ(nb, 200u);
    // The second region begins at offset 0, which puts the first exactly 800 bytes behind it.
    EXPECT_EQ(static_cast<uint8_t*>(a) - static_cast<uint8_t*>(b), 800);
    EXPECT_EQ(buffer->Lock(0, 10, &a, &na, &b, &nb, 0), DSERR_INVALIDCALL);  // already locked
    ASSERT_EQ(buffer->Unlock(a, na, b, nb), DS_OK);
    EXPECT_EQ(buffer->Unlock(a, na, b, nb), DSERR_INVALIDCALL);
    // Offset 1000 is already one past the last byte, and a length may be at most the buffer's 1000
    // bytes.
    EXPECT_EQ(buffer->Lock(1000, 10, &a, &na, &b, &nb, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 1001, &a, &na, &b, &nb, 0), DSERR_INVALIDPARAM);
    // With DSBLOCK_ENTIREBUFFER the byte count of 0 is ignored and the whole buffer comes back as
    // one region.
    ASSERT_EQ(buffer->Lock(0, 0, &a, &na, &b, &nb, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(na, 1000u);
    EXPECT_EQ(nb, 0u);
    EXPECT_EQ(buffer->Unlock(a, na + 1, nullptr, 0), DSERR_INVALIDPARAM);  // more than was locked
    // The refused Unlock left the lock in place, so the right size still works.
    ASSERT_EQ(buffer->Unlock(a, na, nullptr, 0), DS_OK);
}

TEST_F(DirectSoundTest, NotificationsFollowThePlayCursor) {
    buffer = Make(22050 * 2);  // one second
    IDirectSoundNotify* notify = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<LPVOID*>(&notify)), DS_OK);
    HANDLE half = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE stop = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // Byte 22050 is the middle of the buffer, reached after 500 ms. DSBPN_OFFSETSTOP is no
    // position; its event is signalled when playback stops.
    DSBPOSITIONNOTIFY positions[] = {{22050, half}, {DSBPN_OFFSETSTOP, stop}};
    ASSERT_EQ(notify->SetNotificationPositions(2, positions), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(notify->SetNotificationPositions(2, positions), DSERR_INVALIDCALL);  // only while stopped
    DWORD status = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

    rendered_audio::Advance(300);
    // 300 ms are about 13230 bytes, still short of 22050.
    EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_TIMEOUT);
    DWORD play = 0, write = 0;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    // One millisecond is 44.1 bytes, so the cursor may be off by up to 25 ms.
    EXPECT_NEAR(static_cast<double>(play), 300 * 44.1, 44.1 * 25);
    // Adding the buffer size first keeps the unsigned difference from wrapping when the write
    // cursor is already back at the start: play 44000 and write 500 give 600.
    EXPECT_GT((write + 44100 - play) % 44100, 0u);  // the write cursor runs ahead
    rendered_audio::Advance(300);
    // 600 ms are about 26460 bytes, so the middle has now been passed.
    EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(stop, 0), WAIT_TIMEOUT);
    ASSERT_EQ(buffer->Stop(), DS_OK);
    EXPECT_EQ(WaitForSingleObject(stop, 0), WAIT_OBJECT_0);

    // A one-shot that plays out signals the stop too.
    ASSERT_EQ(buffer->SetCurrentPosition(40000), DS_OK);
    // From byte 40000 only 4100 bytes are left, about 93 ms, so the 200 ms below reach the end.
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    rendered_audio::Advance(200);
    // The earlier wait consumed the signal from Stop, so this one must come from the end of the
    // sound.
    EXPECT_EQ(WaitForSingleObject(stop, 0), WAIT_OBJECT_0);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
    notify->Release();
    CloseHandle(half);
    CloseHandle(stop);
}

// A thread that a notification woke finishes its work before the headless
// mix goes on, however late it starts or runs; one that has ended is not
// waited for.
TEST_F(DirectSoundTest, AStepWaitsForTheThreadItsNotificationWoke) {
    buffer = Make(22050 * 2);  // one second
    IDirectSoundNotify* notify = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<LPVOID*>(&notify)), DS_OK);
    HANDLE half = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    DSBPOSITIONNOTIFY positions[] = {{22050, half}};
    ASSERT_EQ(notify->SetNotificationPositions(1, positions), DS_OK);
    std::atomic<int> handled{0};
    // Handles two signals and then ends. The event resets itself on a wait, so a signal that comes
    // before the first wait is kept for it.
    std::thread slow([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // first waits after the signal
        while (handled < 2) {
            if (WaitForSingleObject(half, INFINITE) != WAIT_OBJECT_0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Counted only after the slow work. If it were counted before the sleep, the checks
            // below could pass without Advance having waited for the work.
            ++handled;
        }
    });
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Passes the middle of the buffer once, at 500 ms.
    rendered_audio::Advance(600);
    EXPECT_EQ(handled, 1);
    // Now at 1600 ms in all; the second pass of the loop reached the middle at 1500 ms.
    rendered_audio::Advance(1000);
    EXPECT_EQ(handled, 2);
    // The thread leaves its loop at the count of 2, so this join returns. It must come before the
    // next step, which has to run without a waiting thread.
    slow.join();
    rendered_audio::Advance(1000);  // signalled again, with nobody left to wait
    // True although the last signal was never taken.
    EXPECT_TRUE(platform::testing::WaitForNotifiedThreads());
    ASSERT_EQ(buffer->Stop(), DS_OK);
    notify->Release();
    CloseHandle(half);
}

TEST_F(DirectSoundTest, ControlsNeedTheirCapability) {
    // Flags of 0 ask for no controls at all.
    buffer = Make(1000, 0);
    EXPECT_EQ(buffer->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(buffer->SetFrequency(11025), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(buffer->SetPan(100), DSERR_CONTROLUNAVAIL);
    LPVOID none = nullptr;
    // The 3D and notification interfaces depend on creation flags as well, so neither is available
    // here.
    EXPECT_EQ(buffer->QueryInterface(IID_IDirectSound3DBuffer, &none), DSERR_NOINTERFACE);
    EXPECT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, &none), DSERR_NOINTERFACE);
}

TEST_F(DirectSoundTest, PrimaryBufferCarriesTheListenerOnly) {
    // A primary buffer is created without a size or a format; its format is set through SetFormat.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr};
    ASSERT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    IDirectSound3DListener* listener = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<LPVOID*>(&listener)),
              DS_OK);
    // A front vector of all zeros has no direction.
    EXPECT_EQ(listener->SetOrientation(0, 0, 0, 0, 1, 0, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    EXPECT_EQ(listener->SetPosition(1, 2, 3, DS3D_IMMEDIATE), DS_OK);
    listener->Release();
    LPVOID a = nullptr;
    DWORD n = 0;
    // The primary buffer gives no access to sample memory.
    EXPECT_EQ(buffer->Lock(0, 4, &a, &n, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    WAVEFORMATEX bad{WAVE_FORMAT_PCM, 5, 22050, 0, 0, 16, 0};
    EXPECT_EQ(buffer->SetFormat(&bad), DSERR_BADFORMAT);
}

TEST(DirectSoundEvents, ManualAndAutoReset) {
    HANDLE manual = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    HANDLE automatic = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    // A wait does not consume a manual-reset event, so it succeeds again until ResetEvent.
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 5), WAIT_TIMEOUT);
    SetEvent(automatic);
    const HANDLE both[] = {manual, automatic};
    // The manual event has been reset, so the second one, index 1, ends the wait and is consumed
    // by it.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
    // MulDiv rounds to the nearest whole number: 220000 / 22050 is about 9.98 and gives 10. Halves
    // go away from zero, so -1.5 gives -2, and a zero divisor gives -1.
    EXPECT_EQ(MulDiv(220, 1000, 22050), 10);
    EXPECT_EQ(MulDiv(11025, 1000, 22050), 500);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(5, 1, 0), -1);
    CloseHandle(manual);
    CloseHandle(automatic);
}

namespace {

// The child of the file test: a tone after 200 ms of silence, then an abrupt end.
[[noreturn]] void RenderToFile(const std::string& path) {
    ::setenv("TIDEWAKE_AUDIO_FILE", path.c_str(), 1);
    // Virtual time starts at 0, so the two steps below, 200 and 500 ms, settle how long the file
    // becomes.
    platform::testing::SetClock(0);
    IDirectSound* device = nullptr;
    // Any exit code other than 0 fails the parent's EXPECT_EXIT.
    if (DirectSoundCreate(nullptr, &device, nullptr) != DS_OK) std::_Exit(1);
    device->SetCooperativeLevel(GetDesktopWindow(), DSSCL_EXCLUSIVE);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 22050 * 2, 0, &format};
    IDirectSoundBuffer* buffer = nullptr;
    device->CreateSoundBuffer(&desc, &buffer, nullptr);
    LPVOID data = nullptr;
    DWORD bytes = 0;
    // A lock of the entire buffer from offset 0 cannot wrap, so no second region is asked for.
    buffer->Lock(0, 0, &data, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    auto* samples = static_cast<int16_t*>(data);
    // The sign changes every 25 samples, so a period is 50 and 22050 / 50 gives 441 Hz. The buffer
    // holds exactly 441 periods, and the loop has no break where it starts over.
    for (DWORD i = 0; i < bytes / 2; ++i) samples[i] = (i / 25) % 2 ? 12000 : -12000;  // 441 Hz square
    buffer->Unlock(data, bytes, nullptr, 0);
    platform::testing::AdvanceClock(200);  // silence first
    // The silence must be mixed before Play; otherwise the tone could start inside those 200 ms.
    platform::testing::WaitForRenderedAudio();
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    rendered_audio::Advance(500);
    std::_Exit(0);  // as the headless time limit ends a run: no destructors
}

}  // namespace

TEST(HeadlessMixFile, HoldsTheWholeMixAsAValidWaveAfterAnAbruptEnd) {
    // The child runs in a fresh process with its own temporary folder: it is
    // told the parent's file through its environment.
    const char* tmp = std::getenv("TEST_TMPDIR");
    ::setenv("MIX_TEST_FILE", (std::string(tmp ? tmp : "/tmp/") + "mix.wav").c_str(), 0);
    // The 0 in the call above keeps a value that is already set. The child runs this test body
    // again and so gets the parent's path, even if its own temporary folder differs.
    const std::string path = std::getenv("MIX_TEST_FILE");
    // This style starts the test program afresh for the child instead of carrying on from a fork,
    // which would copy only the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RenderToFile(path), ::testing::ExitedWithCode(0), "");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fixed offsets below reach up to byte 43, so a shorter file must end the test here.
    ASSERT_GE(file.size(), 44u);
    uint32_t riffSize, rate, dataSize;
    uint16_t channels, bits;
    // Copies the little-endian header fields as they are, which needs a little-endian machine.
    std::memcpy(&riffSize, &file[4], 4);
    std::memcpy(&channels, &file[22], 2);
    std::memcpy(&rate, &file[24], 4);
    std::memcpy(&bits, &file[34], 2);
    std::memcpy(&dataSize, &file[40], 4);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 22050u);
    EXPECT_EQ(bits, 16);
    // Both sizes must match the real length although the child ran no destructors, so they cannot
    // be left to be filled in at the end. The RIFF size leaves out the first 8 bytes of the file.
    EXPECT_EQ(dataSize, file.size() - 44);
    EXPECT_EQ(riffSize, file.size() - 8);
    // 700 ms of virtual time: 200 ms of silence, then the tone.
    const size_t frames = dataSize / 4;
    // 0.7 * 22050 is 15435 frames, with 441 frames or 20 ms of tolerance.
    EXPECT_NEAR(static_cast<double>(frames), 0.7 * 22050, 22050 * 0.02);
    rendered_audio::Take take;
    // A frame is two interleaved 16-bit samples, or 4 bytes.
    take.samples.resize(frames * 2);
    std::memcpy(take.samples.data(), &file[44], frames * 4);
    // The silence is measured up to 190 ms and the tone from 300 ms on, so that neither window
    // touches the start of the tone near 200 ms.
    EXPECT_LT(take.Rms(0, 0, 22050 * 19 / 100), 0.001);
    EXPECT_GT(take.Rms(0, 22050 * 3 / 10, frames), 0.1);
    EXPECT_NEAR(take.Pitch(22050 * 3 / 10, frames), 441, 10);
}
