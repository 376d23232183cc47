/*
 * Stores one property's keys and works out its value at a given time. Keys are appended first;
 * then ComputeTangents or ComputeRotationTangents must run, because the curve and spline
 * evaluators read what these leave in the keys. Evaluation finds the segment through FindSegment
 * and, except for hide keys, blends its two keys by the eased position from SegmentParameter. The
 * searches share the remembered key lastFound, so evaluating changes the track even though its
 * keys stay as they are.
 */
#include "LIBWIN/engine/anim/KeyTrack.h"

#include <cmath>
#include <numbers>

#include "LIBWIN/engine/anim/AnimationFlags.h"
#include "LIBWIN/engine/math/EaseCurve.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Two rotation keys further apart than this are not joined by the shorter arc.
constexpr float kFullTurn = 6.283184307179586f;
// A spin count beyond this comes from a damaged file, not from an animation.
constexpr float kMaxSpins = 1000.0f;

// Casting a float outside the int32 range is undefined, so such values and NaN become -1; others
// lose their fraction, 2.9 giving 2.
int32_t MeshIndexOf(float value) {
    if (!std::isfinite(value) || value < -2147483648.0f || value >= 2147483648.0f) return -1;
    return static_cast<int32_t>(value);
}

// Kochanek-Bartels weights of a key with the time adjustment for unevenly
// spaced neighbours.
struct Adjustment {
    float in = 1.0f;
    float out = 1.0f;
};

// Frames 0, 10 and 40 give half = 20, x = 0.5 and y = 1.5, so with continuity 0 the factors are
// 0.5 and 1.5; at continuity 1 or -1 both are 1.
Adjustment TimeAdjustment(float previousFrame, float frame, float nextFrame, float continuity) {
    Adjustment adj;
    const float half = (nextFrame - previousFrame) / 2.0f;
    // Neighbours on the key's own frame give no spacing to adjust for.
    if (!(half > 0.0f)) return adj;
    const float x = (frame - previousFrame) / half;
    const float y = (nextFrame - frame) / half;
    const float c = std::fabs(continuity);
    adj.in = c + x - c * x;
    adj.out = c + y - c * y;
    return adj;
}

// With tension, continuity and bias 0, both tangents are half the step from p to n before the time
// adjustment: values 0, 4 and 10 give 5.
void InteriorTangents(Key& k, const float* p, float pFrame, const float* n, float nFrame) {
    const Adjustment adj = TimeAdjustment(pFrame, k.frame, nFrame, k.continuity);
    const float t = 1.0f - k.tension;
    const float c = k.continuity;
    const float b = k.bias;
    for (int i = 0; i < 4; ++i) {
        const float gIn = k.value[i] - p[i];
        const float gOut = n[i] - k.value[i];
        k.incoming[i] =
            adj.in * (t * (1.0f + c) * (1.0f - b) / 2.0f * gOut + t * (1.0f - c) * (1.0f + b) / 2.0f * gIn);
        k.outgoing[i] =
            adj.out * (t * (1.0f - c) * (1.0f - b) / 2.0f * gOut + t * (1.0f + c) * (1.0f + b) / 2.0f * gIn);
    }
}

// The factor K of an end key's tangent; keys on one frame count as evenly spaced.
float EndFactor(float nearSpan, float farSpan) {
    if (!(farSpan > 0.0f)) return 0.5f;
    return 0.75f - nearSpan / (2.0f * farSpan);
}

Vec3 AxisOf(const Key& k) {
    return Vec3(k.value[0], k.value[1], k.value[2]);
}

Vec3 LogBetween(const Quat& from, const Quat& to) {
    Quat log;
    QuatLogRelative(log, from, to);
    return Vec3(log.x, log.y, log.z);
}

Quat Negated(const Quat& q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

Quat Exp(const Vec3& v) {
    const float length = v.Length();
    // A zero vector would divide zero by zero below; it stands for the identity.
    if (length == 0.0f) return {v.x, v.y, v.z, 1.0f};
    const float k = std::sin(length) / length;
    return {v.x * k, v.y * k, v.z * k, std::cos(length)};
}

}  // namespace

