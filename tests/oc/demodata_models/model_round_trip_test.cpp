// Every generated model through the engine's own loader: what it builds must
// be what was written (meshes, faces, materials, maps, nodes and keys), and
// the evaluated rest pose must put every vertex back where it was modelled.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "LIBWIN/engine/anim/KeyframeSet.h"
#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/material/Texture.h"
#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"
#include "LIBWIN/engine/scene/World.h"
#include "generated_set.h"
#include "lmo_test_reader.h"
#include "tools/demodata/models.h"

namespace lmotest {
namespace {

using model_chunk::kHideTrack;
using model_chunk::kMorphTrack;
using model_chunk::kPositionTrack;
using model_chunk::kRotationTrack;
using model_chunk::kScaleTrack;

// Loads the generated model files through the engine and compares the objects it builds with an
// independent reading of the same bytes. One test goes through meshes, faces, materials, nodes and
// keys; the others pose the keyframes at chosen frames and look at where vertices land. The order
// there is fixed: load into a group owned by a World, set a frame, evaluate, and only then
// multiply positions by a mesh's model matrix. The World must outlive the group and mesh pointers
// taken from it. Folder and file together name a model, because the folder also holds its
// textures.
struct ModelFile {
    std::string folder, file;
};

// Boat folders and files share a stem, such as 1sm/1sm.lmo. The fish come from the generator's own
// table, so a species added there is covered without a change here.
std::vector<ModelFile> AllModels() {
    std::vector<ModelFile> models;
    for (int b = 1; b <= demodata::kBoatCount; ++b)
        models.push_back({std::to_string(b) + "sm", std::to_string(b) + "sm.lmo"});
    for (const demodata::FishModelInfo& fish : demodata::kFishModels)
        models.push_back({fish.folder, std::string(fish.file) + ".lmo"});
    models.push_back({"bird", "bird.lmo"});
    models.push_back({"sky", "sky.lmo"});
    return models;
}

class ModelRoundTrip : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, so the tables and the renderer choice are in
    // place before a model is loaded.
    static void SetUpTestSuite() {
        BuildMathTables();
        UseSoftwareRenderer();  // maps are kept by name; no texture list needed
    }
    // A global that is set again before each test, so a value left behind by one test cannot reach
    // the next.
    void SetUp() override { AnimationFlags = 0x15; }

