// A small writer of model files (trees of little-endian chunks) for tests,
// fuzz seeds and benchmarks. A chunk's length can be overridden to build
// damaged files.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace modelwriter {

// A chunk holds its own bytes and its nested chunks apart. Write puts data first and children
// after it, whatever order the calls came in. The filling methods return *this so calls can be
// chained: Chunk(0xA000).Str("a") becomes 8 bytes, a 6-byte header and the two bytes 'a' and 0.
struct Chunk {
    uint16_t id = 0;
    std::vector<uint8_t> data;
    std::vector<Chunk> children;
    // Replaces only the number in the length field. The bytes written stay the same, so the field
    // can claim more or less than the chunk holds. Empty means the measured length.
    std::optional<uint32_t> lengthOverride;

    explicit Chunk(uint16_t chunkId) : id(chunkId) {}

    Chunk& U8(uint8_t v) {
        data.push_back(v);
        return *this;
    }
    // Low byte first by shifting, so the result does not depend on the byte order of the machine:
    // 0x4110 is stored as 10 41.
    Chunk& U16(uint16_t v) {
        data.push_back(static_cast<uint8_t>(v));
        data.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    // The low half goes first, which keeps the whole value little-endian: 0x12345678 becomes 78 56
    // 34 12.
    Chunk& U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        return U16(static_cast<uint16_t>(v >> 16));
    }
    Chunk& F32(float v) {
        uint32_t bits;
        // Copying the bits avoids reading a float through an integer pointer, which the language
        // does not allow. 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
        std::memcpy(&bits, &v, sizeof bits);
        return U32(bits);
    }
    Chunk& Str(const std::string& s) {
        data.insert(data.end(), s.begin(), s.end());
        // The terminating zero is what ends the string in the file; no length is stored, so an
        // empty string still takes one byte.
        data.push_back(0);
        return *this;
    }
    Chunk& Add(Chunk child) {
        children.push_back(std::move(child));
        return *this;
    }
    Chunk& Length(uint32_t length) {
        lengthOverride = length;
        return *this;
    }
};

// Appends c and, by recursion, its children to out. Bytes already in out are kept, since positions
// are taken relative to start.
inline void Write(const Chunk& c, std::vector<uint8_t>& out, std::vector<size_t>* boundaries) {
    const size_t start = out.size();
    if (boundaries) boundaries->push_back(start);
    // Room for the header, two bytes of id and four of length. It is filled in last because the
    // length is known only once the children are written. The header is reached by index, as
    // growing the vector may move its storage.
    out.resize(start + 6);
    out.insert(out.end(), c.data.begin(), c.data.end());
    for (const Chunk& child : c.children) Write(child, out, boundaries);
    // The length includes the header, so two payload bytes give 8. An override in a child does not
    // alter the parent's length, which is measured from the bytes really written.
    const uint32_t length = c.lengthOverride.value_or(static_cast<uint32_t>(out.size() - start));
    out[start] = static_cast<uint8_t>(c.id);
    out[start + 1] = static_cast<uint8_t>(c.id >> 8);
    for (int i = 0; i < 4; ++i) out[start + 2 + i] = static_cast<uint8_t>(length >> (8 * i));
    // Ends are added after the children, so the list never decreases but can repeat: a root with
    // two empty children gives 0, 6, 12, 12, 18, 18.
    if (boundaries) boundaries->push_back(out.size());
}

// The file's bytes; boundaries (when given) receives every chunk's start and end.
inline std::vector<uint8_t> Serialize(const Chunk& root, std::vector<size_t>* boundaries = nullptr) {
    std::vector<uint8_t> out;
    Write(root, out, boundaries);
    return out;
}

inline void SaveFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps Windows from expanding 0x0A bytes into line breaks, which would shift
    // every later chunk.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct V3 {
    float x, y, z;
};
struct Tri {
    uint16_t a, b, c;
};

// ---- Mesh data -------------------------------------------------------------

inline Chunk Vertices(const std::vector<V3>& vertices) {
    Chunk c(0x4110);
    // The count is 16 bits wide, so the list must stay within 65535 entries for the count to match
    // the data. The other lists here have the same limit.
    c.U16(static_cast<uint16_t>(vertices.size()));
    for (const V3& v : vertices) c.F32(v.x).F32(v.y).F32(v.z);
    return c;
}

// The numbers in faces are positions in the face list of the Faces chunk this one is added to, not
// vertex numbers.
inline Chunk FaceMaterial(const std::string& material, const std::vector<uint16_t>& faces) {
    Chunk c(0x4130);
    c.Str(material).U16(static_cast<uint16_t>(faces.size()));
    for (uint16_t f : faces) c.U16(f);
    return c;
}

