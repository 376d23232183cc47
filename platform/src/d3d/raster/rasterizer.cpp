#include "rasterizer.h"

#include "draw_setup.h"
#include "line_raster.h"
#include "triangle_raster.h"

namespace platform::raster {

namespace {

// Vertex i of the draw: direct, or through the index list (null when the
// index is out of range, which skips every primitive that uses it).
class VertexSource {
  public:
    VertexSource(const Vertex* vertices, int vertexCount, const uint16_t* indices)
        : vertices_(vertices), vertexCount_(vertexCount), indices_(indices) {}
    const Vertex* operator[](int i) const {
        const int index = indices_ != nullptr ? indices_[i] : i;
        return index < vertexCount_ ? &vertices_[index] : nullptr;
    }

  private:
    const Vertex* vertices_;
    int vertexCount_;
    const uint16_t* indices_;
};

void Triangle(DrawSetup& setup, const Vertex* a, const Vertex* b, const Vertex* c, bool reversed) {
    if (a != nullptr && b != nullptr && c != nullptr) RasterTriangle(setup, *a, *b, *c, reversed);
}

void Line(DrawSetup& setup, const Vertex* a, const Vertex* b) {
    if (a != nullptr && b != nullptr) RasterLine(setup, *a, *b);
}

void DrawPrimitives(const State& state, const ColorTarget& target, const DepthTarget* depth,
                    Primitive primitive, const VertexSource& source, int count) {
    DrawSetup setup;
    if (count <= 0 || !PrepareDraw(state, target, depth, setup)) return;
    switch (primitive) {
        case Primitive::PointList:
            for (int i = 0; i < count; ++i) {
                if (const Vertex* v = source[i]) RasterPoint(setup, *v);
            }
            break;
        case Primitive::LineList:
            for (int i = 0; i + 1 < count; i += 2) Line(setup, source[i], source[i + 1]);
            break;
        case Primitive::LineStrip:
            for (int i = 0; i + 1 < count; ++i) Line(setup, source[i], source[i + 1]);
            break;
        case Primitive::TriangleList:
            for (int i = 0; i + 2 < count; i += 3)
                Triangle(setup, source[i], source[i + 1], source[i + 2], false);
            break;
        case Primitive::TriangleStrip:
            // Every other triangle runs the other way round; its first vertex still leads.
            for (int i = 0; i + 2 < count; ++i) {
                Triangle(setup, source[i], source[i + 1], source[i + 2], (i & 1) != 0);
            }
            break;
        case Primitive::TriangleFan:
            // The first vertex of fan triangle i is vertex i + 1 (it supplies flat colours);
            // the rotation keeps the winding.
            for (int i = 1; i + 1 < count; ++i) Triangle(setup, source[i], source[i + 1], source[0], false);
            break;
    }
}

}  // namespace

void Draw(const State& state, const ColorTarget& target, const DepthTarget* depth, Primitive primitive,
          const Vertex* vertices, int count) {
    if (vertices == nullptr) return;
    DrawPrimitives(state, target, depth, primitive, VertexSource(vertices, count, nullptr), count);
}

void DrawIndexed(const State& state, const ColorTarget& target, const DepthTarget* depth, Primitive primitive,
                 const Vertex* vertices, int vertexCount, const uint16_t* indices, int indexCount) {
    if (vertices == nullptr || indices == nullptr || vertexCount <= 0) return;
    DrawPrimitives(state, target, depth, primitive, VertexSource(vertices, vertexCount, indices), indexCount);
}

}  // namespace platform::raster
