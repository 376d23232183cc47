// The eighteen fish species. Each model is one body mesh (with its fins, so
// they bend with it) that morphs between two bent copies of itself, and the
// body's first mesh keeps the mouth at the vertex the game reads.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/demodata/demodata.h"
#include "tools/demodata/model_kit.h"
#include "tools/demodata/models.h"

namespace demodata {
namespace {

// Turns one row of settings per species into a textured, morphing model. WriteFish paints the skin
// and fin pictures, has BuildFish make a single mesh from rings and flat fins, moves the mouth
// vertex into place, and only then makes the bent copies that the body morphs through. Of these
// switches, Dorsal reaches furthest: besides choosing the back fin, kShark also alters the
// underside, nose height and pectoral fins, kCrest blunts the head in Girth, and kSail adds spots
// to the fin picture.
enum class Bill { kNone, kShort, kLong, kSword };
enum class Dorsal { kNormal, kSail, kShark, kCrest, kHigh };
enum class Tail { kFork, kLunate, kShark };
enum class Pattern { kPlain, kStripes, kBars, kSpots, kScales };

// One row of kLooks. The two sizes are full extents, which BuildFish halves into radii, and most
// fin heights are multiples of the half height, so a deeper body also gets taller fins.
struct FishLook {
    const char* tag;  // prefix of the material and picture names
    Rgb back, belly, fin, mark;
    float height, width;  // of the body, in model lengths
    // Must lie strictly between 0 and 1, because Girth divides both by this value and by one minus
    // it.
    float thickest;       // where along the body (0 tail, 1 nose)
    Bill bill;
    Dorsal dorsal;
    Tail tail;
    Pattern pattern;
};

// Indexed by species number, in step with kFishModels and with the shark numbers listed in
// WriteFish, so rows can't be reordered here alone. A row left out would still compile, but would
// leave a null tag that WriteFish turns into a std::string.
constexpr FishLook kLooks[kFishSpeciesCount] = {
    {"WHIT",
     {92, 100, 112},
     {236, 236, 230},
     {80, 88, 100},
     {40, 40, 48},
     0.26f,
     0.22f,
     0.55f,
     Bill::kNone,
     Dorsal::kShark,
     Tail::kShark,
     Pattern::kPlain},
    {"BLUM",
     {22, 40, 110},
     {222, 226, 236},
     {20, 34, 90},
     {120, 170, 230},
     0.2f,
     0.14f,
     0.6f,
     Bill::kLong,
     Dorsal::kHigh,
     Tail::kLunate,
     Pattern::kStripes},
    {"SAIL",
     {26, 46, 104},
     {214, 220, 232},
     {30, 60, 150},
     {110, 160, 230},
     0.17f,
     0.11f,
     0.6f,
     Bill::kLong,
     Dorsal::kSail,
     Tail::kLunate,
     Pattern::kStripes},
    {"SWOR",
     {70, 58, 82},
     {196, 186, 188},
     {60, 50, 70},
     {90, 80, 100},
     0.19f,
     0.15f,
     0.6f,
     Bill::kSword,
     Dorsal::kHigh,
     Tail::kLunate,
     Pattern::kPlain},
    {"TUNA",
     {20, 30, 72},
     {204, 208, 218},
     {220, 190, 40},
     {150, 160, 180},
     0.27f,
     0.22f,
     0.55f,
     Bill::kNone,
     Dorsal::kNormal,
     Tail::kLunate,
     Pattern::kSpots},
    {"WAHO",
     {40, 82, 122},
     {214, 222, 228},
     {40, 70, 110},
     {30, 50, 90},
     0.11f,
     0.09f,
     0.5f,
     Bill::kNone,
     Dorsal::kNormal,
     Tail::kFork,
     Pattern::kBars},
    {"MAHI",
     {30, 130, 100},
     {236, 206, 60},
     {40, 110, 160},
     {40, 90, 200},
     0.24f,
     0.1f,
     0.8f,
     Bill::kNone,
     Dorsal::kCrest,
     Tail::kFork,
     Pattern::kSpots},
    {"BONE",
     {150, 162, 152},
     {240, 242, 236},
     {150, 150, 120},
     {110, 120, 112},
     0.17f,
     0.12f,
     0.6f,
     Bill::kNone,
     Dorsal::kNormal,
     Tail::kFork,
     Pattern::kStripes},
    {"BLUF",
     {50, 100, 112},
     {224, 230, 232},
     {70, 110, 110},
     {40, 80, 90},
     0.2f,
     0.13f,
     0.6f,
     Bill::kNone,
     Dorsal::kNormal,
     Tail::kFork,
     Pattern::kPlain},
    {"TARP",
     {80, 100, 112},
     {236, 238, 242},
     {150, 160, 170},
     {170, 180, 196},
     0.24f,
     0.12f,
     0.55f,
     Bill::kNone,
     Dorsal::kHigh,
     Tail::kFork,
     Pattern::kScales},
    {"BLAK",
     {30, 36, 52},
     {220, 222, 228},
     {28, 30, 44},
     {80, 100, 140},
     0.22f,
     0.15f,
     0.6f,
     Bill::kLong,
     Dorsal::kNormal,
     Tail::kLunate,
     Pattern::kPlain},
    {"STRI",
     {26, 44, 110},
     {218, 222, 234},
     {30, 50, 120},
     {150, 170, 240},
     0.19f,
     0.12f,
     0.6f,
     Bill::kLong,
     Dorsal::kHigh,
     Tail::kLunate,
     Pattern::kStripes},
    {"WHIM",
     {40, 72, 100},
     {234, 236, 240},
     {40, 70, 110},
     {30, 40, 60},
     0.18f,
     0.12f,
     0.6f,
     Bill::kLong,
     Dorsal::kHigh,
     Tail::kLunate,
     Pattern::kPlain},
    {"LONG",
     {30, 44, 96},
     {214, 218, 230},
     {30, 44, 96},
     {90, 110, 160},
     0.14f,
     0.09f,
     0.6f,
     Bill::kShort,
     Dorsal::kNormal,
     Tail::kLunate,
     Pattern::kPlain},
    {"SHOR",
     {36, 52, 104},
     {220, 224, 232},
     {36, 52, 104},
     {90, 110, 160},
     0.15f,
     0.1f,
     0.6f,
     Bill::kShort,
     Dorsal::kNormal,
     Tail::kLunate,
     Pattern::kPlain},
    {"MAKO",
     {40, 60, 132},
     {238, 238, 240},
     {38, 54, 118},
     {30, 40, 80},
     0.22f,
     0.19f,
     0.55f,
     Bill::kNone,
     Dorsal::kShark,
     Tail::kLunate,
     Pattern::kPlain},
    {"TIGE",
     {110, 100, 80},
     {232, 226, 206},
     {100, 92, 74},
     {50, 44, 36},
     0.25f,
     0.22f,
     0.55f,
     Bill::kNone,
     Dorsal::kShark,
     Tail::kShark,
     Pattern::kBars},
    {"BLSH",
     {40, 80, 172},
     {240, 240, 244},
     {36, 70, 150},
     {30, 50, 110},
     0.16f,
     0.13f,
     0.55f,
     Bill::kNone,
     Dorsal::kShark,
     Tail::kShark,
     Pattern::kPlain},
};

constexpr int kRings = 10;
constexpr int kSides = 8;
constexpr float kHalfLength = 0.625f;  // the model is 1.25 long; the game scales it by the fish's length
// Length kept free behind the body for the caudal fin. The body's root therefore sits at -0.625 +
// 0.2 = -0.425, and each tail shape has at least one tip at -0.625.
constexpr float kTailFin = 0.2f;

// The bill is taken out of the body's length and not added to it, so a billed fish keeps the same
// overall length. With kLong the nose moves back from 0.625 to 0.385 and the spike fills the rest.
float BillLength(Bill bill) {
    switch (bill) {
        case Bill::kShort:
            return 0.12f;
        case Bill::kLong:
            return 0.24f;
        case Bill::kSword:
            return 0.32f;
        default:
            return 0.0f;
    }
}

// Maps the body parameter t to z, with 0 at the tail's root and 1 at the nose. The caudal fin and
// the bill lie outside that range, so t worked back from their z falls below 0 or above 1.
struct BodyShape {
    float zTail, zNose;
    float Z(float t) const { return zTail + (zNose - zTail) * t; }
};

// Girth at t: thin at the tail's root, full at `thickest`, closing to the nose.
float Girth(const FishLook& look, float t) {
    // A quarter sine wave from 0.12 up to 1. With `thickest` at 0.6, t = 0.3 gives 0.12 + 0.88 *
    // sin(45 degrees), about 0.74.
    if (t < look.thickest) return 0.12f + 0.88f * std::sin(1.5707963f * t / look.thickest);
    const float k = (t - look.thickest) / (1.0f - look.thickest);
    // The smaller exponent holds the girth up for longer and gives a blunt forehead: at k = 0.8
    // the result is about 0.62 instead of 0.44. Callers stay at t = 0.95 or below. At t = 1 the
    // cosine is zero and rounding can push it just under, where pow with a fractional exponent
    // returns NaN.
    return std::pow(std::cos(1.5707963f * k), look.dorsal == Dorsal::kCrest ? 0.4f : 0.7f);
}

// Paints one flank that both sides of the fish share. The picture's x runs from tail to nose and y
// from the top of the back to the belly, matching the (t, v) coordinates BuildFish gives its
// rings. Drawing order matters: pattern over base colour, then the face details over both.
Picture SkinPicture(const FishLook& look, bool shark) {
    constexpr int kW = 128, kH = 64;
    Picture p(kW, kH);
    // The seed comes from the look's own colours and height, so it does not depend on the species
    // number. The base coat and the spots draw from this one source in turn, so a change to the
    // picture's size or to the jitter also moves the spots.
    NoiseSource noise(static_cast<uint32_t>(look.back.r) * 977u + look.back.b * 31u + look.height * 1000.0f);
    for (int y = 0; y < kH; ++y) {
        const float v = static_cast<float>(y) / (kH - 1);
        // The back colour holds over the top, then fades into the belly.
        const float t = std::clamp((v - 0.3f) / 0.35f, 0.0f, 1.0f);
        for (int x = 0; x < kW; ++x) {
            // Smoothstep easing, which leaves no hard edge at either end of the fade. Rows 0 to 18
            // are pure back colour and rows from 41 down are pure belly.
            const Rgb base = Mix(look.back, look.belly, t * t * (3 - 2 * t));
            p.Set(x, y, Opaque(Shade(base, 1.0f + noise.Jitter(3) / 100.0f)));
        }
    }
    switch (look.pattern) {
        case Pattern::kStripes:
            for (int x = 14; x < 110; x += 9) p.FillRect(x, 8, 2, 26, Opaque(look.mark));
            break;
        case Pattern::kBars:
            for (int x = 10; x < 100; x += 11) p.FillRect(x, 4, 4, 24, Opaque(look.mark));
            break;
        case Pattern::kSpots:
            for (int i = 0; i < 40; ++i) {
                // Two declarators in one statement are evaluated left to right, so x takes its
                // number before y. Drawing both inside the FillRect call would leave that order to
                // the compiler.
                const int x = 8 + static_cast<int>(noise.Next() % 100),
                          y = 14 + static_cast<int>(noise.Next() % 22);
                p.FillRect(x, y, 2, 2, Opaque(look.mark));
            }
            break;
        case Pattern::kScales:
            for (int y = 10; y < 50; y += 4) {
                // Shifts every other row by 3, half the spacing of 6, so the dots interlock: y =
                // 10 starts at x = 0 and y = 14 starts at x = 3.
                for (int x = (y / 4) % 2 * 3; x < 118; x += 6) p.Set(x, y, Opaque(look.mark));
            }
            break;
        case Pattern::kPlain:
            break;
    }
    // Lateral line, mouth, gills and the eye near the nose end (u = 1).
    p.FillRect(6, 31, 104, 1, Opaque(Mix(look.back, look.belly, 0.7f)));
    p.FillRect(114, 38, 14, 1, Opaque(Shade(look.back, 0.5f)));
    if (shark) {
        for (int i = 0; i < 5; ++i) p.FillRect(92 + i * 3, 26, 1, 12, Opaque(Shade(look.back, 0.45f)));
    } else {
        p.FillRect(100, 22, 1, 20, Opaque(Shade(look.back, 0.6f)));
    }
    p.FillRect(110, 23, 6, 6, shark ? Rgb{20, 20, 24} : Rgb{230, 220, 160});
    // The pupil goes on after the 6 by 6 square and is inset by one pixel, which leaves a
    // one-pixel ring of the first colour around it.
    p.FillRect(111, 24, 4, 4, Rgb{14, 12, 18});
    return p;
}

Picture FinPicture(const FishLook& look) {
    Picture p(32, 32, Opaque(look.fin));
    for (int x = 2; x < 32; x += 5) p.FillRect(x, 0, 1, 32, Opaque(Shade(look.fin, 0.75f)));
    if (look.dorsal == Dorsal::kSail) {
        for (int y = 4; y < 30; y += 7) {
            for (int x = 3; x < 30; x += 7) p.FillRect(x, y, 2, 2, Opaque(Shade(look.fin, 0.4f)));
        }
    }
    return p;
}

// What BuildFish hands on to WriteFish. The shape travels with the mesh because Bent needs the
// same tail and nose positions to work out t again.
struct FishBuild {
    MeshBuilder mesh{"BODY"};
    BodyShape shape{};
    // Index of the nose vertex as built. It is out of date once MoveVertex has run on the mesh.
    uint16_t mouth = 0;
};

// Adds a flat sheet with its own vertices, as a fan from the first corner. Corners must go round
// the outline in order, and the first must see all the others, or triangles would spill outside
// the fin. Five corners give three triangles; fewer than three give none.
void AddFin(FishBuild& b, std::vector<LmoVec3> corners, uint16_t material, const UvRect& uv) {
    std::vector<uint16_t> ids;
    for (size_t i = 0; i < corners.size(); ++i) {
        const float s = static_cast<float>(i) / static_cast<float>(corners.size());
        // The first corner takes the bottom of the picture and the others a line near the top.
        // Dividing by the count keeps s below 1: four corners get 0, 0.25, 0.5 and 0.75.
        ids.push_back(b.mesh.Vertex(corners[i], uv.At(s, i == 0 ? 1.0f : 0.2f)));
    }
    for (size_t i = 1; i + 1 < ids.size(); ++i) b.mesh.Triangle(ids[0], ids[i], ids[i + 1], material);
}

// Builds the straight fish along z with its nose towards positive z. Everything goes into one
// mesh, so a single morph moves skin, fins and bill together.
FishBuild BuildFish(const FishLook& look, uint16_t skin, uint16_t fin) {
    FishBuild b;
    const float bill = BillLength(look.bill);
    b.shape = {-kHalfLength + kTailFin, kHalfLength - bill};
    const float h = look.height / 2, w = look.width / 2;
    // Rings from the tail's root to just behind the nose.
    std::vector<uint16_t> rings;
    for (int r = 0; r < kRings; ++r) {
        // The last ring stops at t = 0.93, where the body still has some girth. A ring at t = 1
        // would shrink to a point, so a fan to the nose vertex closes the front instead.
        const float t = 0.93f * static_cast<float>(r) / (kRings - 1);
        const float g = Girth(look, t);
        const float z = b.shape.Z(t);
        for (int k = 0; k < kSides; ++k) {
            const float a = 2.0f * 3.14159265f * static_cast<float>(k) / kSides;
            // Runs from 0 at the top to 1 at the bottom and back again on the other side, so k = 2
            // and k = 6 both get 0.5. This mirrors the picture onto both flanks and lets side 7
            // join side 0 without a seam or doubled vertices.
            const float v = (k <= kSides / 2 ? a : 2.0f * 3.14159265f - a) / 3.14159265f;
            // Sharks and tunas carry more of their depth below the axis.
            const float y =
                std::cos(a) * h * g * (std::cos(a) < 0.0f && look.dorsal == Dorsal::kShark ? 0.8f : 1.0f);
            rings.push_back(b.mesh.Vertex({std::sin(a) * w * g, y, z}, {t, v}));
        }
    }
    const uint16_t nose =
        b.mesh.Vertex({0.0f, look.dorsal == Dorsal::kShark ? h * 0.15f : 0.0f, b.shape.zNose}, {1.0f, 0.5f});
    const uint16_t tail = b.mesh.Vertex({0.0f, 0.0f, b.shape.zTail - 0.01f}, {0.0f, 0.5f});
    // The mouth is the body's nose even on billed fish, not the tip of the spike.
    b.mouth = nose;
    for (int r = 0; r + 1 < kRings; ++r) {
        // Marks where this band's faces begin, so that OrientOutward can be given just those. It
        // has to be read before the quads are added.
        const size_t first = b.mesh.FaceCount();
        for (int k = 0; k < kSides; ++k) {
            const int j = (k + 1) % kSides;
            b.mesh.Quad(rings[r * kSides + k], rings[r * kSides + j], rings[(r + 1) * kSides + j],
                        rings[(r + 1) * kSides + k], skin);
        }
        // Outward is judged from a point on the axis midway between the two rings, inside this
        // band. All the vertices of a ring share one z, so the first of each is enough.
        b.mesh.OrientOutward(first, {0.0f, 0.0f,
                                     (b.mesh.Mesh().vertices[rings[r * kSides]].z +
                                      b.mesh.Mesh().vertices[rings[(r + 1) * kSides]].z) /
                                         2});
    }
    size_t first = b.mesh.FaceCount();
    for (int k = 0; k < kSides; ++k) {
        const int j = (k + 1) % kSides;
        b.mesh.Triangle(rings[(kRings - 1) * kSides + k], rings[(kRings - 1) * kSides + j], nose, skin);
    }
    // This centre lies just behind the last ring at 0.93, on the inner side of the nose fan. The
    // tail cap below uses 0.05 in the same way, just ahead of the root ring.
    b.mesh.OrientOutward(first, {0.0f, 0.0f, b.shape.Z(0.9f)});
    first = b.mesh.FaceCount();
    for (int k = 0; k < kSides; ++k) b.mesh.Triangle(rings[(k + 1) % kSides], rings[k], tail, skin);
    b.mesh.OrientOutward(first, {0.0f, 0.0f, b.shape.Z(0.05f)});

    const UvRect finUv{0.0f, 0.0f, 1.0f, 1.0f};
    // The 0.12 repeats Girth's value at t = 0, so the fin starts level with the top of the root
    // ring. Change the two together.
    const float top = h * 0.12f;  // half height of the tail's root
    const float zt = b.shape.zTail;
    // Caudal fin.
    switch (look.tail) {
        case Tail::kShark:
            AddFin(b,
                   {{0, top, zt},
                    {0, h * 1.3f, -kHalfLength},
                    {0, 0.0f, zt - 0.06f},
                    {0, -h * 0.7f, zt - 0.12f},
                    {0, -top, zt}},
                   fin, finUv);
            break;
        case Tail::kLunate:
            AddFin(b,
                   {{0, top, zt},
                    {0, h * 1.6f, -kHalfLength},
                    {0, 0.0f, zt - 0.07f},
                    {0, -h * 1.6f, -kHalfLength},
                    {0, -top, zt}},
                   fin, finUv);
            break;
        case Tail::kFork:
            AddFin(b,
                   {{0, top, zt},
                    {0, h * 1.2f, -kHalfLength},
                    {0, 0.0f, zt - 0.1f},
                    {0, -h * 1.2f, -kHalfLength},
                    {0, -top, zt}},
                   fin, finUv);
            break;
    }
    // Dorsal fin.
    auto back = [&](float t) { return LmoVec3{0.0f, h * Girth(look, t) * 0.97f, b.shape.Z(t)}; };
    switch (look.dorsal) {
        case Dorsal::kSail:
            AddFin(b,
                   {back(0.3f), back(0.85f), back(0.8f) + LmoVec3{0, h * 2.4f, 0},
                    back(0.55f) + LmoVec3{0, h * 2.2f, 0}, back(0.35f) + LmoVec3{0, h * 1.0f, 0}},
                   fin, finUv);
            break;
        case Dorsal::kShark:
            AddFin(b, {back(0.45f), back(0.62f), back(0.55f) + LmoVec3{0, h * 1.1f, -0.05f}}, fin, finUv);
            AddFin(b, {back(0.15f), back(0.22f), back(0.17f) + LmoVec3{0, h * 0.35f, -0.02f}}, fin, finUv);
            break;
        case Dorsal::kCrest:
            AddFin(b,
                   {back(0.1f), back(0.95f), back(0.85f) + LmoVec3{0, h * 0.5f, 0},
                    back(0.3f) + LmoVec3{0, h * 0.45f, 0}},
                   fin, finUv);
            break;
        case Dorsal::kHigh:
            AddFin(b,
                   {back(0.4f), back(0.8f), back(0.76f) + LmoVec3{0, h * 1.5f, -0.02f},
                    back(0.6f) + LmoVec3{0, h * 0.5f, 0}},
                   fin, finUv);
            break;
        case Dorsal::kNormal:
            AddFin(b, {back(0.45f), back(0.7f), back(0.62f) + LmoVec3{0, h * 0.9f, -0.04f}}, fin, finUv);
            break;
    }
    // Anal fin and the two pectoral fins.
    auto belly = [&](float t) { return LmoVec3{0.0f, -h * Girth(look, t) * 0.9f, b.shape.Z(t)}; };
    AddFin(b, {belly(0.25f), belly(0.4f), belly(0.3f) + LmoVec3{0, -h * 0.6f, -0.04f}}, fin, finUv);
    const float pectoral = look.dorsal == Dorsal::kShark ? 1.6f : 1.0f;
    // Mirrors one fin across x = 0. The side's sign multiplies only the x terms, so height and
    // sweep are the same left and right.
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        const LmoVec3 root{s * w * 0.8f, -h * 0.3f, b.shape.Z(0.72f)};
        AddFin(b,
               {root, root + LmoVec3{0, 0, 0.06f},
                root + LmoVec3{s * w * 1.2f * pectoral, -h * 0.7f * pectoral, -0.1f * pectoral}},
               fin, finUv);
    }
    // The bill: a thin spike ahead of the nose (flat for the swordfish).
    if (bill > 0.0f) {
        const float r = look.bill == Bill::kSword ? 0.02f : 0.008f;
        // Squashes the spike's vertical radius only. For kSword that gives 0.02 sideways but 0.006
        // up and down, while the other bills keep equal radii.
        const float flat = look.bill == Bill::kSword ? 0.3f : 1.0f;
        // A patch of the skin picture at the nose end, above the mouth line and beyond the
        // patterns and the eye, so the bill takes the plain back colour without a material of its
        // own.
        const UvRect billUv{0.96f, 0.1f, 1.0f, 0.3f};
        const size_t start = b.mesh.FaceCount();
        const uint16_t b0 = b.mesh.Vertex({-r, 0.0f, b.shape.zNose}, billUv.At(0, 1));
        const uint16_t b1 = b.mesh.Vertex({r, 0.0f, b.shape.zNose}, billUv.At(1, 1));
        const uint16_t b2 = b.mesh.Vertex({0.0f, r * flat, b.shape.zNose}, billUv.At(0.5f, 1));
        const uint16_t b3 = b.mesh.Vertex({0.0f, -r * flat, b.shape.zNose}, billUv.At(0.5f, 1));
        const uint16_t tip = b.mesh.Vertex({0.0f, 0.0f, kHalfLength}, billUv.At(0.5f, 0));
        // The four sides go round the base in the order left, top, right, bottom. The base stays
        // open, since it sits at the nose.
        b.mesh.Triangle(b0, b2, tip, skin);
        b.mesh.Triangle(b2, b1, tip, skin);
        b.mesh.Triangle(b1, b3, tip, skin);
        b.mesh.Triangle(b3, b0, tip, skin);
        b.mesh.OrientOutward(start, {0.0f, 0.0f, b.shape.zNose + 0.02f});
    }
    return b;
}

// Puts vertex `from` at index `to`, keeping every face on the same corners.
void MoveVertex(LmoMesh& mesh, uint16_t from, uint16_t to) {
    if (from == to) return;
    std::swap(mesh.vertices[from], mesh.vertices[to]);
    std::swap(mesh.uvs[from], mesh.uvs[to]);
    for (LmoFace& face : mesh.faces) {
        for (uint16_t* corner : {&face.a, &face.b, &face.c}) {
            // The else matters: each corner is changed at most once. Moving 80 to 5 turns a face
            // (80, 81, 5) into (5, 81, 80); two independent tests would turn the first corner to 5
            // and straight back to 80.
            if (*corner == from)
                *corner = to;
            else if (*corner == to)
                *corner = from;
        }
    }
}

// The body bent sideways behind its front part; positive bends to the right.
LmoMesh Bent(const LmoMesh& body, const BodyShape& shape, const std::string& name, float amount) {
    // A full copy keeps the vertex order and faces the same as the body's, so the shapes match
    // vertex for vertex when they are morphed.
    LmoMesh bent = body;
    bent.name = name;
    for (LmoVec3& v : bent.vertices) {
        const float t = (v.z - shape.zTail) / (shape.zNose - shape.zTail);
        // The front from t = 0.6 on stays still, which includes the mouth. Squaring k eases the
        // bend in: t = 0.3 gives k = 0.5 and a quarter of the amount, and the tail's root gets all
        // of it. There is no upper limit, so the caudal fin, where t is negative, swings wider
        // still. The shift depends on z alone, so fins move with the skin at the same z.
        const float k = std::max(0.0f, (0.6f - t) / 0.6f);
        v.x += amount * k * k;
    }
    return bent;
}

void WriteFish(const std::filesystem::path& install, int species) {
    const FishLook& look = kLooks[species];
    const FishModelInfo& info = kFishModels[species];
    // Affects only the skin picture, for the gill slits and eye colour. The body goes by
    // Dorsal::kShark, which the same four rows of kLooks carry, so the two must be kept in
    // agreement.
    const bool shark = species == 0 || species == 15 || species == 16 || species == 17;
    const std::string prefix = look.tag;
    std::string lower = prefix;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    ModelKit kit(lower + "pal.bmp", 8, 8);
    const std::string skinFile = lower + "skin.bmp", finFile = lower + "fin.bmp";
    kit.AddPicture(skinFile, SkinPicture(look, shark));
    kit.AddPicture(finFile, FinPicture(look));
    const uint16_t skin = kit.PictureMaterial(prefix + " SKIN", look.back, skinFile);
    const uint16_t fin = kit.PictureMaterial(prefix + " FIN", look.fin, finFile, true);

    FishBuild build = BuildFish(look, skin, fin);
    LmoMesh body = build.mesh.Take();
    // MoveVertex indexes the arrays without checking, so a mouth index beyond the mesh has to stop
    // the run here.
    if (body.vertices.size() <= info.mouthVertex) throw std::logic_error("fish body too small");
    // Has to come before the bent copies are made. Moving the vertex in the body alone would leave
    // the shapes numbered differently, and the morph would pull those two vertices across the
    // fish.
    MoveVertex(body, build.mouth, info.mouthVertex);
    const LmoMesh left = Bent(body, build.shape, "BODYL", -0.12f);
    const LmoMesh right = Bent(body, build.shape, "BODYR", 0.12f);
    kit.AddMesh(body);
    kit.AddMesh(left);
    kit.AddMesh(right);

    // The bent shapes only serve the morph: hidden, and read before the body
    // that morphs between them.
    kit.AddNode("BODYL", "", {}, kLmoNodeHidden);
    kit.AddNode("BODYR", "", {}, kLmoNodeHidden);
    // Added last, so the reference is not held across another AddNode call.
    NodePlan& node = kit.AddNode("BODY", "", {});
    // Each range starts straight: the engine shows a mesh's own shape where a
    // blend has not begun, so the first frame of a range matches it.
    const struct {
        uint32_t frame;
        const char* shape;
    } beats[] = {{0, "BODY"},   {8, "BODYL"},   {23, "BODYR"},  {38, "BODYL"},  {53, "BODYR"},
                 {60, "BODY"},                                                                   // swim
                 {61, "BODY"},  {68, "BODYL"},  {76, "BODYR"},  {83, "BODYL"},  {90, "BODY"},    // tail walk
                 {100, "BODY"}, {112, "BODYL"}, {125, "BODYR"}, {138, "BODYL"}, {150, "BODY"}};  // hanging
    for (const auto& beat : beats) node.morphs.push_back({beat.frame, beat.shape, {}});

    kit.Write(install, info.folder, std::string(info.file) + ".lmo", 0, kFishEndFrame);
}

}  // namespace

// Sits outside the unnamed namespace so that other source files can link to it.
void WriteFishModels(const std::filesystem::path& install) {
    for (int species = 0; species < kFishSpeciesCount; ++species) WriteFish(install, species);
}

namespace {
// Exists for its constructor, which receives the writer's name and function during static
// initialisation, so no explicit call is needed here.
const DemoWriterRegistration kRegistration("fish models", WriteFishModels);
}  // namespace
}  // namespace demodata