inline Chunk Faces(const std::vector<Tri>& faces) {
    Chunk c(0x4120);
    c.U16(static_cast<uint16_t>(faces.size()));
    // Each face takes 8 bytes: three vertex numbers and a fourth word that is the same for all
    // faces.
    for (const Tri& f : faces) c.U16(f.a).U16(f.b).U16(f.c).U16(7);
    return c;
}

inline Chunk TexCoords(const std::vector<std::pair<float, float>>& uv) {
    Chunk c(0x4140);
    c.U16(static_cast<uint16_t>(uv.size()));
    for (const auto& [u, v] : uv) c.F32(u).F32(v);
    return c;
}

inline Chunk TriangleObject(std::vector<Chunk> parts) {
    Chunk c(0x4100);
    for (Chunk& p : parts) c.Add(std::move(p));
    return c;
}

inline Chunk NamedObject(const std::string& name, std::vector<Chunk> parts) {
    Chunk c(0x4000);
    // The name is in the chunk's own data, so it comes before the parts in the file.
    c.Str(name);
    for (Chunk& p : parts) c.Add(std::move(p));
    return c;
}

// A mesh with its vertices and faces, the faces optionally of one material.
inline Chunk MeshObject(const std::string& name, const std::vector<V3>& vertices,
                        const std::vector<Tri>& faces, const std::string& material = "") {
    Chunk f = Faces(faces);
    if (!material.empty()) {
        std::vector<uint16_t> all;
        // Assigns the material to every face by listing 0 to faces.size() - 1.
        for (size_t i = 0; i < faces.size(); ++i) all.push_back(static_cast<uint16_t>(i));
        f.Add(FaceMaterial(material, all));
    }
    return NamedObject(name, {TriangleObject({Vertices(vertices), std::move(f)})});
}

inline Chunk LightObject(const std::string& name) {
    Chunk light(0x4600);
    light.F32(1).F32(2).F32(3);
    light.Add(Chunk(0x0010).F32(1).F32(1).F32(1));
    return NamedObject(name, {std::move(light)});
}

inline Chunk CameraObject(const std::string& name) {
    Chunk camera(0x4700);
    // Each float equals its own position, 0 to 7, so a value read from the wrong place can be told
    // apart.
    for (int i = 0; i < 8; ++i) camera.F32(static_cast<float>(i));
    return NamedObject(name, {std::move(camera)});
}

// ---- Materials ------------------------------------------------------------

// Filled in one step: GCC 12 sees a false overflow in three appends here.
inline Chunk ColourBytes(uint8_t r, uint8_t g, uint8_t b) {
    Chunk c(0x0011);
    c.data = {r, g, b};
    return c;
}

inline Chunk MapChunk(uint16_t kind, const std::string& file) {
    Chunk map(kind);
    map.Add(Chunk(0x0030).U16(100));
    map.Add(Chunk(0xA300).Str(file));
    return map;
}

struct MaterialSpec {
    // The defaults give a one-sided material without maps; MaterialEntry then leaves out the
    // matching chunks.
    MaterialSpec(std::string n, uint8_t red, uint8_t green, uint8_t blue, bool two = false,
                 std::string map = "", std::string bump = "")
        : name(std::move(n)),
          r(red),
          g(green),
          b(blue),
          twoSided(two),
          textureMap(std::move(map)),
          bumpMap(std::move(bump)) {}
    std::string name;
    uint8_t r, g, b;
    bool twoSided;
    std::string textureMap;
    std::string bumpMap;
};

inline Chunk MaterialEntry(const MaterialSpec& m) {
    Chunk c(0xAFFF);
    c.Add(Chunk(0xA000).Str(m.name));
    c.Add(Chunk(0xA010).Add(ColourBytes(m.r, m.g, m.b)));
    c.Add(Chunk(0xA020).Add(ColourBytes(255, 255, 255)));
    // The presence of this chunk is the flag. It has no payload, and a one-sided material has no
    // such chunk at all.
    if (m.twoSided) c.Add(Chunk(0xA081));
    if (!m.textureMap.empty()) c.Add(MapChunk(0xA200, m.textureMap));
    if (!m.bumpMap.empty()) c.Add(MapChunk(0xA230, m.bumpMap));
    return c;
}

// ---- Keyframes -------------------------------------------------------------

struct KeySpec {
    KeySpec(uint32_t f, std::vector<float> v, uint16_t s = 0, std::vector<float> sv = {})
        : frame(f), values(std::move(v)), spline(s), splineValues(std::move(sv)) {}
    uint32_t frame;
    std::vector<float> values;  // position/scale x y z; rotation angle ax ay az
    // Written as given and not derived from splineValues, so the caller must keep the two in
    // agreement.
    uint16_t spline;
    std::vector<float> splineValues;
};

