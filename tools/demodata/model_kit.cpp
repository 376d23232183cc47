/*
 * Builds meshes from simple solids, packs flat colours into one shared picture, and turns nodes
 * planned as absolute poses into the tracks of a model file. The solids all add their geometry
 * through Vertex and Triangle, then correct the winding of the faces they have just added. A kit
 * gathers materials, meshes, nodes and pictures in the order of the calls; Write has Finish
 * resolve the nodes, encodes the model once and renders the swatch atlas last, when its colours
 * are all known. A parent node must be added before its children, and a swatch material before the
 * geometry that asks for its mapping.
 */
#include "tools/demodata/model_kit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/demodata/data_paths.h"
#include "tools/demodata/demodata.h"

namespace demodata {
namespace {

// Side of a swatch cell in texels. Cell and Render must divide the picture alike, so both use it;
// an atlas of 64 x 64 holds 8 x 8 = 64 colours.
constexpr int kCell = 8;

float Dot(LmoVec3 a, LmoVec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Two unit vectors at right angles to the axis.
void Basis(LmoVec3 axis, LmoVec3& u, LmoVec3& v) {
    // The helper must not be nearly parallel to the axis, or the cross product shrinks towards
    // zero and its direction is lost. An axis within about 26 degrees of vertical therefore takes
    // x instead of y.
    const LmoVec3 helper = std::fabs(axis.y) < 0.9f ? LmoVec3{0.0f, 1.0f, 0.0f} : LmoVec3{1.0f, 0.0f, 0.0f};
    u = Normalised(Cross(helper, axis));
    v = Normalised(Cross(axis, u));
}

}  // namespace

LmoVec3 Cross(LmoVec3 a, LmoVec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A vector of length zero comes back unchanged instead of being divided by zero, so a tube whose
// ends coincide gets no direction but no NaN either.
LmoVec3 Normalised(LmoVec3 v) {
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? v * (1.0f / length) : v;
}

// Positions and mappings are pushed together, so one index serves both lists. The check comes
// before the push and stops at 65535 vertices: the highest index handed out is 65534, which still
// fits the 16-bit faces.
uint16_t MeshBuilder::Vertex(LmoVec3 p, LmoUv uv) {
    if (mesh_.vertices.size() >= 0xFFFF) throw std::length_error("mesh too large: " + mesh_.name);
    mesh_.vertices.push_back(p);
    mesh_.uvs.push_back(uv);
    return static_cast<uint16_t>(mesh_.vertices.size() - 1);
}

void MeshBuilder::Triangle(uint16_t a, uint16_t b, uint16_t c, uint16_t material) {
    mesh_.faces.push_back({a, b, c, material});
}

// Both halves share the diagonal from a to c and keep the winding of the four corners.
void MeshBuilder::Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t material) {
    Triangle(a, b, c, material);
    Triangle(a, c, d, material);
}

// Adds four vertices of its own on each call. Corner a takes the left end of the rect's v1 edge
// and c the right end of its v0 edge, so the order of the corners also decides which way up the
// picture lies.
void MeshBuilder::Panel(LmoVec3 a, LmoVec3 b, LmoVec3 c, LmoVec3 d, uint16_t material, const UvRect& uv) {
    const uint16_t ia = Vertex(a, uv.At(0, 1)), ib = Vertex(b, uv.At(1, 1));
    const uint16_t ic = Vertex(c, uv.At(1, 0)), id = Vertex(d, uv.At(0, 0));
    Quad(ia, ib, ic, id, material);
}

void MeshBuilder::Tri(LmoVec3 a, LmoVec3 b, LmoVec3 c, uint16_t material, const UvRect& uv) {
    const uint16_t ia = Vertex(a, uv.At(0, 1)), ib = Vertex(b, uv.At(1, 1)), ic = Vertex(c, uv.At(0.5f, 0));
    Triangle(ia, ib, ic, material);
}

// The cross product gives the side a face looks to; if that points back towards `inside`, swapping
// b and c turns the face round. Vertices are not touched, so their numbers hold. The test is sound
// only where `inside` lies behind every face, as in a convex solid.
void MeshBuilder::OrientOutward(size_t first, LmoVec3 inside) {
    for (size_t f = first; f < mesh_.faces.size(); ++f) {
        LmoFace& face = mesh_.faces[f];
        const LmoVec3 a = mesh_.vertices[face.a], b = mesh_.vertices[face.b], c = mesh_.vertices[face.c];
        const LmoVec3 centre = (a + b + c) * (1.0f / 3.0f);
        if (Dot(Cross(b - a, c - a), centre - inside) < 0.0f) std::swap(face.b, face.c);
    }
}

// The same test against one fixed direction. A face exactly edge-on to it gives zero and keeps the
// winding it had, so the direction should lean clearly to the wanted side.
void MeshBuilder::FaceToward(size_t first, LmoVec3 direction) {
    for (size_t f = first; f < mesh_.faces.size(); ++f) {
        LmoFace& face = mesh_.faces[f];
        const LmoVec3 a = mesh_.vertices[face.a], b = mesh_.vertices[face.b], c = mesh_.vertices[face.c];
        if (Dot(Cross(b - a, c - a), direction) < 0.0f) std::swap(face.b, face.c);
    }
}

// Makes 24 vertices and 12 triangles, since the six sides share no corners and each shows the
// whole rect.
void MeshBuilder::Box(LmoVec3 lo, LmoVec3 hi, uint16_t material, const UvRect& uv) {
    const size_t first = FaceCount();
    const LmoVec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                          {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Each side counter-clockwise seen from outside.
    Panel(p[0], p[3], p[2], p[1], material, uv);  // -z
    Panel(p[5], p[6], p[7], p[4], material, uv);  // +z
    Panel(p[4], p[7], p[3], p[0], material, uv);  // -x
    Panel(p[1], p[2], p[6], p[5], material, uv);  // +x
    Panel(p[3], p[7], p[6], p[2], material, uv);  // +y
    Panel(p[4], p[0], p[1], p[5], material, uv);  // -y
    // With lo below hi on each axis the panels already wind outward. Corners swapped along one
    // axis mirror the box, and this pass then turns the faces back.
    OrientOutward(first, (lo + hi) * 0.5f);
}

// Adds the vertices in pairs, one at `from` and one at `to`, so the first vertex lies on the
// `from` ring. Five sides give 10 vertices and 16 triangles; fewer than three sides enclose
// nothing.
void MeshBuilder::Tube(LmoVec3 from, LmoVec3 to, float r0, float r1, int sides, uint16_t material,
                       const UvRect& uv) {
    const size_t first = FaceCount();
    const LmoVec3 axis = Normalised(to - from);
    LmoVec3 u, v;
    Basis(axis, u, v);
    std::vector<uint16_t> ring0, ring1;
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(sides);
        const LmoVec3 dir = u * std::cos(a) + v * std::sin(a);
        const float s = static_cast<float>(i) / static_cast<float>(sides);
        ring0.push_back(Vertex(from + dir * r0, uv.At(s, 1.0f)));
        ring1.push_back(Vertex(to + dir * r1, uv.At(s, 0.0f)));
    }
    // u, v, axis is right-handed, so rising i turns counter-clockwise seen from `to`.
    for (int i = 0; i < sides; ++i) {
        // The last side wraps to the first vertex pair, so there the mapping runs back from (sides
        // - 1) / sides to 0. With a plain swatch this does not show.
        const int j = (i + 1) % sides;
        Quad(ring0[i], ring0[j], ring1[j], ring1[i], material);
    }
    // Each end is closed by a fan from the first vertex of its ring, the `from` end in reverse
    // order because it looks the other way.
    for (int i = 1; i + 1 < sides; ++i) {
        Triangle(ring1[0], ring1[i], ring1[i + 1], material);
        Triangle(ring0[0], ring0[i + 1], ring0[i], material);
    }
    OrientOutward(first, (from + to) * 0.5f);
}

// The top pole is the first vertex and the bottom pole the last, with the rings between them. 4
// rings and 6 sides give 2 + 3 x 6 = 20 vertices and 36 triangles. At least 2 rings are needed,
// because the caps read the first and last ring of the grid.
void MeshBuilder::Ellipsoid(LmoVec3 centre, LmoVec3 radii, int rings, int sides, uint16_t material,
                            const UvRect& uv) {
    const size_t first = FaceCount();
    const uint16_t top = Vertex(centre + LmoVec3{0.0f, radii.y, 0.0f}, uv.At(0.5f, 0.0f));
    std::vector<std::vector<uint16_t>> grid;
    // Only the rings between the poles are made here: 4 rings put them at 45, 90 and 135 degrees
    // from the top.
    for (int r = 1; r < rings; ++r) {
        const float polar = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
        std::vector<uint16_t> ring;
        for (int s = 0; s < sides; ++s) {
            const float a = 2.0f * 3.14159265f * static_cast<float>(s) / static_cast<float>(sides);
            const LmoVec3 p{std::sin(polar) * std::cos(a) * radii.x, std::cos(polar) * radii.y,
                            std::sin(polar) * std::sin(a) * radii.z};
            ring.push_back(Vertex(centre + p, uv.At(static_cast<float>(s) / static_cast<float>(sides),
                                                    static_cast<float>(r) / static_cast<float>(rings))));
        }
        grid.push_back(ring);
    }
    const uint16_t bottom = Vertex(centre - LmoVec3{0.0f, radii.y, 0.0f}, uv.At(0.5f, 1.0f));
    // Rising s turns from +x toward +z, which is clockwise seen from above.
    for (int s = 0; s < sides; ++s) {
        const int t = (s + 1) % sides;
        Triangle(top, grid.front()[t], grid.front()[s], material);
        Triangle(bottom, grid.back()[s], grid.back()[t], material);
        for (size_t r = 0; r + 1 < grid.size(); ++r)
            Quad(grid[r][s], grid[r][t], grid[r + 1][t], grid[r + 1][s], material);
    }
    OrientOutward(first, centre);
}

// Colours are compared exactly and keep the cell of their first use, so rects handed out earlier
// stay right as more are added. In a 64 x 64 atlas the ninth colour has index 8, thus column 0 and
// row 1, and gets u 2/64 to 6/64 and v 10/64 to 14/64.
UvRect SwatchAtlas::Cell(const Rgb& colour) {
    const int perRow = width_ / kCell;
    size_t index = 0;
    while (index < colours_.size() && !(colours_[index] == colour)) ++index;
    if (index == colours_.size()) {
        // Checked before the colour is stored, so a full atlas is left as it was when this throws.
        if (static_cast<int>(index) >= perRow * (height_ / kCell))
            throw std::length_error("swatch atlas full: " + file_);
        colours_.push_back(colour);
    }
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const int cx = static_cast<int>(index) % perRow, cy = static_cast<int>(index) / perRow;
    // The inner 4 x 4 texels, clear of the neighbours under filtering.
    return {(cx * kCell + 2) / w, (cy * kCell + 2) / h, (cx * kCell + 6) / w, (cy * kCell + 6) / h};
}

// Repeats the cell arithmetic of Cell, and the two must stay in step. Cells not yet used stay
// grey. The noise is seeded from the number of colours, so the same swatches give the same
// picture.
Picture SwatchAtlas::Render() const {
    const int perRow = width_ / kCell;
    Picture picture(width_, height_, {128, 128, 128});
    NoiseSource noise(static_cast<uint32_t>(colours_.size()) * 7919u);
    for (size_t i = 0; i < colours_.size(); ++i) {
        const int cx = static_cast<int>(i) % perRow, cy = static_cast<int>(i) / perRow;
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                // A faint grain so large faces are not perfectly flat.
                const float grain = 1.0f + static_cast<float>(noise.Jitter(4)) / 100.0f;
                // The grain scales by 0.96 to 1.04. Opaque comes after it, so that the texel
                // actually stored keeps the minimum values.
                picture.Set(cx * kCell + x, cy * kCell + y, Opaque(Shade(colours_[i], grain)));
            }
        }
    }
    return picture;
}

