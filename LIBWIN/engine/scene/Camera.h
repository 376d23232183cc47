// The eye of a world: turns its placement into the view matrix, holds the
// projection and its inverse, the six view-volume planes and the render target
// that gives the screen size. Virtual operations are kept in this order.
#pragma once

#include <cstdint>
#include <memory>

#include "LIBWIN/engine/math/Angles.h"
#include "LIBWIN/engine/math/Frame.h"
#include "LIBWIN/engine/math/Mat4.h"
#include "LIBWIN/engine/math/Plane.h"
#include "LIBWIN/engine/math/Vec3.h"

class World;
class SoftRenderTarget;
struct ScreenVertex;

// Indices of Camera::planes.
enum CameraPlane { kPlaneLeft = 0, kPlaneRight, kPlaneTop, kPlaneBottom, kPlaneNear, kPlaneFar, kPlaneCount };

// Size of the camera file: angles, position, right, up and forward axes.
inline constexpr int kCameraFileSize = 54;

class Camera {
  public:
    Camera();
    // Deletes the render target with its buffers.
    virtual ~Camera();
    virtual void AddAngles(int a, int b, int c);
    virtual void Move(float dx, float dy, float dz);
    // The 54-byte camera file; false when the file cannot be opened or is short.
    virtual bool Save(const char* path);
    virtual bool Load(const char* path);
    // Optional look-at, then the view matrix.
    virtual void BeginFrame();
    virtual void EndFrame();
    // Kept for the slot order; does nothing.
    virtual void Unused(int32_t value);

    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    void SetPosition(float x, float y, float z) { frame.position.Set(x, y, z); }
    void SetAngles(int a, int b, int c) { angles.Set(a, b, c); }
    // Takes ownership of the target (the old one is deleted).
    void SetRenderTarget(SoftRenderTarget* target);
    void SetWorld(World* newWorld) { world = newWorld; }
    // The six planes from the field of view, the target's aspect, near and far.
    void UpdateFrustum();
    // projection <- PerspectiveFov(fov, aspect, near, far); inverse projection.
    void UpdateProjection();
    // clip <- (the vertex's view position, 1) x m, then rhw, sx, sy, sz.
    void ProjectVertex(ScreenVertex& vertex, const Mat4& m) const;
    // Stores near, far and the field of view, then rebuilds the projection and
    // the planes.
    void SetCameraProjection(float nearDist, float farDist, uint16_t fieldOfView);
    // Aspect of the render target (width / height); 0 without one, in which
    // case the projection and the planes are left as they are.
    float Aspect() const;

    Frame frame;  // the position is the eye; forward looks into the screen
    Camera* prev = nullptr;
    Camera* next = nullptr;
    World* world = nullptr;
    std::unique_ptr<SoftRenderTarget> renderTarget;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    uint16_t fov = 0;  // horizontal, angle units
    Angles angles;     // kept, saved and loaded; the view does not use them
    Vec3 lookAtTarget{0.0f, 0.0f, 1.0f};
    uint8_t lookAt = 0;
    Plane planes[kPlaneCount];  // view space
    Mat4 view;
    Mat4 projection;
    Mat4 inverseProjection;
    uint8_t disabled = 0;
};
