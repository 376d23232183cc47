// The software renderer's target: viewport, per-row clip limits, the locked
// 8-bit colour buffer of the frame and an owned 16-bit depth buffer. Its
// half sizes and aspect also drive the camera's screen mapping.
#pragma once

#include <cstdint>
#include <vector>

struct Span;

inline constexpr int kMaxTargetRows = 1024;

class SoftRenderTarget {
  public:
    SoftRenderTarget() = default;
    ~SoftRenderTarget() { FreeBuffers(); }
    SoftRenderTarget(const SoftRenderTarget&) = delete;
    SoftRenderTarget& operator=(const SoftRenderTarget&) = delete;

    // right and bottom are inclusive; also sets every row's clip to the viewport.
    void SetViewport(int32_t l, int32_t t, int32_t r, int32_t b);
    void SetRowClip(int32_t first, int32_t after);
    void SetPixelSize(int32_t bytes);
    // Zeroed depth buffer and null span-tree roots for the viewport; returns 0.
    int32_t AllocBuffers();
    void FreeBuffers();
    void SetBuffer(uint8_t* pixels, int32_t rowPitch);
    // Every depth entry <- b in both bytes.
    void ClearDepth(uint8_t b);

    // Keeps the parts of the span (a row of the viewport) that no span
    // already in the row's tree covers.
    void InsertSpan(int32_t row, const Span& span);
    // Draws every row's span tree with depth testing, then empties them.
    void DrawSpans();
    // Returns every span to the pool; roots null, counter 0.
    void ResetSpans();
    void ClearRowRoots();

    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t width = 0, height = 0;
    int32_t halfWidth = 0, halfHeight = 0;
    float aspect = 0.0f;
    int32_t bytesPerPixel = 0;
    int32_t pitch = 0;
    int32_t rowClipLeft[kMaxTargetRows] = {};
    int32_t rowClipRight[kMaxTargetRows] = {};
    uint8_t* colour = nullptr;     // not owned: the locked back buffer
    std::vector<uint16_t> depth;   // width x height, larger = nearer
    std::vector<Span*> spanRoots;  // one per row
    int32_t spanCount = 0;         // spans kept in the trees since the last reset
};
