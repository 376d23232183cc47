// The sound banks and the front end's sounds, synthesised: two music loops,
// the effects (engine, gull, reel, line strain, underwater, splash, click) and
// thirty-six voice-like cues from a formant voice, male (M) and female (W).
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "tools/demodata/demodata.h"
#include "tools/demodata/wav_writer.h"

namespace demodata {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Deterministic noise in -1..1.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
    }

  private:
    uint32_t state_;
};

// One-pole low-pass filter.
struct LowPass {
    float k;
    float y = 0;
    float operator()(float x) { return y += k * (x - y); }
};

// Two-pole resonator around a centre frequency (a formant).
struct Resonator {
    float a1, a2, gain, y1 = 0, y2 = 0;
    Resonator(float hz, float bandwidth, float rate) {
        float r = std::exp(-std::numbers::pi_v<float> * bandwidth / rate);
        a1 = 2 * r * std::cos(kTwoPi * hz / rate);
        a2 = -r * r;
        gain = 1 - r;
    }
    float operator()(float x) {
        float y = gain * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

float Envelope(float t, float attack, float length) {
    if (t < attack) return t / attack;
    return std::max(0.0f, 1.0f - (t - attack) / std::max(0.001f, length - attack));
}

float NoteHz(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

// ---- Music ------------------------------------------------------------------

// Fight music: a driving minor ostinato with arpeggios and hats, four bars
// that loop seamlessly.
PcmSound FightMusic() {
    PcmSound s{2, 22050, 16, {}};
    const float beat = 60.0f / 140.0f;
    const int beats = 16;
    const int frames = static_cast<int>(beats * beat * s.rate);
    const int bass[4] = {-36, -36, -40, -38};  // A1, A1, F1, G1
    const int arp[4] = {0, 3, 7, 12};
    Noise noise(7);
    for (int i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / s.rate;
        int b = static_cast<int>(t / beat);
        float inBeat = t - b * beat;
        int bar = (b / 4) % 4;
        float bassHz = NoteHz(bass[bar]);
        float bassPhase = std::fmod(t * bassHz, 1.0f);
        float bassV = (bassPhase < 0.5f ? 0.5f : -0.5f) * (0.6f + 0.4f * Envelope(inBeat, 0.01f, beat));
        int sixteenth = static_cast<int>(t / (beat / 4));
        float inSixteenth = t - sixteenth * (beat / 4);
        float leadHz = NoteHz(bass[bar] + 36 + arp[sixteenth % 4]);
        float lead = std::sin(kTwoPi * leadHz * t) * Envelope(inSixteenth, 0.005f, beat / 4) * 0.35f;
        float hat =
            (b % 1 == 0 && inBeat > beat / 2 && inBeat < beat / 2 + 0.03f) ? noise.Next() * 0.25f : 0.0f;
        float kick = inBeat < 0.12f
                         ? std::sin(kTwoPi * (90.0f - 400.0f * inBeat) * inBeat) * (1 - inBeat / 0.12f) * 0.6f
                         : 0.0f;
        float mix = bassV * 0.45f + kick;
        s.AddFrame((mix + lead * 0.8f + hat) * 0.75f, (mix + lead * 0.5f + hat * 0.7f) * 0.75f);
    }
    return s;
}

// The hoist: a rising brass-like fanfare ending on a held major chord.
PcmSound Fanfare() {
    PcmSound s{2, 22050, 16, {}};
    const int notes[] = {-9, -5, -2, 3};  // C4 E4 G4 C5
    const float step = 0.3f;
    const float total = 4.5f;
    const int frames = static_cast<int>(total * s.rate);
    for (int i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / s.rate;
        float left = 0, right = 0;
        for (int n = 0; n < 4; ++n) {
            float start = n * step;
            if (t < start) continue;
            float local = t - start;
            float hz = NoteHz(notes[n]);
            float v = 0;
            for (int h = 1; h <= 6; ++h) v += std::sin(kTwoPi * hz * h * local) / static_cast<float>(h);
            float env = std::min(1.0f, local / 0.04f) * std::max(0.0f, 1.0f - (t - 3.2f) / 1.3f * (t > 3.2f));
            v *= env * 0.14f;
            left += v * (n % 2 ? 0.7f : 1.0f);
            right += v * (n % 2 ? 1.0f : 0.7f);
        }
        s.AddFrame(left, right);
    }
    return s;
}

// ---- Effects ----------------------------------------------------------------

// A marine diesel: firing pulses at 30 Hz over a 60 Hz hum, one second that
// loops (every frequency has whole cycles in it). `seed` varies the texture.
PcmSound Engine(uint32_t seed, float roughness) {
    PcmSound s{1, 11025, 16, {}};
    Noise noise(seed);
    LowPass low{0.08f};
    for (int i = 0; i < s.rate; ++i) {
        float t = static_cast<float>(i) / s.rate;
        float firing = std::fmod(t * 30.0f, 1.0f);
        float pulse = std::exp(-firing * 9.0f);
        float hum = std::sin(kTwoPi * 60.0f * t) * 0.35f + std::sin(kTwoPi * 120.0f * t) * 0.15f;
        float grit = low(noise.Next()) * roughness;
        s.AddFrame(std::tanh((pulse * 0.6f + hum + grit) * 1.3f) * 0.8f);
    }
    return s;
}

// A gull's "kee-ow", twice: a falling, wavering whistle with harmonics.
PcmSound GullCry() {
    PcmSound s{1, 22050, 16, {}};
    const float call = 0.38f;
    const int frames = static_cast<int>(0.95f * s.rate);
    float phase = 0;
    for (int i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / s.rate;
        float local = std::fmod(t, call + 0.1f);
        float v = 0;
        if (local < call) {
            float hz = 2300.0f - 1100.0f * (local / call) + 90.0f * std::sin(kTwoPi * 28.0f * local);
            phase += hz / s.rate;
            v = (std::sin(kTwoPi * phase) + 0.4f * std::sin(kTwoPi * 2 * phase) +
                 0.2f * std::sin(kTwoPi * 3 * phase)) *
                Envelope(local, 0.03f, call) * 0.5f;
        }
        s.AddFrame(v);
    }
    return s;
}

// The reel's ratchet: ten sharp clicks that loop.
PcmSound ReelClicks() {
    PcmSound s{1, 22050, 16, {}};
    Noise noise(13);
    const int frames = s.rate * 4 / 10;
    const int clickEvery = frames / 10;
    for (int i = 0; i < frames; ++i) {
        float local = static_cast<float>(i % clickEvery) / s.rate;
        float v =
            std::exp(-local * 400.0f) * (std::sin(kTwoPi * 3200.0f * local) * 0.7f + noise.Next() * 0.3f);
        v += std::sin(kTwoPi * 180.0f * static_cast<float>(i) / s.rate) * 0.05f;  // the spool's hum
        s.AddFrame(v * 0.8f);
    }
    return s;
}

// The line over-strained: a rising, grinding creak.
PcmSound LineStrain() {
    PcmSound s{1, 22050, 16, {}};
    Noise noise(17);
    const int frames = static_cast<int>(1.1f * s.rate);
    float phase = 0;
    for (int i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / s.rate;
        float hz = 320.0f + 260.0f * t + 40.0f * noise.Next();
        phase += hz / s.rate;
        float saw = 2.0f * (phase - std::floor(phase)) - 1.0f;
        s.AddFrame(saw * Envelope(t, 0.05f, 1.1f) * 0.45f);
    }
    return s;
}

// Under water: a dark rumble with rising bubble blips, three seconds that loop.
PcmSound Underwater() {
    PcmSound s{1, 22050, 16, {}};
    Noise noise(19);
    LowPass low{0.02f};
    const int frames = 3 * s.rate;
    for (int i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / s.rate;
        float rumble = low(noise.Next()) * 2.5f;
        float bubble = 0;
        for (int b = 0; b < 7; ++b) {
            float start = 0.2f + b * 0.41f;
            float local = t - start;
            if (local > 0 && local < 0.06f)
                bubble += std::sin(kTwoPi * (500.0f + b * 90.0f + 6000.0f * local) * local) *
                          (1 - local / 0.06f) * 0.3f;
        }
        s.AddFrame(rumble + bubble);
    }
    return s;
}

// A fish breaking the surface: a burst of spray noise that darkens as it falls.
PcmSound Splash() {
    PcmSound s{1, 22050, 16, {}};
    Noise noise(23);
    LowPass low{0.9f};
    const int frames = static_cast<int>(0.8f * s.rate);
    for (int i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / s.rate;
        low.k = 0.9f - 0.8f * (t / 0.8f);
        float v = low(noise.Next()) * Envelope(t, 0.01f, 0.8f) * 0.9f;
        v += std::sin(kTwoPi * 90.0f * t) * std::exp(-t * 12.0f) * 0.4f;  // the body's thump
        s.AddFrame(v * 0.75f);
    }
    return s;
}

PcmSound Click() {
    PcmSound s{1, 22050, 16, {}};
    const int frames = s.rate / 30;
    for (int i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / s.rate;
        s.AddFrame(std::sin(kTwoPi * 1800.0f * t) * std::exp(-t * 180.0f) * 0.8f);
    }
    return s;
}

// ---- Voices -----------------------------------------------------------------

struct Vowel {
    float f1, f2;
};
constexpr Vowel kVowels[5] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {300, 870}};

// A spoken cue: `syllables` syllables of vowels picked from the cue number,
// with a falling pitch (a rising one for odd variants, like a call).
PcmSound Voice(bool female, int number, int variant) {
    PcmSound s{1, 22050, 16, {}};
    std::vector<float> samples;
    Noise noise(static_cast<uint32_t>(number * 31 + variant * 7 + (female ? 1000 : 0)));
    const float basePitch = female ? 215.0f : 115.0f;
    const float formantScale = female ? 1.17f : 1.0f;
    const int syllables = 1 + (number + variant) % 3;
    float phase = 0;
    for (int syl = 0; syl < syllables; ++syl) {
        const Vowel vowel = kVowels[(number * 3 + syl * 2 + variant) % 5];
        Resonator r1(vowel.f1 * formantScale, 90, static_cast<float>(s.rate));
        Resonator r2(vowel.f2 * formantScale, 120, static_cast<float>(s.rate));
        const float onset = 0.035f;
        const float length = 0.16f + 0.03f * static_cast<float>((number + syl) % 4);
        const int frames = static_cast<int>((onset + length) * s.rate);
        for (int i = 0; i < frames; ++i) {
            float t = static_cast<float>(i) / s.rate;
            float v;
            if (t < onset) {
                v = noise.Next() * 0.25f * (1 - t / onset);  // a consonant's hiss
            } else {
                float local = (t - onset) / length;
                float contour = variant % 2 ? 1.0f + 0.25f * local : 1.15f - 0.3f * local;
                phase += basePitch * contour * (1.0f + 0.1f * static_cast<float>(syl % 2)) / s.rate;
                float glottal = phase - std::floor(phase) < 0.1f ? 1.0f : -0.11f;
                v = (r1(glottal) * 1.0f + r2(glottal) * 0.6f) * Envelope(t - onset, 0.02f, length);
            }
            samples.push_back(v);
        }
        samples.insert(samples.end(), static_cast<size_t>(s.rate * 6 / 100), 0.0f);
    }
    // Every cue at the same peak level.
    float peak = 1e-6f;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    for (float v : samples) s.AddFrame(v * 0.7f / peak);
    return s;
}

const char* const kVoiceNames[] = {
    "M02-1", "M02-2", "M02-3", "W02-1", "W02-2", "W02-3", "M03-1", "M03-2", "W03-1",
    "W03-2", "M04",   "W04",   "M05",   "W05",   "M06",   "W06",   "M07",   "W07",
    "M08",   "W08",   "M09-1", "M09-2", "M09-3", "M09-4", "W09-1", "W09-2", "W09-3",
    "W09-4", "M10",   "W10",   "M11",   "W11",   "M12",   "W12",   "M13",   "W13",
};

void WriteSounds(const std::filesystem::path& install) {
    const std::filesystem::path sound = install / "models" / "sound";
    WriteWav(sound / "BGM" / "B10.WAV", FightMusic());
    WriteWav(sound / "BGM" / "B16.WAV", Fanfare());
    const std::filesystem::path effect = sound / "EFFECT";
    WriteWav(effect / "S06.WAV", Engine(3, 0.5f));
    WriteWav(effect / "S07.WAV", GullCry());
    WriteWav(effect / "S08-1.WAV", Engine(5, 0.8f));
    WriteWav(effect / "S08-2.WAV", Engine(3, 0.5f));
    WriteWav(effect / "S13.WAV", ReelClicks());
    WriteWav(effect / "S14.WAV", LineStrain());
    WriteWav(effect / "S18.WAV", Underwater());
    WriteWav(effect / "S21.WAV", Splash());
    WriteWav(effect / "click.wav", Click());
    for (const char* name : kVoiceNames) {
        bool female = name[0] == 'W';
        int number = std::stoi(std::string(name + 1, 2));
        int variant = name[3] == '-' ? name[4] - '0' : 0;
        WriteWav(sound / "VOICE" / (std::string(name) + ".WAV"), Voice(female, number, variant));
    }
}

const DemoWriterRegistration kRegistration("sound banks", WriteSounds);

}  // namespace
}  // namespace demodata
