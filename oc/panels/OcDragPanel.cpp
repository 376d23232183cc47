/*
 * Runs and draws the drag panel: the cast button, the drag level, the session clock, the fish
 * finder and the line and depth readout. Update moves the clock first and then reads keys and
 * mouse, which change buttonState, dragLevel and hidden; Draw turns that state into sprites. A
 * cast ends in kLineOut, which blocks further casts until SetState puts another state back.
 * SetClock starts the countdown, and when it runs out the panel asks the angler to end the
 * session. SetPlacement must run before drawing, because the sprite and dot positions of the panel
 * body are offsets from x and y.
 */
#include <cstdio>
#include <cstring>

#include "LIBWIN/engine/core/Timer.h"
#include "LIBWIN/engine/math/Mat3.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/input/Input.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "oc/angler/OcAngler.h"
#include "oc/fish/OcFish.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/net/OcNetMessages.h"
#include "oc/panels/OcPanels.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/shell/OcPaths.h"
#include "platform/mmsystem.h"

namespace {

constexpr float kFeetPerMetre = 1.0f / 0.3048f;
constexpr float kFinderRange = 100.0f;
constexpr int kFinderCentreX = 57;
constexpr int kFinderCentreY = 69;
constexpr int kLampOffsets[OcDragPanel::kLampCount][2] = {{6, 48}, {11, 34}, {19, 23}, {30, 14}, {43, 8}};

bool AnyRequest() {
    return g_GameScreens != nullptr && g_GameScreens->AnyRequest();
}

// Loads count sprites named by format with first, first + 1, ... from the
// "play" object folder.
std::unique_ptr<OcSprite[]> LoadSprites(IDirectDraw4* directDraw, IDirectDrawSurface4* backBuffer, int count,
                                        const char* format, int first) {
    auto sprites = std::make_unique<OcSprite[]>(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        char name[64];
        // The file number starts at first while the array index starts at 0, so count 4 and first
        // 1 load drgBAR1.bmp to drgBAR4.bmp into sprites 0 to 3.
        std::snprintf(name, sizeof name, format, first + i);
        char path[OC_PATH_SIZE];
        OC_MakeObjectFilePath("play", name, path);
        sprites[i].Init(directDraw, backBuffer, nullptr);
        sprites[i].DDLoadBitmap(path);
    }
    return sprites;
}

// Both ends of the range count, and without an angler the answer is false. Draw uses it to leave
// out the whole panel, line readout included.
bool AnglerInHoistScene() {
    return g_Angler != nullptr && g_Angler->animationNumber >= 16 && g_Angler->animationNumber <= 18;
}

int Clamp(int value, int lo, int hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}

}  // namespace

OcDragPanel::OcDragPanel(IDirectDraw4* directDraw, IDirectDrawSurface4* backBuffer)
    : destination(backBuffer) {
    bars = LoadSprites(directDraw, backBuffer, kBarCount, "drgBAR%d.bmp", 1);
    lamps = LoadSprites(directDraw, backBuffer, kLampCount, "drgLAMP%d.bmp", 1);
    digits = std::make_unique<OcSprite[]>(kDigitCount);
    for (int i = 0; i < kDigitCount; ++i) {
        char name[32];
        // The minus glyph sits right after the ten digits, so DrawClock can use a digit's own
        // value, or kMinusGlyph, as the index.
        if (i == kMinusGlyph) {
            std::snprintf(name, sizeof name, "drgminus.bmp");
        } else {
            std::snprintf(name, sizeof name, "drg%d.bmp", i);
        }
        char path[OC_PATH_SIZE];
        OC_MakeObjectFilePath("play", name, path);
        digits[i].Init(directDraw, backBuffer, nullptr);
        digits[i].DDLoadBitmap(path);
    }
    labels = LoadSprites(directDraw, backBuffer, kLabelCount, "drgLen%d.bmp", 1);
}

// Defaulted here and not in the header, because the unique_ptr arrays need the full OcSprite type
// to destroy their elements and the header only declares it.
OcDragPanel::~OcDragPanel() = default;

