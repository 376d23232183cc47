/*
 * Turns an LmoModel into one byte image made of nested chunks, each a 2-byte id, a 4-byte length
 * and a body. EncodeLmo leads the way: materials and meshes go into the editor chunk, then the
 * nodes with their tracks into the keyframe chunk, all appended to a single ChunkStream. A chunk's
 * length is patched in once its body is complete, so whatever belongs inside must be written
 * between its Begin and End. The quaternion functions stand apart from this path: callers use them
 * beforehand to turn absolute orientations into the relative keys a rotation track holds.
 */
#include "tools/demodata/lmo_writer.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "tools/demodata/demodata.h"

namespace demodata {
namespace {

using namespace model_chunk;

// Growing little-endian buffer. Open chunks are remembered by the caller as offsets, not pointers,
// because the vector may move its storage while the body is appended.
class ChunkStream {
  public:
    // Opens a chunk; its length is filled in by End.
    size_t Begin(uint16_t id) {
        const size_t start = bytes_.size();
        U16(id);
        U32(0);
        return start;
    }
    // The length counts the 6 header bytes too and lands in the four bytes after the id. A chunk
    // holding one U16 gets 6 + 2 = 8, stored as 08 00 00 00.
    void End(size_t start) {
        const auto length = static_cast<uint32_t>(bytes_.size() - start);
        for (int i = 0; i < 4; ++i) bytes_[start + 2 + i] = static_cast<uint8_t>(length >> (8 * i));
    }

    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Copies the bit pattern, not the value: 1.0f becomes 0x3F800000 and goes out as 00 00 80 3F.
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    // A position in the file's axes: y and z exchanged.
    void Point(const LmoVec3& p) {
        F32(p.x);
        F32(p.z);
        F32(p.y);
    }
    // No length is stored; the zero byte alone ends the name, so an empty name still takes one
    // byte.
    void Name(const std::string& text) {
        for (char c : text) U8(static_cast<uint8_t>(c));
        U8(0);
    }

    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

// Guards the 16-bit counts: 65535 passes, while 65536 throws instead of wrapping to 0.
uint16_t Count(size_t n, const char* what) {
    if (n > 0xFFFF) throw std::invalid_argument(std::string("too many ") + what);
    return static_cast<uint16_t>(n);
}

void Colour(ChunkStream& out, uint16_t id, const Rgb& colour) {
    const size_t chunk = out.Begin(id);
    const size_t value = out.Begin(kColourBytes);
    out.U8(colour.r);
    out.U8(colour.g);
    out.U8(colour.b);
    out.End(value);
    out.End(chunk);
}

void Map(ChunkStream& out, uint16_t id, const std::string& file) {
    const size_t chunk = out.Begin(id);
    const size_t percent = out.Begin(kPercent);
    out.U16(100);
    out.End(percent);
    const size_t name = out.Begin(kMapFile);
    out.Name(file);
    out.End(name);
    out.End(chunk);
}

void WriteMaterial(ChunkStream& out, const LmoMaterial& material) {
    const size_t entry = out.Begin(kMaterialEntry);
    const size_t name = out.Begin(kMaterialName);
    out.Name(material.name);
    out.End(name);
    Colour(out, kAmbientColour, material.ambient);
    Colour(out, kDiffuseColour, material.diffuse);
    Colour(out, kSpecularColour, material.specular);
    // This chunk has no body; its presence is the flag. Begin runs first as End's argument, giving
    // a bare 6-byte header.
    if (material.twoSided) out.End(out.Begin(kTwoSided));
    if (!material.textureMap.empty()) Map(out, kTextureMap, material.textureMap);
    if (!material.bumpMap.empty()) Map(out, kBumpMap, material.bumpMap);
    out.End(entry);
}

// Checks the whole mesh before its first byte is written. Faces index the model's material list,
// which is why that list is passed in.
void WriteMesh(ChunkStream& out, const LmoMesh& mesh, const std::vector<LmoMaterial>& materials) {
    const uint16_t vertexCount = Count(mesh.vertices.size(), "vertices");
    // This limit also keeps the later casts of face indices and group sizes to 16 bits lossless.
    const uint16_t faceCount = Count(mesh.faces.size(), "faces");
    if (!mesh.uvs.empty() && mesh.uvs.size() != mesh.vertices.size())
        throw std::invalid_argument("mapping coordinates of " + mesh.name + " do not match its vertices");
    for (const LmoFace& face : mesh.faces) {
        if (face.a >= vertexCount || face.b >= vertexCount || face.c >= vertexCount)
            throw std::invalid_argument("face of " + mesh.name + " names a missing vertex");
        if (face.material >= materials.size())
            throw std::invalid_argument("face of " + mesh.name + " names a missing material");
    }

    const size_t object = out.Begin(kNamedObject);
    // The name sits directly in the object's body, ahead of the triangle chunk, without a chunk of
    // its own.
    out.Name(mesh.name);
    const size_t tri = out.Begin(kTriangleObject);

    size_t chunk = out.Begin(kVertices);
    out.U16(vertexCount);
    for (const LmoVec3& v : mesh.vertices) out.Point(v);
    out.End(chunk);

    if (!mesh.uvs.empty()) {
        chunk = out.Begin(kTexCoords);
        out.U16(vertexCount);
        for (const LmoUv& uv : mesh.uvs) {
            out.F32(uv.u);
            out.F32(1.0f - uv.v);  // the file counts v from the bottom row
        }
        out.End(chunk);
    }

    // Axis rows and origin; in the file's axes the rows' y and z exchange
    // as well as the rows themselves.
    chunk = out.Begin(kMeshMatrix);
    // The rows go out in the order x, z, y and Point swaps within each, so identity axes stay
    // identity: (0,0,1) is written second as (0,1,0).
    out.Point(mesh.axes[0]);
    out.Point(mesh.axes[2]);
    out.Point(mesh.axes[1]);
    out.Point(mesh.origin);
    out.End(chunk);

    // Stays open past the face list, since the material groups and smoothing values are its
    // sub-chunks.
    const size_t faces = out.Begin(kFaces);
    out.U16(faceCount);
    for (const LmoFace& face : mesh.faces) {
        // The loader keeps (a, c, b) and takes the normal from that order.
        out.U16(face.a);
        // Exchanging y and z mirrors the shape and reverses its winding; swapping b and c makes
        // the corners counter-clockwise again in the file's axes.
        out.U16(face.c);
        out.U16(face.b);
        out.U16(0x0007);  // all three edges visible
    }
    // One group per used material, tied to it by name. Faces with materials 0, 1, 0 give group 0
    // the faces 0 and 2, and group 1 the face 1.
    for (size_t m = 0; m < materials.size(); ++m) {
        std::vector<uint16_t> members;
        for (size_t f = 0; f < mesh.faces.size(); ++f) {
            if (mesh.faces[f].material == m) members.push_back(static_cast<uint16_t>(f));
        }
        if (members.empty()) continue;
        chunk = out.Begin(kFaceMaterial);
        out.Name(materials[m].name);
        out.U16(static_cast<uint16_t>(members.size()));
        for (uint16_t f : members) out.U16(f);
        out.End(chunk);
    }
    // Carries no count of its own, so it must hold exactly one value per face, in face order.
    chunk = out.Begin(kSmoothing);
    for (size_t f = 0; f < mesh.faces.size(); ++f) out.U32(1);
    out.End(chunk);
    out.End(faces);

    out.End(tri);
    out.End(object);
}

void TrackHeader(ChunkStream& out, uint16_t flags, size_t keys) {
    out.U16(flags);
    out.U32(0);
    out.U32(0);
    out.U32(Count(keys, "keys"));
}

// Bit i of the flags says that values[i] follows, in the array's order. Tension 0.5 with easeTo 1
// gives 1 + 8 = 9 and then two floats; all zeros leave just frame and flags.
void KeyHeader(ChunkStream& out, uint32_t frame, const LmoSpline& spline) {
    out.U32(frame);
    const float values[5] = {spline.tension, spline.continuity, spline.bias, spline.easeTo, spline.easeFrom};
    uint16_t flags = 0;
    for (int i = 0; i < 5; ++i) {
        if (values[i] != 0.0f) flags = static_cast<uint16_t>(flags | (1 << i));
    }
    out.U16(flags);
    for (int i = 0; i < 5; ++i) {
        if (values[i] != 0.0f) out.F32(values[i]);
    }
}

void VectorTrack(ChunkStream& out, uint16_t id, const LmoTrack<LmoVectorKey>& track) {
    if (track.keys.empty()) return;
    const size_t chunk = out.Begin(id);
    TrackHeader(out, track.flags, track.keys.size());
    for (const LmoVectorKey& key : track.keys) {
        KeyHeader(out, key.frame, key.spline);
        out.Point(key.value);
    }
    out.End(chunk);
}

void WriteNode(ChunkStream& out, const LmoNode& node) {
    const size_t chunk = out.Begin(kObjectNode);
    size_t part = out.Begin(kNodeId);
    out.U16(node.id);
    out.End(part);

    part = out.Begin(kNodeHeader);
    out.Name(node.meshName);
    out.U16(node.flags1);
    out.U16(node.flags2);
    out.U16(node.parent);
    out.End(part);

    if (!node.instanceName.empty()) {
        part = out.Begin(kInstanceName);
        out.Name(node.instanceName);
        out.End(part);
    }
    if (node.pivot) {
        part = out.Begin(kPivot);
        out.Point(*node.pivot);
        out.End(part);
    }

    VectorTrack(out, kPositionTrack, node.position);
    if (!node.rotation.keys.empty()) {
        part = out.Begin(kRotationTrack);
        TrackHeader(out, node.rotation.flags, node.rotation.keys.size());
        for (const LmoRotationKey& key : node.rotation.keys) {
            KeyHeader(out, key.frame, key.spline);
            out.F32(key.angle);
            out.Point(key.axis);
        }
        out.End(part);
    }
    VectorTrack(out, kScaleTrack, node.scale);
    if (!node.morph.keys.empty()) {
        part = out.Begin(kMorphTrack);
        TrackHeader(out, node.morph.flags, node.morph.keys.size());
        for (const LmoMorphKey& key : node.morph.keys) {
            KeyHeader(out, key.frame, key.spline);
            out.Name(key.target);
        }
        out.End(part);
    }
    if (!node.hide.keys.empty()) {
        part = out.Begin(kHideTrack);
        TrackHeader(out, node.hide.flags, node.hide.keys.size());
        // Keys hold no state, only the frame at which visibility flips, so their order matters.
        // The zero takes the place of the spline flags.
        for (uint32_t frame : node.hide.keys) {
            out.U32(frame);
            out.U16(0);
        }
        out.End(part);
    }
    out.End(chunk);
}

bool HasMesh(const LmoModel& model, const std::string& name) {
    for (const LmoMesh& mesh : model.meshes) {
        if (mesh.name == name) return true;
    }
    return false;
}

}  // namespace

// Dividing by the length lets the axis have any size: (0,2,0) with a half turn gives about
// (0,1,0,0). A zero axis yields the identity.
LmoQuat LmoAxisAngle(LmoVec3 axis, float radians) {
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (length <= 0.0f) return {};
    const float s = std::sin(radians / 2.0f) / length;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(radians / 2.0f)};
}

// Order matters: as a rotation, the product applies b first and then a.
LmoQuat LmoQuatMul(const LmoQuat& a, const LmoQuat& b) {
    return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y), a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
            a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x), a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