    // Loads into a fresh group of `world`; the world owns it afterwards.
    ObjectGroup* LoadInto(World& world, const ModelFile& m, int32_t& result) {
        auto* group = new ObjectGroup();
        const std::string path = ObjectFile(m.folder, "24", m.file).string();
        // The loader's result goes back through the out parameter. The callers hold it against the
        // mesh count or require it to be above zero before they use the group.
        result = world.LoadModel(path.c_str(), group, 3);
        return group;
    }
};

// Flattens the linked list in its own order, which lets the tests match mesh i with mesh i of the
// file. The cast is unchecked: the group may hold nothing but TriMesh objects.
std::vector<TriMesh*> Meshes(const ObjectGroup& group) {
    std::vector<TriMesh*> out;
    for (MeshBase* m = group.meshes.first; m; m = m->next) out.push_back(static_cast<TriMesh*>(m));
    return out;
}

// A null track gives an empty list, so a track that was not created and one without keys look the
// same to the caller.
std::vector<Key*> Keys(const KeyTrack* track) {
    std::vector<Key*> out;
    if (track)
        for (Key* k = track->keys.first; k; k = k->next) out.push_back(k);
    return out;
}

TEST_F(ModelRoundTrip, LoaderBuildsWhatWasWritten) {
    for (const ModelFile& m : AllModels()) {
        SCOPED_TRACE(m.folder + "/" + m.file);
        const ReadModel written = ReadLmo(ReadBytes(ObjectFile(m.folder, "24", m.file)));
        World world;
        int32_t result = 0;
        ObjectGroup* group = LoadInto(world, m, result);
        // A successful load returns the number of meshes. The assertion ends the test here on a
        // failed load, before the group is looked into.
        ASSERT_EQ(result, static_cast<int32_t>(written.meshes.size()));

        // Meshes in file order, vertices less their node's pivot.
        const std::vector<TriMesh*> meshes = Meshes(*group);
        ASSERT_EQ(meshes.size(), written.meshes.size());
        // Sums over the meshes, compared after the loop with the totals the group keeps for
        // itself.
        int32_t faces = 0, vertices = 0;
        for (size_t i = 0; i < meshes.size(); ++i) {
            const ReadMesh& w = written.meshes[i];
            const TriMesh& e = *meshes[i];
            SCOPED_TRACE(w.name);
            ASSERT_EQ(e.name, w.name);
            // The counts are asserted before the loops below use one index for both sides.
            ASSERT_EQ(e.vertexCount, static_cast<int32_t>(w.vertices.size()));
            ASSERT_EQ(e.faces.size(), w.faces.size());
            faces += static_cast<int32_t>(w.faces.size());
            vertices += static_cast<int32_t>(w.vertices.size());
            const ReadNode* node = written.Node(w.name);
            // A mesh without a node, or with a node that has no pivot, is compared unshifted,
            // against a zero pivot. With a pivot of (0, 1, 0), a vertex written at y = 3 must be
            // held at y = 2.
            const LmoVec3 pivot = node && node->hasPivot ? node->pivot : LmoVec3{};
            for (size_t v = 0; v < w.vertices.size(); ++v) {
                EXPECT_NEAR(e.positions[v].x, w.vertices[v].x - pivot.x, 1e-5f);
                EXPECT_NEAR(e.positions[v].y, w.vertices[v].y - pivot.y, 1e-5f);
                EXPECT_NEAR(e.positions[v].z, w.vertices[v].z - pivot.z, 1e-5f);
                EXPECT_NEAR(e.texCoords[v].u, w.uvs[v].u, 1e-6f);
                EXPECT_NEAR(e.texCoords[v].v, w.uvs[v].v, 1e-6f);
            }
            // The group sorts faces by texture after loading: compare them as sets.
            using FaceKey = std::tuple<int32_t, int32_t, int32_t, std::string, bool>;
            std::vector<FaceKey> want, got;
            for (size_t f = 0; f < w.faces.size(); ++f) {
                // On disk (a, c, b); the loader keeps (a, b, c).
                want.emplace_back(w.faces[f][0], w.faces[f][2], w.faces[f][1], w.faceMaterial[f],
                                  written.Material(w.faceMaterial[f])->twoSided);
                // The same index f serves both lists only to fill them; face f here need not be
                // face f of the file.
                const Face& face = e.faces[f];
                ASSERT_NE(face.material, nullptr);
                got.emplace_back(face.vertices[0], face.vertices[1], face.vertices[2], face.material->name,
                                 face.twoSided != 0);
            }
            // Both lists are sorted by the whole tuple, so equal lists mean the same faces with
            // the same corner order, material and sidedness, duplicates included.
            std::sort(want.begin(), want.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, want);
        }
        EXPECT_EQ(group->meshCount, static_cast<int32_t>(meshes.size()));
        EXPECT_EQ(group->faceCount, faces);
        EXPECT_EQ(group->vertexCount, vertices);

        // Materials with their colours and maps next to the model.
        for (const ReadMaterial& w : written.materials) {
            const Material* e = world.FindMaterial(w.name.c_str());
            ASSERT_NE(e, nullptr) << w.name;
            // The file holds colour bytes and the engine fractions: a byte of 51 must come out as
            // 0.2.
            EXPECT_NEAR(e->ambient.r, w.ambient.r / 255.0f, 1e-6f);
            EXPECT_NEAR(e->ambient.b, w.ambient.b / 255.0f, 1e-6f);
            EXPECT_EQ(e->IsTwoSided(), w.twoSided);
            ASSERT_NE(e->texture, nullptr) << w.name;
            const std::string path = e->texture->path;
            // Without this guard the subtraction below could wrap around, and substr would throw
            // for a start beyond the end.
            ASSERT_GE(path.size(), w.map.size());
            // Only the end of the path is compared, and without regard to case; the check after it
            // asks for the model's folder somewhere in the path.
            EXPECT_TRUE(strcasecmp(path.substr(path.size() - w.map.size()).c_str(), w.map.c_str()) == 0)
                << path;
            EXPECT_NE(path.find(m.folder), std::string::npos) << path;
        }

        // Nodes, their hierarchy and keys.
        ASSERT_NE(group->keyframes, nullptr);
        const KeyframeSet& set = *group->keyframes;
        EXPECT_EQ(set.startFrame, static_cast<float>(written.start));
        EXPECT_EQ(set.endFrame, static_cast<float>(written.end));
        // With equal counts, the engine's list and the written nodes can be walked side by side
        // below.
        ASSERT_EQ(set.nodes.count, static_cast<int32_t>(written.nodes.size()));
        const KeyNode* e = set.nodes.first;
        for (const ReadNode& w : written.nodes) {
            SCOPED_TRACE(w.name);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->id, w.id);
            ASSERT_NE(e->mesh, nullptr);
            EXPECT_EQ(e->mesh->name, w.name);
            // The hidden bit is written on the node but must arrive on the mesh that the node is
            // bound to.
            EXPECT_EQ((e->mesh->flags & MeshBase::kHidden) != 0, (w.flags1 & demodata::kLmoNodeHidden) != 0);
            if (w.parent == demodata::kLmoNoParent) {
                // A node written without a parent must be a root, not a child of some default
                // node.
                EXPECT_EQ(e->parent, nullptr);
            } else {
                ASSERT_NE(e->parent, nullptr);
                EXPECT_EQ(e->parent->id, w.parent);
            }
            // Pairs a track's chunk id in the file with its slot in the engine's node.
            const struct {
                uint16_t chunk;
                int slot;
            } slots[] = {{kPositionTrack, kTrackPosition},
                         {kScaleTrack, kTrackScale},
                         {kRotationTrack, kTrackRotation},
                         {kMorphTrack, kTrackMorph},
                         {kHideTrack, kTrackHide}};
            for (const auto& s : slots) {
                const auto found = w.tracks.find(s.chunk);
                const std::vector<Key*> keys = Keys(e->tracks[s.slot].get());
                // A track missing from the file must not gain keys in the engine. The continue
                // belongs to the loop over slots, so the step to the next node at the end of the
                // outer loop still happens.
                if (found == w.tracks.end()) {
                    EXPECT_TRUE(keys.empty()) << "track " << s.chunk;
                    continue;
                }
                const ReadTrack& track = found->second;
                ASSERT_EQ(keys.size(), track.keys.size()) << "track " << s.chunk;
                for (size_t k = 0; k < keys.size(); ++k) {
                    const ReadKey& wk = track.keys[k];
                    EXPECT_EQ(keys[k]->frame, static_cast<float>(wk.frame));
                    if (s.chunk == kPositionTrack || s.chunk == kScaleTrack) {
                        for (int c = 0; c < 3; ++c) EXPECT_NEAR(keys[k]->value[c], wk.value[c], 1e-5f);
                        // Tension stands for the spline values here; it is slot 0 of the five that
                        // the reader keeps.
                        EXPECT_EQ(keys[k]->tension, wk.spline[0]);
                    } else if (s.chunk == kRotationTrack) {
                        // Rotation keys are compared by accumulated orientation. The sign of the
                        // dot product is dropped because q and -q turn alike.
                        const Quat& q = keys[k]->absolute;
                        const float dot = q.x * wk.absolute.x + q.y * wk.absolute.y + q.z * wk.absolute.z +
                                          q.w * wk.absolute.w;
                        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << "key " << k;
                    } else if (s.chunk == kMorphTrack) {
                        const MeshBase* target = group->FindMesh(wk.name.c_str());
                        ASSERT_NE(target, nullptr);
                        // A morph key is written with a mesh name, while the engine keeps the
                        // target's index as a float in value[0].
                        EXPECT_EQ(keys[k]->value[0], static_cast<float>(target->index));
                    } else {
                        // Hide keys carry no value in the file; each one switches the state. Keys
                        // at frames 5 and 20 must become 1 at frame 5 and 0 at frame 20.
                        EXPECT_EQ(keys[k]->value[0], k % 2 == 0 ? 1.0f : 0.0f);
                    }
                }
            }
            e = e->next;
        }
    }
}

