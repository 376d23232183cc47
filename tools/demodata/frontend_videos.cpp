// The front end's videos: the intro "nintro.avi" (sunrise over the sea, a
// marlin's leap, the title, with an ocean-and-chord soundtrack), the menu
// video "shark1.avi" and the boat videos "boat1.avi" to "boat8.avi", the
// last two kinds on black, which the front end keys out. Each fits where the
// front end draws it: the intro at (0, 60), the menu video at (429, 119) above
// the right-hand buttons, a boat at (52, 142) above the boat buttons.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "tools/demodata/avi_writer.h"
#include "tools/demodata/bmp_writer.h"
#include "tools/demodata/data_paths.h"
#include "tools/demodata/demodata.h"
#include "tools/demodata/frontend_parts.h"

namespace demodata {
namespace {

// Every frame is painted as palette indices on a fresh IndexImage, whose buffer Take moves into an
// AviVideo; WriteAvi then stores the finished list. One palette, built once in WriteVideos, serves
// the three writers, and Ramp turns a brightness from 0 to 1 into an index inside one of its
// ramps. Painting runs from back to front, so later shapes cover earlier ones: sky, sun, sea,
// fish, lettering. The intro also synthesises its sound sample by sample, while the other videos
// are silent. Motion follows from the frame number alone, and the menu and boat videos use whole
// sine periods so that they loop without a jump.
constexpr float kPi = std::numbers::pi_v<float>;

// The videos' palette: 0 black (keyed out), then ramps. No opaque colour is
// darker than (8, 4, 8), so none turns into the key in 16 bits.
enum : uint8_t { kSea = 1, kSky = 65, kGrey = 129, kHull = 193 };
// The ramps lie end to end in steps of this size: sea 1 to 64, sky 65 to 128, grey 129 to 192,
// then the eight hull colours 193 to 200. Changing it means moving the enum's bases too.
constexpr int kRamp = 64;

using Colour = std::array<uint8_t, 3>;

// Blends from a at t = 0 to b at t = 1, cutting off the fraction. The difference is taken as int,
// so channels that fall from a to b work too; t has to stay within 0 to 1 or the cast to a byte
// may not fit.
Colour Mix(Colour a, Colour b, float t) {
    Colour c;
    for (int i = 0; i < 3; ++i) c[i] = static_cast<uint8_t>(a[i] + (b[i] - a[i]) * t);
    return c;
}

// Entry 0 and the entries from 201 on keep their zero value, black.
std::array<Colour, 256> VideoPalette() {
    std::array<Colour, 256> p{};
    for (int i = 0; i < kRamp; ++i) {
        // Dividing by 63 rather than 64 makes the last step exactly 1, so each ramp ends on its
        // full end colour.
        float t = static_cast<float>(i) / (kRamp - 1);
        p[kSea + i] = Mix({8, 16, 48}, {90, 170, 230}, t);
        // The sky passes through orange halfway: step 31 gives t = 0.49 and still belongs to the
        // purple half, step 32 gives 0.51 and begins the yellow half.
        p[kSky + i] = t < 0.5f ? Mix({40, 20, 70}, {230, 110, 60}, t * 2)
                               : Mix({230, 110, 60}, {255, 230, 120}, t * 2 - 1);
        p[kGrey + i] = Mix({16, 16, 20}, {250, 250, 250}, t);
    }
    const Colour hulls[8] = {{200, 40, 40}, {40, 120, 220}, {230, 200, 40}, {60, 60, 70},
                             {40, 170, 90}, {230, 120, 30}, {150, 70, 190}, {240, 240, 240}};
    for (int i = 0; i < 8; ++i) p[kHull + i] = hulls[i];
    return p;
}

// A canvas of palette indices, stored row by row from the top. It starts filled with 0, the key
// colour, so whatever is not painted stays transparent in the menu and boat videos.
class IndexImage {
  public:
    IndexImage(int w, int h) : w_(w), h_(h), pixels_(static_cast<size_t>(w) * h, 0) {}
    // The shapes and labels all draw through here, so they may reach past the edges and are simply
    // clipped.
    void Set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) pixels_[static_cast<size_t>(y) * w_ + x] = c;
    }
    void Rect(int x, int y, int w, int h, uint8_t c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Set(i, j, c);
    }
    // The radii must be above zero: with a zero radius the centre pixel computes 0 / 0, fails the
    // test and nothing is drawn.
    void Ellipse(float cx, float cy, float rx, float ry, uint8_t c) {
        for (int j = static_cast<int>(cy - ry); j <= static_cast<int>(cy + ry); ++j)
            for (int i = static_cast<int>(cx - rx); i <= static_cast<int>(cx + rx); ++i) {
                float dx = (i - cx) / rx, dy = (j - cy) / ry;
                if (dx * dx + dy * dy <= 1.0f) Set(i, j, c);
            }
    }
    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, uint8_t c) {
        int minX = static_cast<int>(std::min({x0, x1, x2})), maxX = static_cast<int>(std::max({x0, x1, x2}));
        int minY = static_cast<int>(std::min({y0, y1, y2})), maxY = static_cast<int>(std::max({y0, y1, y2}));
        // Twice the signed area of the triangle a, b, p: its sign tells on which side of the line
        // from a to b the point lies.
        auto edge = [](float ax, float ay, float bx, float by, float px, float py) {
            return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        };
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float a = edge(x0, y0, x1, y1, px, py), b = edge(x1, y1, x2, y2, px, py),
                      d = edge(x2, y2, x0, y0, px, py);
                // Accepting all signs positive or all negative lets callers give the corners in
                // either winding. Zero counts as inside, so two triangles that share an edge both
                // take the pixels on it and leave no seam.
                if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) Set(x, y, c);
            }
    }
    // Bit 0 of a glyph row is its leftmost column. Characters advance by 6 columns for 5 drawn,
    // which leaves one blank column, and each set bit becomes a square of scale by scale pixels.
    void Label(int x, int y, const std::string& text, uint8_t c, int scale) {
        for (size_t n = 0; n < text.size(); ++n) {
            auto rows = GlyphRows(text[n]);
            for (int r = 0; r < 7; ++r)
                for (int col = 0; col < 5; ++col)
                    if (rows[r] & (1 << col))
                        Rect(x + (static_cast<int>(n) * 6 + col) * scale, y + r * scale, scale, scale, c);
        }
    }
    void CentredLabel(int y, const std::string& text, uint8_t c, int scale) {
        Label((w_ - LabelWidth(text, scale)) / 2, y, text, c, scale);
    }
    // Hands the pixels over without copying them. The image must not be drawn on afterwards,
    // because w_ and h_ still describe the old size while the buffer is gone.
    std::vector<uint8_t> Take() { return std::move(pixels_); }

  private:
    int w_, h_;
    std::vector<uint8_t> pixels_;
};