// Keeps the panel flush with the right edge of the rectangle and at the top of the surface: a
// right edge of 800 and a bar 100 wide give x = 700. The rectangle's own top is not used. A null
// rectangle leaves the old position.
void OcDragPanel::SetPlacement(const RECT* rectangle) {
    if (rectangle == nullptr) return;
    placement = *rectangle;
    x = rectangle->right - bars[0].GetWidth();
    y = 0;
}

// Going back to kNormal also puts the drag at its middle level, 3; the other states keep the level
// the player chose.
void OcDragPanel::SetState(int32_t newState) {
    buttonState = newState;
    if (newState == kNormal) dragLevel = 3;
}

// The stamp makes the network countdown start from this call; without it the first tick would also
// take off the time since the previous stamp.
void OcDragPanel::SetClock(int32_t newMinutes, int32_t newSeconds) {
    minutes = newMinutes;
    seconds = newSeconds;
    lastTick = timeGetTime();
}

// Minutes below zero are the sign that time has run out. The clock is set back to 0:00 first, so
// if a request is open and the angler is not told, the next second taken off goes below zero and
// tries again.
void OcDragPanel::EndSessionWhenOut() {
    if (minutes >= 0) return;
    minutes = 0;
    seconds = 0;
    if (!AnyRequest() && g_Angler) g_Angler->SetState(kAnglerSessionEnd);
}

// Borrows from the minutes: 5:00 becomes 4:59. From 0:00 it reaches minute -1, so the session ends
// one second after the clock first shows zero.
void OcDragPanel::CountDownOneSecond() {
    if (--seconds < 0) {
        seconds = 59;
        --minutes;
    }
    EndSessionWhenOut();
}

// Above kNoLimitMinutes there is no countdown; exactly 60 minutes is still timed. A network game
// measures real elapsed time and runs on under requests, while a local game takes off one second
// at a time.
void OcDragPanel::TickClock() {
    if (minutes > kNoLimitMinutes) return;
    if (g_NetGameOn) {
        const uint32_t now = timeGetTime();
        // The subtraction is unsigned, so it stays right when timeGetTime wraps round to zero.
        // With 2500 ms gone, two seconds are taken and 500 ms stay for the next call.
        const uint32_t whole = (now - lastTick) / 1000u;
        if (whole == 0) return;
        // Only whole seconds are taken, so the part-second remainder carries over.
        lastTick += whole * 1000u;
        int64_t left = static_cast<int64_t>(seconds) - whole;
        int64_t mins = minutes;
        // A late call may take several seconds at once: 5:01 less 3 seconds gives -2, which
        // becomes 58 with the minutes down to 4.
        while (left < 0) {
            left += 60;
            --mins;
        }
        seconds = static_cast<int32_t>(left);
        // Any overrun is cut to -1, which is all EndSessionWhenOut needs to see, and the value
        // stays in range for the narrower type.
        minutes = static_cast<int32_t>(mins < -1 ? -1 : mins);
        EndSessionWhenOut();
        return;
    }
    if (AnyRequest()) return;  // the stopwatch stands still under requests
    static Timer secondTimer;
    // At most one second goes per call, so a long stall in a local game is not caught up
    // afterwards.
    if (secondTimer.ExpiredRestart(1000)) CountDownOneSecond();
}