// At frame 0 the animation is the rest pose: every vertex, through its
// mesh's evaluated model matrix, lands where the model put it.
TEST_F(ModelRoundTrip, RestPoseRebuildsTheModelledPlaces) {
    for (const ModelFile& m : AllModels()) {
        SCOPED_TRACE(m.folder + "/" + m.file);
        const ReadModel written = ReadLmo(ReadBytes(ObjectFile(m.folder, "24", m.file)));
        if (written.end == written.start) continue;  // the sky is placed by the game, not animated
        World world;
        int32_t result = 0;
        ObjectGroup* group = LoadInto(world, m, result);
        ASSERT_GT(result, 0);
        // The frame has to be set before Evaluate, which brings the model matrices read below up
        // to date.
        ASSERT_EQ(group->keyframes->SetFrame(0.0f), 0);
        group->keyframes->Evaluate();
        const std::vector<TriMesh*> meshes = Meshes(*group);
        for (size_t i = 0; i < meshes.size(); ++i) {
            for (size_t v = 0; v < written.meshes[i].vertices.size(); ++v) {
                // Loaded positions are relative to the pivot while the written ones are absolute,
                // so the match holds only if the matrix puts the pivot back.
                const Vec4 p = Vec3MulMat4(meshes[i]->positions[v], meshes[i]->model);
                const LmoVec3& want = written.meshes[i].vertices[v];
                // ASSERT ends the whole test at the first misplaced vertex, so one bad matrix does
                // not print a line for each of its vertices.
                ASSERT_NEAR(p.x, want.x, 1e-4f) << meshes[i]->name << " vertex " << v;
                ASSERT_NEAR(p.y, want.y, 1e-4f) << meshes[i]->name << " vertex " << v;
                ASSERT_NEAR(p.z, want.z, 1e-4f) << meshes[i]->name << " vertex " << v;
            }
        }
    }
}