// Keys are kept in the order of the calls and nothing here sorts them, so frames should be given
// in rising order.
NodePlan& NodePlan::Offset(uint32_t frame, LmoVec3 offset) {
    LmoVectorKey key{frame, offset, {}};
    key.spline.tension = 1.0f;  // no overshoot between poses
    offsets.push_back(key);
    return *this;
}

// The orientation is the whole pose at this frame, not a step from the key before; Finish derives
// the relative keys.
NodePlan& NodePlan::Turn(uint32_t frame, LmoQuat orientation) {
    turns.push_back({frame, orientation});
    return *this;
}

NodePlan& NodePlan::TurnXyz(uint32_t frame, float xDegrees, float yDegrees, float zDegrees) {
    const LmoQuat qx = LmoAxisAngle({1, 0, 0}, xDegrees * kDegrees);
    const LmoQuat qy = LmoAxisAngle({0, 1, 0}, yDegrees * kDegrees);
    const LmoQuat qz = LmoAxisAngle({0, 0, 1}, zDegrees * kDegrees);
    // x first: the product applies its right-hand factor first.
    return Turn(frame, LmoQuatMul(qz, LmoQuatMul(qy, qx)));
}

NodePlan& NodePlan::Scale(uint32_t frame, LmoVec3 scale) {
    LmoVectorKey key{frame, scale, {}};
    key.spline.tension = 1.0f;
    scales.push_back(key);
    return *this;
}