// Each turn is the orientation times the inverse of the one before, starting from the identity.
// The conjugate serves as inverse, so the orientations must have unit length. Turns come out at
// half a circle at most: going from 0 to 270 degrees about y becomes 90 degrees about -y, so
// longer spins need keys in between.
std::vector<LmoRotationKey> LmoRelativeRotationKeys(const std::vector<LmoOrientationKey>& keys) {
    std::vector<LmoRotationKey> out;
    LmoQuat previous;
    for (const LmoOrientationKey& key : keys) {
        const LmoQuat inverse{-previous.x, -previous.y, -previous.z, previous.w};
        LmoQuat turn = LmoQuatMul(key.orientation, inverse);
        if (turn.w < 0.0f) turn = {-turn.x, -turn.y, -turn.z, -turn.w};  // the shorter way round
        // Rounding can push w just above 1, where acos would return NaN.
        const float w = std::fmin(1.0f, turn.w);
        const float angle = 2.0f * std::acos(w);
        const float s = std::sqrt(std::fmax(0.0f, 1.0f - w * w));
        LmoRotationKey relative;
        relative.frame = key.frame;
        // With almost no turn the axis is undefined and dividing by s would blow up, so a fixed
        // axis stands in. The key is still kept, one out for each one in.
        if (s < 1e-6f) {
            relative.angle = 0.0f;
            relative.axis = {0.0f, 0.0f, 1.0f};
        } else {
            relative.angle = angle;
            relative.axis = {turn.x / s, turn.y / s, turn.z / s};
        }
        out.push_back(relative);
        previous = key.orientation;
    }
    return out;
}

