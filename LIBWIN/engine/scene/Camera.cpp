/*
 * Keeps a camera's placement and lens and derives from them what the meshes need: the view matrix,
 * the projection with its inverse, and the view-volume planes. BeginFrame rebuilds the view from
 * the frame, while SetCameraProjection rebuilds the rest and needs a render target for the aspect.
 * Save and Load store only the angles and the placement, through small helpers that walk a byte
 * buffer.
 */
#include "LIBWIN/engine/scene/Camera.h"

#include <cmath>
#include <cstdio>

#include "LIBWIN/engine/core/LittleEndian.h"
#include "LIBWIN/engine/mesh/ClipSpace.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"
#include "platform/files.h"

namespace {

using CameraFileBytes = uint8_t[kCameraFileSize];

// The camera file's fields in order, each moving the pointer past itself.
void PutU16(uint8_t*& p, uint16_t v) {
    // The pointer is passed by reference, so the order of the calls is the layout of the file.
    WriteU16(p, v);
    p += 2;
}

void PutVec3(uint8_t*& p, const Vec3& v) {
    for (float f : {v.x, v.y, v.z}) {
        WriteF32(p, f);
        p += 4;
    }
}

uint16_t GetU16(const uint8_t*& p) {
    const uint16_t v = ReadU16(p);
    p += 2;
    return v;
}

Vec3 GetVec3(const uint8_t*& p) {
    const Vec3 v(ReadF32(p), ReadF32(p + 4), ReadF32(p + 8));
    p += 12;
    return v;
}

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

Camera::Camera() {
    frame.position.Set(0.0f, 0.0f, 0.0f);
    for (Plane& plane : planes) plane = Plane{{0.0f, 0.0f, 0.0f}, 0.0f};
    // Identity matrices and zero planes are placeholders until BeginFrame and SetCameraProjection
    // have run.
    view.SetIdentity();
    projection.SetIdentity();
    inverseProjection.SetIdentity();
}

Camera::~Camera() = default;  // the target's destructor frees its buffers

void Camera::AddAngles(int a, int b, int c) {
    angles.Add(a, b, c);
}

// The step is along the world axes, not the camera's own, and shows in the view matrix at the next
// BeginFrame.
void Camera::Move(float dx, float dy, float dz) {
    frame.position.AddXYZ(dx, dy, dz);
}

bool Camera::Save(const char* path) {
    std::FILE* file = platform::OpenFile(path, "wb");
    if (file == nullptr) return false;
    // Three 2-byte angles and four 12-byte vectors fill the buffer exactly: 6 + 48 = 54.
    CameraFileBytes bytes;
    uint8_t* p = bytes;
    PutU16(p, angles.a);
    PutU16(p, angles.b);
    PutU16(p, angles.c);
    PutVec3(p, frame.position);
    PutVec3(p, frame.Right());
    PutVec3(p, frame.Up());
    PutVec3(p, frame.Forward());
    const bool written = std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
    // A full disk may only show when the buffer is flushed.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

// Reads into locals and checks them before touching a member, so a failed load changes nothing.
// Bytes after the 54th are ignored. The look-at setting is not in the file; while it is on, the
// next BeginFrame replaces the loaded axes.
bool Camera::Load(const char* path) {
    std::FILE* file = platform::OpenFile(path, "rb");
    if (file == nullptr) return false;
    CameraFileBytes bytes;
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    // A short file leaves the camera as it was.
    if (got != sizeof bytes) return false;
    const uint8_t* p = bytes;
    const uint16_t a = GetU16(p);
    const uint16_t b = GetU16(p);
    const uint16_t c = GetU16(p);
    const Vec3 position = GetVec3(p);
    const Vec3 right = GetVec3(p);
    const Vec3 up = GetVec3(p);
    const Vec3 forward = GetVec3(p);
    // One infinite or not-a-number value would spread through the view matrix to every vertex.
    if (!IsFinite(position) || !IsFinite(right) || !IsFinite(up) || !IsFinite(forward)) return false;
    angles.Set(a, b, c);
    frame.position = position;
    frame.Right() = right;
    frame.Up() = up;
    frame.Forward() = forward;
    return true;
}

void Camera::BeginFrame() {
    if (lookAt) {
        const Vec3 toTarget = Vec3Sub(lookAtTarget, frame.position);
        // A target on the eye gives no direction: keep the axes of the last frame.
        if (toTarget.LengthSquared() > 0.0f) {
            const Vec3 forward = toTarget.Normalized();
            // The previous right axis is passed in, so this must come before frame.Right() is
            // overwritten.
            const Vec3 right = LevelRightAxis(forward, frame.Right());
            frame.Forward() = forward;
            frame.Right() = right;
            // The order gives an up axis for a left-handed frame: forward (0,0,1) x right (1,0,0)
            // = (0,1,0).
            frame.Up() = Vec3Cross(forward, right).Normalized();
        }
    }
    const Vec3& r = frame.Right();
    const Vec3& u = frame.Up();
    const Vec3& f = frame.Forward();
    const Vec3& p = frame.position;
    // The axes stand in the columns and the moved origin in the last row, to suit row vectors.
    // With the eye at (0,0,-5) looking along +z, the world origin gets a view z of 5.
    const float rows[16] = {r.x,
                            u.x,
                            f.x,
                            0.0f,
                            r.y,
                            u.y,
                            f.y,
                            0.0f,
                            r.z,
                            u.z,
                            f.z,
                            0.0f,
                            -Vec3Dot(p, r),
                            -Vec3Dot(p, u),
                            -Vec3Dot(p, f),
                            1.0f};
    for (int i = 0; i < 16; ++i) view.m[i] = rows[i];
}

void Camera::EndFrame() {}

void Camera::Unused(int32_t) {}

// The target must come from new and must not be the one already held, which reset would delete.
// The projection and planes keep the old aspect until they are updated.
void Camera::SetRenderTarget(SoftRenderTarget* target) {
    renderTarget.reset(target);
}

float Camera::Aspect() const {
    return renderTarget ? renderTarget->aspect : 0.0f;
}

void Camera::UpdateFrustum() {
    const float aspect = Aspect();
    // Without a target there is no screen shape yet.
    if (!(aspect > 0.0f)) return;
    // Half the horizontal field of view. For 90 degrees and an aspect of 4/3, t is 1, alpha 45
    // degrees and beta atan(0.75), about 36.9 degrees.
    const float a = static_cast<float>(fov) * static_cast<float>(kRadiansPerAngleUnit) / 2.0f;
    const float t = std::tan(a);
    const float alpha = std::atan(t);
    const float beta = std::atan(t / aspect);
    const float ca = std::cos(alpha);
    const float sa = std::sin(alpha);
    const float cb = std::cos(beta);
    const float sb = std::sin(beta);
    // Normals point into the view volume. The four side planes pass through the eye, so their
    // distance is 0; at 45 degrees the left one keeps points with x >= -z.
    planes[kPlaneLeft] = {{ca, 0.0f, sa}, 0.0f};
    planes[kPlaneRight] = {{-ca, 0.0f, sa}, 0.0f};
    planes[kPlaneTop] = {{0.0f, -cb, sb}, 0.0f};
    planes[kPlaneBottom] = {{0.0f, cb, sb}, 0.0f};
    planes[kPlaneNear] = {{0.0f, 0.0f, 1.0f}, nearDistance};
    // Both sides are negated, so that -z >= -farDistance keeps points nearer than the far
    // distance.
    planes[kPlaneFar] = {{0.0f, 0.0f, -1.0f}, -farDistance};
}

void Camera::UpdateProjection() {
    const float aspect = Aspect();
    if (!(aspect > 0.0f)) return;
    projection.SetIdentity();
    projection.PerspectiveFov(fov, aspect, nearDistance, farDistance);
    // Must follow each change of the projection, since TriMesh uses the inverse to return clip
    // positions to view space.
    inverseProjection = projection.Inverse();
}

// Without a render target the values are only stored; both updates must then be called again once
// a target is set.
void Camera::SetCameraProjection(float nearDist, float farDist, uint16_t fieldOfView) {
    nearDistance = nearDist;
    farDistance = farDist;
    fov = fieldOfView;
    UpdateProjection();
    UpdateFrustum();
}

// Makes no test of w here, unlike TriMesh's own projection, so the point should lie in front of
// the eye.
void Camera::ProjectVertex(ScreenVertex& vertex, const Mat4& m) const {
    vertex.clip = Vec3MulMat4(vertex.view, m);
    const float halfWidth = renderTarget ? static_cast<float>(renderTarget->halfWidth) : 0.0f;
    const float halfHeight = renderTarget ? static_cast<float>(renderTarget->halfHeight) : 0.0f;
    MapToScreen(vertex, halfWidth, halfHeight);
}
