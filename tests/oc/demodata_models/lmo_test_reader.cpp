/*
 * Parses a chunked model file held in memory into a ReadModel, and reads the size, depth and
 * palette of BMP files. ReadLmo walks the main chunk and passes a cursor over each child to the
 * helper for materials, meshes or keyframe nodes. Each cursor is bounded by its own chunk, so a
 * read past the end throws instead of running into the neighbour. Outside the mesh chunks, ids the
 * reader doesn't know are passed over. The cursors refer to the caller's bytes, which must stay
 * alive and unchanged while parsing.
 */
#include "lmo_test_reader.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lmotest {
namespace {

using namespace model_chunk;

// A bounded read position for little-endian data. Copies move independently, so a helper that
// takes a Cursor by value doesn't advance its caller's.
class Cursor {
  public:
    Cursor(const std::vector<uint8_t>& bytes, size_t at, size_t end) : bytes_(bytes), at_(at), end_(end) {}

    bool Done() const { return at_ >= end_; }
    size_t At() const { return at_; }
    uint8_t U8() {
        Need(1);
        return bytes_[at_++];
    }
    uint16_t U16() {
        Need(2);
        // Low byte first: the bytes 34 12 give 0x1234.
        const uint16_t v = static_cast<uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
        at_ += 2;
        return v;
    }
    uint32_t U32() {
        Need(4);
        uint32_t v = 0;
        // The cast comes before the shift, since a byte of 0x80 or more shifted by 24 as a signed
        // int would not fit.
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[at_ + i]) << (8 * i);
        at_ += 4;
        return v;
    }
    float F32() {
        const uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    LmoVec3 Point() {
        // Separate declarators are read from left to right, which the arguments of one call would
        // not guarantee. The result swaps the last two components: (1, 2, 3) on disk becomes (1,
        // 3, 2) in engine axes.
        const float x = F32(), y = F32(), z = F32();
        return {x, z, y};
    }
    std::string Name() {
        std::string text;
        for (;;) {
            // A name without its terminating zero runs into the end of the chunk, and U8 throws.
            const uint8_t c = U8();
            if (c == 0) return text;
            text.push_back(static_cast<char>(c));
        }
    }
    // The next sub-chunk: its id and a cursor over its data.
    Cursor Chunk(uint16_t& id) {
        id = U16();
        const size_t start = at_ - 2;
        const uint32_t length = U32();
        // The length includes the 6 bytes of id and length. A smaller value is refused; with 0 the
        // parent would stay in place and its loop would never end.
        if (length < 6 || start + length > end_) throw std::runtime_error("chunk outside its parent");
        // The parent moves past the child before anyone reads it, so a child that is ignored or
        // half read can't disturb its siblings. A chunk at 20 with length 10 has its data at 26 to
        // 29, and the parent goes on at 30.
        at_ = start + length;
        return Cursor(bytes_, start + 6, start + length);
    }

  private:
    void Need(size_t n) const {
        if (at_ + n > end_) throw std::runtime_error("short chunk");
    }
    const std::vector<uint8_t>& bytes_;
    size_t at_, end_;
};

// Looks at the first sub-chunk only, which must hold the colour as three bytes; other colour forms
// throw.
demodata::Rgb ReadColour(Cursor data) {
    uint16_t id;
    Cursor c = data.Chunk(id);
    if (id != kColourBytes) throw std::runtime_error("colour chunk expected");
    const uint8_t r = c.U8(), g = c.U8(), b = c.U8();
    return {r, g, b};
}

// Returns an empty string when the map has no file chunk, so a caller can't tell that from a map
// with an empty name.
std::string ReadMap(Cursor data) {
    std::string file;
    while (!data.Done()) {
        uint16_t id;
        Cursor c = data.Chunk(id);
        if (id == kMapFile) file = c.Name();
    }
    return file;
}

ReadMaterial ReadMaterialEntry(Cursor data) {
    ReadMaterial m;
    while (!data.Done()) {
        uint16_t id;
        Cursor c = data.Chunk(id);
        if (id == kMaterialName) m.name = c.Name();
        if (id == kAmbientColour) m.ambient = ReadColour(c);
        // The presence of the chunk is the whole information; any data in it is not read.
        if (id == kTwoSided) m.twoSided = true;
        if (id == kTextureMap) m.map = ReadMap(c);
        if (id == kBumpMap) m.bump = ReadMap(c);
    }
    return m;
}

void ReadTriObject(Cursor data, ReadMesh& mesh) {
    while (!data.Done()) {
        uint16_t id;
        Cursor c = data.Chunk(id);
        if (id == kVertices) {
            const uint16_t n = c.U16();
            for (int i = 0; i < n; ++i) mesh.vertices.push_back(c.Point());
        } else if (id == kTexCoords) {
            const uint16_t n = c.U16();
            for (int i = 0; i < n; ++i) {
                const float u = c.F32(), v = c.F32();
                // The file counts v from the bottom row and the result from the top, so 0.25
                // becomes 0.75.
                mesh.uvs.push_back({u, 1.0f - v});
            }
        } else if (id == kMeshMatrix) {
            // The twelve numbers are kept in file order, without the axis swap that Point applies
            // to vertices.
            for (float& f : mesh.matrix) f = c.F32();
        } else if (id == kFaces) {
            const uint16_t n = c.U16();
            for (int i = 0; i < n; ++i) {
                const uint16_t a = c.U16(), b = c.U16(), d = c.U16();
                // Each face has a fourth word after its three indices. It isn't kept, but it must
                // be consumed or the next face would start two bytes early.
                c.U16();
                mesh.faces.push_back({a, b, d});
            }
            // Sized before the material groups are read, as they assign by face index. A face that
            // no group names keeps the empty string.
            mesh.faceMaterial.assign(n, "");
            while (!c.Done()) {
                uint16_t sub;
                Cursor s = c.Chunk(sub);
                if (sub != kFaceMaterial) continue;
                const std::string name = s.Name();
                const uint16_t count = s.U16();
                for (int i = 0; i < count; ++i) {
                    const uint16_t f = s.U16();
                    if (f >= n) throw std::runtime_error("material face out of range");
                    // Also catches a face listed twice within one group.
                    if (!mesh.faceMaterial[f].empty())
                        throw std::runtime_error("face in two material groups");
                    mesh.faceMaterial[f] = name;
                }
            }
        }
        // Vertices, texture coordinates and the matrix must use up their chunk exactly. An id not
        // handled above throws as well if it carries data; only smoothing data may be left unread.
        if (!c.Done() && id != kFaces && id != kSmoothing)
            throw std::runtime_error("trailing bytes in mesh chunk");
    }
}

// Reads one animation track; id decides what follows each key's frame and flags. A key count
// larger than the data ends in a "short chunk" error, a count of zero gives an empty track.
ReadTrack ReadKeys(Cursor c, uint16_t id) {
    ReadTrack track;
    track.flags = c.U16();
    c.U32();
    c.U32();
    track.declaredKeys = c.U32();
    LmoQuat accumulated;
    for (uint32_t k = 0; k < track.declaredKeys; ++k) {
        ReadKey key;
        key.frame = c.U32();
        key.splineFlags = c.U16();
        if (id != kHideTrack) {
            // Every set bit stands for one float in the file, in ascending bit order. With flags
            // 0x0005 two floats follow, for spline[0] and spline[2]. Floats of bits 5 and up are
            // read and dropped to keep the position right. Hide tracks have no such floats.
            for (int bit = 0; bit < 16; ++bit) {
                if (!(key.splineFlags & (1 << bit))) continue;
                const float v = c.F32();
                if (bit < 5) key.spline[bit] = v;
            }
        }
        if (id == kPositionTrack || id == kScaleTrack) {
            const LmoVec3 p = c.Point();
            key.value[0] = p.x;
            key.value[1] = p.y;
            key.value[2] = p.z;
        } else if (id == kRotationTrack) {
            key.value[0] = c.F32();
            // Goes through Point so that the axis gets the same swap as the vertices; the angle
            // before it is taken as it stands.
            const LmoVec3 axis = c.Point();
            key.value[1] = axis.x;
            key.value[2] = axis.y;
            key.value[3] = axis.z;
            const LmoQuat turn = demodata::LmoAxisAngle(axis, key.value[0]);
            // Each rotation key is relative to the one before, so the turns are multiplied up in
            // file order with the newest on the left. value keeps the key's own turn, absolute the
            // orientation reached.
            accumulated = demodata::LmoQuatMul(turn, accumulated);
            key.absolute = accumulated;
        } else if (id == kMorphTrack) {
            key.name = c.Name();
        }
        track.keys.push_back(key);
    }
    if (!c.Done()) throw std::runtime_error("trailing bytes in track");
    return track;
}

ReadNode ReadNodeChunk(Cursor data) {
    ReadNode node;
    while (!data.Done()) {
        uint16_t id;
        Cursor c = data.Chunk(id);
        if (id == kNodeId) {
            node.id = c.U16();
        } else if (id == kNodeHeader) {
            node.name = c.Name();
            node.flags1 = c.U16();
            node.flags2 = c.U16();
            node.parent = c.U16();
        } else if (id == kPivot) {
            node.hasPivot = true;
            node.pivot = c.Point();
        } else if (id >= kPositionTrack && id <= kHideTrack) {
            // Checked before operator[], which would otherwise let a second track silently replace
            // the first.
            if (node.tracks.count(id)) throw std::runtime_error("track written twice");
            node.tracks[id] = ReadKeys(c, id);
        }
    }
    return node;
}

}  // namespace

