// One animated property of a keyframe node: its keys and their interpolation
// (Hermite curves with Kochanek-Bartels tangents, quaternion splines, eased
// segments).
#pragma once

#include <cstdint>
#include <memory>

#include "LIBWIN/engine/math/Quat.h"
#include "LIBWIN/engine/scene/LinkedList.h"

struct Key {
    float frame = 0.0f;
    float tension = 0.0f, bias = 0.0f, continuity = 0.0f, easeTo = 0.0f, easeFrom = 0.0f;
    // Position and scale: x, y, z; rotation: axis and w = twice the angle;
    // morph: x = target mesh index; hide: x = 1 hidden, 0 shown.
    float value[4] = {};
    float incoming[4] = {};
    float outgoing[4] = {};
    Quat incomingQuat{0.0f, 0.0f, 0.0f, 1.0f};
    Quat outgoingQuat{0.0f, 0.0f, 0.0f, 1.0f};
    Quat absolute{0.0f, 0.0f, 0.0f, 1.0f};
    Key* prev = nullptr;
    Key* next = nullptr;
};

enum KeyTrackSlot {
    kTrackPosition = 0,
    kTrackScale,
    kTrackRotation,
    kTrackMorph,
    kTrackHide,
    kTrackSlotCount
};

enum KeyTrackMode : int32_t { kTrackOnce = 0, kTrackRepeat = 1, kTrackLoop = 2 };

// The morph state a morph track gives for a time.
struct MorphState {
    int32_t source = 0;
    int32_t target = 0;
    float fraction = 0.0f;
};

class KeyTrack {
  public:
    KeyTrack() = default;
    ~KeyTrack();
    KeyTrack(const KeyTrack&) = delete;
    KeyTrack& operator=(const KeyTrack&) = delete;

    // Takes ownership of the key, gives it the frame and appends it.
    void AppendKey(Key* key, int32_t frame);
    // Room for n keys made by NewKey: a track read from a file gets its keys
    // in one allocation instead of one each.
    void ReserveKeys(int32_t n);
    // A fresh key from the reserved room (null when it is used up), owned by
    // the track; append it with AppendKey.
    Key* NewKey();

    // Each returns 0, or -1 when the track has no key or t < 0.
    int32_t EvalVector(float t, float out[3]);
    int32_t EvalRotation(float t, Quat& out);
    int32_t EvalHide(float t, int32_t& out);
    int32_t EvalMorph(float t, MorphState& out);

    // Tangents of the keys, computed once the track is read.
    void ComputeTangents();
    void ComputeRotationTangents();

    int32_t mode = kTrackOnce;
    int32_t keyCount = 0;
    float lastKeyFrame = 0.0f;
    LinkedList<Key> keys;
    Key* lastFound = nullptr;  // where the next search may start
    bool keysInOrder = true;   // frames never decrease along the list

  private:
    bool InReservedRoom(const Key* key) const {
        return reserved_ && key >= reserved_.get() && key < reserved_.get() + reservedCount_;
    }

    std::unique_ptr<Key[]> reserved_;
    int32_t reservedCount_ = 0;
    int32_t reservedUsed_ = 0;

    // Repeating and looping tracks wrap the time at the last key's frame.
    float WrapTime(float t) const;
    // The key whose segment holds t, remembered for the next search.
    Key* FindSegment(float t);
    void HermiteVector(float t, float out[3]);
    void SplineRotation(float t, Quat& out);
};

// The eased position of t within the segment from k to its next key (0 to 1).
float SegmentParameter(const Key& k, const Key& n, float t);
