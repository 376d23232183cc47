// World::LoadModel: reads a ".lmo" model file (a tree of chunks) into an
// object group: meshes, materials with their texture maps and, when asked,
// the keyframe animation. The file's y and z axes are exchanged on reading.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "LIBWIN/D3DFrame/d3dtextr.h"
#include "LIBWIN/engine/anim/KeyframeSet.h"
#include "LIBWIN/engine/loader/ChunkReader.h"
#include "LIBWIN/engine/loader/ModelChunks.h"
#include "LIBWIN/engine/loader/ModelPalette.h"
#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/math/Mat3.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"
#include "LIBWIN/engine/scene/World.h"
#include "platform/files.h"

// Used to find the nearest palette index for a material's ambient colour. While it is null,
// paletteIndex is left as it was.
const PALETTEENTRY* g_ModelPalette = nullptr;

namespace {

namespace id = model_chunk;

// Bits of LoadModel's flags argument. Without the first, map file names are read but dropped;
// without the second, no animation chunk is interpreted and the group's keyframe set is not
// replaced.
constexpr uint32_t kWantMaps = 0x1;
constexpr uint32_t kWantKeyframes = 0x2;
// Longer names are cut, so two names that differ only after character 79 count as the same name in
// lookups.
constexpr size_t kMaxNameChars = 79;
constexpr size_t kMaxPathChars = 259;
// A 16-bit identifier and a 32-bit length. The length counts these 6 bytes too, so an empty chunk
// has length 6.
constexpr size_t kChunkHeaderSize = 6;
// Models are small; a larger file is not one.
constexpr long kMaxFileBytes = 64L * 1024 * 1024;
// Real files nest a handful of levels; a deeper tree is built to exhaust the stack.
constexpr int kMaxDepth = 32;

// A container holds nothing but nested chunks and is descended into directly. A handler chunk
// starts with data of its own, possibly followed by nested chunks, and goes to
// ModelLoader::Handle. An unknown chunk is stepped over by its length.
enum class ChunkKind { Unknown, Container, Handler };

ChunkKind KindOf(uint16_t chunk) {
    switch (chunk) {
        case id::kMain:
        case id::kMeshVersion:
        case id::kMainAlternate:
        case id::kEditor:
        case id::kBackground:
        case id::kAmbientLight:
        case id::kTriangleObject:
        case id::kViewportLayout:
        case id::kAmbientColour:
        case id::kDiffuseColour:
        case id::kSpecularColour:
        case id::kTextureMap:
        case id::kBumpMap:
        case id::kMapTiling:
        case id::kKeyframes:
        case id::kFovTrack:
        case id::kRollTrack:
            return ChunkKind::Container;
        case id::kColourFloat:
        case id::kColourBytes:
        case id::kPercent:
        case id::kNamedObject:
        case id::kVertices:
        case id::kFaces:
        case id::kIgnored412E:
        case id::kIgnored412F:
        case id::kIgnored41FF:
        case id::kFaceMaterial:
        case id::kTexCoords:
        case id::kSmoothing:
        case id::kMeshMatrix:
        case id::kLight:
        case id::kSpotlight:
        case id::kCamera:
        case id::kIgnored4F00:
        case id::kMaterialEntry:
        case id::kMaterialName:
        case id::kTwoSided:
        case id::kMapFile:
        case id::kSegment:
        case id::kNodeId:
        case id::kNodeHeader:
        case id::kInstanceName:
        case id::kPivot:
        case id::kPositionTrack:
        case id::kRotationTrack:
        case id::kScaleTrack:
        case id::kMorphTrack:
        case id::kHideTrack:
            return ChunkKind::Handler;
        default:
            // Node identifiers without a case of their own, such as 0xB003, are covered by this
            // range test.
            if (chunk >= id::kAmbientNode && chunk <= id::kLastNode) return ChunkKind::Container;
            return ChunkKind::Unknown;
    }
}

struct FileCloser {
    // unique_ptr calls its deleter only for a non-null pointer, so a failed open does not reach
    // fclose.
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool ReadWholeFile(const char* path, std::vector<uint8_t>& out, bool& opened) {
    opened = false;
    std::unique_ptr<std::FILE, FileCloser> file(platform::OpenFile(path, "rb"));
    if (!file) return false;
    opened = true;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file.get());
    // ftell answers -1 on failure. The size limit is checked before the buffer is sized, so an
    // oversized file costs no memory.
    if (size < 0 || size > kMaxFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
    out.resize(static_cast<size_t>(size));
    return std::fread(out.data(), 1, out.size(), file.get()) == out.size();
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The folder a model's maps are looked for in (drive and folder of the path),
// and the model's file name without its extension.
void SplitModelPath(const std::string& path, std::string& textureFolder, std::string& baseName) {
    // "C:\data\car.lmo" gives the folder "C:\data\" and the base name "car". The folder keeps its
    // last separator, so a map's file name can be appended to it directly. A path without a folder
    // gives an empty one.
    std::string drive;
    size_t rest = 0;
    if (path.size() >= 2 && path[1] == ':') {
        drive = path.substr(0, 2);
        rest = 2;
    }
    size_t nameStart = rest;
    for (size_t i = rest; i < path.size(); ++i)
        if (IsSeparator(path[i])) nameStart = i + 1;
    const std::string folder = path.substr(rest, nameStart - rest);
    std::string name = path.substr(nameStart);
    // Only the part from the last dot on is cut: "car.v2.lmo" becomes "car.v2".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    baseName = name;
    if (drive.empty()) {
        textureFolder = folder;
    } else {
        textureFolder = drive;
        if (textureFolder.back() != ':') textureFolder += ':';
        textureFolder += folder;
    }
}

// The kind field is what makes the static_cast valid. Null and meshes of other kinds, such as
// lines, give null, so callers need one test.
TriMesh* AsTriMesh(MeshBase* mesh) {
    return mesh != nullptr && mesh->kind == kMeshTriangles ? static_cast<TriMesh*>(mesh) : nullptr;
}

// The group's meshes by name, answering as ObjectGroup::FindMesh does (the
// first mesh in list order with that name). Keyframe nodes and morph keys
// name their meshes, and a file may hold thousands: past a few meshes the
// names are looked up in an index built at the first search.
class MeshNameIndex {
  public:
    // Keeps a reference, so the group must outlive the index. Nothing is indexed until Find meets
    // more than kIndexFromMeshes meshes.
    explicit MeshNameIndex(const ObjectGroup& group) : group_(group) {}

    // A mesh appended to the group's list.
    void Added(MeshBase* mesh) {
        // Before the index is built nothing needs recording, because building walks the whole list
        // and meets this mesh there.
        if (built_) Insert(mesh, nextOrder_++);
    }

    // Gives the mesh a new name.
    void Rename(MeshBase* mesh, const std::string& name) {
        // Once the index exists, names have to be changed through here: assigning mesh->name
        // directly would leave the mesh filed under its old name. Before that, or for a mesh the
        // index does not know, setting the name is enough.
        const auto known = built_ ? order_.find(mesh) : order_.end();
        if (known == order_.end()) {
            mesh->name = name;
            return;
        }
        // The old entry goes first, while mesh->name still holds the key it is filed under.
        if (!mesh->name.empty()) {
            auto& entries = byName_[mesh->name];
            std::erase_if(entries, [mesh](const Entry& e) { return e.mesh == mesh; });
        }
        mesh->name = name;
        // The mesh keeps its original place, so among equal names the earliest in the list still
        // wins after a rename.
        Insert(mesh, known->second);
    }

    MeshBase* Find(const std::string& name) {
        if (name.empty()) return nullptr;
        if (!built_) {
            // Up to 32 meshes the group's own search is used. The first search that finds 33 or
            // more builds the index, which serves all later ones.
            if (group_.meshes.count <= kIndexFromMeshes) return group_.FindMesh(name.c_str());
            for (MeshBase* m = group_.meshes.first; m != nullptr; m = m->next) Insert(m, nextOrder_++);
            built_ = true;
        }
        const auto found = byName_.find(name);
        // Renaming can leave an empty entry list behind for a name, so finding the key is not
        // enough.
        return found != byName_.end() && !found->second.empty() ? found->second.front().mesh : nullptr;
    }

  private:
    static constexpr int32_t kIndexFromMeshes = 32;

    struct Entry {
        uint64_t order;
        MeshBase* mesh;
    };

    // Files the mesh under its name at its place in the list.
    void Insert(MeshBase* mesh, uint64_t order) {
        // The place is recorded for nameless meshes too, so that a later Rename can file them
        // correctly.
        order_[mesh] = order;
        if (mesh->name.empty()) return;
        auto& entries = byName_[mesh->name];
        const Entry entry{order, mesh};
        // A renamed mesh may belong in the middle: with places 2 and 7 already filed, place 4 goes
        // between them. Find relies on this order when it takes the front entry.
        entries.insert(std::upper_bound(entries.begin(), entries.end(), entry,
                                        [](const Entry& a, const Entry& b) { return a.order < b.order; }),
                       entry);
    }

    const ObjectGroup& group_;
    bool built_ = false;
    uint64_t nextOrder_ = 0;
    std::unordered_map<const MeshBase*, uint64_t> order_;
    std::unordered_map<std::string, std::vector<Entry>> byName_;  // each in list order
};

// Interprets the chunk tree of one file. ReadChunks walks a level, descends into containers and
// gives the other known chunks to Handle. The handlers work together through shared state: the
// current mesh or material (at most one is set), the parent identifier and the node number. The
// order of chunks in the file therefore matters: a named object precedes its vertices, and a
// material precedes the faces that name it. Meshes and materials join the group and the world as
// they are read, so LoadUndo has to remove them if reading fails.
class ModelLoader {
  public:
    ModelLoader(World* world, ObjectGroup* group, uint32_t flags, const std::vector<uint8_t>& file,
                std::string textureFolder)
        : world_(world),
          group_(group),
          reader_(file.data(), file.size()),
          textureFolder_(std::move(textureFolder)),
          mapsWanted_((flags & kWantMaps) != 0),
          keyframesWanted_((flags & kWantKeyframes) != 0),
          meshNames_(*group) {
        // Indices stay unique within the group when a file is loaded into a
        // group that already holds meshes.
        for (MeshBase* m = group->meshes.first; m != nullptr; m = m->next)
            if (m->index >= nextIndex_) nextIndex_ = m->index + 1;
        // emplace leaves an existing key alone, so the first material of a name in the world's
        // list is the one found.
        for (Material* m = world->materials.first; m != nullptr; m = m->next) materials_.emplace(m->name, m);
    }

    // False when the file is invalid.
    bool Read() { return ReadChunks(reader_.Size(), 0, 0); }
    int32_t NamedObjects() const { return namedObjects_; }

  private:
    bool ReadChunks(size_t end, uint16_t parentId, int depth);
    bool Handle(uint16_t chunk, size_t end, int depth);
    bool ReadColour(uint16_t chunk, size_t end);
    bool ReadNamedObject(size_t end, int depth);
    bool ReadVertices(size_t end);
    bool ReadFaces(size_t end, int depth);
    bool ReadFaceMaterial(size_t end);
    bool ReadTexCoords(size_t end);
    bool ReadMeshMatrix(size_t end);
    bool ReadMaterialName(size_t end);
    bool ReadMapFile(size_t end);
    bool ReadNodeHeader(size_t end);
    bool ReadPivot(size_t end);
    bool ReadTrack(uint16_t chunk, size_t end);
    bool ReadKeyHeader(size_t end, Key& key, int32_t& frame);

    // World::FindMaterial through the index of the world's materials.
    Material* FindMaterial(const std::string& name) const {
        const auto found = materials_.find(name);
        return found != materials_.end() ? found->second : nullptr;
    }

    TriMesh* CurrentMesh() const { return currentMesh_; }
    Material* CurrentMaterial() const { return currentMaterial_; }
    void SetCurrent(TriMesh* mesh, Material* material) {
        currentMesh_ = mesh;
        currentMaterial_ = material;
    }

    World* world_;
    ObjectGroup* group_;
    ChunkReader reader_;
    std::string textureFolder_;
    bool mapsWanted_;
    bool keyframesWanted_;
    // The level entered most recently. A colour, a map file and a node header look the same
    // wherever they occur; this tells them what they belong to.
    uint16_t parentId_ = 0;
    // The last known chunk that was finished, which ReadNodeHeader uses to see whether a node
    // number came just before it. Unknown chunks leave it unchanged.
    uint16_t lastHandled_ = 0;
    // The node that tracks are attached to, set by a kNodeId chunk or counted up by
    // ReadNodeHeader.
    int32_t nodeId_ = 0;
    // Shared by new meshes and new materials. If the group already holds meshes with indices 0, 1
    // and 4, numbering starts at 5.
    int32_t nextIndex_ = 0;
    int32_t namedObjects_ = 0;
    TriMesh* currentMesh_ = nullptr;
    Material* currentMaterial_ = nullptr;
    std::vector<int32_t> useCounts_;  // faces using each vertex of the current mesh
    MeshNameIndex meshNames_;
    std::unordered_map<std::string, Material*> materials_;  // the first of each name
};

// Walks the chunks from the current position up to end. False rejects the whole file and makes
// LoadModel undo everything. True also covers a level that stops early; the caller then carries on
// after its own chunk.
bool ModelLoader::ReadChunks(size_t end, uint16_t parentId, int depth) {
    // Handlers that descend pass depth + 1 as well, so recursion is bounded on both paths.
    if (depth > kMaxDepth) return false;
    // Not restored on return: chunks after a nested container at an outer
    // level see that container's id as their parent.
    parentId_ = parentId;
    // Fewer than 6 bytes cannot hold another header; such a remainder is ignored.
    while (reader_.Left(end) >= kChunkHeaderSize) {
        const size_t start = reader_.Position();
        uint16_t chunk = 0;
        uint32_t length = 0;
        if (!reader_.U16(end, chunk) || !reader_.U32(end, length)) return true;
        // A zero length ends the level quietly, while lengths 1 to 5 reject the file.
        if (length == 0) return true;
        // A chunk must hold its own header, or reading would go round in
        // circles. One that runs past its parent (a track header read as a
        // container gives such lengths) ends the level like a short read:
        // what was read stays.
        if (length < kChunkHeaderSize) return false;
        // Both sides include the header. With start 100 and end 150, length 50 just fits and 51
        // stops the level.
        if (length > end - start) return true;
        // kKeyframes itself passes this test and is entered, but the chunks inside it have higher
        // identifiers, so that level ends at its first chunk.
        if (!keyframesWanted_ && chunk > id::kKeyframes) return true;
        const size_t chunkEnd = start + length;
        switch (KindOf(chunk)) {
            case ChunkKind::Handler:
                if (!Handle(chunk, chunkEnd, depth)) return false;
                lastHandled_ = chunk;
                break;
            case ChunkKind::Container:
                if (!ReadChunks(chunkEnd, chunk, depth + 1)) return false;
                lastHandled_ = chunk;
                break;
            case ChunkKind::Unknown:
                break;
        }
        // The next position comes from the chunk's length, not from what was consumed. Handlers
        // may therefore leave data unread, and unknown chunks need no code.
        reader_.Seek(chunkEnd);
    }
    return true;
}

// Decodes one chunk that carries data of its own. False means the data is too short or
// contradictory. Having no current mesh or material is not an error: the chunk then simply has no
// effect, which is how the contents of skipped objects are dropped.
bool ModelLoader::Handle(uint16_t chunk, size_t end, int depth) {
    switch (chunk) {
        case id::kColourFloat:
        case id::kColourBytes:
            return ReadColour(chunk, end);
        case id::kNamedObject:
            return ReadNamedObject(end, depth);
        case id::kVertices:
            return ReadVertices(end);
        case id::kFaces:
            return ReadFaces(end, depth);
        case id::kFaceMaterial:
            return ReadFaceMaterial(end);
        case id::kTexCoords:
            return ReadTexCoords(end);
        case id::kMeshMatrix:
            return ReadMeshMatrix(end);
        case id::kLight: {
            // The named object around a light has already made a mesh current. Clearing it keeps
            // the light's nested chunks away from that mesh; the position is read just to reach
            // them.
            SetCurrent(nullptr, nullptr);
            float position[3];
            if (!reader_.Floats(end, position, 3)) return false;
            return ReadChunks(end, id::kLight, depth + 1);
        }
        case id::kMaterialEntry:
            return ReadChunks(end, id::kMaterialEntry, depth + 1);
        case id::kMaterialName:
            return ReadMaterialName(end);
        case id::kTwoSided:
            // ReadFaceMaterial copies this flag into the faces, so it takes effect for face lists
            // read after this chunk.
            if (Material* m = CurrentMaterial()) m->flags |= Material::kTwoSided;
            return true;
        case id::kMapFile:
            return ReadMapFile(end);
        case id::kSegment: {
            uint32_t first = 0;
            uint32_t last = 0;
            if (!reader_.U32(end, first) || !reader_.U32(end, last)) return false;
            if (group_->keyframes) {
                group_->keyframes->startFrame = static_cast<float>(first);
                group_->keyframes->endFrame = static_cast<float>(last);
            }
            return true;
        }
        case id::kNodeId: {
            uint16_t node = 0;
            if (!reader_.U16(end, node)) return false;
            nodeId_ = node;
            return true;
        }
        case id::kNodeHeader:
            return ReadNodeHeader(end);
        case id::kInstanceName: {
            std::string name;
            reader_.Name(end, name, kMaxNameChars);
            // The instance name replaces the mesh's own name, so later node headers and morph keys
            // find the mesh under the new one.
            if (TriMesh* mesh = CurrentMesh()) meshNames_.Rename(mesh, name);
            return true;
        }
        case id::kPivot:
            return ReadPivot(end);
        case id::kPositionTrack:
        case id::kRotationTrack:
        case id::kScaleTrack:
        case id::kMorphTrack:
        case id::kHideTrack:
            return ReadTrack(chunk, end);
        default:
            // Percentages, smoothing groups, spotlights, cameras and the
            // other ignored chunks: nothing to keep.
            return true;
    }
}

bool ModelLoader::ReadColour(uint16_t chunk, size_t end) {
    ColourRGB colour;
    if (chunk == id::kColourFloat) {
        float rgb[3];
        if (!reader_.Floats(end, rgb, 3)) return false;
        colour = {rgb[0], rgb[1], rgb[2]};
    } else {
        uint8_t rgb[3];
        for (uint8_t& c : rgb)
            if (!reader_.U8(end, c)) return false;
        // Scales bytes to 0..1: 255 gives 1.0 and 51 gives 0.2.
        colour = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
    }
    Material* material = CurrentMaterial();
    // Only a colour whose parent is kAmbientColour is kept; diffuse and specular colours arrive
    // here too and are read without effect.
    if (parentId_ != id::kAmbientColour || material == nullptr) return true;
    material->ambient = colour;
    if (chunk == id::kColourBytes && g_ModelPalette != nullptr)
        material->paletteIndex = NearestPaletteIndex(g_ModelPalette, colour);
    return true;
}

bool ModelLoader::ReadNamedObject(size_t end, int depth) {
    std::string name;
    reader_.Name(end, name, kMaxNameChars);
    // A mesh is made for whatever the name introduces, since its kind is not known until the
    // nested chunks are read. FinishLoadedGroup later deletes those that received no geometry.
    TriMesh* mesh = group_->CreateMesh();
    mesh->name = name;
    // The name has to be set first, because a built index files the mesh under the name it has
    // now.
    meshNames_.Added(mesh);
    mesh->index = nextIndex_++;
    SetCurrent(mesh, nullptr);
    // The counts belong to the previous mesh.
    useCounts_.clear();
    ++namedObjects_;
    return ReadChunks(end, id::kNamedObject, depth + 1);
}

bool ModelLoader::ReadVertices(size_t end) {
    uint16_t n = 0;
    if (!reader_.U16(end, n)) return false;
    // Three floats per vertex. Checking the whole array in advance means the reads in the loop
    // cannot run short, and nothing is allocated for a count the chunk cannot hold.
    if (reader_.Left(end) < static_cast<size_t>(n) * 12) return false;
    TriMesh* mesh = CurrentMesh();
    if (mesh == nullptr) return true;
    // Faces already read index the old vertex list.
    if (mesh->faceCount > 0) return false;
    mesh->AllocVertices(n);
    for (uint16_t i = 0; i < n; ++i) {
        float p[3];
        reader_.Floats(end, p, 3);
        // The y and z exchange: a point (1, 2, 3) in the file is stored as (1, 3, 2).
        mesh->positions[i] = Vec3(p[0], p[2], p[1]);
    }
    useCounts_.assign(n, 0);
    return true;
}

bool ModelLoader::ReadFaces(size_t end, int depth) {
    uint16_t n = 0;
    if (!reader_.U16(end, n)) return false;
    if (reader_.Left(end) < static_cast<size_t>(n) * 8) return false;
    TriMesh* mesh = CurrentMesh();
    if (mesh == nullptr) return true;
    mesh->AllocFaces(n);
    const uint32_t vertices = static_cast<uint32_t>(std::max(mesh->vertexCount, 0));
    // The sizes differ when no vertex list was read for this mesh since it became current, as
    // ReadNamedObject empties the counts.
    if (useCounts_.size() != vertices) useCounts_.assign(vertices, 0);
    for (uint16_t i = 0; i < n; ++i) {
        uint16_t a = 0, b = 0, c = 0, flags = 0;
        reader_.U16(end, a);
        reader_.U16(end, b);
        reader_.U16(end, c);
        reader_.U16(end, flags);
        // The indices are used on useCounts_ just below and later on the mesh's vertices, so one
        // out of range rejects the file. For 8 vertices the highest valid index is 7.
        if (a >= vertices || b >= vertices || c >= vertices) return false;
        Face& face = mesh->faces[i];
        face.vertexCount = 3;
        face.vertices[0] = a;
        // Exchanging y and z mirrors the mesh, which would turn its faces inside out. Swapping the
        // second and third corners restores the winding: 0, 1, 2 in the file becomes 0, 2, 1.
        face.vertices[1] = c;
        face.vertices[2] = b;
        ++useCounts_[a];
        ++useCounts_[b];
        ++useCounts_[c];
        face.ComputeNormal();
    }
    mesh->faceUseCounts = useCounts_;
    // The face material lists are nested behind the face array, and they index mesh->faces, so
    // they can be read only once the faces exist.
    return ReadChunks(end, id::kFaces, depth + 1);
}

bool ModelLoader::ReadFaceMaterial(size_t end) {
    std::string name;
    reader_.Name(end, name, kMaxNameChars);
    uint16_t n = 0;
    if (!reader_.U16(end, n)) return false;
    if (reader_.Left(end) < static_cast<size_t>(n) * 2) return false;
    TriMesh* mesh = CurrentMesh();
    Material* material = FindMaterial(name);
    for (uint16_t i = 0; i < n; ++i) {
        uint16_t face = 0;
        reader_.U16(end, face);
        // An unknown material or a face number past the end skips that entry alone. The other
        // faces keep what they were given, and the load goes on.
        if (mesh == nullptr || material == nullptr || face >= mesh->faces.size()) continue;
        mesh->faces[face].material = material;
        mesh->faces[face].twoSided = material->flags & Material::kTwoSided;
    }
    return true;
}

bool ModelLoader::ReadTexCoords(size_t end) {
    uint16_t n = 0;
    if (!reader_.U16(end, n)) return false;
    if (reader_.Left(end) < static_cast<size_t>(n) * 8) return false;
    TriMesh* mesh = CurrentMesh();
    for (uint16_t i = 0; i < n; ++i) {
        float uv[2];
        reader_.Floats(end, uv, 2);
        // Coordinates beyond the mesh's own array are read but not stored.
        if (mesh == nullptr || i >= mesh->texCoords.size()) continue;
        // The v axis is turned over: 0.25 in the file becomes 0.75.
        mesh->texCoords[i] = {uv[0], 1.0f - uv[1]};
    }
    return true;
}

bool ModelLoader::ReadMeshMatrix(size_t end) {
    float axes[9];
    float origin[3];
    if (!reader_.Floats(end, axes, 9) || !reader_.Floats(end, origin, 3)) return false;
    TriMesh* mesh = CurrentMesh();
    if (mesh == nullptr) return true;
    // The same matrix in the stored (x, z, y) coordinates: columns 2 and 3
    // exchanged, then rows 2 and 3.
    static constexpr int kSwap[3] = {0, 2, 1};
    // For example, r.At(1, 2) takes axes[3 * 2 + 1], the file's element 7, which is row 3, column
    // 2.
    Mat3 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) r.At(row, col) = axes[3 * kSwap[row] + kSwap[col]];
    // The transpose stands in for the inverse, which holds for axes of unit length at right angles
    // to one another.
    const Mat3 inverse = r.Transposed();
    const Vec3 o(origin[0], origin[2], origin[1]);
    // Takes the vertices from the matrix's space back into the mesh's own: the origin is
    // subtracted first, then the rotation is undone. Vertices must have been read by now;
    // otherwise the loop has nothing to move.
    for (Vec3& p : mesh->positions) p = Vec3MulMat3(Vec3Sub(p, o), inverse);
    return true;
}

bool ModelLoader::ReadMaterialName(size_t end) {
    std::string name;
    reader_.Name(end, name, kMaxNameChars);
    // A material the world already has is shared and left unchanged: with nothing current, the
    // remaining chunks of this entry have no effect. Loading several models with the same material
    // names thus adds each name once.
    if (FindMaterial(name) != nullptr) {
        SetCurrent(nullptr, nullptr);
        return true;
    }
    auto* material = new Material();
    material->name = name;
    material->index = nextIndex_++;
    world_->materials.Append(material);
    // Keeps the lookup in step with the world's list, so that face lists later in this file find
    // the new material.
    materials_.emplace(name, material);
    SetCurrent(nullptr, material);
    return true;
}

bool ModelLoader::ReadMapFile(size_t end) {
    std::string name;
    reader_.Name(end, name, kMaxNameChars);
    Material* material = CurrentMaterial();
    if (!mapsWanted_ || material == nullptr) return true;
    // The folder is empty or ends in a separator or a drive colon, so plain joining gives a usable
    // path. Results over kMaxPathChars are cut.
    std::string path = textureFolder_ + name;
    if (path.size() > kMaxPathChars) path.resize(kMaxPathChars);
    // A map file under kBumpMap does not become the material's texture, though in Direct3D mode
    // its path is still passed to AddTexture below.
    if (parentId_ == id::kTextureMap) {
        material->texture = std::make_unique<Texture>();
        material->texture->path = path;
    }
    if (Direct3DMode == 1) AddTexture(path.c_str(), 0, kTextureBlackTransparent);
    return true;
}

bool ModelLoader::ReadNodeHeader(size_t end) {
    // If a kNodeId chunk came just before, its number stands; otherwise nodes count up. After node
    // 7, a header without a number becomes node 8. This runs before any of the returns, so skipped
    // nodes are numbered too.
    if (lastHandled_ != id::kNodeId) ++nodeId_;
    std::string name;
    reader_.Name(end, name, kMaxNameChars);
    uint16_t flags1 = 0, flags2 = 0, parent = 0;
    if (!reader_.U16(end, flags1) || !reader_.U16(end, flags2) || !reader_.U16(end, parent)) return false;
    TriMesh* mesh = AsTriMesh(meshNames_.Find(name));
    // Cleared before the checks: if this node is passed over, the pivot and instance name that
    // follow must not reach the previous node's mesh.
    SetCurrent(nullptr, nullptr);
    if (parentId_ != id::kObjectNode || mesh == nullptr || !group_->keyframes) return true;
    if (flags1 & 0x800) mesh->flags |= MeshBase::kHidden;
    // 0xFFFF marks a node without a parent, which the keyframe set is given as -1.
    const int32_t parentNode = parent == 0xFFFF ? -1 : parent;
    group_->keyframes->AddNode(kObjectNode, nodeId_, parentNode, nullptr, mesh);
    SetCurrent(mesh, nullptr);
    return true;
}

bool ModelLoader::ReadPivot(size_t end) {
    float p[3];
    if (!reader_.Floats(end, p, 3)) return false;
    TriMesh* mesh = CurrentMesh();
    if (mesh == nullptr) return true;
    mesh->pivot = Vec3(p[0], p[2], p[1]);
    // Makes the pivot the origin of the mesh's coordinates: with pivot (2, 0, 0), a vertex at (5,
    // 0, 0) becomes (3, 0, 0). The pivot itself is kept in the mesh, and morph tracks use it
    // later.
    for (Vec3& v : mesh->positions) v = Vec3Sub(v, mesh->pivot);
    return true;
}

bool ModelLoader::ReadKeyHeader(size_t end, Key& key, int32_t& frame) {
    uint32_t number = 0;
    uint16_t spline = 0;
    if (!reader_.U32(end, number) || !reader_.U16(end, spline)) return false;
    frame = static_cast<int32_t>(number & 0xFFFF);
    // Each set bit announces one float, in order of the bits. A spline word of 0x5 is followed by
    // tension and then bias, 8 bytes in all. Bits above 4 have no use here, but their floats must
    // still be consumed or the key's value would be read from the wrong place.
    for (int bit = 0; (spline >> bit) != 0; ++bit) {
        if ((spline & (1u << bit)) == 0) continue;
        float v = 0.0f;
        if (!reader_.F32(end, v)) return false;
        switch (bit) {
            case 0:
                key.tension = v;
                break;
            case 1:
                key.continuity = v;
                break;
            case 2:
                key.bias = v;
                break;
            // A negative ease has no meaning and bends the curve outside 0..1.
            case 3:
                key.easeTo = v > 0.0f ? v : 0.0f;
                break;
            case 4:
                key.easeFrom = v > 0.0f ? v : 0.0f;
                break;
            default:
                break;
        }
    }
    return true;
}

// Reads a track completely before looking for its node, so broken data rejects the file even when
// nothing would use the track. Until it is moved into a node the unique_ptr owns it, and each
// early return frees it.
bool ModelLoader::ReadTrack(uint16_t chunk, size_t end) {
    uint16_t flags = 0;
    uint32_t count = 0;
    if (!reader_.U16(end, flags) || !reader_.Skip(end, 8) || !reader_.U32(end, count)) return false;
    auto track = std::make_unique<KeyTrack>();
    switch (flags & 3) {
        case 2:
            track->mode = kTrackRepeat;
            break;
        case 3:
            track->mode = kTrackLoop;
            break;
        default:
            track->mode = kTrackOnce;
            break;
    }
    // Only the low 16 bits of the count are used, which bounds the loop at 65535 keys.
    const uint32_t keys = count & 0xFFFF;
    // Every key takes at least 6 bytes: no more can be in the chunk.
    track->ReserveKeys(static_cast<int32_t>(std::min<size_t>(keys, reader_.Left(end) / 6)));
    Quat accumulated{0.0f, 0.0f, 0.0f, 1.0f};
    Vec3 morphPivot(0.0f, 0.0f, 0.0f);
    bool morphDiscarded = false;
    for (uint32_t i = 0; i < keys; ++i) {
        Key* key = track->NewKey();
        if (key == nullptr) return false;
        int32_t frame = 0;
        if (chunk == id::kHideTrack) {
            uint32_t number = 0;
            uint16_t ignored = 0;
            if (!reader_.U32(end, number) || !reader_.U16(end, ignored)) return false;
            frame = static_cast<int32_t>(number & 0xFFFF);
            // Hide keys carry no value in the file; each one toggles the state. Keys 0, 2 and 4
            // get 1, keys 1 and 3 get 0.
            key->value[0] = (i % 2 == 0) ? 1.0f : 0.0f;
            track->AppendKey(key, frame);
            continue;
        }
        if (!ReadKeyHeader(end, *key, frame)) return false;
        switch (chunk) {
            case id::kPositionTrack:
            case id::kScaleTrack: {
                float v[3];
                if (!reader_.Floats(end, v, 3)) return false;
                key->value[0] = v[0];
                key->value[1] = v[2];
                key->value[2] = v[1];
                break;
            }
            case id::kRotationTrack: {
                float angle = 0.0f;
                float axis[3];
                if (!reader_.F32(end, angle) || !reader_.Floats(end, axis, 3)) return false;
                // Each key turns the node relative to the key before it, so the turns are
                // multiplied up to give an absolute rotation. Keys of 30 and 40 degrees about the
                // same axis give absolutes of 30 and 70. The axis has its y and z exchanged like a
                // position.
                const float s = std::sin(angle / 2.0f);
                const Quat q{axis[0] * s, axis[2] * s, axis[1] * s, std::cos(angle / 2.0f)};
                accumulated = QuatMul(q, accumulated);
                key->absolute = accumulated;
                key->value[0] = axis[0];
                key->value[1] = axis[2];
                key->value[2] = axis[1];
                key->value[3] = 2.0f * angle;
                break;
            }
            case id::kMorphTrack: {
                std::string name;
                reader_.Name(end, name, kMaxNameChars);
                MeshBase* target = meshNames_.Find(name);
                // One missing target discards the whole track, not just this key, so no track with
                // a gap in its sequence of shapes is installed.
                if (target == nullptr) {
                    morphDiscarded = true;
                    break;
                }
                key->value[0] = static_cast<float>(target->index);
                if (TriMesh* tri = AsTriMesh(target)) {
                    // The first target supplies the pivot for the whole track. Later targets whose
                    // pivot is still zero receive it and are shifted to match, so that the shapes
                    // share one origin. The zero test also keeps a target named by several keys
                    // from being shifted twice.
                    if (i == 0) {
                        morphPivot = tri->pivot;
                    } else if (tri->pivot.x == 0.0f && tri->pivot.y == 0.0f && tri->pivot.z == 0.0f) {
                        tri->pivot = morphPivot;
                        for (Vec3& v : tri->positions) v = Vec3Sub(v, morphPivot);
                    }
                }
                break;
            }
            default:
                break;
        }
        // The break inside the switch leaves only the switch, so the flag has to end the key loop
        // here, before the incomplete key is appended.
        if (morphDiscarded) break;
        track->AppendKey(key, frame);
    }

    KeyNode* node = group_->keyframes ? group_->keyframes->FindNodeById(nodeId_) : nullptr;
    // Tracks of nodes that were not added to the keyframe set, such as cameras, end here and are
    // freed.
    if (node == nullptr || morphDiscarded) return true;
    switch (chunk) {
        case id::kPositionTrack:
            // Tangents depend on neighbouring keys, so they wait until the track is complete. The
            // hide track holds plain on and off values and gets none.
            track->ComputeTangents();
            node->tracks[kTrackPosition] = std::move(track);
            break;
        case id::kScaleTrack:
            track->ComputeTangents();
            node->tracks[kTrackScale] = std::move(track);
            break;
        case id::kRotationTrack:
            track->ComputeRotationTangents();
            node->tracks[kTrackRotation] = std::move(track);
            break;
        case id::kMorphTrack:
            track->ComputeTangents();
            node->tracks[kTrackMorph] = std::move(track);
            break;
        default:
            node->tracks[kTrackHide] = std::move(track);
            break;
    }
    return true;
}

// Drops the meshes that hold nothing to draw (lights and cameras are named
// objects too), gives the others their world, group and radius, and totals
// the group's meshes, faces and vertices.
void FinishLoadedGroup(World* world, ObjectGroup* group) {
    // The totals are counted afresh over the entire list, so a group that held meshes before this
    // load gets correct sums as well.
    group->meshCount = 0;
    group->faceCount = 0;
    group->vertexCount = 0;
    std::unordered_set<const TriMesh*> dropped;
    MeshBase* mesh = group->meshes.first;
    while (mesh != nullptr) {
        // Taken now, because the mesh may be deleted before the loop moves on.
        MeshBase* next = mesh->next;
        if (TriMesh* tri = AsTriMesh(mesh)) {
            if (tri->vertexCount < 3 || tri->faceCount == 0) {
                group->meshes.Remove(tri);
                dropped.insert(tri);
                delete tri;
            } else {
                tri->SetWorld(world);
                tri->SetGroup(group);
                tri->ComputeRadius();
                ++group->meshCount;
                group->faceCount += tri->faceCount;
                group->vertexCount += tri->vertexCount;
            }
        } else if (mesh->kind == kMeshLine) {
            mesh->SetWorld(world);
            mesh->SetGroup(group);
            ++group->meshCount;
            group->vertexCount += mesh->vertexCount;
        }
        mesh = next;
    }
    // Keyframe nodes were given pointers to these meshes, so they must let go of the deleted ones.
    // The set holds addresses for comparison; the objects behind them no longer exist.
    if (group->keyframes) group->keyframes->ForgetMeshes(dropped);
}

// What a load changes in the world and the group, so that a failed load can
// leave both as they were: the meshes, materials and keyframe set it added,
// and the group's place in the world.
class LoadUndo {
  public:
    // Must be constructed before the group is added to the world and before anything is read: it
    // remembers the last mesh and the last material, and whatever follows them later counts as
    // new.
    LoadUndo(World* world, ObjectGroup* group, bool groupCreated)
        : world_(world),
          group_(group),
          groupCreated_(groupCreated),
          previousWorld_(group->world),
          wasInWorld_(group->world == world && world->groups.Holds(group)),
          wasInOtherWorld_(group->world != nullptr && group->world != world &&
                           group->world->groups.Holds(group)),
          lastMesh_(group->meshes.last),
          lastMaterial_(world->materials.last) {}