float SegmentParameter(const Key& k, const Key& n, float t) {
    const float span = n.frame - k.frame;
    // Two keys on one frame: the segment is over as soon as it starts.
    const float u = span > 0.0f ? (t - k.frame) / span : 1.0f;
    // The segment's first key gives the leaving ease, its second the arriving one.
    const float s = EaseCurve(u, k.easeFrom, n.easeTo);
    return std::isfinite(s) ? s : u;
}

KeyTrack::~KeyTrack() {
    // Keys in the reserved room are freed with their array after this body; only keys allocated
    // singly may be deleted here.
    keys.DeleteAll([this](Key* key) {
        if (!InReservedRoom(key)) delete key;
    });
}

void KeyTrack::ReserveKeys(int32_t n) {
    // The room never grows, since moving it would break the list's pointers to its keys.
    if (reserved_ || n <= 0) return;
    reserved_ = std::make_unique<Key[]>(static_cast<size_t>(n));
    reservedCount_ = n;
}

Key* KeyTrack::NewKey() {
    return reservedUsed_ < reservedCount_ ? &reserved_[static_cast<size_t>(reservedUsed_++)] : nullptr;
}

void KeyTrack::AppendKey(Key* key, int32_t frame) {
    key->frame = static_cast<float>(frame);
    keys.Append(key);
    ++keyCount;
    // One backward step clears keysInOrder for good. lastKeyFrame, the wrap period, is the frame
    // appended last, not the largest.
    if (key->prev != nullptr && key->frame < key->prev->frame) keysInOrder = false;
    lastKeyFrame = static_cast<float>(frame);
    lastFound = key;
}

// With the last key on frame 30, time 75 becomes 15 and time 30 becomes 0.
float KeyTrack::WrapTime(float t) const {
    // A track whose last key lies on frame 0 has no period to wrap at.
    if ((mode == kTrackRepeat || mode == kTrackLoop) && lastKeyFrame > 0.0f)
        return std::fmod(t, lastKeyFrame);
    return t;
}

// Needs at least one key. With keys at 0, 10 and 20, time 10 gives the key at 0 and time 10.5 the
// key at 10. A time before the first key still gives the first key, so callers must compare frames
// themselves.
Key* KeyTrack::FindSegment(float t) {
    // The search from the remembered key ends where a search from the first
    // key would only when every earlier key lies before t; a time on the
    // remembered key's own frame belongs to the segment that ends there.
    const bool resume = keysInOrder && lastFound != nullptr && t > lastFound->frame;
    Key* k = resume ? lastFound : keys.first;
    while (k->next != nullptr && t > k->next->frame) k = k->next;
    lastFound = k;
    return k;
}

void KeyTrack::HermiteVector(float t, float out[3]) {
    const Key* k = FindSegment(t);
    const Key* n = k->next;
    if (n == nullptr || !(t >= k->frame)) {
        for (int i = 0; i < 3; ++i) out[i] = k->value[i];
        return;
    }
    const float s = SegmentParameter(*k, *n, t);
    const float s2 = s * s;
    const float s3 = s2 * s;
    // At s = 0 only the first key's value counts, at s = 1 only the second's; s = 0.5 gives
    // weights 0.5, 0.5, 0.125 and -0.125.
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = 3.0f * s2 - 2.0f * s3;
    const float h3 = s3 - 2.0f * s2 + s;
    const float h4 = s3 - s2;
    for (int i = 0; i < 3; ++i)
        out[i] = h1 * k->value[i] + h2 * n->value[i] + h3 * k->outgoing[i] + h4 * n->incoming[i];
}

int32_t KeyTrack::EvalVector(float t, float out[3]) {
    if (keys.first == nullptr || t < 0.0f) return -1;
    t = WrapTime(t);
    const Key* first = keys.first;
    if (first->next != nullptr && t >= first->frame) {
        HermiteVector(t, out);
    } else {
        for (int i = 0; i < 3; ++i) out[i] = first->value[i];
    }
    return 0;
}