// The keys for hiding and drag work in every button state. The cast part comes after the kLineOut
// test, so no second cast can start while the line is out. Keys are handled before the mouse, and
// a held or released cast key ends the call.
void OcDragPanel::HandleInput() {
    KeyboardDevice* keys = g_Keyboard;
    if (keys == nullptr) return;
    if (keys->KeyReleased(0x0F) && !keys->KeyDown(0x38) && !keys->KeyDown(0xB8)) hidden = hidden ? 0 : 1;
    if (keys->KeyReleased(0x4E) || keys->KeyReleased(0x0D)) {
        // The level stays within 1 to 5, the same as the number of lamps.
        if (dragLevel < 5) ++dragLevel;
    } else if (keys->KeyReleased(0x4A) || keys->KeyReleased(0x0C)) {
        if (dragLevel > 1) --dragLevel;
    }
    if (buttonState == kLineOut) return;
    // The release test runs while the key is held too: that is where it latches the press.
    const bool enterReleased = keys->KeyReleased(0x1C) || keys->KeyReleased(0x9C);
    if (keys->KeyDown(0x1C) || keys->KeyDown(0x9C)) {
        buttonState = kPressed;
        return;
    }
    if (enterReleased) {
        buttonState = kLineOut;
        if (g_Angler) g_Angler->SetState(kAnglerCast);
        return;
    }
    // A hidden panel can still cast by key, but its button must not react to the mouse.
    if (hidden || g_Mouse == nullptr) return;
    const int mx = g_Mouse->x;
    const int my = g_Mouse->y;
    // The bounds are exclusive: with x = 700 the mouse counts as inside from 711 to 794.
    const bool inside = x + 10 < mx && mx < x + 95 && y + 25 < my && my < y + 112;
    if (!inside) {
        if (buttonState == kHover) buttonState = kNormal;
        return;
    }
    if (g_Mouse->button0 & 0x80) {
        buttonState = kPressed;
    } else if (buttonState == kPressed) {
        buttonState = kLineOut;
        if (g_Angler) g_Angler->SetState(kAnglerCast);
    } else {
        buttonState = kHover;
    }
}

void OcDragPanel::Update() {
    TickClock();
    if (!AnyRequest()) HandleInput();
}

void OcDragPanel::Draw() {
    if (AnglerInHoistScene()) return;
    // Drawn before the hidden test, so the line and depth readout stays on screen when the player
    // hides the panel.
    DrawLineDepth();
    if (hidden) return;
    switch (buttonState) {
        case kNormal:
            bars[0].Draw(x, y);
            bars[1].Draw(x + 15, y + 24);
            break;
        case kHover:
            bars[0].Draw(x, y);
            bars[2].Draw(x + 15, y + 24);
            break;
        case kPressed:
            bars[0].Draw(x, y);
            bars[2].Draw(x + 15, y + 25);
            break;
        case kLineOut:
            // The order matters here: the finder dots go over bars[3], and bars[0] goes on last,
            // covering whatever lies beneath its drawn parts.
            bars[3].Draw(x + 20, y + 32);
            DrawFishFinder();
            bars[0].Draw(x, y);
            break;
        default:
            break;
    }
    for (int i = 0; i < dragLevel && i < kLampCount; ++i) {
        lamps[i].Draw(x + kLampOffsets[i][0], y + kLampOffsets[i][1]);
    }
    DrawClock();
}

void OcDragPanel::DrawClock() {
    // Without a time limit the four minus glyphs stay. Otherwise 9:05 gives the glyphs 0, 9, 0 and
    // 5.
    int glyphs[4] = {kMinusGlyph, kMinusGlyph, kMinusGlyph, kMinusGlyph};
    if (minutes <= kNoLimitMinutes) {
        const int m = Clamp(minutes, 0, 99);
        const int s = Clamp(seconds, 0, 59);
        glyphs[0] = m / 10;
        glyphs[1] = m % 10;
        glyphs[2] = s / 10;
        glyphs[3] = s % 10;
    }
    static constexpr int kColumns[4] = {40, 48, 65, 73};
    for (int i = 0; i < 4; ++i) digits[glyphs[i]].Blit(x + kColumns[i], y + 130);
}