// Brightness 0.9 on the sea ramp gives 56.7, cut to 56, so index 57. The clamp keeps values past
// either end in the same ramp; without it 1.1 on the sea ramp would land among the sky colours.
uint8_t Ramp(uint8_t base, float t) {
    return static_cast<uint8_t>(base + std::clamp(static_cast<int>(t * (kRamp - 1)), 0, kRamp - 1));
}

// A fish in profile: body, tail, dorsal fin and, for a marlin, the bill.
void DrawFish(IndexImage& img, float x, float y, float length, float tilt, bool bill, uint8_t body,
              uint8_t belly) {
    float c = std::cos(tilt), s = std::sin(tilt);
    // Maps fish coordinates, u towards the nose and v towards the belly, to the image. As y grows
    // downwards, a positive tilt lowers the nose.
    auto at = [&](float u, float v, float& px, float& py) {
        px = x + u * c - v * s;
        py = y + u * s + v * c;
    };
    // The body is a row of overlapping discs, thickest in the middle: for length 150 the radius
    // there is 19.5 + 1. The added 1 keeps the discs at both ends from having a zero radius.
    for (float u = -0.5f; u <= 0.5f; u += 0.01f) {
        float half = 0.13f * std::sqrt(std::max(0.0f, 1 - 4 * u * u)) * length + 1;
        float px, py;
        at(u * length, 0, px, py);
        img.Ellipse(px, py, half, half, body);
    }
    for (float u = -0.45f; u <= 0.45f; u += 0.01f) {
        float half = 0.13f * std::sqrt(std::max(0.0f, 1 - 4 * u * u)) * length;
        float px, py;
        // The belly discs sit half a radius off the axis and are a little under half as large, so
        // they reach 0.95 of the body's half height and stay within its outline.
        at(u * length, half * 0.5f, px, py);
        img.Ellipse(px, py, half * 0.45f + 0.5f, half * 0.45f + 0.5f, belly);
    }
    float ax, ay, bx, by, cx, cy;
    at(-0.5f * length, 0, ax, ay);
    at(-0.72f * length, -0.22f * length, bx, by);
    at(-0.72f * length, 0.22f * length, cx, cy);
    img.Triangle(ax, ay, bx, by, cx, cy, body);
    // The dorsal fin's base lies 0.1 of the length above the axis, inside the body, which is about
    // 0.124 high there, so no gap shows.
    at(0.15f * length, -0.1f * length, ax, ay);
    at(-0.15f * length, -0.1f * length, bx, by);
    at(0.05f * length, -0.3f * length, cx, cy);
    img.Triangle(ax, ay, bx, by, cx, cy, body);
    if (bill) {
        at(0.48f * length, -0.02f * length, ax, ay);
        at(0.48f * length, 0.02f * length, bx, by);
        at(0.78f * length, 0, cx, cy);
        img.Triangle(ax, ay, bx, by, cx, cy, body);
    }
}