// The index is the place in the model's material list, so it must be read before the push. The
// swatch is stored under that index for SwatchUv, and two materials of one colour share a cell.
uint16_t ModelKit::SwatchMaterial(const std::string& name, Rgb colour, bool twoSided) {
    const auto index = static_cast<uint16_t>(model_.materials.size());
    LmoMaterial material;
    material.name = name;
    material.ambient = colour;
    material.diffuse = colour;
    material.specular = {229, 229, 229};
    material.twoSided = twoSided;
    material.textureMap = atlas_.FileName();
    model_.materials.push_back(material);
    swatchUv_[index] = atlas_.Cell(Opaque(colour));
    return index;
}

// Makes no swatch, so SwatchUv throws for this index. The picture itself has to be handed over
// with AddPicture under the same file name; nothing here checks that.
uint16_t ModelKit::PictureMaterial(const std::string& name, Rgb colour, const std::string& file,
                                   bool twoSided) {
    const auto index = static_cast<uint16_t>(model_.materials.size());
    LmoMaterial material;
    material.name = name;
    material.ambient = colour;
    material.diffuse = colour;
    material.specular = {229, 229, 229};
    material.twoSided = twoSided;
    material.textureMap = file;
    model_.materials.push_back(material);
    return index;
}

// The mesh name is also the name by which children find this node. A wrong parent name is only
// noticed in Finish.
NodePlan& ModelKit::AddNode(const std::string& mesh, const std::string& parent, LmoVec3 pivot,
                            uint16_t flags1) {
    NodePlan node;
    node.mesh = mesh;
    node.parent = parent;
    node.pivot = pivot;
    node.flags1 = flags1;
    nodes_.push_back(node);
    return nodes_.back();
}

