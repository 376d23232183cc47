/*
 * Holds the viewport, depth buffer and per-row span trees that drawing works against. SetViewport
 * comes first, because SetPixelSize and AllocBuffers derive their sizes from it. InsertSpan then
 * collects visible pieces row by row, and DrawSpans paints them and gives them back to the pool.
 */
#include "LIBWIN/engine/soft/SoftRenderTarget.h"

#include <algorithm>

#include "LIBWIN/engine/soft/EdgeTables.h"
#include "LIBWIN/engine/soft/SpanTree.h"

void SoftRenderTarget::SetViewport(int32_t l, int32_t t, int32_t r, int32_t b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
    width = r - l + 1;
    height = b - t + 1;
    halfWidth = width >> 1;
    halfHeight = height >> 1;
    aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
    SetRowClip(l, r + 1);
}

void SoftRenderTarget::SetRowClip(int32_t first, int32_t after) {
    std::fill(std::begin(rowClipLeft), std::end(rowClipLeft), first);
    std::fill(std::begin(rowClipRight), std::end(rowClipRight), after);
}

void SoftRenderTarget::SetPixelSize(int32_t bytes) {
    bytesPerPixel = bytes;
    // Assumes tightly packed rows; a later SetBuffer replaces this pitch with the buffer's own.
    pitch = bytes * width;
}

int32_t SoftRenderTarget::AllocBuffers() {
    FreeBuffers();
    // A viewport taller than the row tables cannot be drawn; keep to what they hold.
    const int32_t rows = std::clamp(height, 0, kMaxTargetRows);
    const int32_t cols = std::max(width, 0);
    depth.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0);
    spanRoots.assign(static_cast<size_t>(rows), nullptr);
    return 0;
}

void SoftRenderTarget::FreeBuffers() {
    // The trees are reached through spanRoots, so they must be released before that vector is
    // emptied.
    ResetSpans();
    depth.clear();
    depth.shrink_to_fit();
    spanRoots.clear();
    spanRoots.shrink_to_fit();
}

void SoftRenderTarget::SetBuffer(uint8_t* pixels, int32_t rowPitch) {
    colour = pixels;
    pitch = rowPitch;
}

void SoftRenderTarget::ClearDepth(uint8_t b) {
    // Multiplying by 0x101 repeats the byte: 0x12 becomes 0x1212.
    std::fill(depth.begin(), depth.end(), static_cast<uint16_t>(b * 0x101));
}

void SoftRenderTarget::InsertSpan(int32_t row, const Span& span) {
    // Rows are screen rows, roots count from top: with top 40, row 42 uses root 2.
    if (row < top || row > bottom || static_cast<size_t>(row - top) >= spanRoots.size()) return;
    spanCount += InsertSpanPieces(&spanRoots[static_cast<size_t>(row - top)], span);
}

// Only forgets the trees; ResetSpans frees their spans first, since afterwards nothing leads to
// them.
void SoftRenderTarget::ClearRowRoots() {
    for (Span*& root : spanRoots) root = nullptr;
}

void SoftRenderTarget::ResetSpans() {
    for (Span* root : spanRoots) FreeSpanTree(root);
    ClearRowRoots();
    spanCount = 0;
}

void SoftRenderTarget::DrawSpans() {
    if (!TargetIsDrawable(*this)) return;
    for (size_t i = 0; i < spanRoots.size(); ++i) {
        if (spanRoots[i] == nullptr) continue;
        DrawSpanTree(spanRoots[i], top + static_cast<int32_t>(i));
    }
    ResetSpans();
}
