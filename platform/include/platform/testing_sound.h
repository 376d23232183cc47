// Test controls for the sound and video stand-ins: failure steps, and the
// headless backend's rendered sound.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::testing {

// Failure steps (arm with Arm, or TIDEWAKE_FAIL).
constexpr const char* kSoundCreate = "dsound.create";      // DirectSoundCreate finds no device
constexpr const char* kSoundCoop = "dsound.coop";          // SetCooperativeLevel fails
constexpr const char* kSoundPrimary = "dsound.primary";    // the primary buffer cannot be created
constexpr const char* kSoundBuffer = "dsound.buffer";      // a secondary buffer cannot be created
constexpr const char* kSoundLost = "dsound.lost";          // the next Lock finds the buffer lost (once)
constexpr const char* kSoundRestore = "dsound.restore";    // Restore fails
constexpr const char* kSoundNotify = "dsound.notify";      // SetNotificationPositions fails
constexpr const char* kSoundPosition = "dsound.position";  // GetCurrentPosition fails
constexpr const char* kAviOpen = "avi.open";               // AVIFileOpen fails
constexpr const char* kAviFrame = "avi.frame";             // AVIStreamGetFrame returns no frame

// The headless mix: 22050 Hz, 16-bit stereo, interleaved.
constexpr int kAudioRate = 22050;
// While on, every rendered frame is also kept for TakeRenderedAudio.
void KeepRenderedAudio(bool on);
std::vector<int16_t> TakeRenderedAudio();
// Waits (in real time, at most a few seconds) until the mix has been
// rendered up to the virtual clock; false when no device renders or it timed out.
bool WaitForRenderedAudio();
// Waits (in real time, at most 10 s) until every thread that a sound buffer's
// notification woke has dealt with it and waits again, or has ended: a
// stream's refill thread has refilled before the mix goes on. False when one
// is still busy at the limit. The calling thread counts as waiting.
bool WaitForNotifiedThreads();

}  // namespace platform::testing
