/*
 * Turns one triangle into horizontal spans and hands each span to a span writer chosen for that
 * triangle. Vertices are snapped to an integer grid, so coverage is decided by exact integer
 * arithmetic, while depth, colour and texture values become planes in double precision. The planes
 * and their per-pixel steps go into setup.context, which is overwritten per triangle and must be
 * complete before the first span is written. The triangle is then split at its middle vertex, and
 * two edge walkers move down in step to bound each row.
 */
#include "triangle_raster.h"

#include "simd_span_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace platform::raster {

namespace {

constexpr int kSubpixelBits = 4;
// Pixel n has its centre at n * 16 + 8 on this grid, so pixel 3 is centred at 56.
constexpr int64_t kSubpixel = 1 << kSubpixelBits;
constexpr int64_t kHalf = kSubpixel / 2;

int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
    // Division truncates towards zero, so a negative inexact quotient needs one less: -5 / 16
    // gives 0, but the floor is -1.
    const int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

int64_t CeilDiv(int64_t n, int64_t d) {
    return -FloorDiv(-n, d);
}

// First pixel row whose centre lies at or below the fixed-point y.
int64_t FirstRowAtOrBelow(int64_t y) {
    // A centre exactly on y counts: y = 24 gives row 1, whose centre is 24, while y = 25 gives row
    // 2. The same formula serves for columns.
    return CeilDiv(y - kHalf, kSubpixel);
}

// Walks an edge from top to bottom, giving per row the first pixel whose
// centre is on or right of the edge. The same value ends a span on the
// right edge, so an edge shared by two triangles gives each pixel to one.
class EdgeWalker {
  public:
    // Requires yb > ya, which keeps the divisor positive. The start row may lie well below ya,
    // since the edge is evaluated there directly rather than stepped to.
    EdgeWalker(int64_t xa, int64_t ya, int64_t xb, int64_t yb, int64_t row) {
        const int64_t dy = yb - ya, dx = xb - xa;
        divisor_ = kSubpixel * dy;
        // n / divisor_ is the edge's x at the row centre, less half a pixel, in pixels. An edge
        // from (0, 0) to (16, 32) at row 0 has n = -128 and divisor 512, so quotient -1 and
        // remainder 384, and X() gives 0.
        const int64_t n = (xa - kHalf) * dy + (kSubpixel * row + kHalf - ya) * dx;
        quotient_ = FloorDiv(n, divisor_);
        remainder_ = n - quotient_ * divisor_;
        const int64_t step = kSubpixel * dx;
        stepQuotient_ = FloorDiv(step, divisor_);
        stepRemainder_ = step - stepQuotient_ * divisor_;
    }
    // The quotient is a floor, so a non-zero remainder rounds it up to the ceiling.
    int64_t X() const { return quotient_ + (remainder_ != 0 ? 1 : 0); }
    void Step() {
        quotient_ += stepQuotient_;
        remainder_ += stepRemainder_;
        // Both remainders are below the divisor, so one carry is enough and no error builds up
        // over the rows. In the example above, 384 + 256 = 640 carries to quotient 0, remainder
        // 128, and X() becomes 1.
        if (remainder_ >= divisor_) ++quotient_, remainder_ -= divisor_;
    }