    // The caller's keyframe set, put aside while a new one is filled.
    void KeepKeyframes(std::unique_ptr<KeyframeSet> previous) {
        previousKeyframes_ = std::move(previous);
        // A flag is needed because the previous set may be null, and null alone would not tell
        // "there was none" from "not replaced".
        keyframesReplaced_ = true;
    }

    void Undo() {
        // Restoring the old set destroys the new one while the meshes its nodes refer to still
        // exist.
        if (keyframesReplaced_) group_->keyframes = std::move(previousKeyframes_);
        // New meshes are appended, so they start right after the remembered one. If the list was
        // empty before, all of it is new.
        MeshBase* mesh = lastMesh_ != nullptr ? lastMesh_->next : group_->meshes.first;
        while (mesh != nullptr) {
            MeshBase* next = mesh->next;
            group_->meshes.Remove(mesh);
            delete mesh;
            mesh = next;
        }
        // Runs after the new meshes are gone, so only the meshes that stay need to be searched for
        // references.
        DropNewMaterials();
        if (groupCreated_) {
            world_->groups.Remove(group_);
            delete group_;
        } else if (wasInOtherWorld_) {
            previousWorld_->AddGroup(group_);  // back to its world, at the end of its list
        } else if (!wasInWorld_) {
            // The group had a world pointer but was in no list, or had no world at all: it leaves
            // this world's list and gets the old pointer back, null included. A group already
            // listed in this world needs nothing.
            if (world_->groups.Holds(group_)) world_->groups.Remove(group_);
            group_->SetWorld(previousWorld_);
        }
    }