// Gives the place for the frame evaluated last. The group must contain ANGLE1, and the vertex must
// be a valid index into it.
Vec3 GuidePlace(const ObjectGroup& group, int vertex) {
    const TriMesh* rod = static_cast<const TriMesh*>(group.FindMesh("ANGLE1"));
    const Vec4 p = Vec3MulMat4(rod->positions[static_cast<size_t>(vertex)], rod->model);
    return {p.x, p.y, p.z};
}

TEST_F(ModelRoundTrip, FightAndCastMoveTheRodTipAndTheCrankTurns) {
    World world;
    int32_t result = 0;
    ObjectGroup* boat = LoadInto(world, {"1sm", "1sm.lmo"}, result);
    ASSERT_GT(result, 0);
    KeyframeSet& set = *boat->keyframes;
    // Vertex 51 is the guide at the rod's tip. Frame, evaluation and reading stay together here so
    // that a place cannot be taken from an earlier pose.
    auto tipAt = [&](float frame) {
        EXPECT_EQ(set.SetFrame(frame), 0);
        set.Evaluate();
        return GuidePlace(*boat, 51);
    };
    const Vec3 rest = tipAt(0.0f);
    const Vec3 fishOn = tipAt(3.0f);
    const Vec3 pumped = tipAt(150.0f);
    const Vec3 castBack = tipAt(655.0f);
    // The limits build on each other: with a rest height of 2.0 the tip must be above 2.1 at frame
    // 3, and then more than 0.3 above the height it had there.
    EXPECT_GT(fishOn.y, rest.y + 0.1f);
    EXPECT_GT(pumped.y, fishOn.y + 0.3f);
    EXPECT_GT(castBack.z, rest.z + 1.0f);  // swung over toward the bow
    // The reel's crank handle goes round while cranking.
    const TriMesh* crank = static_cast<const TriMesh*>(boat->FindMesh("ANGLE2"));
    auto knobAt = [&](float frame) {
        set.SetFrame(frame);
        set.Evaluate();
        // The crank is followed through its last vertex, a point that has to lie off the axis for
        // a turn to show.
        const Vec4 p = Vec3MulMat4(crank->positions.back(), crank->model);
        return Vec3{p.x, p.y, p.z};
    };
    // Both frames lie in the fight, two frames apart. Only y and z are summed, the two coordinates
    // that a turn about x changes.
    const Vec3 k0 = knobAt(9.0f), k1 = knobAt(11.0f);
    EXPECT_GT(std::fabs(k0.y - k1.y) + std::fabs(k0.z - k1.z), 0.02f);
}

