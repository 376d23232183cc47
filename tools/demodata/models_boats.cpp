// The eight boats with the angler in the fighting chair, his rod, baits and
// the captain: folders "1sm" to "8sm", models "1sm.lmo" to "8sm.lmo".
#include <cmath>
#include <string>
#include <vector>

#include "tools/demodata/demodata.h"
#include "tools/demodata/model_kit.h"
#include "tools/demodata/models.h"

namespace demodata {
namespace {

// What sets one boat apart from the next. The beam shapes the hull through MakeLayout, the colours
// become materials in WriteBoat, and the two flags choose the upper works in BuildBoat.
struct BoatLook {
    // Drawn on the hull picture, which is 256 pixels wide, so a much longer name may not fit.
    const char* name;
    Rgb hull, stripe, bottom, cabin, window;
    // Full width of the hull; HalfBeam halves it.
    float beam;
    bool flybridge, tower;
};

// The place in this table is the boat number used throughout, and the tables of chair pivots and
// deck heights follow the same order. Entry 0 is written as "1sm".
constexpr BoatLook kLooks[kBoatCount] = {
    {"Trident",
     {235, 238, 240},
     {20, 40, 110},
     {150, 30, 30},
     {240, 240, 235},
     {30, 45, 70},
     3.8f,
     true,
     true},
    {"Sea Lady II",
     {240, 228, 196},
     {170, 30, 40},
     {60, 60, 70},
     {245, 240, 225},
     {40, 50, 60},
     3.7f,
     true,
     false},
    {"Boatbill",
     {200, 205, 210},
     {20, 120, 60},
     {140, 40, 40},
     {225, 228, 230},
     {30, 50, 60},
     3.6f,
     false,
     false},
    {"Black Hook", {34, 34, 40}, {210, 170, 40}, {120, 30, 30}, {60, 60, 66}, {20, 24, 40}, 3.9f, true, true},
    {"Comtesse",
     {245, 245, 245},
     {110, 20, 40},
     {40, 50, 110},
     {235, 232, 228},
     {40, 40, 60},
     4.6f,
     true,
     true},
    {"Marlin 12",
     {30, 80, 160},
     {240, 240, 240},
     {150, 30, 30},
     {230, 235, 240},
     {20, 30, 50},
     4.2f,
     true,
     false},
    {"Odyssey",
     {240, 244, 244},
     {0, 130, 140},
     {50, 50, 60},
     {240, 244, 244},
     {30, 50, 60},
     4.0f,
     false,
     true},
    {"Sea Calf",
     {220, 200, 150},
     {110, 70, 30},
     {130, 40, 30},
     {235, 225, 200},
     {40, 40, 50},
     4.0f,
     true,
     false},
};

// Chair pivots and deck heights of the game's boat table.
constexpr LmoVec3 kChairPivots[kBoatCount] = {
    {0.06f, 1.33f, -2.79f}, {0.06f, 1.06f, -3.89f}, {0.06f, 0.91f, -3.48f}, {0.06f, 0.63f, -3.45f},
    {0.06f, 1.67f, -5.81f}, {0.06f, 1.54f, -4.01f}, {0.06f, 1.22f, -3.21f}, {0.06f, 1.27f, -3.85f}};
// A larger value puts the model's waterline lower: 0.3 gives 0.65 and -0.15 gives 1.10 in
// MakeLayout.
constexpr float kDeckHeights[kBoatCount] = {-0.15f, 0.0f, -0.1f, -0.15f, 0.0f, 0.3f, 0.0f, 0.0f};

// One row for each bait, first the head and then the skirt.
constexpr Rgb kBaitColours[12][2] = {
    {{240, 110, 170}, {250, 250, 250}}, {{40, 90, 200}, {250, 250, 250}},  {{40, 170, 60}, {240, 220, 40}},
    {{30, 30, 36}, {120, 40, 160}},     {{200, 30, 30}, {30, 30, 36}},     {{240, 130, 20}, {240, 220, 40}},
    {{200, 200, 210}, {40, 90, 200}},   {{120, 40, 160}, {240, 110, 170}}, {{240, 220, 40}, {40, 170, 60}},
    {{250, 250, 250}, {200, 30, 30}},   {{40, 90, 200}, {30, 30, 36}},     {{40, 170, 60}, {200, 200, 210}},
};

// Single bits, so that a cut of the boat can be any sum of parts; BuildBoat tests each bit on its
// own.
enum BoatPart : unsigned { kBottom = 1, kHullSides = 2, kDeck = 4, kCabin = 8, kUpper = 16 };

// Shared layout of one boat, all in model space.
struct Layout {
    // Places along z, with the stern at the smaller value and the bow at the larger.
    float stern, bow, length, beam;
    // Heights in rising order: the keel lies 0.8 below the water, the deck 0.35 above it and the
    // gunwale 0.75 above the deck.
    float keel, water, deck, gunwale;
    LmoVec3 seat;  // centre of the chair's seat
    // The cockpit ends and the cabin begins at cabinAft; BuildBoat also uses it to tell the low
    // sole from the raised foredeck.
    float cabinAft, cabinFore;
    LmoVec3 rodButt;
    float rodElevation;  // degrees above the horizontal, pointing astern
};

// Lengths are measured from the chair pivot and heights from the waterline, so a changed table
// entry moves everything that depends on it. For boat 0, with the pivot at z -2.79 and deck height
// -0.15, the stern is at -5.09, the length 11.58, the water at 1.10, the deck at 1.45 and the
// gunwale at 2.20.
Layout MakeLayout(int boat) {
    Layout l{};
    const LmoVec3 pivot = kChairPivots[boat];
    l.beam = kLooks[boat].beam;
    l.stern = pivot.z - 2.3f;
    // The farther aft the chair, the longer the boat. The pivots in the table give 11.58 to 17.62,
    // so the least length of 10.5 takes effect only for a chair nearer the origin.
    l.length = std::fmax(10.5f, 2.0f * std::fabs(pivot.z) + 6.0f);
    l.bow = l.stern + l.length;
    // The game sets the origin 1.2 m less the deck height below the surface
    // in the cruising views and 0.5 m higher in the others: the deck stays
    // just above the deeper waterline, the chine at the shallower one.
    l.water = 0.95f - kDeckHeights[boat];
    l.keel = l.water - 0.8f;
    l.deck = l.water + 0.35f;
    l.gunwale = l.deck + 0.75f;
    // Only x and z come from the pivot table; the height follows this model's own deck, so that
    // the chair stands on it.
    l.seat = {pivot.x, l.deck + 0.45f, pivot.z};
    l.cabinAft = pivot.z + 1.9f;
    l.cabinFore = l.cabinAft + l.length * 0.3f;
    // Just above the seat and 0.32 astern of its centre, in front of the angler, who faces that
    // way. RodPoint and BuildRod both measure from here.
    l.rodButt = {pivot.x, l.seat.y + 0.02f, pivot.z - 0.32f};
    l.rodElevation = 35.0f;
    return l;
}

// Half beam at a fraction t of the length from the stern.
float HalfBeam(const Layout& l, float t) {
    // Full width over the after 55 percent, then a cosine narrows it to the stem. At the bow the
    // cosine of 1.45 leaves about 12 percent, or 0.23 for a beam of 3.8, which is still wider than
    // the insets of the deck and the rail.
    if (t <= 0.55f) return l.beam / 2.0f;
    const float k = (t - 0.55f) / 0.45f;
    return l.beam / 2.0f * std::fmax(0.03f, std::cos(k * 1.45f));
}
float GunwaleAt(const Layout& l, float t) {
    return l.gunwale + 0.45f * t * t;
}
float ChineAt(const Layout& l, float t) {
    return l.water - 0.25f + 0.55f * std::fmax(0.0f, t - 0.6f) / 0.4f;
}
// Level up to 65 percent of the length, then curves up until it meets the chine at the bow. That
// common end point closes the bottom at the stem.
float KeelAt(const Layout& l, float t) {
    const float k = std::fmax(0.0f, (t - 0.65f) / 0.35f);
    return l.keel + k * k * (ChineAt(l, 1.0f) - l.keel);
}

// Material indices, good only for the kit that created them, since each boat has its own.
struct BoatMaterials {
    // The hull has a picture of its own and no swatch, so SwatchUv must not be asked for it; the
    // other members are swatch materials.
    uint16_t hull, stripe, bottom, deck, cabin, window, trim, chrome, tower, cushion, frame;
    uint16_t skin, shirt, pants, shoes, cap, vest, blank, grip, reel, silver, strap;
    uint16_t capShirt, capPants, capCap, pole;
    // First index the bait, second 0 for the head and 1 for the skirt.
    uint16_t bait[12][2];
};

// Adds the chosen parts of the hull and upper works to one mesh. The hull is a row of seven
// segments between eight cross sections, each made for both sides; the transom, cabin and upper
// works follow once. The four cuts of the boat share this code, so their common parts coincide
// exactly.
void BuildBoat(MeshBuilder& m, const Layout& l, const BoatLook& look, const BoatMaterials& mat, ModelKit& kit,
               unsigned parts) {
    constexpr int kStations = 8;
    // Station 0 is the stern and station 7 the bow, so the loop below may run only to the last but
    // one.
    auto z = [&](int i) { return l.stern + l.length * static_cast<float>(i) / (kStations - 1); };
    auto t = [](int i) { return static_cast<float>(i) / (kStations - 1); };
    const UvRect bottomUv = kit.SwatchUv(mat.bottom);
    for (int i = 0; i + 1 < kStations; ++i) {
        const float t0 = t(i), t1 = t(i + 1);
        const float h0 = HalfBeam(l, t0), h1 = HalfBeam(l, t1);
        const float u0 = t0, u1 = t1;
        // The two sides are mirror images, and mirroring turns the winding round. Each surface is
        // therefore turned by FaceToward after it is added, with the side's sign in the direction.
        for (int side = -1; side <= 1; side += 2) {
            const float s = static_cast<float>(side);
            const LmoVec3 g0{s * h0, GunwaleAt(l, t0), z(i)}, g1{s * h1, GunwaleAt(l, t1), z(i + 1)};
            // The chine is 8 percent narrower than the gunwale, so the sides lean inward towards
            // the water.
            const LmoVec3 c0{s * h0 * 0.92f, ChineAt(l, t0), z(i)},
                c1{s * h1 * 0.92f, ChineAt(l, t1), z(i + 1)};
            const LmoVec3 k0{0.0f, KeelAt(l, t0), z(i)}, k1{0.0f, KeelAt(l, t1), z(i + 1)};
            if (parts & kHullSides) {
                // The name reads from left to right on both sides.
                const float a = side > 0 ? u0 : 1.0f - u0, b = side > 0 ? u1 : 1.0f - u1;
                const size_t first = m.FaceCount();
                // Each strip takes its own slice of the picture: the first covers u 0 to 1/7 on
                // the +x side and 1 to 6/7 on the other. The picture thus runs once along the
                // whole side, with v 0 at the gunwale and 1 at the chine.
                const uint16_t v0 = m.Vertex(g0, {a, 0.0f}), v1 = m.Vertex(g1, {b, 0.0f});
                const uint16_t v2 = m.Vertex(c1, {b, 1.0f}), v3 = m.Vertex(c0, {a, 1.0f});
                m.Quad(v0, v1, v2, v3, mat.hull);
                m.FaceToward(first, {s, 0.0f, 0.0f});
            }
            if (parts & kBottom) {
                const size_t first = m.FaceCount();
                m.Panel(k0, k1, c1, c0, mat.bottom, bottomUv);
                // The bottom is a shallow V, so its panels look down and a little outward; the
                // direction covers both.
                m.FaceToward(first, {s, -1.0f, 0.0f});
            }
        }
        if (parts & kDeck) {
            // Deck: the cockpit sole aft of the cabin, the foredeck at the gunwale.
            const bool cockpit = z(i + 1) <= l.cabinAft + 0.01f;
            // A segment counts as cockpit only if its forward end does not pass the cabin wall. On
            // boat 0 the stations lie 1.654 apart, so the segments ending at -3.44 and -1.78 are
            // cockpit, and the one reaching -0.13 is already foredeck, as the cabin begins at
            // -0.89.
            const float y0 = cockpit ? l.deck : GunwaleAt(l, t0), y1 = cockpit ? l.deck : GunwaleAt(l, t1);
            size_t first = m.FaceCount();
            m.Panel({h0 - 0.12f, y0, z(i)}, {-h0 + 0.12f, y0, z(i)}, {-h1 + 0.12f, y1, z(i + 1)},
                    {h1 - 0.12f, y1, z(i + 1)}, mat.deck, kit.SwatchUv(mat.deck));
            // Cap rail along the gunwale.
            for (int side = -1; side <= 1; side += 2) {
                const float s = static_cast<float>(side);
                // Raised by 0.01 because the foredeck lies at the same height as the gunwale, and
                // two surfaces in one plane would flicker. The rail is 0.14 wide and so reaches
                // 0.02 over the deck's edge.
                m.Panel({s * h0, GunwaleAt(l, t0) + 0.01f, z(i)},
                        {s * h1, GunwaleAt(l, t1) + 0.01f, z(i + 1)},
                        {s * (h1 - 0.14f), GunwaleAt(l, t1) + 0.01f, z(i + 1)},
                        {s * (h0 - 0.14f), GunwaleAt(l, t0) + 0.01f, z(i)}, mat.trim, kit.SwatchUv(mat.trim));
            }
            // `first` still marks the deck panel, so this one call turns the deck and both rails
            // upward.
            m.FaceToward(first, {0.0f, 1.0f, 0.0f});
            if (cockpit) {
                // The inside of the bulwarks round the cockpit.
                for (int side = -1; side <= 1; side += 2) {
                    const float s = static_cast<float>(side);
                    first = m.FaceCount();
                    // Stands on the outer edge of the sole, which is inset by the same 0.12, so no
                    // gap opens between the two.
                    m.Panel({s * (h0 - 0.12f), l.deck, z(i)}, {s * (h1 - 0.12f), l.deck, z(i + 1)},
                            {s * (h1 - 0.12f), GunwaleAt(l, t1), z(i + 1)},
                            {s * (h0 - 0.12f), GunwaleAt(l, t0), z(i)}, mat.cabin, kit.SwatchUv(mat.cabin));
                    // The sign is reversed here, since these walls are seen from within the
                    // cockpit.
                    m.FaceToward(first, {-s, 0.0f, 0.0f});
                }
            }
        }
    }
    if (parts & kHullSides) {
        // Transom, seen from astern.
        const float h = HalfBeam(l, 0.0f);
        const UvRect uv = kit.SwatchUv(mat.stripe);
        const size_t first = m.FaceCount();
        // The flat stern, with its lower triangle, belongs to the hull sides and not to the
        // bottom. The cut that has only kBottom is therefore open at the stern.
        m.Panel({h, GunwaleAt(l, 0), l.stern}, {-h, GunwaleAt(l, 0), l.stern},
                {-h * 0.92f, ChineAt(l, 0), l.stern}, {h * 0.92f, ChineAt(l, 0), l.stern}, mat.stripe, uv);
        m.Tri({h * 0.92f, ChineAt(l, 0), l.stern}, {-h * 0.92f, ChineAt(l, 0), l.stern},
              {0.0f, KeelAt(l, 0), l.stern}, mat.bottom, bottomUv);
        m.FaceToward(first, {0.0f, 0.0f, -1.0f});
    }
    // Worked out before the flags are tested, because the upper works stand on the cabin's roof
    // even if the cabin itself is not asked for.
    const float cabinHalf = l.beam / 2.0f - 0.4f;
    const float cabinTop = l.gunwale + 1.0f;
    if (parts & kCabin) {
        m.Box({-cabinHalf, l.deck, l.cabinAft}, {cabinHalf, cabinTop, l.cabinFore}, mat.cabin,
              kit.SwatchUv(mat.cabin));
        // Windows: a band round the cabin, just proud of its walls.
        const UvRect w = kit.SwatchUv(mat.window);
        // Heights of the window band, kept clear of the gunwale below and the roof above.
        const float y0 = l.gunwale + 0.25f, y1 = cabinTop - 0.15f;
        const size_t windows = m.FaceCount();
        m.Panel({cabinHalf - 0.2f, y0, l.cabinAft - 0.01f}, {-cabinHalf + 0.2f, y0, l.cabinAft - 0.01f},
                {-cabinHalf + 0.2f, y1, l.cabinAft - 0.01f}, {cabinHalf - 0.2f, y1, l.cabinAft - 0.01f},
                mat.window, w);
        m.Panel({cabinHalf + 0.01f, y0, l.cabinAft + 0.3f}, {cabinHalf + 0.01f, y1, l.cabinAft + 0.3f},
                {cabinHalf + 0.01f, y1, l.cabinFore - 0.3f}, {cabinHalf + 0.01f, y0, l.cabinFore - 0.3f},
                mat.window, w);
        m.Panel({-cabinHalf - 0.01f, y0, l.cabinAft + 0.3f}, {-cabinHalf - 0.01f, y0, l.cabinFore - 0.3f},
                {-cabinHalf - 0.01f, y1, l.cabinFore - 0.3f}, {-cabinHalf - 0.01f, y1, l.cabinAft + 0.3f},
                mat.window, w);
        m.Panel({-cabinHalf + 0.2f, y0, l.cabinFore + 0.01f}, {cabinHalf - 0.2f, y0, l.cabinFore + 0.01f},
                {cabinHalf - 0.2f, y1, l.cabinFore + 0.01f}, {-cabinHalf + 0.2f, y1, l.cabinFore + 0.01f},
                mat.window, w);
        // The four panels stand round the middle of the cabin, so one inner point is enough to
        // turn them all outward although they form no closed solid.
        m.OrientOutward(windows, {0.0f, (y0 + y1) / 2, (l.cabinAft + l.cabinFore) / 2});
    }
    if (parts & kUpper) {
        // The floor the tower stands on: the cabin roof, or the top of the flybridge slab 0.12
        // higher.
        float top = cabinTop;
        if (look.flybridge) {
            // Flybridge with its console and windscreen.
            m.Box({-cabinHalf + 0.1f, cabinTop, l.cabinAft - 0.4f},
                  {cabinHalf - 0.1f, cabinTop + 0.12f, l.cabinFore - 0.4f}, mat.trim, kit.SwatchUv(mat.trim));
            m.Box({-0.5f, cabinTop + 0.12f, l.cabinFore - 1.4f}, {0.5f, cabinTop + 0.9f, l.cabinFore - 0.8f},
                  mat.cabin, kit.SwatchUv(mat.cabin));
            const size_t screen = m.FaceCount();
            m.Panel({-0.55f, cabinTop + 0.9f, l.cabinFore - 0.8f},
                    {0.55f, cabinTop + 0.9f, l.cabinFore - 0.8f},
                    {0.55f, cabinTop + 1.25f, l.cabinFore - 0.95f},
                    {-0.55f, cabinTop + 1.25f, l.cabinFore - 0.95f}, mat.window, kit.SwatchUv(mat.window));
            // The screen is a single sheet, turned aft to the side of the cockpit.
            m.FaceToward(screen, {0.0f, 0.3f, -1.0f});
            for (int side = -1; side <= 1; side += 2) {
                const float x = static_cast<float>(side) * (cabinHalf - 0.15f);
                m.Tube({x, cabinTop + 0.9f, l.cabinAft - 0.35f}, {x, cabinTop + 0.9f, l.cabinFore - 0.45f},
                       0.025f, 0.025f, 4, mat.chrome, kit.SwatchUv(mat.chrome));
            }
            top = cabinTop + 0.12f;
        }
        if (look.tower) {
            const float ty = top + 2.6f;
            for (int corner = 0; corner < 4; ++corner) {
                // Bit 0 of the corner number picks the side and bit 1 fore or aft, so 0 to 3 visit
                // all four corners.
                const float sx = corner & 1 ? 1.0f : -1.0f, sz = corner & 2 ? 1.0f : -1.0f;
                const LmoVec3 foot{sx * (cabinHalf - 0.2f), top, (l.cabinAft + l.cabinFore) / 2 + sz * 0.9f};
                // The legs draw together on the way up: for a beam of 3.8 from 1.3 off the centre
                // line to 0.6. The platform reaches 0.75 and so covers their heads.
                const LmoVec3 head{sx * 0.6f, ty, (l.cabinAft + l.cabinFore) / 2 + sz * 0.5f};
                m.Tube(foot, head, 0.035f, 0.03f, 4, mat.tower, kit.SwatchUv(mat.tower));
            }
            const float zc = (l.cabinAft + l.cabinFore) / 2;
            m.Box({-0.75f, ty, zc - 0.65f}, {0.75f, ty + 0.08f, zc + 0.65f}, mat.tower,
                  kit.SwatchUv(mat.tower));
            // The cover lies 1.0 above the platform, on the four posts added next.
            m.Box({-0.8f, ty + 1.0f, zc - 0.7f}, {0.8f, ty + 1.05f, zc + 0.7f}, mat.cushion,
                  kit.SwatchUv(mat.cushion));
            for (int corner = 0; corner < 4; ++corner) {
                const float sx = corner & 1 ? 0.7f : -0.7f, sz = corner & 2 ? 0.6f : -0.6f;
                m.Tube({sx, ty, zc + sz}, {sx, ty + 1.0f, zc + sz}, 0.02f, 0.02f, 4, mat.chrome,
                       kit.SwatchUv(mat.chrome));
            }
        }
        // Outriggers, swung out and raked aft.
        for (int side = -1; side <= 1; side += 2) {
            const float s = static_cast<float>(side);
            // Not tied to either flag, so each boat has outriggers when kUpper is asked for. The
            // tip ends 3.95 farther out, 3.7 higher and 2.5 farther aft than the foot.
            const LmoVec3 foot{s * (cabinHalf + 0.05f), cabinTop - 0.2f, l.cabinAft + 0.5f};
            const LmoVec3 tip{s * (cabinHalf + 4.0f), cabinTop + 3.5f, l.cabinAft - 2.0f};
            m.Tube(foot, tip, 0.04f, 0.015f, 4, mat.chrome, kit.SwatchUv(mat.chrome));
        }
    }
}

// The rod: butt, foregrip, reel, the point where the line leaves the reel
// (vertex 28) and seven rings of the blank whose first vertices 36, 39, 42,
// 45, 48 and 51 (the tip) carry the line guides.
LmoMesh BuildRod(const Layout& l, const BoatMaterials& mat, ModelKit& kit) {
    // The order of the vertices is fixed by kRodGuideVertices, which names vertices 28 and 36 to
    // 51 by number. A vertex added, dropped or moved before these would shift them and attach the
    // line elsewhere. Faces may change freely.
    MeshBuilder m("ANGLE1");
    const float e = l.rodElevation * kDegrees;
    // At 35 degrees `along` is (0, 0.574, -0.819) and `up` is (0, 0.819, 0.574), at right angles,
    // so the rod can be described as if it lay flat.
    const LmoVec3 along{0.0f, std::sin(e), -std::cos(e)};  // butt to tip
    const LmoVec3 up{0.0f, std::cos(e), std::sin(e)};
    const LmoVec3 side{1.0f, 0.0f, 0.0f};
    // Rod coordinates to model space: s along the rod from the butt point, y above its axis and x
    // to the side.
    auto at = [&](float s, float y, float x) { return l.rodButt + along * s + up * y + side * x; };
    // Uses eight shared vertices where MeshBuilder::Box makes 24, and follows the tilt of the rod,
    // which an axis-aligned box cannot. A single mapping point, the middle of the swatch, serves
    // all eight.
    auto box = [&](float s0, float s1, float y0, float y1, float half, uint16_t material) {
        const UvRect uv = kit.SwatchUv(material);
        const LmoUv c = uv.At(0.5f, 0.5f);
        uint16_t v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = m.Vertex(at(i & 4 ? s1 : s0, i & 2 ? y1 : y0, i & 1 ? half : -half), c);
        // Corners: bit 0 side, bit 1 up, bit 2 along; faces counter-clockwise from outside.
        m.Quad(v[0], v[2], v[3], v[1], material);  // butt end
        m.Quad(v[4], v[5], v[7], v[6], material);  // tip end
        m.Quad(v[0], v[1], v[5], v[4], material);  // underside
        m.Quad(v[2], v[6], v[7], v[3], material);  // top
        m.Quad(v[0], v[4], v[6], v[2], material);  // -x
        m.Quad(v[1], v[3], v[7], v[5], material);  // +x
        // The six quads just added are the last 12 triangles.
        m.OrientOutward(m.FaceCount() - 12, at((s0 + s1) / 2, (y0 + y1) / 2, 0.0f));
    };
    box(-0.15f, 0.30f, -0.025f, 0.025f, 0.025f, mat.grip);  // 0-7 butt
    box(0.42f, 0.62f, -0.022f, 0.022f, 0.022f, mat.grip);   // 8-15 foregrip
    box(0.25f, 0.42f, 0.03f, 0.15f, 0.07f, mat.reel);       // 16-23 reel
    const LmoUv plate = kit.SwatchUv(mat.silver).At(0.5f, 0.5f);
    const uint16_t p0 = m.Vertex(at(0.24f, 0.025f, -0.03f), plate),
                   p1 = m.Vertex(at(0.24f, 0.025f, 0.03f), plate);
    const uint16_t p2 = m.Vertex(at(0.43f, 0.025f, 0.03f), plate),
                   p3 = m.Vertex(at(0.43f, 0.025f, -0.03f), plate);
    // The same four corners wound both ways, because the material is one-sided. No FaceToward
    // follows, as it would turn both sheets the same way.
    m.Quad(p0, p3, p2, p1, mat.silver);  // 24-27 reel seat, seen from both sides
    m.Quad(p0, p1, p2, p3, mat.silver);
    // 28-32: the level wind on top of the reel, apex 28 where the line leaves.
    const uint16_t apex = m.Vertex(at(0.40f, 0.17f, 0.0f), plate);
    // The base corners come after the apex: 24 box vertices and 4 of the reel seat precede it,
    // which gives it number 28.
    const uint16_t b0 = m.Vertex(at(0.37f, 0.15f, -0.02f), plate),
                   b1 = m.Vertex(at(0.37f, 0.15f, 0.02f), plate);
    const uint16_t b2 = m.Vertex(at(0.41f, 0.15f, 0.02f), plate),
                   b3 = m.Vertex(at(0.41f, 0.15f, -0.02f), plate);
    m.Triangle(apex, b1, b0, mat.silver);
    m.Triangle(apex, b2, b1, mat.silver);
    m.Triangle(apex, b3, b2, mat.silver);
    m.Triangle(apex, b0, b3, mat.silver);
    // Only the four slopes are made; the base lies on top of the reel, and its centre serves as
    // the inner point.
    m.OrientOutward(m.FaceCount() - 4, at(0.39f, 0.15f, 0.0f));
    // 33-53: the blank, seven rings of three, vertex 0 of each on top.
    const LmoUv blank = kit.SwatchUv(mat.blank).At(0.5f, 0.5f);
    // Ring r and corner k are found at r * 3 + k. In the mesh the same vertex has number 33 + r *
    // 3 + k, so the first corners of rings 1 to 6 are 36 to 51.
    std::vector<uint16_t> rings;
    for (int r = 0; r < 7; ++r) {
        const float s = 0.6f + 0.25f * static_cast<float>(r);  // 0.6 to 2.1 (the tip)
        // Tapers from 0.018 at the foregrip to 0.006 at the tip.
        const float radius = 0.018f - 0.002f * static_cast<float>(r);
        for (int k = 0; k < 3; ++k) {
            // At k = 0 the cosine is 1, which puts that corner straight up from the axis, where
            // the line runs.
            const float a = 2.0f * 3.14159265f * static_cast<float>(k) / 3.0f;
            rings.push_back(m.Vertex(at(s, std::cos(a) * radius, std::sin(a) * radius), blank));
        }
    }
    for (int r = 0; r + 1 < 7; ++r) {
        for (int k = 0; k < 3; ++k) {
            const int j = (k + 1) % 3;
            const uint16_t a = rings[r * 3 + k], b = rings[r * 3 + j], c = rings[(r + 1) * 3 + j],
                           d = rings[(r + 1) * 3 + k];
            m.Quad(a, d, c, b, mat.blank);
        }
        // Three quads make six triangles for each piece; the inner point is the middle of the axis
        // between the two rings.
        m.OrientOutward(m.FaceCount() - 6, at(0.6f + 0.25f * (static_cast<float>(r) + 0.5f), 0.0f, 0.0f));
    }
    // One triangle closes the tip and another the butt end of the blank, each turned along the rod
    // or against it.
    m.Triangle(rings[18], rings[19], rings[20], mat.blank);
    m.FaceToward(m.FaceCount() - 1, along);
    m.Triangle(rings[0], rings[2], rings[1], mat.blank);
    m.FaceToward(m.FaceCount() - 1, along * -1.0f);
    return m.Take();
}

// The same axes as in BuildRod with no sideways part. The two must agree, since hands, crank and
// baits are placed with this function on a rod built by the other.
LmoVec3 RodPoint(const Layout& l, float s, float y) {
    const float e = l.rodElevation * kDegrees;
    return l.rodButt + LmoVec3{0.0f, std::sin(e), -std::cos(e)} * s +
           LmoVec3{0.0f, std::cos(e), std::sin(e)} * y;
}

// Tapers to 85 percent of the radius at `to`. The mesh alone does not appear in the animation;
// WriteBoat must add a node of the same name.
void Limb(ModelKit& kit, const std::string& name, LmoVec3 from, LmoVec3 to, float radius, uint16_t material) {
    MeshBuilder m(name);
    m.Tube(from, to, radius, radius * 0.85f, 5, material, kit.SwatchUv(material));
    kit.AddMesh(m.Take());
}

void Block(ModelKit& kit, const std::string& name, LmoVec3 lo, LmoVec3 hi, uint16_t material) {
    MeshBuilder m(name);
    m.Box(lo, hi, material, kit.SwatchUv(material));
    kit.AddMesh(m.Take());
}

// The top of the blob is vertex 0, because the ellipsoid starts with its upper pole.
void Blob(ModelKit& kit, const std::string& name, LmoVec3 centre, LmoVec3 radii, uint16_t material) {
    MeshBuilder m(name);
    m.Ellipsoid(centre, radii, 4, 6, material, kit.SwatchUv(material));
    kit.AddMesh(m.Take());
}

// The picture that BuildBoat stretches along each side of the hull. Row 0 lies at the gunwale and
// row 31 at the chine, so the stripes frame the name above and below.
Picture HullPicture(const BoatLook& look) {
    Picture p(256, 32, Opaque(look.hull));
    // Seeded from the boat's own colours, so a boat gets the same grain on each run.
    NoiseSource noise(static_cast<uint32_t>(look.hull.r) * 131u + look.stripe.g);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 256; ++x) p.Set(x, y, Opaque(Shade(look.hull, 1.0f + noise.Jitter(3) / 100.0f)));
    }
    p.FillRect(0, 2, 256, 4, Opaque(look.stripe));
    p.FillRect(0, 27, 256, 3, Opaque(look.stripe));
    p.DrawCentredLabel(11, look.name, Opaque(look.stripe), 2);
    return p;
}