  private:
    // Works in three steps: unlink the new materials, clear the references to them, then delete
    // them. Deleting first would leave faces pointing at freed memory.
    void DropNewMaterials() {
        std::unordered_set<const Material*> added;
        Material* material = lastMaterial_ != nullptr ? lastMaterial_->next : world_->materials.first;
        while (material != nullptr) {
            Material* next = material->next;
            world_->materials.Remove(material);
            added.insert(material);
            material = next;
        }
        if (added.empty()) return;
        // Faces of the meshes the group keeps must not point at them.
        for (MeshBase* m = group_->meshes.first; m != nullptr; m = m->next)
            if (TriMesh* tri = AsTriMesh(m))
                for (Face& face : tri->faces)
                    if (added.count(face.material) != 0) {
                        // A mesh from before the load can have been given a new material, for
                        // instance when a keyframe node made it current. The two-sided mark was
                        // copied from that material, so it is reset too.
                        face.material = nullptr;
                        face.twoSided = 0;
                    }
        for (const Material* m : added) delete m;
    }

    World* world_;
    ObjectGroup* group_;
    bool groupCreated_;
    World* previousWorld_;
    bool wasInWorld_;
    bool wasInOtherWorld_;
    MeshBase* lastMesh_;
    Material* lastMaterial_;
    std::unique_ptr<KeyframeSet> previousKeyframes_;
    bool keyframesReplaced_ = false;
};

}  // namespace

// Returns the number of named objects read, or -1 on failure. The whole file is in memory before
// the world is touched, so a missing or oversized file leaves nothing to undo. Without a group, a
// new one is made and named after the file.
int32_t World::LoadModel(const char* path, ObjectGroup* group, uint32_t flags) {
    if (path == nullptr) return -1;
    std::vector<uint8_t> file;
    bool opened = false;
    const bool read = ReadWholeFile(path, file, opened);
    if (!opened || !read) return -1;

    std::string textureFolder;
    std::string baseName;
    SplitModelPath(path, textureFolder, baseName);
    const bool groupCreated = group == nullptr;
    if (groupCreated) {
        group = new ObjectGroup(this);
        group->SetName(baseName.c_str());
    }
    // Recorded before AddGroup, which changes the membership that Undo has to restore.
    LoadUndo undo(this, group, groupCreated);
    AddGroup(group);
    if (flags & kWantKeyframes) {
        // The old set has to be moved out first, since the assignment below would otherwise
        // destroy it. After a successful load it is freed together with undo.
        undo.KeepKeyframes(std::move(group->keyframes));
        group->keyframes = std::make_unique<KeyframeSet>();
        group->keyframes->owner = group;
    }

    // The loader reads from file's memory through a plain pointer, so the vector must stay alive
    // and unchanged while Read runs.
    ModelLoader loader(this, group, flags, file, textureFolder);
    if (!loader.Read()) {
        undo.Undo();
        return -1;
    }
    // Empty meshes go only now: during reading, the loader's current mesh and name index point at
    // them. After this call those pointers may be stale, and the loader is asked for nothing but
    // its count.
    FinishLoadedGroup(this, group);
    group->AfterLoad();
    // Counts what the file named, including lights, cameras and empty meshes that were just
    // dropped, so it can exceed group->meshCount.
    return loader.NamedObjects();
}