void KeyTrack::SplineRotation(float t, Quat& out) {
    const Key* k = FindSegment(t);
    const Key* n = k->next;
    if (n == nullptr || !(t >= k->frame)) {
        out = k->absolute;
        return;
    }
    const float s = SegmentParameter(*k, *n, t);
    // Whole circles between the keys' value[3] become extra spins: a difference of 15 gives
    // trunc(15 / 6.283) = 2.
    float turns = std::trunc((n->value[3] - k->value[3]) / (2.0f * kPi));
    // This test must precede the clamp, because fmin ignores a NaN and would turn it into 1000
    // spins; the clamp keeps the cast to int in range.
    if (!std::isfinite(turns)) turns = 0.0f;
    turns = std::fmax(-kMaxSpins, std::fmin(kMaxSpins, turns));
    const int spins = static_cast<int>(turns);
    Quat q1;
    Quat q2;
    QuatSlerp(q1, k->absolute, n->absolute, spins, s);
    QuatSlerp(q2, k->outgoingQuat, n->incomingQuat, spins, s);
    // The weight is 0 at both keys and 0.5 midway, so the curve passes through the keys and leans
    // on the control quaternions only between them.
    QuatSlerp(out, q1, q2, 0, 2.0f * s * (1.0f - s));
}

int32_t KeyTrack::EvalRotation(float t, Quat& out) {
    if (keys.first == nullptr || t < 0.0f) return -1;
    t = WrapTime(t);
    if ((AnimationFlags & kAnimSlerpRotation) == 0) {
        if (keys.first->next != nullptr && t >= keys.first->frame) {
            SplineRotation(t, out);
        } else {
            out = keys.first->absolute;
        }
        return 0;
    }
    const Key* k = FindSegment(t);
    const Key* n = k->next;
    if (n != nullptr && t >= k->frame) {
        // With 0 spins passed, whole turns stored in value[3] play no part here.
        QuatSlerp(out, k->absolute, n->absolute, 0, SegmentParameter(*k, *n, t));
    } else {
        out = k->absolute;
    }
    return 0;
}

int32_t KeyTrack::EvalHide(float t, int32_t& out) {
    // Set before the checks, so on -1 the caller reads "shown".
    out = 0;
    if (keys.first == nullptr || t < 0.0f) return -1;
    t = WrapTime(t);
    if (t < keys.first->frame) return 0;
    // Nothing is blended. As a key's own frame belongs to the segment before it, a hide key at 10
    // after a show key at 0 takes effect just after 10.
    out = MeshIndexOf(FindSegment(t)->value[0]) & 1;
    return 0;
}

int32_t KeyTrack::EvalMorph(float t, MorphState& out) {
    // The time is not wrapped here, whatever the mode.
    if (keys.first == nullptr || t < 0.0f || t < keys.first->frame) return -1;
    const Key* k = FindSegment(t);
    const Key* n = k->next;
    if (n != nullptr && t >= k->frame) {
        out.source = MeshIndexOf(k->value[0]);
        out.target = MeshIndexOf(n->value[0]);
        out.fraction = SegmentParameter(*k, *n, t);
    } else {
        // Beyond the last key the morph rests, complete, on that key's mesh; a lone key is both
        // source and target.
        const Key* before = k->prev != nullptr ? k->prev : k;
        out.source = MeshIndexOf(before->value[0]);
        out.target = MeshIndexOf(k->value[0]);
        out.fraction = 1.0f;
    }
    return 0;
}