void WriteIntro(const std::filesystem::path& dir, const std::array<Colour, 256>& palette) {
    AviVideo video{AviVideo::Codec::Rle8, 640, 420, 15, palette, {}};
    // A click before frame 95 skips to it: the title part at the end.
    const int frames = 135;
    for (int f = 0; f < frames; ++f) {
        // Runs from 0 on the first frame to 1 on the last, nine seconds in all at 15 frames a
        // second.
        float t = static_cast<float>(f) / (frames - 1);
        IndexImage img(640, 420);
        for (int y = 0; y < 210; ++y)
            img.Rect(0, y, 640, 1, Ramp(kSky, 0.15f + 0.6f * (y / 210.0f) + 0.25f * t));
        // The sun rises from row 250 to row 130. It is painted before the sea, which begins at row
        // 210 and hides it at first.
        img.Ellipse(470, 250 - 120 * t, 38, 38, Ramp(kSky, 1.0f));
        for (int y = 210; y < 420; ++y) {
            float depth = (y - 210) / 210.0f;
            img.Rect(0, y, 640, 1, Ramp(kSea, 0.7f - 0.6f * depth));
            // Since the test adds the frame number, the glitter rows move up by one row per frame;
            // y * 37 staggers the dashes between rows.
            if ((y + f) % 9 == 0) {
                for (int x = (y * 37 + f * 6) % 80; x < 640; x += 80) img.Rect(x, y, 30, 1, Ramp(kSea, 0.9f));
            }
        }
        // The leap lasts 41 frames. Halfway, at frame 55, the marlin is at (290, 60) and level; it
        // starts with its nose up by 0.9 radians and ends with it down by as much.
        if (f >= 35 && f <= 75) {
            float p = (f - 35) / 40.0f;
            float x = 140 + 300 * p;
            float y = 230 - 170 * std::sin(p * kPi);
            DrawFish(img, x, y, 150, -0.9f + 1.8f * p, true, Ramp(kGrey, 0.25f), Ramp(kGrey, 0.6f));
        }
        // The title brightens over 20 frames and is at full strength from frame 80, so it is
        // already complete at the skip target.
        if (f >= 60) img.CentredLabel(90, "TIDEWAKE", Ramp(kGrey, std::min(1.0f, (f - 60) / 20.0f)), 8);
        if (f >= 95)
            img.CentredLabel(170, "DEEP-SEA SPORT FISHING", Ramp(kGrey, std::min(1.0f, (f - 95) / 15.0f)), 3);
        video.frames.push_back(img.Take());
    }
    // The soundtrack: surf that swells, under a chord that rises with the sun.
    AviAudio audio;
    audio.sound = PcmSound{2, 22050, 16, {}};
    // Makes the sound exactly as long as the picture: 22050 * 135 / 15 = 198450 sample frames.
    const int samples = audio.sound.rate * frames / video.framesPerSecond;
    uint32_t noise = 99;
    float low = 0, lowR = 0;
    const float chord[3] = {220.0f, 277.18f, 329.63f};
    for (int i = 0; i < samples; ++i) {
        float s = static_cast<float>(i) / audio.sound.rate;
        // A fixed seed and unsigned wrap-around give the same noise on each run.
        noise = noise * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and scale to the range from -1 up to just below 1.
        float n = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
        // A low-pass filter: each step moves 5 % towards the noise, which leaves a dull rumble.
        // The right channel uses 4 %, so the two sides differ slightly.
        low += 0.05f * (n - low);
        lowR += 0.04f * (n - lowR);
        float swell = 0.5f + 0.5f * std::sin(2 * kPi * s / 3.3f);
        float pad = 0;
        for (float hz : chord) pad += std::sin(2 * kPi * hz * s) + 0.3f * std::sin(4 * kPi * hz * s);
        float rise = std::min(1.0f, s / 4.0f);
        // The surf leans from side to side: at full swell the left gain is 1 and the right 0.5, at
        // no swell they are 0 and 1.
        audio.sound.AddFrame(low * 2.0f * swell + pad * 0.06f * rise,
                             lowR * 2.0f * (1 - swell * 0.5f) + pad * 0.06f * rise);
    }
    WriteAvi(dir / "nintro.avi", AviStreams{{video}, {audio}});
}

