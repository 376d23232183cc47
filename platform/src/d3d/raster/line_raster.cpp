/*
 * Draws lines and points pixel by pixel through the span writers chosen by PrepareDraw. Both
 * reject unusable vertices, build attributes and hand each pixel to DrawPixel, which clips it,
 * loads constant planes and runs a one-pixel span. The setup's context is therefore overwritten
 * for each pixel drawn.
 */
#include "line_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::raster {

namespace {

VertexAttributes Lerp(const VertexAttributes& a, const VertexAttributes& b, double t) {
    VertexAttributes r;
    r.z = a.z + (b.z - a.z) * t;
    for (int i = 0; i < kChannels; ++i) r.channel[i] = a.channel[i] + (b.channel[i] - a.channel[i]) * t;
    r.u = a.u + (b.u - a.u) * t;
    r.v = a.v + (b.v - a.v) * t;
    r.q = a.q + (b.q - a.q) * t;
    return r;
}

void DrawPixel(DrawSetup& setup, SpanFunction span, const VertexAttributes& attributes, int64_t x,
               int64_t y) {
    // Tested in 64 bits before narrowing to int. This is also what clips a line across its minor
    // axis.
    if (x < 0 || y < 0 || x >= setup.width || y >= setup.height) return;
    SetConstantPlanes(setup.context, attributes);
    span(setup.context, static_cast<int>(y), static_cast<int>(x), static_cast<int>(x) + 1);
}

}  // namespace

void RasterLine(DrawSetup& setup, const Vertex& a, const Vertex& b) {
    if (!VertexUsable(setup, a) || !VertexUsable(setup, b)) return;
    const double qScale = setup.perspective ? std::max(a.rhw, b.rhw) : 1.0;
    const VertexAttributes va = AttributesOf(setup, a, a, qScale);
    const VertexAttributes vb = AttributesOf(setup, b, a, qScale);
    const SpanFunction span = setup.magLinear ? setup.bilinearSpan : setup.nearestSpan;

    const double ax = a.sx, ay = a.sy, dx = static_cast<double>(b.sx) - ax,
                 dy = static_cast<double>(b.sy) - ay;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const double start = xMajor ? ax : ay, delta = xMajor ? dx : dy;
    const double slope = xMajor ? dy / dx : dx / dy;
    // delta is the larger of the two distances, so zero means the ends coincide; returning here
    // keeps t from dividing by zero.
    if (delta == 0.0) return;
    // Pixel centres c = i + 0.5 from the start (included) towards the end (excluded).
    int64_t first, last;
    // From 1.5 to 4.5 this gives pixels 1 to 3; from 4.5 to 1.5 it gives 2 to 4. The loop counts
    // upwards either way.
    if (delta > 0) {
        first = static_cast<int64_t>(std::ceil(start - 0.5));
        last = static_cast<int64_t>(std::ceil(start + delta - 0.5)) - 1;
    } else {
        first = static_cast<int64_t>(std::floor(start + delta - 0.5)) + 1;
        last = static_cast<int64_t>(std::floor(start - 0.5));
    }
    const int64_t limit = xMajor ? setup.width : setup.height;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, limit - 1);
    for (int64_t i = first; i <= last; ++i) {
        // Measured from the unclipped start, so clipping does not shift the attributes.
        const double t = (static_cast<double>(i) + 0.5 - start) / delta;
        const double minor = (xMajor ? ay : ax) + slope * (static_cast<double>(i) + 0.5 - start);
        const auto m = static_cast<int64_t>(std::floor(minor));
        const VertexAttributes at = Lerp(va, vb, t);
        if (xMajor) {
            DrawPixel(setup, span, at, i, m);
        } else {
            DrawPixel(setup, span, at, m, i);
        }
    }
}

void RasterPoint(DrawSetup& setup, const Vertex& v) {
    if (!VertexUsable(setup, v)) return;
    // Dividing rhw by itself makes q 1; VertexUsable has already ruled out zero.
    const VertexAttributes attributes = AttributesOf(setup, v, v, setup.perspective ? v.rhw : 1.0);
    const SpanFunction span = setup.magLinear ? setup.bilinearSpan : setup.nearestSpan;
    // floor sends -0.5 to -1, which is clipped; a plain cast would give 0 and draw it.
    DrawPixel(setup, span, attributes, static_cast<int64_t>(std::floor(v.sx)),
              static_cast<int64_t>(std::floor(v.sy)));
}

}  // namespace platform::raster