// Averages posed vertices, so the keyframes must have been evaluated first. A count of 0 means up
// to the end of the mesh; first 8 with count 8 takes vertices 8 to 15.
Vec3 Centre(const ObjectGroup& group, const char* mesh, size_t first = 0, size_t count = 0) {
    const TriMesh* m = static_cast<const TriMesh*>(group.FindMesh(mesh));
    if (count == 0) count = m->positions.size() - first;
    Vec3 sum{0.0f, 0.0f, 0.0f};
    for (size_t v = first; v < first + count; ++v) {
        const Vec4 p = Vec3MulMat4(m->positions[v], m->model);
        sum = {sum.x + p.x / count, sum.y + p.y / count, sum.z + p.z / count};
    }
    return sum;
}

float Apart(const Vec3& a, const Vec3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The hands stay on the rod while it lifts, pumps and swings in the cast.
TEST_F(ModelRoundTrip, HandsFollowTheRod) {
    for (int b = 1; b <= demodata::kBoatCount; ++b) {
        World world;
        int32_t result = 0;
        ObjectGroup* boat = LoadInto(world, {std::to_string(b) + "sm", std::to_string(b) + "sm.lmo"}, result);
        ASSERT_GT(result, 0);
        // One frame at rest, the others spread over lift, pump and cast, so a hand keyed
        // differently from the rod shows up between the end poses too.
        for (float frame : {0.0f, 3.0f, 40.0f, 130.0f, 150.0f, 350.0f, 650.0f, 655.0f, 666.0f}) {
            boat->keyframes->SetFrame(frame);
            boat->keyframes->Evaluate();
            // Vertices 8 to 15 of the rod are its foregrip and 16 to 23 the reel. The fixed
            // numbers tie this test to the order in which the rod is built.
            const Vec3 foregrip = Centre(*boat, "ANGLE1", 8, 8), reel = Centre(*boat, "ANGLE1", 16, 8);
            EXPECT_LT(Apart(Centre(*boat, "MANHAND2"), foregrip), 0.1f) << "boat " << b << " frame " << frame;
            // The hand at the reel is allowed twice the distance of the one on the foregrip.
            EXPECT_LT(Apart(Centre(*boat, "HAND"), reel), 0.2f) << "boat " << b << " frame " << frame;
        }
    }
}

TEST_F(ModelRoundTrip, FishBodyBendsBetweenItsMorphShapes) {
    World world;
    int32_t result = 0;
    ObjectGroup* fish = LoadInto(world, {"bluemarlin", "blue-ani.lmo"}, result);
    ASSERT_GT(result, 0);
    KeyframeSet& set = *fish->keyframes;
    TriMesh* body = static_cast<TriMesh*>(fish->meshes.first);
    // The tail's end is the vertex farthest astern.
    size_t tail = 0;
    // The comparison is strict, so the first of several equally distant vertices is kept. The
    // search uses the unbent body, and the index stays valid for the morphed positions.
    for (size_t v = 0; v < body->positions.size(); ++v)
        if (body->positions[v].z < body->positions[tail].z) tail = v;
    // ApplyMorph has to follow Evaluate, since morphPositions are what it fills from the evaluated
    // morph state. The flag confirms that the body is being blended at this frame.
    auto tailX = [&](float frame) {
        EXPECT_EQ(set.SetFrame(frame), 0);
        set.Evaluate();
        set.ApplyMorph();
        EXPECT_TRUE(body->flags & MeshBase::kMorphing);
        return body->morphPositions[tail].x;
    };
    // Frame 15.5 lies halfway between 8.5 and 22.5, so the tail should cross the middle there on
    // its way from one side to the other.
    const float start = tailX(0.0f), left = tailX(8.5f), right = tailX(22.5f), middle = tailX(15.5f);
    EXPECT_NEAR(start, body->positions[tail].x, 1e-5f);  // a range begins straight
    EXPECT_LT(left, -0.1f);
    EXPECT_GT(right, 0.1f);
    EXPECT_NEAR(middle, 0.0f, 0.05f);
    // The mouth hardly moves: the line stays on it.
    const uint16_t mouth = demodata::kFishModels[1].mouthVertex;
    // The mouth index comes from entry 1 of the fish table, which therefore has to be the species
    // loaded above.
    EXPECT_NEAR(body->morphPositions[mouth].x, body->positions[mouth].x, 1e-4f);
}

}  // namespace
}  // namespace lmotest