std::vector<uint8_t> EncodeLmo(const LmoModel& model) {
    ChunkStream out;
    const size_t main = out.Begin(kMain);
    size_t chunk = out.Begin(kVersion);
    out.U32(3);
    out.End(chunk);

    const size_t editor = out.Begin(kEditor);
    for (const LmoMaterial& material : model.materials) WriteMaterial(out, material);
    for (const LmoMesh& mesh : model.meshes) WriteMesh(out, mesh, model.materials);
    out.End(editor);

    // Without this flag the nodes are neither written nor checked.
    if (model.keyframes) {
        const size_t keyframes = out.Begin(kKeyframes);
        chunk = out.Begin(kSegment);
        out.U32(model.startFrame);
        out.U32(model.endFrame);
        out.End(chunk);
        for (const LmoNode& node : model.nodes) {
            if (!HasMesh(model, node.meshName))
                throw std::invalid_argument("keyframe node names no mesh: " + node.meshName);
            WriteNode(out, node);
        }
        out.End(keyframes);
    }
    out.End(main);
    return out.Take();
}

// Encoding finishes before WriteFile is called, so a model that throws leaves the path untouched.
void WriteLmo(const std::filesystem::path& path, const LmoModel& model) {
    WriteFile(path, EncodeLmo(model));
}

}  // namespace demodata