  private:
    int64_t divisor_, quotient_, remainder_, stepQuotient_, stepRemainder_;
};

struct SnappedVertex {
    int64_t x, y;
    const Vertex* v;
};

// Rounds to the nearest 1/16 pixel: 10.03 becomes 160.
int64_t Snap(float coordinate) {
    return std::llrint(static_cast<double>(coordinate) * kSubpixel);
}

template <typename T>
T FixedStep(double perPixel, double limit, double scale) {
    // Clamped before the cast, because converting a double that does not fit the integer type is
    // undefined. A limit of 2^44 scaled by 65536 gives 2^60, which fits int64_t.
    return static_cast<T>(std::clamp(perPixel, -limit, limit) * scale);
}

// Solves the plane through the three vertices' values (pixel-centre based).
Plane MakePlane(double x0, double y0, double dx1, double dy1, double dx2, double dy2, double inverseDet,
                double a0, double a1, double a2) {
    const double da1 = a1 - a0, da2 = a2 - a0;
    Plane p;
    p.dx = (da1 * dy2 - da2 * dy1) * inverseDet;
    p.dy = (da2 * dx1 - da1 * dx2) * inverseDet;
    // Moves the origin from the first vertex to the centre of pixel (0, 0), so base + dx * column
    // + dy * row is the value at that pixel's centre.
    p.base = a0 + p.dx * (0.5 - x0) + p.dy * (0.5 - y0);
    return p;
}

// Draws rows [rowBegin, rowEnd). Both walkers must already stand at rowBegin; they are taken by
// reference so that the long edge continues into the next half.
void ScanHalf(const DrawSetup& setup, SpanFunction span, EdgeWalker& left, EdgeWalker& right,
              int64_t rowBegin, int64_t rowEnd) {
    const int64_t width = setup.width;
    for (int64_t row = rowBegin; row < rowEnd; ++row) {
        const int64_t xl = std::max<int64_t>(left.X(), 0);
        const int64_t xr = std::min<int64_t>(right.X(), width);
        if (xl < xr) span(setup.context, static_cast<int>(row), static_cast<int>(xl), static_cast<int>(xr));
        // Step even when the clipped span is empty, or the edges would lag behind the row.
        left.Step();
        right.Step();
    }
}

}  // namespace

