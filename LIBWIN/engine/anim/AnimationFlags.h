// Engine-wide keyframe options. The game sets 0x15 when it creates its scene.
#pragma once

#include <cstdint>

// After evaluation, every child node's mesh model is multiplied by its parent's.
inline constexpr uint32_t kAnimHierarchy = 0x01;
// KeyframeSet::ApplyMorph blends; without it, it does nothing.
inline constexpr uint32_t kAnimMorphBlend = 0x04;
// KeyframeSet::Evaluate ends with KeyframeSet::ApplyMorph.
inline constexpr uint32_t kAnimMorphOnEvaluate = 0x08;
// Rotations by plain spherical interpolation of the keys' absolute
// quaternions; without it, by the quaternion spline.
inline constexpr uint32_t kAnimSlerpRotation = 0x10;

extern uint32_t AnimationFlags;