void ModelKit::AddPicture(std::string file, Picture picture) {
    pictures_.push_back({std::move(file), std::move(picture)});
}

// Works on a copy and leaves the plans as they are, so it can be called again. Nodes keep the
// order in which they were added, and that place becomes their id.
LmoModel ModelKit::Finish(uint32_t startFrame, uint32_t endFrame) {
    LmoModel model = model_;
    model.keyframes = true;
    model.startFrame = startFrame;
    model.endFrame = endFrame;
    model.nodes.clear();
    std::map<std::string, size_t> ids;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const NodePlan& plan = nodes_[i];
        LmoNode node;
        node.id = static_cast<uint16_t>(i);
        node.meshName = plan.mesh;
        node.flags1 = plan.flags1;
        node.pivot = plan.pivot;
        LmoVec3 base = plan.pivot;
        // A child's position is counted from its parent's pivot: with pivots at height 1.0 and 1.5
        // the child rests at 0.5. Only nodes already passed are in `ids`, so a parent added later
        // counts as missing.
        if (!plan.parent.empty()) {
            const auto parent = ids.find(plan.parent);
            if (parent == ids.end()) throw std::invalid_argument("parent node missing: " + plan.parent);
            node.parent = static_cast<uint16_t>(parent->second);
            base = plan.pivot - nodes_[parent->second].pivot;
        }
        ids[plan.mesh] = i;

        std::vector<LmoVectorKey> offsets = plan.offsets;
        if (offsets.empty()) offsets.push_back({startFrame, {}, {}});
        // Planned offsets are relative to the rest place, so the base is added to each key. The
        // default key has a zero offset and simply gives the base.
        for (LmoVectorKey& key : offsets) key.value = base + key.value;
        node.position.keys = offsets;

        std::vector<LmoOrientationKey> turns = plan.turns;
        if (turns.empty()) turns.push_back({startFrame, {}});
        node.rotation.keys = LmoRelativeRotationKeys(turns);

        node.scale.keys = plan.scales;
        if (node.scale.keys.empty()) node.scale.keys.push_back({startFrame, {1.0f, 1.0f, 1.0f}, {}});
        // Morph and hide keys are passed on as planned; without any, these tracks stay empty,
        // unlike position, rotation and scale.
        node.morph.keys = plan.morphs;
        node.hide.keys = plan.hideFrames;
        model.nodes.push_back(node);
    }
    return model;
}

