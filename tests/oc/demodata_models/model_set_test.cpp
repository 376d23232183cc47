// Every model file the game opens, checked against what the game reads of
// it: folders, names of meshes, vertex counts and indices, frame ranges,
// textures in both depth folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "generated_set.h"
#include "lmo_test_reader.h"
#include "tools/demodata/bmp_writer.h"
#include "tools/demodata/model_kit.h"
#include "tools/demodata/models.h"

namespace lmotest {
namespace {

using demodata::operator+;
using demodata::operator-;
using demodata::operator*;
using model_chunk::kHideTrack;
using model_chunk::kMorphTrack;
using model_chunk::kPositionTrack;
using model_chunk::kRotationTrack;
using model_chunk::kScaleTrack;

// Checks the generated files as data, without the engine: the test reader parses each model and
// the tests hold it against tables of names, vertex indices and frame ranges written out here. The
// general tests run over the whole list from AllModels, and later ones go deeper into boats, fish,
// bird, sky and sea pictures. Load and ExpectTextureSet are the usual ways to a model and to a
// picture in its two depth folders. The tables are kept apart from the generator's own, so a
// change there that breaks an expected value shows up as a failure.
const char* const kDepths[] = {"24", "8"};

// The parts the angler finds by name after loading.
const char* const kBodyParts[30] = {"ARM",     "ARM11",    "ARM2",      "ARM22",     "ARM3",      "ARM33",
                                    "HAND",    "HAND2",    "MANARM11",  "MANARM22",  "MANBODY",   "MANBODY1",
                                    "MANFACE", "MANFOOT1", "MANFOOT2",  "MANHAND2",  "MANLEG1",   "MANLEG2",
                                    "MANLEG3", "MANLEG4",  "MANPANTS1", "MANPANTS2", "MANPANTS3", "ANGLE1",
                                    "ANGLE2",  "ANGLE3",   "ANGLE4",    "ANGLERIL",  "ANGLESET2", "CHAIR"};
// Looked up in each boat next to the body parts. Three of these must start hidden, so that only
// one form of the ship is seen at first.
const char* const kShipParts[] = {"CAPHAND", "SHIP", "SHIPBOT", "SHIPHALF", "SHIPHALF2"};

// Both ends belong to the range, and a range may be a single frame, as {3, 3}. The ends are
// floats, while keys in the files carry whole frame numbers.
struct Range {
    float first, last;
};
// The angler's animation table.
const Range kAnglerRanges[20] = {{0, 0},       {3, 80},    {110, 190},   {81, 110},    {200, 230},
                                 {700, 760},   {250, 295}, {980, 1000},  {1010, 1030}, {1050, 1070},
                                 {1090, 1110}, {300, 413}, {1280, 1390}, {1150, 1275}, {570, 634},
                                 {640, 685},   {780, 845}, {870, 950},   {1130, 1134}, {3, 3}};

// `mouth` is a vertex index into the first mesh of the file. A species without a movement of its
// own repeats its swim range, so the three ranges may be equal.
struct Species {
    const char* folder;
    const char* file;
    uint16_t mouth;
    Range swim, tailWalk, hang;
};
// Two entries share the file name blue-ani, so the folder is needed to tell them apart. The first
// mesh must have more vertices than the mouth index: at least 88 for an index of 87.
const Species kSpecies[18] = {
    {"whiteshark", "whit-ani", 8, {0, 60}, {0, 60}, {100, 150}},
    {"bluemarlin", "blue-ani", 87, {0, 60}, {61, 90}, {100, 150}},
    {"sailfish", "sail-ani", 87, {0, 60}, {61, 90}, {100, 150}},
    {"sword", "swor-ani", 91, {0, 60}, {61, 90}, {100, 150}},
    {"bluetuna", "tuna-ani", 67, {0, 60}, {0, 60}, {100, 150}},
    {"wahoo", "waho-ani", 0, {0, 60}, {0, 60}, {100, 150}},
    {"mahi", "mahi-ani", 73, {0, 60}, {0, 60}, {100, 150}},
    {"bonefish", "bone-ani", 0, {0, 60}, {0, 60}, {0, 60}},
    {"bluefish", "blue-ani", 0, {0, 60}, {0, 60}, {0, 60}},
    {"tarpon", "tar-ani", 0, {0, 60}, {0, 60}, {100, 150}},
    {"blackmarlin", "blak-ani", 78, {0, 60}, {61, 90}, {100, 150}},
    {"striped", "stri-ani", 87, {0, 60}, {61, 90}, {100, 150}},
    {"whitemarlin", "whi-ani", 87, {0, 60}, {61, 90}, {100, 150}},
    {"longbill", "long-ani", 51, {0, 60}, {61, 90}, {100, 150}},
    {"shortbill", "short-me", 51, {0, 60}, {61, 90}, {100, 150}},
    {"mako", "mako-ani", 16, {0, 60}, {0, 60}, {100, 150}},
    {"tigershark", "tige-ani", 8, {0, 60}, {0, 60}, {100, 150}},
    {"blueshark", "bs-ani", 16, {0, 60}, {0, 60}, {100, 150}},
};

// The folder doubles as the place where the model's textures are looked for.
struct ModelFile {
    std::string folder, file;
};

// Eight boats, eighteen fish, the bird and the sky: 28 models. The count of boats is written out
// here and not taken from the generator.
std::vector<ModelFile> AllModels() {
    std::vector<ModelFile> models;
    for (int b = 1; b <= 8; ++b) models.push_back({std::to_string(b) + "sm", std::to_string(b) + "sm.lmo"});
    for (const Species& s : kSpecies) models.push_back({s.folder, std::string(s.file) + ".lmo"});
    models.push_back({"bird", "bird.lmo"});
    models.push_back({"sky", "sky.lmo"});
    return models;
}

// One depth folder is enough for most tests, because the model files in both are required to be
// the same byte for byte.
ReadModel Load(const ModelFile& model, const char* depth = "24") {
    return ReadLmo(ReadBytes(ObjectFile(model.folder, depth, model.file)));
}

float Distance(LmoVec3 a, LmoVec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// n & (n - 1) clears the lowest set bit, so a power of two leaves nothing: 64 & 63 is 0, while 96
// & 95 is 64. The test for n > 0 is needed because 0 would pass as well.
bool PowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// A texture as each renderer reads it: 24-bit for the accelerator, 8-bit
// in the game palette with a power-of-two width for the software renderer.
void ExpectTextureSet(const std::string& folder, const std::string& file) {
    SCOPED_TRACE(folder + "/" + file);
    const BmpInfo full = ReadBmpInfo(ObjectFile(folder, "24", file));
    const BmpInfo soft = ReadBmpInfo(ObjectFile(folder, "8", file));
    EXPECT_EQ(full.bits, 24);
    // Both pictures must have one size, or the same uvs would meet different pixels in the two
    // renderers.
    EXPECT_EQ(soft.bits, 8);
    EXPECT_EQ(full.width, soft.width);
    EXPECT_EQ(full.height, soft.height);
    EXPECT_TRUE(PowerOfTwo(soft.width) && soft.width >= 8 && soft.width <= 256) << soft.width;
    const demodata::Palette& game = demodata::GamePalette();
    // Asserted first, because the loop below indexes 256 entries.
    ASSERT_EQ(soft.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(soft.palette[i], game[i]) << i;
}

TEST(ModelSet, EveryModelIsWrittenInBothDepthFoldersWithItsTextures) {
    for (const ModelFile& m : AllModels()) {
        SCOPED_TRACE(m.folder + "/" + m.file);
        const std::vector<uint8_t> full = ReadBytes(ObjectFile(m.folder, "24", m.file));
        // Only the textures differ by depth; the model itself must not.
        EXPECT_EQ(full, ReadBytes(ObjectFile(m.folder, "8", m.file)));
        const ReadModel model = ReadLmo(full);
        ASSERT_TRUE(model.hasKeyframes);
        // A set, since several materials may share a map and the picture needs checking once.
        std::set<std::string> maps;
        for (const ReadMaterial& material : model.materials) {
            ASSERT_FALSE(material.map.empty())
                << material.name;  // the software renderer draws textured faces only
            maps.insert(material.map);
        }
        for (const std::string& map : maps) ExpectTextureSet(m.folder, map);
    }
}

TEST(ModelSet, MeshesAreWellFormedAndEachIsBoundToOneNode) {
    for (const ModelFile& m : AllModels()) {
        SCOPED_TRACE(m.folder + "/" + m.file);
        const ReadModel model = Load(m);
        std::set<std::string> names;
        for (const ReadMesh& mesh : model.meshes) {
            SCOPED_TRACE(mesh.name);
            // insert reports false for a name already present. Nodes and morph keys refer to
            // meshes by name, so a second mesh of the same name would make them ambiguous.
            EXPECT_TRUE(names.insert(mesh.name).second) << "mesh name twice";
            EXPECT_GE(mesh.vertices.size(), 3u);
            EXPECT_FALSE(mesh.faces.empty());
            EXPECT_EQ(mesh.uvs.size(), mesh.vertices.size());
            for (size_t f = 0; f < mesh.faces.size(); ++f) {
                // A corner index equal to the vertex count is already out of range, hence the
                // strict comparison.
                for (uint16_t v : mesh.faces[f]) ASSERT_LT(v, mesh.vertices.size());
                ASSERT_NE(model.Material(mesh.faceMaterial[f]), nullptr) << "face " << f;
            }
            int bound = 0;
            // The comparison adds 1 per node that names this mesh. Zero would leave the mesh
            // without a place, and two would give it competing ones.
            for (const ReadNode& node : model.nodes) bound += node.name == mesh.name;
            EXPECT_EQ(bound, 1);
        }
        std::map<uint16_t, size_t> seen;
        for (size_t i = 0; i < model.nodes.size(); ++i) {
            const ReadNode& node = model.nodes[i];
            EXPECT_NE(model.Mesh(node.name), nullptr) << node.name;
            if (node.parent != demodata::kLmoNoParent) {
                // `seen` holds only nodes that came earlier in the file. As a node enters it after
                // this check, a node that names itself as parent fails too, and loops cannot
                // occur.
                EXPECT_TRUE(seen.count(node.parent)) << node.name << ": parent after child";
            }
            EXPECT_TRUE(seen.emplace(node.id, i).second) << "node id twice";
            // Without tracks a node would put its pivot-relative mesh at the origin.
            EXPECT_TRUE(node.tracks.count(kPositionTrack) && node.tracks.count(kRotationTrack) &&
                        node.tracks.count(kScaleTrack))
                << node.name;
            for (const auto& [id, track] : node.tracks) {
                // Compares the count stated in the track with the keys found in it.
                EXPECT_EQ(track.keys.size(), track.declaredKeys);
                // Starting at 1 keeps k - 1 valid and skips empty and single-key tracks. Frames
                // must rise strictly: two keys on one frame would leave an interval of zero
                // length.
                for (size_t k = 1; k < track.keys.size(); ++k)
                    EXPECT_LT(track.keys[k - 1].frame, track.keys[k].frame) << node.name << " track " << id;
                for (const ReadKey& key : track.keys) {
                    // Both ends of the segment are allowed, so a key may lie on the last frame.
                    EXPECT_GE(key.frame, model.start);
                    EXPECT_LE(key.frame, model.end);
                }
            }
        }
    }
}

// Faces look out of their solid: for a closed mesh the normals, weighted by
// area, point away from the centroid on average.
TEST(ModelSet, ClosedBodiesFaceOutwards) {
    for (const ModelFile& m : AllModels()) {
        const ReadModel model = Load(m);
        // The names are tried on every model, and those a model does not have are passed over.
        for (const char* name : {"CAPHAND", "HAND", "MANHAND2", "MANPANTS1", "BODY"}) {
            const ReadMesh* mesh = model.Mesh(name);
            if (!mesh) continue;
            LmoVec3 centre;
            // The plain mean of the vertices, good enough as an inner point for judging
            // directions.
            for (const LmoVec3& v : mesh->vertices) centre = centre + v * (1.0f / mesh->vertices.size());
            float outward = 0.0f, total = 0.0f;
            for (size_t f = 0; f < mesh->faces.size(); ++f) {
                // A two-sided face shows from both sides, so its winding says nothing about the
                // outside.
                if (model.Material(mesh->faceMaterial[f])->twoSided) continue;
                // On disk a face is (a, c, b); the loader's normal is (c - a) x (b - a) of the disk order.
                const LmoVec3 a = mesh->vertices[mesh->faces[f][0]], b = mesh->vertices[mesh->faces[f][1]],
                              c = mesh->vertices[mesh->faces[f][2]];
                // A face modelled as (0,0,0), (1,0,0), (0,1,0) is read here as a = (0,0,0), b =
                // (0,1,0), c = (1,0,0). Then (c - a) x (b - a) is (1,0,0) x (0,1,0) = (0,0,1), the
                // normal of the modelled order.
                const LmoVec3 n = demodata::Cross(c - a, b - a);
                const LmoVec3 out = (a + b + c) * (1.0f / 3.0f) - centre;
                // This length is twice the triangle's area. The factor stands on both sides of the
                // comparison and cancels.
                const float area = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                total += area;
                // A face counts as outward when its normal and the direction from the centre to
                // the face agree.
                if (n.x * out.x + n.y * out.y + n.z * out.z > 0.0f) outward += area;
            }
            // A tenth of the area may point the other way, as it can in hollows of a solid. A mesh
            // with nothing but two-sided faces fails, since 0 is not greater than 0.
            EXPECT_GT(outward, 0.9f * total) << m.file << " " << name;
        }
    }
}

// The world keeps one material per name: a name shared by two models must
// mean the same material, or the later model gets the earlier one's texture.
TEST(ModelSet, MaterialNamesAreUniqueAcrossModels) {
    std::map<std::string, std::string> owner;
    for (const ModelFile& m : AllModels()) {
        for (const ReadMaterial& material : Load(m).materials) {
            // emplace leaves an existing entry alone, so the message names the model that used the
            // name first. A name used twice within one model fails as well.
            const auto [it, added] = owner.emplace(material.name, m.folder);
            EXPECT_TRUE(added) << material.name << " in " << m.folder << " and " << it->second;
        }
    }
}

TEST(BoatModels, CarryEveryNamedPartTheRodGuidesAndTheAnimationRanges) {
    for (int b = 1; b <= 8; ++b) {
        SCOPED_TRACE(b);
        const ReadModel model = Load({std::to_string(b) + "sm", std::to_string(b) + "sm.lmo"});
        for (const char* part : kBodyParts) EXPECT_NE(model.Mesh(part), nullptr) << part;
        for (const char* part : kShipParts) EXPECT_NE(model.Mesh(part), nullptr) << part;
        for (int bait = 1; bait <= 12; ++bait)
            EXPECT_NE(model.Mesh("BAIT" + std::to_string(bait)), nullptr) << bait;

        // The rod: guides 51, 48, 45, 42, 39, 36 along the blank from the tip,
        // then 28 at the reel, each nearer the butt than the one before.
        const ReadMesh* rod = model.Mesh("ANGLE1");
        ASSERT_NE(rod, nullptr);
        // 51 is the highest guide index, so this covers the other guides too.
        ASSERT_GT(rod->vertices.size(), 51u);
        const LmoVec3 butt = rod->vertices[0];  // a corner of the butt's end
        // Starts far beyond any rod length, so the first guide passes and sets the limit for the
        // next.
        float previous = 1e9f;
        for (int index : demodata::kRodGuideVertices) {
            const float d = Distance(rod->vertices[index], butt);
            // Strictly nearer each time: two guides in one place would fail, as would a list in
            // the wrong order.
            EXPECT_LT(d, previous) << "guide vertex " << index;
            previous = d;
        }
        EXPECT_GT(Distance(rod->vertices[51], butt), 1.8f);  // a two-metre trolling rod
        EXPECT_LT(rod->vertices[51].z, butt.z);              // pointing astern

        // Frames 0 to 1390 of the table lie inside the segment, 1390 below its end.
        EXPECT_EQ(model.start, 0u);
        // The strict comparison keeps the end of the segment beyond the last frame of each range.
        for (const Range& r : kAnglerRanges) EXPECT_LT(r.last, static_cast<float>(model.end));
        // Each range that play runs moves something.
        for (int row : {1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) {
            const Range r = kAnglerRanges[row];
            bool keyed = false;
            for (const ReadNode& node : model.nodes) {
                for (const auto& [id, track] : node.tracks) {
                    // A key on the range's first frame only sets the starting pose, and a track
                    // with one key is constant, so neither counts. For row 1, frames 3 to 80, a
                    // key at 3 is not enough but one at 80 is.
                    for (const ReadKey& key : track.keys)
                        keyed |= key.frame > r.first && key.frame <= r.last && track.keys.size() > 1;
                }
            }
            EXPECT_TRUE(keyed) << "animation " << row;
        }

        // Only the whole boat shows at first; the reel arms wait for the fight.
        for (const char* hidden : {"SHIPBOT", "SHIPHALF", "SHIPHALF2", "ARM11", "ARM22", "ARM33", "HAND2"})
            EXPECT_TRUE(model.Node(hidden)->flags1 & demodata::kLmoNodeHidden) << hidden;
        for (const char* shown : {"SHIP", "ARM", "ARM2", "ARM3", "HAND", "MANBODY"})
            EXPECT_FALSE(model.Node(shown)->flags1 & demodata::kLmoNodeHidden) << shown;
        // The body parts turn toward the fish as a whole: no hide track would
        // undo the game's hiding of them under water.
        for (const char* part : kBodyParts) EXPECT_FALSE(model.Node(part)->tracks.count(kHideTrack)) << part;
        // The gaff is a part that does come and go by animation, so here the hide track is
        // required.
        EXPECT_TRUE(model.Node("CAPGAFF")->tracks.count(kHideTrack));
    }
}

TEST(BoatModels, TheChairSitsAtTheBoatsTurningPivotInsideTheHull) {
    // Expected x and z of the chair's pivot, one pair per boat in file order. The height is not
    // checked.
    const float pivots[8][2] = {{0.06f, -2.79f}, {0.06f, -3.89f}, {0.06f, -3.48f}, {0.06f, -3.45f},
                                {0.06f, -5.81f}, {0.06f, -4.01f}, {0.06f, -3.21f}, {0.06f, -3.85f}};
    for (int b = 0; b < 8; ++b) {
        // b counts from 0 to index the table, while folders and files count from 1.
        const ReadModel model = Load({std::to_string(b + 1) + "sm", std::to_string(b + 1) + "sm.lmo"});
        const ReadNode* chair = model.Node("CHAIR");
        EXPECT_NEAR(chair->pivot.x, pivots[b][0], 1e-4f) << b;
        EXPECT_NEAR(chair->pivot.z, pivots[b][1], 1e-4f) << b;
        float sternZ = 1e9f, bowZ = -1e9f;
        for (const LmoVec3& v : model.Mesh("SHIP")->vertices) {
            sternZ = std::fmin(sternZ, v.z);
            bowZ = std::fmax(bowZ, v.z);
        }
        // For the first boat the pivot's z is -2.79, so the hull has to reach beyond -3.79 astern.
        EXPECT_LT(sternZ, chair->pivot.z - 1.0f) << b;  // a cockpit astern of the chair
        EXPECT_GT(bowZ, 4.0f) << b;
    }
}

TEST(FishModels, FirstMeshHoldsTheMouthVertexAtTheFrontAndMorphsOverEveryRange) {
    for (const Species& s : kSpecies) {
        SCOPED_TRACE(s.folder);
        for (const char* depth : kDepths) {
            // The fish are read from both depth folders, so each folder is shown to be usable by
            // itself.
            const ReadModel model = Load({s.folder, std::string(s.file) + ".lmo"}, depth);
            ASSERT_FALSE(model.meshes.empty());
            const ReadMesh& first = model.meshes.front();
            // Asserted before the mouth index is used below.
            ASSERT_GT(first.vertices.size(), s.mouth);
            // The model is 1.25 long along +z; the game scales it by 0.8 x the fish's length.
            float minZ = 1e9f, maxZ = -1e9f;
            for (const LmoVec3& v : first.vertices) {
                minZ = std::fmin(minZ, v.z);
                maxZ = std::fmax(maxZ, v.z);
            }
            // The extent of the whole first mesh, so a bill counts as part of the length.
            EXPECT_NEAR(maxZ - minZ, 1.25f, 0.05f);
            const LmoVec3 mouth = first.vertices[s.mouth];
            // The mouth must lie in the front 30 percent. For a body from z = -0.6 to 0.65 the
            // limit is -0.6 + 0.7 * 1.25 = 0.275.
            EXPECT_GT(mouth.z, minZ + 0.7f * (maxZ - minZ));
            // The mouth lies on the plane of symmetry, at x = 0.
            EXPECT_NEAR(mouth.x, 0.0f, 1e-4f);

            EXPECT_EQ(model.start, 0u);
            EXPECT_GT(static_cast<float>(model.end), s.hang.last);
            const ReadNode* node = model.Node(first.name);
            ASSERT_NE(node, nullptr);
            ASSERT_TRUE(node->tracks.count(kMorphTrack));
            const ReadTrack& morph = node->tracks.at(kMorphTrack);
            for (const Range& r : {s.swim, s.tailWalk, s.hang}) {
                int inside = 0;
                // Both ends count. Ranges that are equal for a species are simply checked again.
                for (const ReadKey& key : morph.keys) inside += key.frame >= r.first && key.frame <= r.last;
                // With fewer than three keys the body could only go from one shape to another, not
                // out and back.
                EXPECT_GE(inside, 3) << r.first << "-" << r.last;
            }
            for (const ReadKey& key : morph.keys) {
                const ReadMesh* target = model.Mesh(key.name);
                ASSERT_NE(target, nullptr) << key.name;
                // The blend needs targets at least as large as the body.
                EXPECT_GE(target->vertices.size(), first.vertices.size());
                EXPECT_GE(target->faces.size(), first.faces.size());
                const ReadNode* targetNode = model.Node(key.name);
                ASSERT_NE(targetNode, nullptr);
                // The body itself may be a morph target, for its straight shape, and has to stay
                // visible. The other targets exist only to be blended and must not be drawn.
                if (key.name != first.name) {
                    EXPECT_TRUE(targetNode->flags1 & demodata::kLmoNodeHidden);
                }
            }
        }
    }
}

TEST(FishModels, BilledSpeciesCarryABillAndSharksNone) {
    // Folder names, not file names: blue-ani belongs to a billed and to an unbilled species.
    const std::set<std::string> billed = {"bluemarlin", "sailfish",    "sword",    "blackmarlin",
                                          "striped",    "whitemarlin", "longbill", "shortbill"};
    for (const Species& s : kSpecies) {
        const ReadModel model = Load({s.folder, std::string(s.file) + ".lmo"});
        const ReadMesh& body = model.meshes.front();
        float maxZ = -1e9f;
        for (const LmoVec3& v : body.vertices) maxZ = std::fmax(maxZ, v.z);
        // How far the mesh reaches past the mouth toward +z.
        const float beyondMouth = maxZ - body.vertices[s.mouth].z;
        if (billed.count(s.folder)) {
            EXPECT_GT(beyondMouth, 0.1f) << s.folder;
        } else {
            // Holds for every species outside the set, not just the sharks: the mouth itself has
            // to be the foremost point.
            EXPECT_LT(beyondMouth, 1e-4f) << s.folder;
        }
    }
}

TEST(SeagullModel, FlapsOverItsRangeAndGlidesLevelOnTheLastFrame) {
    const ReadModel model = Load({"bird", "bird.lmo"});
    EXPECT_LT(model.start, model.end);
    for (const char* wing : {"WINGL", "WINGR"}) {
        const ReadNode* node = model.Node(wing);
        ASSERT_NE(node, nullptr) << wing;
        const ReadTrack& turns = node->tracks.at(kRotationTrack);
        ASSERT_GE(turns.keys.size(), 3u);
        // The glide pose is read from the last key, so that key has to lie exactly on the last
        // frame.
        EXPECT_EQ(turns.keys.back().frame, model.end);
        const LmoQuat last = turns.keys.back().absolute;
        // w is the cosine of half the turn, so a magnitude of 1 means no turn in either sign.
        EXPECT_NEAR(std::fabs(last.w), 1.0f, 1e-4f) << "level at the last frame";
        float widest = 0.0f;
        // For a turn about z this component is the sine of half the angle: 0.2 corresponds to a
        // beat of about 23 degrees to one side.
        for (const ReadKey& key : turns.keys) widest = std::fmax(widest, std::fabs(key.absolute.z));
        EXPECT_GT(widest, 0.2f) << "the wing beats";
    }
    // Both wings rise together: mirror-image turns about the forward axis.
    const ReadTrack& left = model.Node("WINGL")->tracks.at(kRotationTrack);
    const ReadTrack& right = model.Node("WINGR")->tracks.at(kRotationTrack);
    // Asserted so that key k exists on both sides below.
    ASSERT_EQ(left.keys.size(), right.keys.size());
    // Opposite signs of z at the same key mean that one wing turns by the angle and the other by
    // its negative.
    for (size_t k = 0; k < left.keys.size(); ++k)
        EXPECT_NEAR(left.keys[k].absolute.z, -right.keys[k].absolute.z, 1e-5f);
}

TEST(SkyModel, FirstFaceTextureNamesACloudPictureAndTheLayerReachesBelowTheHorizon) {
    const ReadModel model = Load({"sky", "sky.lmo"});
    ASSERT_FALSE(model.meshes.empty());
    const ReadMesh& clouds = model.meshes.front();
    const ReadMaterial* material = model.Material(clouds.faceMaterial.front());
    ASSERT_NE(material, nullptr);
    std::string upper = material->map;
    // toupper is defined only for unsigned char values and EOF, so a negative char must be
    // converted first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(upper.find("CLOUD"), std::string::npos);
    // All four cloud pictures must exist, although the model's first face names just one.
    for (int n = 1; n <= 4; ++n) ExpectTextureSet("sky", "CLOUD" + std::to_string(n) + ".bmp");

    // Placed as the game places it (recentred, a quarter turn about x, model z
    // becoming world -y, 0.06 in height, lifted 60 m), the layer must reach
    // under the water so that nothing above the sea is left undrawn.
    ASSERT_FALSE(clouds.vertices.empty());
    float lo = clouds.vertices.front().z, hi = lo;
    for (const LmoVec3& v : clouds.vertices) {
        lo = std::min(lo, v.z);
        hi = std::max(hi, v.z);
    }
    // The middle of the z extent, not the mean of the vertices, so both edges lie equally far from
    // it.
    const float centre = (lo + hi) / 2.0f;
    // The minus sign turns the largest z into the lowest height. Going below 0 takes more than 60
    // / 0.06 = 1000 units from the centre to the edge; 1100 gives -6 here and 126 for the highest
    // point.
    const float lowest = -(hi - centre) * 0.06f + 60.0f;
    const float highest = -(lo - centre) * 0.06f + 60.0f;
    EXPECT_LT(lowest, 0.0f);
    EXPECT_GT(highest, 60.0f);
    // Every face keeps a vertex within the camera's 100 m with either
    // renderer's scale, so the far plane drops none of them.
    for (size_t f = 0; f < clouds.faces.size(); ++f) {
        float nearest = 1e30f;
        for (uint16_t index : clouds.faces[f]) {
            const LmoVec3& v = clouds.vertices[index];
            // Only x and y count, the horizontal distance after the quarter turn. The limit of 100
            // m corresponds to about 1736 model units.
            nearest = std::min(nearest, std::hypot(v.x, v.y) * 0.0576f);
        }
        // One near corner is enough; the others may lie beyond the limit.
        EXPECT_LT(nearest, 100.0f) << "face " << f;
    }
}

TEST(SeaPictures, EighteenWaterFramesTheLightAndTheShadow) {
    std::vector<std::string> files;
    for (int i = 1; i <= 18; ++i) {
        char name[16];
        // The step of ten gives ff0010 for the first picture and ff0180 for the last. Ten
        // characters and the terminator fit into the buffer of 16.
        std::snprintf(name, sizeof name, "ff%04d.bmp", 10 * i);
        files.push_back(name);
    }
    EXPECT_EQ(files.front(), "ff0010.bmp");
    EXPECT_EQ(files.back(), "ff0180.bmp");
    files.push_back("WaterLight.bmp");
    files.push_back("Water.bmp");
    for (const std::string& f : files) ExpectTextureSet("Sea", f);
}

TEST(ModelSet, GenerationIsDeterministic) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path again =
        std::filesystem::temp_directory_path() / ("tidewake-models-again-" + std::to_string(::getpid()));
    // Clears what an aborted run with the same id may have left, so that old files cannot take
    // part in the comparison.
    std::filesystem::remove_all(again);
    GenerateModels(again);
    size_t compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GeneratedInstall())) {
        if (!entry.is_regular_file()) continue;
        // The path relative to the first set is appended to the second root, so each file is
        // compared with the one at the same place.
        const std::filesystem::path twin =
            again / std::filesystem::relative(entry.path(), GeneratedInstall());
        EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(twin)) << twin;
        ++compared;
    }
    // Guards against passing without having compared anything, as with an empty first set.
    EXPECT_GT(compared, 100u);
    std::filesystem::remove_all(again);
}

TEST(ModelSet, StaysSmall) {
    uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GeneratedInstall())) {
        if (entry.is_regular_file()) bytes += entry.file_size();
    }
    // 6 * 1024 * 1024 is 6291456 bytes, the limit for models and pictures in both depths together.
    EXPECT_LT(bytes, 6u * 1024 * 1024);
}

}  // namespace
}  // namespace lmotest
