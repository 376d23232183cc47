// A light from one direction: face light = (ambient + -dot(normal, direction))
// x intensity, never above 1.
#pragma once

#include "LIBWIN/engine/math/Vec3.h"
#include "LIBWIN/engine/scene/Light.h"

class DirectionalLight : public Light {
  public:
    DirectionalLight() = default;
    // viewDirection <- direction x the camera view's rotation.
    void Prepare(Camera* camera) override;
    void LightFace(Face* face) override;

    Vec3 direction{0.0f, 0.0f, 1.0f};
    Vec3 viewDirection{0.0f, 0.0f, 1.0f};
    float intensity = 1.0f;
};