void ModelKit::Write(const std::filesystem::path& install, const std::string& folder,
                     const std::string& modelFile, uint32_t startFrame, uint32_t endFrame) {
    const LmoModel model = Finish(startFrame, endFrame);
    std::vector<TextureImage> pictures = pictures_;
    // The atlas joins a local copy of the list, so a second Write does not add it twice. It is
    // left out when no swatch material exists.
    if (!swatchUv_.empty()) pictures.push_back({atlas_.FileName(), atlas_.Render()});
    const std::filesystem::path dir24 = ObjectDir(install, folder, "24");
    const std::filesystem::path dir8 = ObjectDir(install, folder, "8");
    const std::vector<uint8_t> bytes = EncodeLmo(model);
    WriteFile(dir24 / modelFile, bytes);
    WriteFile(dir8 / modelFile, bytes);
    for (const TextureImage& image : pictures) {
        WriteBmp24(dir24 / image.file, image.picture);
        WriteBmp8(dir8 / image.file, image.picture);
    }
}

// A state of zero would stay zero for good, which is why the constructor replaces a zero seed.
uint32_t NoiseSource::Next() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// For amplitude 3 the remainder by 7 is 0 to 6, giving -3 to 3. An amplitude of zero or less
// returns without drawing a number, so the sequence does not advance.
int NoiseSource::Jitter(int amplitude) {
    if (amplitude <= 0) return 0;
    return static_cast<int>(Next() % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
}

// Rounds and then clamps before narrowing, so 240 brightened by 1.1 gives 255 and does not wrap
// round from 264.
Rgb Shade(Rgb colour, float factor) {
    auto channel = [factor](uint8_t c) {
        return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(c * factor)), 0, 255));
    };
    return {channel(colour.r), channel(colour.g), channel(colour.b)};
}

// A t of 0 gives a and 1 gives b; 240 mixed with 120 at 0.3 gives 204. The difference is taken in
// int, so b may be the darker one.
Rgb Mix(Rgb a, Rgb b, float t) {
    auto channel = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(x + (y - x) * t)), 0, 255));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// Five bits for red and blue and six for green drop the low 3, 3 and 2 bits: 7 would become 0,
// while 8 leaves 1. Pure black thus turns into 8, 4, 8.
Rgb Opaque(Rgb colour) {
    return {std::max<uint8_t>(colour.r, 8), std::max<uint8_t>(colour.g, 4), std::max<uint8_t>(colour.b, 8)};
}

}  // namespace demodata
