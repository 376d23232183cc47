// The album grab: the back buffer's 640 x 480 pixels copied into a surface.
#include <cstring>
#include <memory>

#include "LIBWIN/sprite/OcSprite.h"

namespace {

// The full-screen size that both surfaces must hold; one that is larger has its top left part
// copied.
constexpr int kCaptureWidth = 640;
constexpr int kCaptureHeight = 480;

// Locks the surface and checks that it holds the whole capture at its depth.
bool LockCapture(IDirectDrawSurface4* surface, DDSURFACEDESC2& desc) {
    // A true result leaves the surface locked, so the caller has to unlock it; a false one leaves
    // nothing locked.
    desc = {};
    desc.dwSize = sizeof desc;
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return false;
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) / 8;
    // Depths of one or two bytes pass. The pitch must cover a row: 640 bytes at 8 bits, 1280 at
    // 16.
    const bool fits =
        desc.lpSurface && (bytes == 1 || bytes == 2) && static_cast<int>(desc.dwWidth) >= kCaptureWidth &&
        static_cast<int>(desc.dwHeight) >= kCaptureHeight && desc.lPitch >= kCaptureWidth * bytes;
    if (!fits) surface->Unlock(nullptr);
    return fits;
}

}  // namespace

int OcSprite::CaptureScreen(IDirectDrawSurface4* target) {
    if (destination == nullptr || target == nullptr) return 0;
    DDSURFACEDESC2 source{};
    if (!LockCapture(destination, source)) return 0;
    const int bytes = static_cast<int>(source.ddpfPixelFormat.dwRGBBitCount) / 8;
    const size_t row = static_cast<size_t>(kCaptureWidth) * bytes;
    // The pixels pass through memory, so the two surfaces are not held locked together. A 16-bit
    // screen takes 1280 * 480 = 614400 bytes.
    auto pixels = std::make_unique<uint8_t[]>(row * kCaptureHeight);
    for (int y = 0; y < kCaptureHeight; ++y) {
        // Rows are packed here, while each surface keeps its own pitch, so the copy goes row by
        // row.
        std::memcpy(&pixels[row * y], static_cast<const uint8_t*>(source.lpSurface) + source.lPitch * y, row);
    }
    destination->Unlock(nullptr);

    DDSURFACEDESC2 copy{};
    if (!LockCapture(target, copy)) return 0;
    const bool sameDepth = static_cast<int>(copy.ddpfPixelFormat.dwRGBBitCount) / 8 == bytes;
    if (sameDepth) {
        for (int y = 0; y < kCaptureHeight; ++y) {
            std::memcpy(static_cast<uint8_t*>(copy.lpSurface) + copy.lPitch * y, &pixels[row * y], row);
        }
    }
    // The lock succeeded, so it is undone even when the depths differ and nothing was copied.
    target->Unlock(nullptr);
    return sameDepth ? 1 : 0;
}