void OcDragPanel::DrawFishFinder() {
    if (hidden || g_Angler == nullptr || destination == nullptr) return;
    // The transpose of a pure rotation is its inverse, so this turns world offsets into the
    // angler's own axes.
    const Mat3 boatToFinder = g_Angler->frame.axes.Transposed();

    // These defaults serve as single-byte pixel values. In Direct3D mode they are replaced from
    // the surface's channel masks: all bits for a free fish, red and green for the hooked one.
    uint32_t freeColour = 254;
    uint32_t hookedColour = 172;
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    if (Direct3DMode) {
        if (FAILED(destination->GetPixelFormat(&format))) return;
        freeColour = format.dwRBitMask | format.dwGBitMask | format.dwBBitMask;
        hookedColour = format.dwRBitMask | format.dwGBitMask;
    }

    struct Dot {
        int px, py;
        uint32_t colour;
    };
    Dot dots[kMaxFishes];
    int dotCount = 0;
    for (int i = 0; i < g_FishCount && i < kMaxFishes; ++i) {
        const OcFish* fish = g_Fishes[i];
        if (fish == nullptr || fish->hidden) continue;
        // The offset runs from fish to angler, so x is negated below, while z keeps its sign
        // because screen y grows downwards. A fish 30 to the +x side and 60 ahead gives -30 and
        // -60, so its dot lies 10 right of the centre and 20 above it.
        const Vec3 r = Vec3MulMat3(Vec3Sub(g_Angler->frame.position, fish->frame.position), boatToFinder);
        if (r.x < -kFinderRange || r.x > kFinderRange || r.z < -kFinderRange || r.z > kFinderRange) continue;
        dotX = -r.x / 3.0f;
        dotY = r.z / 3.0f;
        dots[dotCount++] =
            Dot{x + kFinderCentreX + static_cast<int>(dotX), y + kFinderCentreY + static_cast<int>(dotY),
                fish == g_Angler->hookedFish ? hookedColour : freeColour};
    }

    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    // All dots are worked out beforehand, so the surface is locked only while pixels are written.
    // Nothing between here and Unlock may return early.
    if (FAILED(destination->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return;
    auto* bytes = static_cast<uint8_t*>(desc.lpSurface);
    const bool wide = desc.ddpfPixelFormat.dwRGBBitCount == 16;
    const int width = static_cast<int>(desc.dwWidth);
    const int height = static_cast<int>(desc.dwHeight);
    for (int d = 0; d < dotCount; ++d) {
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                const int px = dots[d].px + column;
                const int py = dots[d].py + row;
                // A dot near the panel's edge must not write past the surface.
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                // Rows are lPitch bytes apart, which may be more than the visible width.
                uint8_t* line = bytes + static_cast<size_t>(py) * static_cast<size_t>(desc.lPitch);
                if (wide) {
                    const auto value = static_cast<uint16_t>(dots[d].colour);
                    std::memcpy(line + static_cast<size_t>(px) * 2, &value, sizeof value);
                } else {
                    line[px] = static_cast<uint8_t>(dots[d].colour);
                }
            }
        }
    }
    destination->Unlock(nullptr);
}

// Right-aligned without leading zeros: 7 fills only the last column, 105 fills all three. The
// value must be 0 to 999, since value / 100 is used as a digit index.
void OcDragPanel::DrawNumber(int value, int row) {
    if (value > 99) digits[value / 100].Draw(62, row);
    if (value > 9) digits[(value / 10) % 10].Draw(70, row);
    digits[value % 10].Draw(78, row);
}

void OcDragPanel::DrawLineDepth() {
    if (g_Angler == nullptr || g_Angler->hookedFish == nullptr || g_Angler->state == kAnglerLanding) return;
    labels[0].Draw(15, 84);
    labels[1].Draw(15, 99);
    labels[2].Draw(88, 84);
    labels[2].Draw(88, 99);
    const float lineFeet = g_Angler->LineLen * kFeetPerMetre;
    const float depthFeet = g_Angler->hookedFish->frame.position.y * kFeetPerMetre;
    // The limits are tested before the cast, so an extreme float never reaches the integer
    // conversion. A line of 20 m is 65.6 feet and shows 65.
    const int line = lineFeet > 999.0f ? 999 : (lineFeet < 0.0f ? 0 : static_cast<int>(lineFeet));
    // Height is negative below the water, so the sign is turned: y = -3 m is -9.84 feet and shows
    // 9. A fish above the surface shows 0.
    int depth = depthFeet < -999.0f ? 999 : (depthFeet > 0.0f ? 0 : -static_cast<int>(depthFeet));
    // The readout never shows a fish deeper than the line is long.
    if (depth > line) depth = line;
    DrawNumber(Clamp(line, 0, 999), 84);
    DrawNumber(Clamp(depth, 0, 999), 99);
}