void KeyTrack::ComputeTangents() {
    Key* first = keys.first;
    if (first == nullptr || first->next == nullptr) return;
    Key* second = first->next;
    Key* last = keys.last;
    // With two keys, even in loop mode, both tangents are the plain difference cut by tension; at
    // tension 0 and without easing the motion is a straight line.
    if (second == last) {
        for (int i = 0; i < 4; ++i) {
            const float g = last->value[i] - first->value[i];
            first->incoming[i] = 0.0f;
            first->outgoing[i] = g * (1.0f - first->tension);
            last->outgoing[i] = 0.0f;
            last->incoming[i] = g * (1.0f - last->tension);
        }
        return;
    }
    for (Key* k = second; k != last; k = k->next)
        InteriorTangents(*k, k->prev->value, k->prev->frame, k->next->value, k->next->frame);

    if (mode == kTrackLoop) {
        // The first and the last key are one instant, one period apart.
        const float period = last->frame;
        const Key* beforeLast = last->prev;
        // Keys at 0, 10, 20 and 30 put the first key's earlier neighbour at 20 - 30 = -10 and the
        // last key's later one at 10 + 30 = 40.
        InteriorTangents(*first, beforeLast->value, beforeLast->frame - period, second->value, second->frame);
        InteriorTangents(*last, beforeLast->value, beforeLast->frame, second->value, second->frame + period);
        return;
    }
    const Key* third = second->next;
    const float k0 = EndFactor(second->frame - first->frame, third->frame - first->frame);
    const Key* nearLast = last->prev;
    const Key* farLast = nearLast->prev;
    const float kn = EndFactor(last->frame - nearLast->frame, last->frame - farLast->frame);
    for (int i = 0; i < 4; ++i) {
        const float d1 = second->value[i] - first->value[i];
        const float d2 = third->value[i] - first->value[i];
        // Evenly spaced values 0, 4 and 8 give 1.5 * (4 - 4) + 0.5 * 8 = 4 at tension 0, the step
        // to the next key.
        first->outgoing[i] = (1.0f - first->tension) * (1.5f * (d1 - d2 / 2.0f) + k0 * d2);
        const float e1 = last->value[i] - nearLast->value[i];
        const float e2 = last->value[i] - farLast->value[i];
        last->incoming[i] = (1.0f - last->tension) * (1.5f * (e1 - e2 / 2.0f) + kn * e2);
    }
}

// Each key's absolute quaternion must be filled in beforehand.
void KeyTrack::ComputeRotationTangents() {
    if (keys.first == nullptr || keys.first->next == nullptr) return;
    // The outgoing difference of one key is the incoming one of the next:
    // each segment's logarithm is taken once.
    Vec3 carried(0.0f, 0.0f, 0.0f);
    for (Key* k = keys.first; k != nullptr; k = k->next) {
        const Key* p = k->prev;
        const Key* n = k->next;
        const Quat& q = k->absolute;
        Vec3 gIn = carried;
        Vec3 gOut(0.0f, 0.0f, 0.0f);
        if (n != nullptr) {
            if (std::fabs(k->value[3] - n->value[3]) <= kFullTurn) {
                // A quaternion and its negative are the same rotation; the one nearer q makes the
                // logarithm follow the shorter arc.
                const Quat to = QuatDot(n->absolute, q) < 0.0f ? Negated(n->absolute) : n->absolute;
                gOut = LogBetween(q, to);
            } else {
                // Beyond a full turn the shorter arc does not tell the direction of spin, so the
                // next key's axis serves instead.
                gOut = Vec3Scale(AxisOf(*n), kPi / 2.0f);
            }
        }
        carried = gOut;
        // An end key uses its one difference on both sides; with tension, continuity and bias 0
        // they cancel, and its control quaternions equal its own.
        if (p == nullptr) gIn = gOut;
        if (n == nullptr) gOut = gIn;

        Adjustment adj;
        if (p != nullptr && n != nullptr) adj = TimeAdjustment(p->frame, k->frame, n->frame, k->continuity);
        const float t = 1.0f - k->tension;
        const float c = k->continuity;
        const float b = k->bias;
        const float aIn = t * (1.0f + c) * (1.0f + b) / 2.0f * adj.out;
        const float aOut = t * (1.0f - c) * (1.0f - b) / 2.0f * adj.out - 1.0f;
        const float bIn = 1.0f - t * (1.0f - c) * (1.0f + b) / 2.0f * adj.in;
        const float bOut = t * (1.0f + c) * (1.0f - b) / 2.0f * adj.in;
        // With those parameters 0 and even spacing, both vectors come to (gIn - gOut) / 4, so a
        // steady rotation leaves the control quaternions on the key itself.
        const Vec3 a = Vec3Scale(Vec3Add(Vec3Scale(gIn, aIn), Vec3Scale(gOut, aOut)), 0.5f);
        const Vec3 bv = Vec3Scale(Vec3Sub(Vec3Scale(gIn, bIn), Vec3Scale(gOut, bOut)), 0.5f);
        k->incomingQuat = QuatMul(q, Exp(a));
        k->outgoingQuat = QuatMul(q, Exp(bv));
    }
}