void RasterTriangle(DrawSetup& setup, const Vertex& a, const Vertex& b, const Vertex& c, bool reversed) {
    // One unusable vertex drops the whole triangle before any coordinate is snapped or the context
    // is changed.
    if (!VertexUsable(setup, a) || !VertexUsable(setup, b) || !VertexUsable(setup, c)) return;
    SnappedVertex s[3] = {
        {Snap(a.sx), Snap(a.sy), &a}, {Snap(b.sx), Snap(b.sy), &b}, {Snap(c.sx), Snap(c.sy), &c}};

    // Positive: clockwise on screen (y grows downwards).
    const int64_t area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
    // Also guards the division by the determinant further down.
    if (area == 0) return;
    const bool clockwise = (area > 0) != reversed;
    if (setup.cull == Cull::CW && clockwise) return;
    if (setup.cull == Cull::CCW && !clockwise) return;

    // Rows and columns covered, clipped to the target; nothing to do outside.
    const int64_t minY = std::min({s[0].y, s[1].y, s[2].y}), maxY = std::max({s[0].y, s[1].y, s[2].y});
    const int64_t minX = std::min({s[0].x, s[1].x, s[2].x}), maxX = std::max({s[0].x, s[1].x, s[2].x});
    const int64_t firstRow = std::max<int64_t>(FirstRowAtOrBelow(minY), 0);
    const int64_t endRow = std::min<int64_t>(FirstRowAtOrBelow(maxY), setup.height);
    if (firstRow >= endRow) return;
    // Columns follow the same centre rule as rows, so a triangle wholly left or right of the
    // target ends here.
    if (FirstRowAtOrBelow(maxX) <= 0 || FirstRowAtOrBelow(minX) >= setup.width) return;

    // Planes from the snapped positions, so every covered pixel centre lies
    // inside the triangle the values were solved for.
    double qScale = 1.0;
    // One scale is shared by the three vertices, so the ratios between their rhw values are kept.
    if (setup.perspective) qScale = std::max({a.rhw, b.rhw, c.rhw});
    const VertexAttributes va = AttributesOf(setup, a, a, qScale);
    const VertexAttributes vb = AttributesOf(setup, b, a, qScale);
    const VertexAttributes vc = AttributesOf(setup, c, a, qScale);
    const double x0 = static_cast<double>(s[0].x) / kSubpixel, y0 = static_cast<double>(s[0].y) / kSubpixel;
    const double dx1 = static_cast<double>(s[1].x - s[0].x) / kSubpixel;
    const double dy1 = static_cast<double>(s[1].y - s[0].y) / kSubpixel;
    const double dx2 = static_cast<double>(s[2].x - s[0].x) / kSubpixel;
    const double dy2 = static_cast<double>(s[2].y - s[0].y) / kSubpixel;
    // Non-zero because the integer area is. Its sign follows the winding, so the planes come out
    // right for either orientation.
    const double inverseDet = 1.0 / (dx1 * dy2 - dx2 * dy1);
    auto plane = [&](double a0, double a1, double a2) {
        return MakePlane(x0, y0, dx1, dy1, dx2, dy2, inverseDet, a0, a1, a2);
    };

    SpanContext& ctx = setup.context;
    ctx.z = plane(va.z, vb.z, vc.z);
    ctx.zStep = FixedStep<int64_t>(ctx.z.dx, 0x1p44, 65536.0);
    // Without specular, the channels from kSpecularR on are not written.
    const int channels = setup.specular ? kChannels : kSpecularR;
    for (int i = 0; i < channels; ++i) {
        ctx.channel[i] = plane(va.channel[i], vb.channel[i], vc.channel[i]);
        ctx.channelStep[i] = FixedStep<int32_t>(ctx.channel[i].dx, 512.0, 1 << kColorFraction);
    }
    SpanFunction span = setup.nearestSpan;
    if (setup.textured) {
        ctx.u = plane(va.u, vb.u, vc.u);
        ctx.v = plane(va.v, vb.v, vc.v);
        ctx.q = plane(va.q, vb.q, vc.q);
        ctx.uStep = FixedStep<int64_t>(ctx.u.dx, 0x1p44, 65536.0);
        ctx.vStep = FixedStep<int64_t>(ctx.v.dx, 0x1p44, 65536.0);
        bool linear = setup.magLinear;
        if (setup.magLinear != setup.minLinear) {
            // More than one texel per pixel on average: minification.
            const auto texels = [&](const Vertex& v, bool vertical) {
                return static_cast<double>(vertical ? v.tv : v.tu) *
                       (vertical ? ctx.texHeight : ctx.texWidth);
            };
            const Plane tu = plane(texels(a, false), texels(b, false), texels(c, false));
            const Plane tv = plane(texels(a, true), texels(b, true), texels(c, true));
            // The determinant is the texel area covered by one pixel: two texels per pixel on both
            // axes gives 4, so minLinear applies. The choice is made once for the whole triangle.
            linear = std::fabs(tu.dx * tv.dy - tu.dy * tv.dx) > 1.0 ? setup.minLinear : setup.magLinear;
        }
        if (linear) span = setup.bilinearSpan;
#if defined(__SSE2__)
        const SpanFunction simd = linear ? setup.bilinearSimdSpan : setup.nearestSimdSpan;
        // LaneStepsFit reads the context, so the steps must be set by now. If it refuses, or there
        // is no SIMD writer, the scalar span chosen above stays.
        if (simd != nullptr && LaneStepsFit(ctx)) span = simd;
#endif
    }

    // Sorting has to wait until the planes are solved, since they pair s[0], s[1] and s[2] with a,
    // b and c.
    std::sort(s, s + 3, [](const SnappedVertex& l, const SnappedVertex& r) { return l.y < r.y; });
    // Clamping handles a middle vertex outside the target: above it, midRow equals firstRow and
    // the upper half is skipped.
    const int64_t midRow = std::clamp<int64_t>(FirstRowAtOrBelow(s[1].y), firstRow, endRow);
    // Is the middle vertex right of the long edge (top to bottom)?
    const int64_t side = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
    const bool longEdgeLeft = side > 0;
    EdgeWalker longEdge(s[0].x, s[0].y, s[2].x, s[2].y, firstRow);
    // A non-empty half implies that its short edge has height, so the walker's divisor is
    // positive. A flat top falls through to the lower half.
    if (firstRow < midRow) {
        EdgeWalker upper(s[0].x, s[0].y, s[1].x, s[1].y, firstRow);
        if (longEdgeLeft) {
            ScanHalf(setup, span, longEdge, upper, firstRow, midRow);
        } else {
            ScanHalf(setup, span, upper, longEdge, firstRow, midRow);
        }
    }
    if (midRow < endRow) {
        // The long edge already stands at midRow, either stepped there by the upper half or
        // started there.
        EdgeWalker lower(s[1].x, s[1].y, s[2].x, s[2].y, midRow);
        if (longEdgeLeft) {
            ScanHalf(setup, span, longEdge, lower, midRow, endRow);
        } else {
            ScanHalf(setup, span, lower, longEdge, midRow, endRow);
        }
    }
}

}  // namespace platform::raster