inline Chunk Track(uint16_t kind, const std::vector<KeySpec>& keys, uint16_t flags = 0) {
    Chunk c(kind);
    // The track header is 14 bytes, ending with the key count. A key with three values and no
    // spline values then adds 4 + 2 + 12 = 18 bytes.
    c.U16(flags).U32(0).U32(0).U32(static_cast<uint32_t>(keys.size()));
    for (const KeySpec& k : keys) {
        c.U32(k.frame);
        // Keys of this kind are only a frame number and a zero word, 6 bytes each; values and
        // spline data in the KeySpec are ignored.
        if (kind == 0xB029) {
            c.U16(0);
            continue;
        }
        c.U16(k.spline);
        for (float v : k.splineValues) c.F32(v);
        for (float v : k.values) c.F32(v);
    }
    return c;
}

inline Chunk MorphTrack(const std::vector<std::pair<uint32_t, std::string>>& keys) {
    Chunk c(0xB026);
    c.U16(0).U32(0).U32(0).U32(static_cast<uint32_t>(keys.size()));
    // A key here carries a name where Track would write floats, which is why this track has its
    // own function.
    for (const auto& [frame, name] : keys) c.U32(frame).U16(0).Str(name);
    return c;
}

inline Chunk NodeHeader(const std::string& name, uint16_t parent, uint16_t flags1 = 0) {
    return Chunk(0xB010).Str(name).U16(flags1).U16(0).U16(parent);
}

inline Chunk ObjectNode(int id, const std::string& name, uint16_t parent, std::vector<Chunk> tracks,
                        uint16_t flags1 = 0) {
    Chunk c(0xB002);
    // A negative id leaves the id chunk out, to build nodes without one; 0 is a real id and is
    // written.
    if (id >= 0) c.Add(Chunk(0xB030).U16(static_cast<uint16_t>(id)));
    c.Add(NodeHeader(name, parent, flags1));
    for (Chunk& t : tracks) c.Add(std::move(t));
    return c;
}

inline Chunk Keyframes(uint32_t start, uint32_t end, std::vector<Chunk> nodes) {
    Chunk c(0xB000);
    c.Add(Chunk(0xB008).U32(start).U32(end));
    for (Chunk& n : nodes) c.Add(std::move(n));
    return c;
}

// ---- Whole files -----------------------------------------------------------

inline Chunk Model(std::vector<Chunk> editorParts, std::vector<Chunk> after = {}) {
    Chunk editor(0x3D3D);
    editor.Add(Chunk(0x3D3E).U32(3));
    for (Chunk& p : editorParts) editor.Add(std::move(p));
    Chunk main(0x4D4D);
    main.Add(Chunk(0x0002).U32(3));
    main.Add(std::move(editor));
    // These become siblings of the editor chunk and follow it, which is where a Keyframes chunk
    // goes.
    for (Chunk& p : after) main.Add(std::move(p));
    return main;
}

// A closed box of 8 vertices and 12 faces, size s, shifted by (dx, 0, 0).
inline Chunk BoxObject(const std::string& name, float s, float dx, const std::string& material = "") {
    std::vector<V3> v;
    // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is (dx + s,
    // 0, s).
    for (int i = 0; i < 8; ++i) v.push_back({dx + ((i & 1) ? s : 0), (i & 2) ? s : 0, (i & 4) ? s : 0});
    // Two triangles per side, in the order z = 0, z = s, y = 0, y = s, x = low, x = high. For
    // positive s the corners run counter-clockwise seen from outside, so keep their order when
    // editing.
    const std::vector<Tri> f = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    return MeshObject(name, v, f, material);
}

// A grid of (n + 1)^2 vertices and 2n^2 faces with texture coordinates.
inline Chunk GridObject(const std::string& name, int n, const std::string& material = "") {
    std::vector<V3> v;
    std::vector<std::pair<float, float>> uv;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            v.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>((x * y) % 3)});
            // Coordinates run from 0 to 1 across the grid; n must be at least 1, as this divides
            // by it.
            uv.push_back({static_cast<float>(x) / n, static_cast<float>(y) / n});
        }
    std::vector<Tri> f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Vertices are numbered row by row. With n = 2, the cell x = 1, y = 1 has i = 4 and
            // row = 3, giving the triangles (4, 5, 7) and (5, 8, 7). The 16-bit face count limits
            // n to 181, which makes 65522 faces.
            const auto i = static_cast<uint16_t>(y * (n + 1) + x);
            const auto row = static_cast<uint16_t>(n + 1);
            f.push_back({i, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + row)});
            f.push_back({static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + row + 1),
                         static_cast<uint16_t>(i + row)});
        }
    Chunk faces = Faces(f);
    if (!material.empty()) {
        std::vector<uint16_t> all;
        for (size_t i = 0; i < f.size(); ++i) all.push_back(static_cast<uint16_t>(i));
        faces.Add(FaceMaterial(material, all));
    }
    return NamedObject(name, {TriangleObject({Vertices(v), std::move(faces), TexCoords(uv)})});
}

}  // namespace modelwriter
