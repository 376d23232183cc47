// Everything the loopback output renders: kept in memory while a test asks
// for it, and written to the WAV file TIDEWAKE_AUDIO_FILE names (relative
// names below TIDEWAKE_CAPTURE_DIR). The file's time 0 is virtual time 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::sound {

constexpr int kCaptureRate = 22050;
constexpr int kCaptureChannels = 2;

// A device starts rendering at virtual time `ms`: the time since the last
// rendered sample is filled with silence.
void CaptureStart(uint32_t ms);
// The device stopped rendering.
void CaptureStop();
void CaptureAppend(const int16_t* frames, size_t count);
// The mix is complete up to `ms` (for tests waiting on it).
void CaptureRenderedUntil(uint32_t ms);
// The renderer, up to date at `renderedMs`, waits a little for the clock to move on.
void CaptureAwaitClock(uint32_t renderedMs);
// The virtual clock moved to `now`: returns once a rendering device has
// rendered up to it, so the mix keeps in step with the clock (a sound started
// or stopped at a time is heard from that time on). At once without one.
void CaptureCatchUp(uint32_t now);

}  // namespace platform::sound
