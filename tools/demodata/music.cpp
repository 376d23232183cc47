// The music CD's audio tracks (the folder "music"): short synthesised
// pieces of soft chords under a plucked arpeggio. Track 2 is the menu
// music, which plays again and again, so its end leads back into its start.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tools/demodata/demodata.h"
#include "tools/demodata/wav_writer.h"

namespace demodata {
namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float NoteHz(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

struct Piece {
    const char* file;
    float beatSeconds;
    std::vector<std::vector<int>> chords;  // one chord per bar of four beats, semitones from A4
    std::vector<int> pattern;              // arpeggio: chord tone index per eighth note
};

class Mix {
  public:
    explicit Mix(float seconds) : left_(static_cast<size_t>(seconds * kRate)), right_(left_.size()) {}

    // A plucked tone: a few decaying harmonics, placed in the stereo field.
    void Pluck(float start, int note, float level, float pan) {
        const float hz = NoteHz(note);
        const size_t from = static_cast<size_t>(start * kRate);
        const size_t length = static_cast<size_t>(1.6f * kRate);
        for (size_t i = 0; i < length && from + i < left_.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float attack = std::min(1.0f, t / 0.004f);
            const float v = attack * level *
                            (std::sin(kTwoPi * hz * t) * std::exp(-3.0f * t) +
                             0.35f * std::sin(kTwoPi * 2 * hz * t) * std::exp(-5.0f * t) +
                             0.12f * std::sin(kTwoPi * 3 * hz * t) * std::exp(-8.0f * t));
            Add(from + i, v, pan);
        }
    }

    // A soft pad chord: slightly detuned pairs, slow attack and release.
    void Pad(float start, float length, const std::vector<int>& chord, float level) {
        const size_t from = static_cast<size_t>(start * kRate);
        const size_t frames = static_cast<size_t>((length + 0.4f) * kRate);
        for (size_t i = 0; i < frames && from + i < left_.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float envelope =
                std::min(1.0f, t / 0.5f) * std::clamp((length + 0.4f - t) / 0.8f, 0.0f, 1.0f);
            float l = 0, r = 0;
            for (int note : chord) {
                const float hz = NoteHz(note - 12);
                l += std::sin(kTwoPi * hz * 0.998f * t);
                r += std::sin(kTwoPi * hz * 1.002f * t);
            }
            const float scale = level * envelope / static_cast<float>(chord.size());
            left_[from + i] += l * scale;
            right_[from + i] += r * scale;
        }
    }

    PcmSound Finish() {
        float peak = 0.001f;
        for (size_t i = 0; i < left_.size(); ++i)
            peak = std::max({peak, std::fabs(left_[i]), std::fabs(right_[i])});
        const float gain = 0.7f / peak;
        // The notes still ringing fade out, so the track ends (and starts again) without a click.
        const size_t fade = std::min(left_.size(), static_cast<size_t>(kRate / 4));
        PcmSound sound{2, kRate, 16, {}};
        sound.bytes.reserve(left_.size() * 4);
        for (size_t i = 0; i < left_.size(); ++i) {
            const size_t left = left_.size() - i;
            const float g = gain * (left < fade ? static_cast<float>(left) / static_cast<float>(fade) : 1.0f);
            sound.AddFrame(left_[i] * g, right_[i] * g);
        }
        return sound;
    }

  private:
    void Add(size_t at, float v, float pan) {
        left_[at] += v * (1.0f - pan) * 0.5f;
        right_[at] += v * (1.0f + pan) * 0.5f;
    }

    std::vector<float> left_, right_;
};

PcmSound Render(const Piece& piece) {
    const float bar = 4 * piece.beatSeconds;
    const float seconds = bar * static_cast<float>(piece.chords.size());
    Mix mix(seconds);
    for (size_t b = 0; b < piece.chords.size(); ++b) {
        const std::vector<int>& chord = piece.chords[b];
        const float start = static_cast<float>(b) * bar;
        mix.Pad(start, bar - 0.4f, chord, 0.25f);
        mix.Pluck(start, chord[0] - 24, 0.5f, 0.0f);  // the bass note
        for (size_t e = 0; e < piece.pattern.size(); ++e) {
            const int tone = piece.pattern[e];
            const int note = chord[static_cast<size_t>(tone) % chord.size()] + (tone >= 3 ? 12 : 0);
            const float at = start + static_cast<float>(e) * piece.beatSeconds / 2;
            mix.Pluck(at, note, 0.3f, e % 2 == 0 ? -0.4f : 0.4f);
        }
    }
    return mix.Finish();
}

void WriteMusic(const std::filesystem::path& install) {
    // Chords as semitones from A4: C major = C5 E5 G5 = 3, 7, 10.
    const Piece pieces[] = {
        // The menu theme: C, A minor, F, G.
        {"track02.wav", 0.5f, {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}}, {0, 1, 2, 3, 2, 1, 2, 1}},
        // A minor, F, C, G, a little quicker.
        {"track03.wav", 0.4f, {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}}, {0, 2, 1, 3, 0, 2, 1, 2}},
        // F, D minor, B flat, C, slow.
        {"track04.wav", 0.6f, {{-4, 0, 3}, {-7, -4, 0}, {1, 5, 8}, {3, 7, 10}}, {0, 1, 2, 1, 3, 2, 1, 2}},
    };
    for (const Piece& piece : pieces) WriteWav(install / "music" / piece.file, Render(piece));
}

const DemoWriterRegistration kRegistration("music CD", WriteMusic);

}  // namespace
}  // namespace demodata