// Materials come first, because the meshes need their swatch rects; the layout follows, then the
// meshes, then the nodes and keys, and the files last. Meshes and nodes are matched by name alone,
// so a name must be spelled the same in both places.
void WriteBoat(const std::filesystem::path& install, int boat) {
    const BoatLook& look = kLooks[boat];
    const std::string tag = "B" + std::to_string(boat + 1) + " ";
    const std::string number = std::to_string(boat + 1);
    ModelKit kit("b" + number + "pal.bmp");
    const std::string hullFile = "b" + number + "hull.bmp";
    // Stored under the very name that the hull material refers to.
    kit.AddPicture(hullFile, HullPicture(look));

    // Starts with zeros, and 0 is the hull's index. A member forgotten below would therefore
    // quietly take the hull picture.
    BoatMaterials mat{};
    mat.hull = kit.PictureMaterial(tag + "HULL", look.hull, hullFile);
    mat.stripe = kit.SwatchMaterial(tag + "STRIPE", look.stripe);
    mat.bottom = kit.SwatchMaterial(tag + "BOTTOM", look.bottom);
    mat.deck = kit.SwatchMaterial(tag + "DECK", {190, 170, 130});
    mat.cabin = kit.SwatchMaterial(tag + "CABIN", look.cabin);
    mat.window = kit.SwatchMaterial(tag + "WINDOW", look.window);
    // The cabin colour moved 30 percent towards grey: 240 becomes 204.
    mat.trim = kit.SwatchMaterial(tag + "TRIM", Mix(look.cabin, {120, 120, 120}, 0.3f));
    mat.chrome = kit.SwatchMaterial(tag + "CHROME", {200, 205, 215});
    mat.tower = kit.SwatchMaterial(tag + "TOWER", {215, 218, 225});
    mat.cushion = kit.SwatchMaterial(tag + "CUSHION", {235, 235, 225});
    mat.frame = kit.SwatchMaterial(tag + "CHAIR", {150, 110, 60});
    mat.skin = kit.SwatchMaterial(tag + "SKIN", {225, 175, 135});
    mat.shirt = kit.SwatchMaterial(tag + "SHIRT", {240, 240, 235});
    mat.pants = kit.SwatchMaterial(tag + "PANTS", {60, 70, 110});
    mat.shoes = kit.SwatchMaterial(tag + "SHOES", {200, 200, 195});
    mat.cap = kit.SwatchMaterial(tag + "CAP", look.stripe);
    mat.vest = kit.SwatchMaterial(tag + "VEST", {230, 120, 30});
    mat.blank = kit.SwatchMaterial(tag + "ROD", {30, 40, 120});
    mat.grip = kit.SwatchMaterial(tag + "GRIP", {40, 36, 34});
    mat.reel = kit.SwatchMaterial(tag + "REEL", {210, 170, 50});
    mat.silver = kit.SwatchMaterial(tag + "SILVER", {190, 195, 200});
    mat.strap = kit.SwatchMaterial(tag + "STRAP", {90, 60, 40});
    mat.capShirt = kit.SwatchMaterial(tag + "CAPTAIN SHIRT", {60, 120, 190});
    mat.capPants = kit.SwatchMaterial(tag + "CAPTAIN PANTS", {200, 190, 160});
    mat.capCap = kit.SwatchMaterial(tag + "CAPTAIN CAP", {245, 245, 245});
    mat.pole = kit.SwatchMaterial(tag + "POLE", {170, 130, 70});
    // Together with the 25 swatches above, these make 49 at most, which fits the 64 cells of the
    // default atlas. Only the skirts are two-sided.
    for (int b = 0; b < 12; ++b) {
        mat.bait[b][0] =
            kit.SwatchMaterial(tag + "BAIT" + std::to_string(b + 1) + " HEAD", kBaitColours[b][0]);
        mat.bait[b][1] =
            kit.SwatchMaterial(tag + "BAIT" + std::to_string(b + 1) + " SKIRT", kBaitColours[b][1], true);
    }

    const Layout l = MakeLayout(boat);
    // The boat in four cuts: whole, bottom only (seen from under water), and two
    // cutaways for the views from inside the cockpit.
    const struct {
        // Name of both the mesh and its node.
        const char* name;
        unsigned parts;
        // Only the whole boat starts visible; the other cuts lie in the same place and would cover
        // it.
        uint16_t flags1;
    } cuts[] = {{"SHIP", kBottom | kHullSides | kDeck | kCabin | kUpper, 0},
                {"SHIPBOT", kBottom, kLmoNodeHidden},
                {"SHIPHALF", kBottom | kHullSides | kDeck | kCabin, kLmoNodeHidden},
                {"SHIPHALF2", kBottom | kHullSides | kDeck, kLmoNodeHidden}};
    // Each cut is a complete mesh of its own, so the shared parts are stored again in each.
    for (const auto& cut : cuts) {
        MeshBuilder m(cut.name);
        BuildBoat(m, l, look, mat, kit, cut.parts);
        kit.AddMesh(m.Take());
    }

    // The angler, seated facing astern (-z); his left is +x.
    const LmoVec3 c = l.seat;
    // Places on the angler and the chair, counted from the centre of the seat. The deck lies at y
    // -0.45 here, so parts that reach it use l.deck instead.
    auto P = [&](float x, float y, float z) { return LmoVec3{c.x + x, c.y + y, c.z + z}; };
    {
        MeshBuilder m("CHAIR");
        m.Box(P(-0.3f, -0.08f, -0.28f), P(0.3f, 0.0f, 0.28f), mat.cushion, kit.SwatchUv(mat.cushion));
        m.Box(P(-0.3f, 0.0f, 0.25f), P(0.3f, 0.7f, 0.33f), mat.cushion, kit.SwatchUv(mat.cushion));
        m.Box(P(0.3f, 0.0f, -0.25f), P(0.36f, 0.22f, 0.25f), mat.frame, kit.SwatchUv(mat.frame));
        m.Box(P(-0.36f, 0.0f, -0.25f), P(-0.3f, 0.22f, 0.25f), mat.frame, kit.SwatchUv(mat.frame));
        // The pedestal, from the deck to the underside of the cushion.
        m.Tube({c.x, l.deck, c.z}, P(0.0f, -0.08f, 0.0f), 0.1f, 0.08f, 6, mat.chrome,
               kit.SwatchUv(mat.chrome));
        // The foot rest, carried by the strut that follows.
        m.Box(P(-0.3f, -0.22f, -0.8f), P(0.3f, -0.18f, -0.7f), mat.frame, kit.SwatchUv(mat.frame));
        m.Tube({c.x, l.deck, c.z - 0.2f}, P(0.0f, -0.2f, -0.75f), 0.03f, 0.03f, 4, mat.chrome,
               kit.SwatchUv(mat.chrome));
        kit.AddMesh(m.Take());
    }
    Limb(kit, "ANGLE3", P(0.0f, -0.05f, -0.3f), P(0.0f, 0.05f, -0.3f), 0.045f, mat.chrome);
    {
        MeshBuilder m("ANGLERIL");
        for (int side = -1; side <= 1; side += 2) {
            const float x = 0.33f * static_cast<float>(side);
            m.Tube(P(x, 0.05f, 0.1f), P(x * 1.1f, 0.3f, 0.3f), 0.025f, 0.025f, 4, mat.chrome,
                   kit.SwatchUv(mat.chrome));
        }
        kit.AddMesh(m.Take());
    }
    {
        MeshBuilder m("ANGLESET2");
        m.Tube(P(0.38f, 0.1f, 0.35f), P(0.55f, 1.9f, 0.9f), 0.015f, 0.006f, 3, mat.blank,
               kit.SwatchUv(mat.blank));
        m.Box(P(0.34f, 0.35f, 0.38f), P(0.44f, 0.47f, 0.5f), mat.reel, kit.SwatchUv(mat.reel));
        kit.AddMesh(m.Take());
    }
    Block(kit, "MANPANTS1", P(-0.18f, 0.0f, -0.05f), P(0.18f, 0.2f, 0.2f), mat.pants);
    Block(kit, "ANGLE4", P(-0.19f, 0.12f, -0.06f), P(0.19f, 0.18f, 0.21f), mat.strap);
    Block(kit, "MANPANTS2", P(0.02f, 0.0f, -0.45f), P(0.17f, 0.16f, -0.02f), mat.pants);
    Block(kit, "MANPANTS3", P(-0.17f, 0.0f, -0.45f), P(-0.02f, 0.16f, -0.02f), mat.pants);
    // The leg pieces share their end points: this one ends at (0.095, -0.06, -0.58), where MANLEG3
    // begins, so the knee and shin join without a gap.
    Limb(kit, "MANLEG1", P(0.095f, 0.06f, -0.47f), P(0.095f, -0.06f, -0.58f), 0.06f, mat.pants);
    Limb(kit, "MANLEG2", P(-0.095f, 0.06f, -0.47f), P(-0.095f, -0.06f, -0.58f), 0.06f, mat.pants);
    Limb(kit, "MANLEG3", P(0.095f, -0.06f, -0.58f), P(0.095f, -0.17f, -0.7f), 0.05f, mat.skin);
    Limb(kit, "MANLEG4", P(-0.095f, -0.06f, -0.58f), P(-0.095f, -0.17f, -0.7f), 0.05f, mat.skin);
    Block(kit, "MANFOOT1", P(0.05f, -0.22f, -0.95f), P(0.14f, -0.14f, -0.66f), mat.shoes);
    Block(kit, "MANFOOT2", P(-0.14f, -0.22f, -0.95f), P(-0.05f, -0.14f, -0.66f), mat.shoes);
    {
        // Vertex 0 is the chest point the cameras look at.
        MeshBuilder m("MANBODY");
        const UvRect vest = kit.SwatchUv(mat.vest);
        // Must be added first so that its first corner becomes vertex 0. It lies 0.001 in front of
        // the vest, so the two do not share a plane.
        m.Tri(P(0.0f, 0.45f, -0.011f), P(0.06f, 0.55f, -0.011f), P(-0.06f, 0.55f, -0.011f), mat.vest, vest);
        m.Box(P(-0.2f, 0.15f, 0.0f), P(0.2f, 0.72f, 0.24f), mat.shirt, kit.SwatchUv(mat.shirt));
        // 0.01 wider than the shirt and as much in front of it, so the vest covers it.
        m.Box(P(-0.21f, 0.3f, -0.01f), P(0.21f, 0.68f, 0.12f), mat.vest, vest);
        kit.AddMesh(m.Take());
    }
    {
        MeshBuilder m("MANBODY1");
        m.Box(P(-0.23f, 0.72f, 0.0f), P(0.23f, 0.78f, 0.24f), mat.shirt, kit.SwatchUv(mat.shirt));
        m.Tube(P(0.0f, 0.76f, 0.11f), P(0.0f, 0.84f, 0.11f), 0.05f, 0.05f, 5, mat.skin,
               kit.SwatchUv(mat.skin));
        kit.AddMesh(m.Take());
    }
    {
        MeshBuilder m("MANFACE");
        m.Ellipsoid(P(0.0f, 0.94f, 0.1f), {0.1f, 0.12f, 0.11f}, 4, 6, mat.skin, kit.SwatchUv(mat.skin));
        // The cap is 0.005 wider than the head and overlaps its crown, so no skin shows through.
        m.Ellipsoid(P(0.0f, 1.02f, 0.1f), {0.105f, 0.06f, 0.115f}, 3, 6, mat.cap, kit.SwatchUv(mat.cap));
        m.Box(P(-0.09f, 1.0f, -0.12f), P(0.09f, 1.015f, 0.0f), mat.cap, kit.SwatchUv(mat.cap));
        m.Box(P(-0.015f, 0.9f, -0.03f), P(0.015f, 0.95f, 0.0f), mat.skin, kit.SwatchUv(mat.skin));
        kit.AddMesh(m.Take());
    }
    // From here on the joints are named points, used both as limb ends and, further below, as node
    // pivots. Moving one keeps the two together.
    const LmoVec3 shoulderL = P(0.25f, 0.7f, 0.12f), shoulderR = P(-0.25f, 0.7f, 0.12f);
    const LmoVec3 elbowL = P(0.27f, 0.42f, -0.1f), elbowR = P(-0.27f, 0.42f, -0.1f);
    // 0.55 lies within the foregrip, which runs from 0.42 to 0.62 along the rod.
    const LmoVec3 grip = RodPoint(l, 0.55f, 0.0f);
    const LmoVec3 gripL = grip + LmoVec3{0.05f, 0.0f, 0.0f};
    const LmoVec3 underReel = RodPoint(l, 0.2f, -0.04f) + LmoVec3{-0.05f, 0.0f, 0.0f};
    // In the middle of the reel's side: 0.33 along and 0.09 up, and 0.075 out, just beyond its
    // half width of 0.07.
    const LmoVec3 axle = RodPoint(l, 0.33f, 0.09f) + LmoVec3{-0.075f, 0.0f, 0.0f};
    const LmoVec3 knob = axle + LmoVec3{-0.04f, 0.07f, 0.0f};
    Limb(kit, "MANARM11", shoulderL, elbowL, 0.055f, mat.shirt);
    Limb(kit, "MANARM22", shoulderR, elbowR, 0.055f, mat.shirt);
    // ARM and ARM11 are the same shape in the same place; the node of the second starts hidden.
    Limb(kit, "ARM", elbowL, gripL, 0.045f, mat.skin);
    Limb(kit, "ARM11", elbowL, gripL, 0.045f, mat.skin);
    Blob(kit, "MANHAND2", gripL, {0.045f, 0.05f, 0.05f}, mat.skin);
    // The forearm is split at 80 percent of its length, so that the last piece can follow the hand
    // as a node of its own.
    const LmoVec3 wristA = elbowR + (underReel - elbowR) * 0.8f;
    Limb(kit, "ARM2", elbowR, wristA, 0.045f, mat.skin);
    Limb(kit, "ARM3", wristA, underReel, 0.035f, mat.skin);
    Blob(kit, "HAND", underReel, {0.045f, 0.05f, 0.05f}, mat.skin);
    // A second right forearm, this one reaching for the crank's knob instead of the rod. Its nodes
    // start hidden.
    const LmoVec3 wristB = elbowR + (knob - elbowR) * 0.8f;
    Limb(kit, "ARM22", elbowR, wristB, 0.045f, mat.skin);
    Limb(kit, "ARM33", wristB, knob, 0.035f, mat.skin);
    Blob(kit, "HAND2", knob, {0.045f, 0.05f, 0.05f}, mat.skin);
    kit.AddMesh(BuildRod(l, mat, kit));
    {
        MeshBuilder m("ANGLE2");
        // The crank is modelled standing upright at the axle; its keys turn it about that point.
        m.Box(axle + LmoVec3{-0.01f, -0.01f, -0.01f}, axle + LmoVec3{0.0f, 0.08f, 0.01f}, mat.silver,
              kit.SwatchUv(mat.silver));
        m.Tube(axle + LmoVec3{0.0f, 0.07f, 0.0f}, axle + LmoVec3{-0.05f, 0.07f, 0.0f}, 0.012f, 0.012f, 4,
               mat.grip, kit.SwatchUv(mat.grip));
        kit.AddMesh(m.Take());
    }
    // 2.1 is the distance of the blank's last ring, so this is the end of the rod.
    const LmoVec3 tip = RodPoint(l, 2.1f, 0.0f);
    // All twelve baits hang in the same place, with the head 0.25 below the tip and the skirt
    // ending 0.50 below it.
    for (int b = 0; b < 12; ++b) {
        MeshBuilder m("BAIT" + std::to_string(b + 1));
        const LmoVec3 head = tip - LmoVec3{0.0f, 0.25f, 0.0f};
        m.Tube(head, head - LmoVec3{0.0f, 0.07f, 0.0f}, 0.012f, 0.025f, 5, mat.bait[b][0],
               kit.SwatchUv(mat.bait[b][0]));
        m.Tube(head - LmoVec3{0.0f, 0.07f, 0.0f}, head - LmoVec3{0.0f, 0.25f, 0.0f}, 0.025f, 0.045f, 6,
               mat.bait[b][1], kit.SwatchUv(mat.bait[b][1]));
        kit.AddMesh(m.Take());
    }

    // The captain, standing in the cockpit by the cabin door.
    const LmoVec3 home{1.0f, l.deck, l.cabinAft - 0.5f};
    auto Q = [&](float x, float y, float z) { return LmoVec3{home.x + x, home.y + y, home.z + z}; };
    Block(kit, "CAPBODY", Q(-0.19f, 0.85f, -0.11f), Q(0.19f, 1.45f, 0.11f), mat.capShirt);
    {
        MeshBuilder m("CAPLEGS");
        // The legs reach up to 0.88 while the body begins at 0.85, so the overlap hides the join.
        m.Box(Q(-0.17f, 0.0f, -0.08f), Q(-0.02f, 0.88f, 0.08f), mat.capPants, kit.SwatchUv(mat.capPants));
        m.Box(Q(0.02f, 0.0f, -0.08f), Q(0.17f, 0.88f, 0.08f), mat.capPants, kit.SwatchUv(mat.capPants));
        kit.AddMesh(m.Take());
    }
    {
        MeshBuilder m("CAPHEAD");
        m.Ellipsoid(Q(0.0f, 1.6f, 0.0f), {0.1f, 0.12f, 0.11f}, 4, 6, mat.skin, kit.SwatchUv(mat.skin));
        m.Ellipsoid(Q(0.0f, 1.68f, 0.0f), {0.105f, 0.06f, 0.115f}, 3, 6, mat.capCap,
                    kit.SwatchUv(mat.capCap));
        m.Box(Q(-0.09f, 1.66f, -0.22f), Q(0.09f, 1.675f, -0.1f), mat.capCap, kit.SwatchUv(mat.capCap));
        kit.AddMesh(m.Take());
    }
    const LmoVec3 capShoulder = Q(-0.24f, 1.4f, 0.0f);
    const LmoVec3 capHandAt = Q(-0.26f, 0.8f, 0.0f);
    Limb(kit, "CAPARM", capShoulder, capHandAt, 0.05f, mat.capShirt);
    Blob(kit, "CAPHAND", capHandAt, {0.05f, 0.055f, 0.05f}, mat.skin);  // vertex 0: the grip
    {
        MeshBuilder m("CAPGAFF");
        // The pole runs from 0.5 above the hand to 1.6 below it. With the arm down it would reach
        // 0.8 below the deck, but it is hidden at rest.
        m.Tube(capHandAt + LmoVec3{0.0f, 0.5f, 0.0f}, capHandAt - LmoVec3{0.0f, 1.6f, 0.0f}, 0.018f, 0.014f,
               4, mat.pole, kit.SwatchUv(mat.pole));
        kit.AddMesh(m.Take());
    }

    // Keyframes. Ranges of the angler's animation table: 0 rest, 3-110 reel,
    // 110-190 pumping, 300-413 / 570-634 / 1150-1275 / 1280-1390 idle,
    // 640-685 cast, 780-845 hoist, 870-950 captain with a small fish,
    // 980-1110 tag and release.
    for (const auto& cut : cuts) kit.AddNode(cut.name, "", {}, cut.flags1);
    kit.AddNode("CHAIR", "", c);
    kit.AddNode("ANGLE3", "", P(0.0f, 0.0f, -0.3f));
    kit.AddNode("ANGLERIL", "", c);
    kit.AddNode("ANGLESET2", "", P(0.4f, 0.1f, 0.35f));
    // Root of the angler. His body and legs hang from it, while the chair and its fittings are
    // roots of their own and stay still as he moves.
    kit.AddNode("MANPANTS1", "", P(0.0f, 0.1f, 0.08f));
    kit.AddNode("ANGLE4", "MANPANTS1", P(0.0f, 0.15f, 0.08f));
    for (const char* leg :
         {"MANPANTS2", "MANPANTS3", "MANLEG1", "MANLEG2", "MANLEG3", "MANLEG4", "MANFOOT1", "MANFOOT2"})
        kit.AddNode(leg, "MANPANTS1", P(0.0f, 0.05f, -0.2f));

    // The legs hang from MANPANTS1 and not from this node, so the trunk can lean while they stay
    // put; the head, arms and rod lean with it.
    NodePlan& body = kit.AddNode("MANBODY", "MANPANTS1", P(0.0f, 0.18f, 0.12f));
    // The keys at 2 and 3 hold the rest pose up to the last frame before the reeling range and
    // then switch within one frame. Without the key at 2 he would start to lean from frame 0 on.
    body.TurnXyz(0, 0).TurnXyz(2, 0).TurnXyz(3, 8);
    // Thirteen keys, eight frames apart, swing between 13 and 8 degrees. The last, at 107, stands
    // at 13, and the key at 110 brings him back to 8, where the pumping starts.
    for (uint32_t f = 11, k = 0; f <= 107; f += 8, ++k) body.TurnXyz(f, k % 2 ? 8.0f : 13.0f);
    body.TurnXyz(110, 8).TurnXyz(150, 26).TurnXyz(190, 8).TurnXyz(195, 0);
    // Each idle range begins and ends at 0, so one can follow another without a jump.
    body.TurnXyz(300, 0).TurnXyz(340, -10).TurnXyz(380, 5).TurnXyz(413, 0);
    body.TurnXyz(570, 0).TurnXyz(600, -8).TurnXyz(634, 0);
    body.TurnXyz(640, 0).TurnXyz(655, 14).TurnXyz(668, -14).TurnXyz(685, 0);
    body.TurnXyz(1150, 0).TurnXyz(1200, 6).TurnXyz(1275, 0).TurnXyz(1280, 0).TurnXyz(1330, -6).TurnXyz(1390,
                                                                                                       0);

    kit.AddNode("MANBODY1", "MANBODY", P(0.0f, 0.75f, 0.12f));
    // Turns here come on top of those of the body, as this is its child.
    NodePlan& face = kit.AddNode("MANFACE", "MANBODY", P(0.0f, 0.82f, 0.1f));
    face.TurnXyz(0, 0).TurnXyz(300, 0).TurnXyz(330, 0, 40).TurnXyz(370, 0, -40).TurnXyz(413, 0);
    face.TurnXyz(570, 0).TurnXyz(590, 15).TurnXyz(610, -5).TurnXyz(634, 0);
    face.TurnXyz(1150, 0).TurnXyz(1190, 0, -35).TurnXyz(1240, 0, 20).TurnXyz(1275, 0);
    face.TurnXyz(1280, 0).TurnXyz(1320, 0, 30).TurnXyz(1360, 0, 30).TurnXyz(1390, 0);

    // The rod lifts in the fight and swings over the shoulder in the cast.
    // Rod and arms turn together about the line through the shoulders, so
    // the hands stay on the rod.
    struct Pose {
        uint32_t frame;
        float degrees;
    };
    // The angles add to those of the body, which turns about a parallel axis: at frame 150 the
    // rod's 35 and the body's 26 lift it by 61 degrees from rest.
    const std::vector<Pose> rodLift = {{0, 0},     {2, 0},   {3, 10},   {110, 10}, {150, 35}, {190, 10},
                                       {195, 0},   {300, 0}, {350, 6},  {413, 0},  {640, 0},  {655, 45},
                                       {666, -25}, {685, 0}, {1280, 0}, {1390, 0}};
    NodePlan& armL = kit.AddNode("MANARM11", "MANBODY", shoulderL);
    NodePlan& armR = kit.AddNode("MANARM22", "MANBODY", shoulderR);
    // The pivot is no point of the rod but the middle of the line between the shoulders; with a
    // pivot at the butt the hands would slide along the grip.
    NodePlan& rod = kit.AddNode("ANGLE1", "MANBODY", {c.x, shoulderL.y, shoulderL.z});
    for (const Pose& p : rodLift) {
        armL.TurnXyz(p.frame, p.degrees);
        rod.TurnXyz(p.frame, p.degrees);
        // From 1280 on the right arm leaves the rod and has keys of its own. Taking the table's
        // last two as well would give it frames 1280 and 1390 twice and out of order.
        if (p.frame < 1280) armR.TurnXyz(p.frame, p.degrees);
    }
    armR.TurnXyz(1280, 0).TurnXyz(1310, 60).TurnXyz(1330, 45).TurnXyz(1350, 60).TurnXyz(1390, 0);
    kit.AddNode("ARM", "MANARM11", elbowL);
    kit.AddNode("ARM11", "MANARM11", elbowL, kLmoNodeHidden);
    // Hangs from the upper arm and not from ARM or ARM11, so the hand does not depend on which of
    // the two is shown.
    kit.AddNode("MANHAND2", "MANARM11", gripL);
    kit.AddNode("ARM2", "MANARM22", elbowR);
    kit.AddNode("ARM3", "ARM2", wristA);
    kit.AddNode("HAND", "ARM3", underReel);
    // The cranking arm repeats the chain above: forearm, wrist piece and hand, each the parent of
    // the next, so a turn of the forearm carries the hand along.
    NodePlan& forearm = kit.AddNode("ARM22", "MANARM22", elbowR, kLmoNodeHidden);
    kit.AddNode("ARM33", "ARM22", wristB, kLmoNodeHidden);
    kit.AddNode("HAND2", "ARM33", knob, kLmoNodeHidden);
    // A child of the rod, so the crank stays on the reel when the rod lifts.
    NodePlan& crank = kit.AddNode("ANGLE2", "ANGLE1", axle);
    // The crank turns a quarter every four frames while reeling; the right
    // forearm rocks with it.
    crank.TurnXyz(0, 0).TurnXyz(3, 0);
    forearm.TurnXyz(0, 0).TurnXyz(3, 0);
    int quarter = 0;
    // Twenty-six steps, from frame 7 to 107. The angles run -90, -180, -270, 0 and round again; no
    // step is more than a quarter, so its direction is never in doubt. The forearm alternates
    // between 12 and -8 degrees.
    for (uint32_t f = 7; f <= 110; f += 4) {
        ++quarter;
        crank.TurnXyz(f, static_cast<float>(-90 * (quarter % 4)));
        forearm.TurnXyz(f, quarter % 2 ? 12.0f : -8.0f);
    }
    crank.TurnXyz(114, 0);
    forearm.TurnXyz(114, 0);
    // The pivot is the rod tip and the parent the rod, so the baits follow each swing of the cast.
    for (int b = 0; b < 12; ++b) kit.AddNode("BAIT" + std::to_string(b + 1), "ANGLE1", tip);

    // The captain's walks: hoisting, holding up a small fish and tagging.
    const LmoVec3 sternRight{1.1f - home.x, 0.0f, l.stern + 0.9f - home.z};
    const LmoVec3 sternCentre{0.6f - home.x, 0.0f, l.stern + 1.0f - home.z};
    // Two places at the stern, right and left of the centre line, and two at the sides 0.6 forward
    // of the chair. The arrays of starts and yaws below follow the same order.
    const LmoVec3 tagSpots[4] = {{0.9f - home.x, 0.0f, l.stern + 0.6f - home.z},
                                 {-0.9f - home.x, 0.0f, l.stern + 0.6f - home.z},
                                 {-(l.beam / 2 - 0.45f) - home.x, 0.0f, c.z + 0.6f - home.z},
                                 {(l.beam / 2 - 0.45f) - home.x, 0.0f, c.z + 0.6f - home.z}};
    const uint32_t tagStarts[4] = {980, 1010, 1050, 1090};
    const float tagYaw[4] = {0.0f, 0.0f, 90.0f, -90.0f};
    NodePlan& captain = kit.AddNode("CAPBODY", "", Q(0.0f, 0.9f, 0.0f));
    // Pairs of keys one frame apart, as at 779 and 780, move him at once. Without the key at 779
    // he would glide towards the stern all the way from frame 0.
    captain.Offset(0, {}).Offset(779, {}).Offset(780, sternCentre).Offset(845, sternCentre).Offset(846, {});
    // Here he really walks: 30 frames to the stern, then 5 frames back home.
    captain.Offset(870, {}).Offset(900, sternRight).Offset(950, sternRight).Offset(955, {});
    // The second key keeps him facing the same way until the tagging starts.
    captain.TurnXyz(0, 0).TurnXyz(975, 0);
    for (int i = 0; i < 4; ++i) {
        // The key one frame before each start holds him at the previous place, or at home for the
        // first. For the second place that means spot 0 at frame 1009 and spot 1 at 1010.
        captain.Offset(tagStarts[i] - 1, i == 0 ? LmoVec3{} : tagSpots[i - 1])
            .Offset(tagStarts[i], tagSpots[i]);
        // He stays 20 frames at each place. The turn has no key just before the start, so he
        // swings round between the places: from yaw 0 at 1030 to 90 at 1050.
        captain.Offset(tagStarts[i] + 20, tagSpots[i]);
        captain.TurnXyz(tagStarts[i], 0, tagYaw[i]).TurnXyz(tagStarts[i] + 20, 0, tagYaw[i]);
    }
    captain.Offset(1115, {}).TurnXyz(1115, 0);
    kit.AddNode("CAPLEGS", "CAPBODY", Q(0.0f, 0.9f, 0.0f));
    kit.AddNode("CAPHEAD", "CAPBODY", Q(0.0f, 1.5f, 0.0f));
    // The arm follows the body's timing: at 779 and 780 it switches together with the jump to the
    // stern, then rises to 160 degrees by frame 800.
    NodePlan& capArm = kit.AddNode("CAPARM", "CAPBODY", capShoulder);
    capArm.TurnXyz(0, 0).TurnXyz(779, 0).TurnXyz(780, 20).TurnXyz(800, 160).TurnXyz(845, 150).TurnXyz(850, 0);
    capArm.TurnXyz(870, 0).TurnXyz(900, 10).TurnXyz(930, 100).TurnXyz(950, 100).TurnXyz(955, 0);
    for (uint32_t start : tagStarts)
        capArm.TurnXyz(start, 60).TurnXyz(start + 12, 110).TurnXyz(start + 20, 95);
    capArm.TurnXyz(1115, 0);
    kit.AddNode("CAPHAND", "CAPARM", capHandAt);
    NodePlan& gaff = kit.AddNode("CAPGAFF", "CAPARM", capHandAt, kLmoNodeHidden);
    // The span from 975 to 1115 encloses the four tagging places, which begin at 980, and ends
    // when he is back home.
    gaff.hideFrames = {0, 975, 1115};  // the tag pole only while tagging

    kit.Write(install, std::to_string(boat + 1) + "sm", std::to_string(boat + 1) + "sm.lmo", 0,
              kBoatEndFrame);
}

}  // namespace

// Each boat gets a kit of its own, so materials and swatches never mix. An exception from one boat
// ends the loop, and the boats after it are not written.
void WriteBoatModels(const std::filesystem::path& install) {
    for (int boat = 0; boat < kBoatCount; ++boat) WriteBoat(install, boat);
}

namespace {
// The object is built before main runs, and its constructor receives the writer; WriteBoatModels
// itself stays outside the unnamed namespace because models.h declares it.
const DemoWriterRegistration kRegistration("boat models", WriteBoatModels);
}  // namespace
}  // namespace demodata