// Gives the first match or null. The pointer leads into the model's own vector, so it is valid
// only while the model lives and that vector isn't changed. Material and Node work the same way.
const ReadMesh* ReadModel::Mesh(const std::string& name) const {
    for (const ReadMesh& m : meshes) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

const ReadMaterial* ReadModel::Material(const std::string& name) const {
    for (const ReadMaterial& m : materials) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

const ReadNode* ReadModel::Node(const std::string& name) const {
    for (const ReadNode& n : nodes) {
        if (n.name == name) return &n;
    }
    return nullptr;
}

ReadModel ReadLmo(const std::vector<uint8_t>& bytes) {
    ReadModel model;
    Cursor file(bytes, 0, bytes.size());
    uint16_t id;
    Cursor main = file.Chunk(id);
    // The main chunk has to fill the file exactly; bytes after it are an error. Empty input
    // already throws in Chunk.
    if (id != kMain || !file.Done()) throw std::runtime_error("not one main chunk");
    while (!main.Done()) {
        Cursor c = main.Chunk(id);
        if (id == kEditor) {
            while (!c.Done()) {
                uint16_t sub;
                Cursor s = c.Chunk(sub);
                if (sub == kMaterialEntry) {
                    model.materials.push_back(ReadMaterialEntry(s));
                } else if (sub == kNamedObject) {
                    ReadMesh mesh;
                    mesh.name = s.Name();
                    uint16_t tri;
                    Cursor t = s.Chunk(tri);
                    // After its name an object may hold one triangle chunk and nothing else, so
                    // any other kind of object is refused, not skipped.
                    if (tri != kTriangleObject || !s.Done())
                        throw std::runtime_error("object without one tri chunk");
                    ReadTriObject(t, mesh);
                    model.meshes.push_back(std::move(mesh));
                }
            }
        } else if (id == kKeyframes) {
            model.hasKeyframes = true;
            while (!c.Done()) {
                uint16_t sub;
                Cursor s = c.Chunk(sub);
                if (sub == kSegment) {
                    model.start = s.U32();
                    model.end = s.U32();
                } else if (sub == kObjectNode) {
                    model.nodes.push_back(ReadNodeChunk(s));
                }
            }
        }
    }
    return model;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Without this test a missing file would look like an empty one.
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

BmpInfo ReadBmpInfo(const std::filesystem::path& path) {
    const std::vector<uint8_t> b = ReadBytes(path);
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(b.at(at) | (b.at(at + 1) << 8)); };
    auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    // The size is tested first, so the header fields read below lie inside the 54 bytes. 0x4D42 is
    // "BM" read low byte first, and a zero at offset 30 means no compression.
    if (b.size() < 54 || u16(0) != 0x4D42 || u32(30) != 0) throw std::runtime_error("not a plain BMP");
    BmpInfo info;
    info.width = static_cast<int>(u32(18));
    info.height = static_cast<int>(u32(22));
    info.bits = static_cast<int>(u16(28));
    // BMP rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and are
    // stored as 16.
    const size_t stride = (static_cast<size_t>(info.width) * info.bits / 8 + 3) & ~size_t{3};
    if (u32(10) + stride * static_cast<size_t>(info.height) > b.size()) throw std::runtime_error("short BMP");
    if (info.bits == 8) {
        // Palette entries are stored as blue, green, red and a spare byte, so they are picked in
        // reverse. The table starts at 54, right after the two headers.
        for (int i = 0; i < 256; ++i)
            info.palette.push_back({b.at(54 + i * 4 + 2), b.at(54 + i * 4 + 1), b.at(54 + i * 4)});
    }
    return info;
}

}  // namespace lmotest
