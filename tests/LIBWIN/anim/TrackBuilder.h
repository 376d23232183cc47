// Builds key tracks by hand for the evaluation tests.
#pragma once

#include <initializer_list>
#include <memory>

#include "LIBWIN/engine/anim/KeyTrack.h"

// One key in brace form: frame, up to four values, then tension, continuity, bias, ease to and
// ease from. {10, 1} is frame 10 with x = 1 and zeros elsewhere.
struct KeySpec {
    KeySpec(int f, float vx, float vy = 0.0f, float vz = 0.0f, float vw = 0.0f, float t = 0.0f,
            float c = 0.0f, float b = 0.0f, float to = 0.0f, float from = 0.0f)
        : frame(f),
          x(vx),
          y(vy),
          z(vz),
          w(vw),
          tension(t),
          continuity(c),
          bias(b),
          easeTo(to),
          easeFrom(from) {}
    int frame;
    float x, y, z, w;
    float tension, continuity, bias, easeTo, easeFrom;
};

// Appends the keys in the order given, without sorting, so a test can pass frames out of order.
// Tangents are not computed here; a test that needs them calls ComputeTangents afterwards.
inline std::unique_ptr<KeyTrack> MakeTrack(std::initializer_list<KeySpec> specs, int32_t mode = kTrackOnce) {
    auto track = std::make_unique<KeyTrack>();
    track->mode = mode;
    for (const KeySpec& s : specs) {
        auto* key = new Key();
        key->value[0] = s.x;
        key->value[1] = s.y;
        key->value[2] = s.z;
        key->value[3] = s.w;
        key->tension = s.tension;
        key->continuity = s.continuity;
        key->bias = s.bias;
        key->easeTo = s.easeTo;
        key->easeFrom = s.easeFrom;
        track->AppendKey(key, s.frame);
    }
    return track;
}

inline float EvalX(KeyTrack& track, float t) {
    // EvalVector's status is dropped, so the zeros keep the result defined if nothing is written.
    float out[3] = {};
    track.EvalVector(t, out);
    return out[0];
}
