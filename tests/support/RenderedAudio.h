// The headless mix for sound tests: advance the virtual clock, collect what
// the loopback device rendered, and measure it (level, pitch) per channel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/testing.h"
#include "platform/testing_sound.h"

namespace rendered_audio {

struct Take {
    std::vector<int16_t> samples;  // interleaved stereo at platform::testing::kAudioRate

    size_t Frames() const { return samples.size() / 2; }
    // Root mean square of one channel (0 left, 1 right) over [from, to) frames, 0..1.
    double Rms(int channel, size_t from = 0, size_t to = SIZE_MAX) const {
        to = std::min(to, Frames());
        if (from >= to) return 0;
        double sum = 0;
        for (size_t i = from; i < to; ++i) {
            double v = samples[i * 2 + channel] / 32768.0;
            sum += v * v;
        }
        return std::sqrt(sum / static_cast<double>(to - from));
    }
    double Rms() const { return (Rms(0) + Rms(1)) / 2; }
    // Frequency from upward zero crossings of the left channel.
    double Pitch(size_t from = 0, size_t to = SIZE_MAX) const {
        to = std::min(to, Frames());
        int crossings = 0;
        size_t first = 0, last = 0;
        for (size_t i = from + 1; i < to; ++i) {
            if (samples[(i - 1) * 2] < 0 && samples[i * 2] >= 0) {
                if (crossings == 0) first = i;
                last = i;
                ++crossings;
            }
        }
        if (crossings < 2) return 0;
        return (crossings - 1) * static_cast<double>(platform::testing::kAudioRate) /
               static_cast<double>(last - first);
    }
    // The repeat period in frames (the lag of the strongest autocorrelation
    // of the left channel within [minLag, maxLag]): the pitch of sounds that
    // are not pure tones.
    size_t Period(size_t minLag, size_t maxLag, size_t from = 0, size_t to = SIZE_MAX) const {
        to = std::min(to, Frames());
        size_t best = 0;
        double bestScore = -1;
        for (size_t lag = minLag; lag <= maxLag && from + lag < to; ++lag) {
            double sum = 0;
            for (size_t i = from; i + lag < to; ++i) sum += double(samples[i * 2]) * samples[(i + lag) * 2];
            double score = sum / static_cast<double>(to - from - lag);
            if (score > bestScore) {
                bestScore = score;
                best = lag;
            }
        }
        return best;
    }
};

// Moves the virtual clock by `ms` in steps and returns what was rendered
// meanwhile. Each step is mixed, and every thread its notifications woke (a
// stream refilling its ring) has finished, before the next step.
inline Take Advance(uint32_t ms, uint32_t step = 10) {
    platform::testing::KeepRenderedAudio(true);
    platform::testing::TakeRenderedAudio();
    for (uint32_t done = 0; done < ms;) {
        const uint32_t slice = std::min(step, ms - done);
        platform::testing::AdvanceClock(slice);
        done += slice;
        if (!platform::testing::WaitForRenderedAudio()) {
            ADD_FAILURE() << "the mix did not reach " << done << " ms";
            break;
        }
        if (!platform::testing::WaitForNotifiedThreads()) {
            ADD_FAILURE() << "a thread woken by a notification still works at " << done << " ms";
            break;
        }
    }
    return Take{platform::testing::TakeRenderedAudio()};
}

}  // namespace rendered_audio
