// Turns a draw's states and targets into a span context and span writers,
// and builds the attribute planes of each primitive.
#pragma once

#include "rasterizer.h"
#include "span_context.h"

namespace platform::raster {

// Coordinates beyond these make the primitive be skipped: they keep every
// fixed-point product inside 64 bits.
constexpr double kMaxScreenCoordinate = 4194304.0;  // 2^22 pixels
constexpr double kMaxDepth = 1048576.0;
constexpr double kMaxTextureCoordinate = 1048576.0;

struct DrawSetup {
    SpanContext context;
    SpanFunction nearestSpan = nullptr;
    SpanFunction bilinearSpan = nullptr;
    // Eight-pixel writers for triangles, null where not applicable.
    SpanFunction nearestSimdSpan = nullptr;
    SpanFunction bilinearSimdSpan = nullptr;
    int width = 0, height = 0;
    Cull cull = Cull::None;
    bool textured = false;
    bool perspective = false;
    bool flat = false;
    bool specular = false;
    bool magLinear = false;
    bool minLinear = false;
    bool whiteDiffuseColor = false;   // the texture blend ignores the diffuse colour
    bool opaqueDiffuseAlpha = false;  // the texture blend ignores the diffuse alpha
};

// False when nothing can be drawn (no colour target).
bool PrepareDraw(const State& state, const ColorTarget& target, const DepthTarget* depth, DrawSetup& setup);

// True when the vertex can be rasterised at all under this setup.
bool VertexUsable(const DrawSetup& setup, const Vertex& v);

// Attribute values of a vertex in plane units, in the order of the span
// context's planes: z, the colour channels, u, v, q (u and v already
// multiplied by q when perspective-correct).
struct VertexAttributes {
    double z;
    double channel[kChannels];
    double u, v, q;
};

// flatSource supplies the colours when shading is flat. qScale divides rhw.
VertexAttributes AttributesOf(const DrawSetup& setup, const Vertex& v, const Vertex& flatSource,
                              double qScale);

// Sets every plane of the context to a constant (lines and points).
void SetConstantPlanes(SpanContext& context, const VertexAttributes& a);

}  // namespace platform::raster
