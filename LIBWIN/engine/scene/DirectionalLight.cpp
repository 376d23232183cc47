/*
 * Turns the light's direction into view space for a camera, then grades faces by how squarely they
 * meet it; Prepare must therefore run before LightFace.
 */
#include "LIBWIN/engine/scene/DirectionalLight.h"

#include "LIBWIN/engine/math/Mat3.h"
#include "LIBWIN/engine/mesh/Face.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/World.h"

void DirectionalLight::Prepare(Camera* camera) {
    Mat3 rotation;
    rotation.SetFromMat4(camera->view);
    viewDirection = Vec3MulMat3(direction, rotation);
}

void DirectionalLight::LightFace(Face* face) {
    const Vec3& n = face->mesh->viewNormals[static_cast<size_t>(face->normalIndex)];
    const float i = -Vec3Dot(n, viewDirection);
    const float ambient = world != nullptr ? world->ambient : 0.0f;
    // Ambient 0.2, i 0.5 and intensity 1 give 0.7; faces turned away get 0.2.
    const float level = (i > 0.0f ? ambient + i : ambient) * intensity;
    face->light = level <= 1.0f ? level : 1.0f;
}