void WriteShark(const std::filesystem::path& dir, const std::array<Colour, 256>& palette) {
    // Above the right-hand column of buttons, which starts at row 308.
    constexpr int kW = 205, kH = 175;
    AviVideo video{AviVideo::Codec::Rle8, kW, kH, 15, palette, {}};
    for (int f = 0; f < 60; ++f) {
        IndexImage img(kW, kH);
        // One circuit takes the 60 frames and the sway goes through two periods in that time, so
        // the last frame leads back into the first.
        float phase = f * 2 * kPi / 60.0f;
        float sway = std::sin(f * 2 * kPi / 30.0f);
        // Cruising across, seen from the side, the tail swaying.
        float x = 102 + 40 * std::sin(phase), y = 92 + 12 * std::sin(2 * phase);
        DrawFish(img, x, y, 120, 0.08f * sway, false, Ramp(kGrey, 0.35f), Ramp(kGrey, 0.85f));
        img.Triangle(x + 5, y + 8, x - 12 - 6 * sway, y + 26, x + 14, y + 14, Ramp(kGrey, 0.3f));
        img.Ellipse(x + 44, y - 3, 2, 2, Ramp(kGrey, 0.05f));
        video.frames.push_back(img.Take());
    }
    WriteAvi(dir / "shark1.avi", AviStreams{{video}, {}});
}

void WriteBoats(const std::filesystem::path& dir, const std::array<Colour, 256>& palette) {
    // In the boat screen's order; the hull colours follow the game's order.
    constexpr int kGameBoat[8] = {4, 1, 2, 3, 0, 5, 6, 7};
    constexpr int kW = frontend::kBoatVideoW, kH = frontend::kBoatVideoH;
    for (int b = 0; b < 8; ++b) {
        AviVideo video{AviVideo::Codec::Rle8, kW, kH, 15, palette, {}};
        // A copy, because the next line turns it into capitals.
        std::string name = frontend::FrontEndBoats()[static_cast<size_t>(b)];
        // The detour through unsigned char matters, as toupper is undefined for negative char
        // values.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (int f = 0; f < 45; ++f) {
            IndexImage img(kW, kH);
            // One full bob in 45 frames closes the loop; adding b puts the boats out of step with
            // one another.
            float bob = 4 * std::sin(f * 2 * kPi / 45.0f + b);
            for (int y = 160; y < kH; ++y) {
                img.Rect(0, y, kW, 1, Ramp(kSea, 0.6f - 0.4f * (y - 160) / 60.0f));
                if ((y + f) % 7 == 0)
                    for (int x = (y * 13 + f * 4) % 40; x < kW; x += 40)
                        img.Rect(x, y, 14, 1, Ramp(kSea, 0.85f));
            }
            // The first boat, for example, takes kGameBoat[0] = 4 and so the green hull at index
            // 197.
            const uint8_t hull = static_cast<uint8_t>(kHull + kGameBoat[b]);
            float top = 128 + bob;
            // Two triangles form the hull, wider at the deck than at the keel. Its bottom lies
            // between rows 162 and 170, always below the waterline at row 160.
            img.Triangle(60, top, 290, top, 265, top + 38, hull);
            img.Triangle(60, top, 265, top + 38, 90, top + 38, hull);
            img.Rect(125, static_cast<int>(top) - 36, 100, 36, Ramp(kGrey, 0.95f));
            for (int w = 0; w < 3; ++w)
                img.Rect(135 + 30 * w, static_cast<int>(top) - 29, 20, 12, Ramp(kSea, 0.3f));
            // The mast is 39 rows high and so ends exactly on the cabin roof, 36 rows above the
            // deck.
            img.Rect(190, static_cast<int>(top) - 75, 4, 39, Ramp(kGrey, 0.7f));
            img.CentredLabel(14, name, hull, 3);
            video.frames.push_back(img.Take());
        }
        WriteAvi(dir / ("boat" + std::to_string(b + 1) + ".avi"), AviStreams{{video}, {}});
    }
}

void WriteVideos(const std::filesystem::path& install) {
    const auto palette = VideoPalette();
    const std::filesystem::path dir = InterfaceDir(install);
    WriteIntro(dir, palette);
    WriteShark(dir, palette);
    WriteBoats(dir, palette);
}

// Nothing here calls WriteVideos directly; this object passes it on under the name "videos".
const DemoWriterRegistration kRegistration("videos", WriteVideos);

}  // namespace
}  // namespace demodata
