// A face's way into the software rasteriser: its clipped polygon, read from
// the mesh's screen vertices, goes to the edge set-ups and fills.
#include "LIBWIN/engine/mesh/Face.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/soft/EdgeTables.h"
#include "LIBWIN/engine/soft/SpanFill.h"
#include "LIBWIN/engine/soft/SpanTree.h"

namespace {

// The face's clipped polygon; no corners when its list names vertices the
// mesh does not have.
RasterPolygon PolygonOf(const Face& face) {
    RasterPolygon polygon;
    polygon.material = face.material;
    polygon.tag = face.tag;
    const TriMesh* mesh = face.mesh;
    const int32_t n = face.clippedCount;
    if (mesh == nullptr || n < 3 || n > RasterPolygon::kMaxCorners) return polygon;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t at = face.clipped[i];
        if (at < 0 || at >= mesh->screenCount || static_cast<size_t>(at) >= mesh->screen.size())
            return polygon;
        const ScreenVertex& s = mesh->screen[static_cast<size_t>(at)];
        polygon.corners[i] = RasterVertex{s.sx, s.sy, s.rhw, s.u, s.v, s.light};
    }
    polygon.count = n;
    return polygon;
}

bool Setup(const Face& face, SoftRenderTarget* target, EdgeKind kind) {
    // Without a target the tables are emptied all the same.
    static const SoftRenderTarget kNoTarget;
    return SetupEdges(target != nullptr ? PolygonOf(face) : RasterPolygon{},
                      target != nullptr ? *target : kNoTarget, kind);
}

}  // namespace

bool Face::SetupFlatEdges(SoftRenderTarget* target) {
    return Setup(*this, target, EdgeKind::Flat);
}

bool Face::SetupAffineEdges(SoftRenderTarget* target) {
    return Setup(*this, target, EdgeKind::Affine);
}

bool Face::SetupPerspectiveEdges(SoftRenderTarget* target) {
    return Setup(*this, target, EdgeKind::Perspective);
}

bool Face::SetupPerspectiveLitEdges(SoftRenderTarget* target) {
    return Setup(*this, target, EdgeKind::PerspectiveLit);
}

void Face::FillFlat(SoftRenderTarget* target, uint8_t writeOnly) {
    FillRows(material, tag, target, EdgeKind::Flat, writeOnly);
}

void Face::FillAffine(SoftRenderTarget* target, uint8_t writeOnly) {
    FillRows(material, tag, target, EdgeKind::Affine, writeOnly);
}

void Face::FillPerspective(SoftRenderTarget* target, uint8_t writeOnly) {
    FillRows(material, tag, target, EdgeKind::Perspective, writeOnly);
}

void Face::FillPerspectiveLit(SoftRenderTarget* target, uint8_t writeOnly) {
    FillRows(material, tag, target, EdgeKind::PerspectiveLit, writeOnly);
}

void Face::RasterizeToSpans(SoftRenderTarget* target) {
    if (target != nullptr) RasterizePolygonToSpans(PolygonOf(*this), *target);
}
