// The perspective span writers: texture coordinates are divided exactly only
// at the ends of runs of up to 32 pixels and stepped linearly in between.
#include <algorithm>

#include "LIBWIN/engine/soft/FixedPoint.h"
#include "LIBWIN/engine/soft/SoftRaster.h"

namespace {

// Exact values at one point of the span: texel coordinates in 24.8, and
// (lit writers) depth and light in 16.16.
struct RunEnd {
    int32_t u, v, z, light;
};

// The span's running values in the edge scales (U and V divided by depth).
struct SpanPoint {
    double u, v, z, light;

    void Advance(const Span& span, int32_t steps) {
        u += static_cast<double>(span.du) * steps;
        v += static_cast<double>(span.dv) * steps;
        z += static_cast<double>(span.dz) * steps;
        light += static_cast<double>(span.dlight) * steps;
    }

    RunEnd Exact() const {
        const double q = 1.0 / z;
        return {RoundToFixed(u * q), RoundToFixed(v * q), RoundToFixed(z * kFixedOne),
                RoundToFixed(light * kLightFixedScale)};
    }
};

int32_t RunStep(int32_t from, int32_t to, int32_t length) {
    const int64_t difference = static_cast<int64_t>(to) - from;
    if (length == kPerspectiveRun) return static_cast<int32_t>(difference >> 5);
    return static_cast<int32_t>((difference * kSpanReciprocal[static_cast<size_t>(length)]) >> 16);
}

struct RunSteps {
    int32_t u, v, z, light;
};

RunSteps StepsBetween(const RunEnd& a, const RunEnd& b, int32_t length) {
    return {RunStep(a.u, b.u, length), RunStep(a.v, b.v, length), RunStep(a.z, b.z, length),
            RunStep(a.light, b.light, length)};
}

template <bool Lit, bool DepthTest>
class PerspectiveWriter {
  public:
    explicit PerspectiveWriter(const Span& span)
        : colour_(g_SpanRow.colour + span.x0),
          depth_(g_SpanRow.depth + (span.x0 - span.target->left)),
          texels_(span.texels),
          shift_(span.textureShift),
          mask_(static_cast<uint32_t>(span.textureMask)) {}

    // Draws count pixels from the values at, stepping by steps.
    void Run(int32_t count, const RunEnd& at, const RunSteps& steps) {
        int32_t u = at.u, v = at.v;
        if constexpr (Lit) {
            z_ = at.z;
            light_ = at.light;
        }
        for (int32_t i = 0; i < count; ++i) {
            const auto pixelDepth = static_cast<uint16_t>(static_cast<uint32_t>(z_) >> 16);
            if (!DepthTest || pixelDepth > depth_[i]) {
                const uint32_t index =
                    (static_cast<uint32_t>(v >> 8) << shift_) + static_cast<uint32_t>(u >> 8);
                const uint8_t texel = texels_[index & mask_];
                if constexpr (Lit) {
                    colour_[i] = g_LightMap[texel][LightLevel(light_)];
                } else {
                    colour_[i] = texel;
                }
                depth_[i] = pixelDepth;
            }
            u = AddWrapped(u, steps.u);
            v = AddWrapped(v, steps.v);
            if constexpr (Lit) {
                z_ = AddWrapped(z_, steps.z);
                light_ = AddWrapped(light_, steps.light);
            } else {
                z_ = AddWrapped(z_, zStep_);
            }
        }
        colour_ += count;
        depth_ += count;
    }

    // The plain writers step depth by one slope for the whole span.
    void SetSpanDepth(int32_t start, int32_t step) {
        z_ = start;
        zStep_ = step;
    }

  private:
    uint8_t* colour_;
    uint16_t* depth_;
    const uint8_t* texels_;
    int32_t shift_;
    uint32_t mask_;
    int32_t z_ = 0, zStep_ = 0, light_ = 0;
};

template <bool Lit, bool DepthTest>
void DrawPerspective(Span* span) {
    const int32_t count = span->x1 - span->x0;
    if (count <= 0 || span->texels == nullptr) return;
    PerspectiveWriter<Lit, DepthTest> writer(*span);
    if constexpr (!Lit) {
        writer.SetSpanDepth(RoundToFixed(span->z * kFixedOne), RoundToFixed(span->dz * kFixedOne));
    }

    SpanPoint point{span->u, span->v, span->z, span->light};
    int32_t length = std::min(count, kPerspectiveRun);
    RunEnd start = point.Exact();
    point.Advance(*span, length);
    RunEnd end = point.Exact();
    RunSteps steps = StepsBetween(start, end, length);
    int32_t remaining = count - length;
    for (;;) {
        int32_t nextLength = 0;
        RunEnd nextEnd{};
        RunSteps nextSteps{};
        if (length == kPerspectiveRun && remaining > 0) {
            // The last 1 to 32 pixels go on in a straight line from the exact
            // values and one-pixel step at their first pixel.
            nextLength = remaining > kPerspectiveRun ? kPerspectiveRun : 1;
            point.Advance(*span, nextLength);
            nextEnd = point.Exact();
            nextSteps = StepsBetween(end, nextEnd, nextLength);
        }
        writer.Run(length, start, steps);
        if (remaining == 0) break;
        start = end;
        steps = nextSteps;
        if (nextLength == 1) {
            writer.Run(remaining, start, steps);
            break;
        }
        length = kPerspectiveRun;
        remaining -= kPerspectiveRun;
        end = nextEnd;
    }
}

}  // namespace

void DrawSpanPerspectiveDepthTest(Span* span) {
    DrawPerspective<false, true>(span);
}
void DrawSpanPerspectiveDepthWrite(Span* span) {
    DrawPerspective<false, false>(span);
}
void DrawSpanPerspectiveLitDepthTest(Span* span) {
    DrawPerspective<true, true>(span);
}
void DrawSpanPerspectiveLitDepthWrite(Span* span) {
    DrawPerspective<true, false>(span);
}
