/*
 * Loads and draws the angler's panel: the reeling animation, the sail and the line tension bar.
 * Update() turns the angler's animation progress into a picture number through AnglerPanelFrame()
 * and leaves it in frameIndex, which Draw() then reads. Draw() picks one of two picture sets by
 * reelHeld, steps the sail and ends with the tension bar. Once reeledIn is set, both updating and
 * drawing stop.
 */
#include <cstdio>
#include <cstdlib>

#include "LIBWIN/sprite/OcSprite.h"
#include "oc/angler/OcAngler.h"
#include "oc/game/OcGame.h"
#include "oc/panels/OcPanels.h"
#include "oc/shell/OcPaths.h"
#include "platform/crt.h"

namespace {

// File numbers start at `first`: with 1, index 0 loads MA0001.BMP; the sail pictures start at 0.
std::unique_ptr<OcSprite[]> LoadFrames(IDirectDraw4* directDraw, IDirectDrawSurface4* backBuffer, int count,
                                       const char* format, int first) {
    auto sprites = std::make_unique<OcSprite[]>(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, format, first + i);
        char path[OC_PATH_SIZE];
        OC_MakeObjectFilePath("play", name, path);
        sprites[i].Init(directDraw, backBuffer, nullptr);
        sprites[i].DDLoadBitmap(path);
    }
    return sprites;
}

std::unique_ptr<OcSprite> LoadOne(IDirectDraw4* directDraw, IDirectDrawSurface4* backBuffer,
                                  const char* name) {
    auto sprite = std::make_unique<OcSprite>(directDraw, backBuffer, nullptr);
    char path[OC_PATH_SIZE];
    OC_MakeObjectFilePath("play", name, path);
    sprite->DDLoadBitmap(path);
    return sprite;
}

bool AnglerInHoistScene() {
    return g_Angler != nullptr && g_Angler->animationNumber >= 16 && g_Angler->animationNumber <= 18;
}

// A bar half: the meter's columns with up to `flicker` of them added at random.
int BarColumns(float meter, float flicker) {
    const float a = meter * static_cast<float>(OcAnglerPanel::kBarWidth);
    const float columns = a + a * flicker * static_cast<float>(rand()) / 32767.0f;
    // Written as a negated test so that NaN also gives an empty bar.
    if (!(columns > 0.0f)) return 0;
    return columns > OcAnglerPanel::kBarWidth ? OcAnglerPanel::kBarWidth : static_cast<int>(columns);
}

}  // namespace

// Each movement has its own run of pictures: 0 to 30 for the crank, 31 to 40 for the looped crank,
// from 41 for the pump back. Halfway through a range, at frame 15 of 10 to 20, they give 15, 35
// and 60. The looped crank is tested first and wins if several flags are set.
int AnglerPanelFrame(uint32_t reelFlags, float first, float last, float frame, int lastShown,
                     int frameCount) {
    // A one-frame range (the rest pose, the strike) has no progress to show.
    const float progress = last != first ? (frame - first) / (last - first) : 0.0f;
    int result = lastShown;
    if (reelFlags & kReelLoopedCrank) {
        result = static_cast<int>(progress * 9.0f) + 31;
    } else if (reelFlags & kReelCrank) {
        result = static_cast<int>(progress * 30.0f);
    } else if (reelFlags & kReelPumpBack) {
        result = static_cast<int>(progress * 38.0f) + 41;
    }
    // A number outside the loaded pictures keeps the previous one.
    if (result < 0 || result >= frameCount) result = lastShown;
    return result;
}

OcAnglerPanel::OcAnglerPanel(IDirectDraw4* directDraw, IDirectDrawSurface4* backBuffer) {
    frames = LoadFrames(directDraw, backBuffer, kFrameCount, "MA%04d.BMP", 1);
    reelFrames = LoadFrames(directDraw, backBuffer, kFrameCount, "MAA%04d.BMP", 1);
    sailFrames = LoadFrames(directDraw, backBuffer, kSailFrameCount, "sail-%02d.BMP", 0);
    tensionBar = LoadOne(directDraw, backBuffer, "TensBar.bmp");
    tensionRed = LoadOne(directDraw, backBuffer, "TensRed.bmp");
}

// Defined here, where OcSprite is a complete type, as deleting the sprites requires.
OcAnglerPanel::~OcAnglerPanel() = default;

void OcAnglerPanel::Update() {
    if (reeledIn || g_Angler == nullptr) return;
    // Static, so the last picture holds while no reel flag is set.
    static int lastShown = 0;
    lastShown = AnglerPanelFrame(g_Angler->reelFlags, g_Angler->firstFrame, g_Angler->lastFrame,
                                 g_Angler->currentFrame, lastShown, frameCount);
    frameIndex = lastShown;
}

void OcAnglerPanel::Draw() {
    if (reeledIn || AnglerInHoistScene()) return;
    const int index = frameIndex >= 0 && frameIndex < kFrameCount ? frameIndex : 0;
    (reelHeld ? reelFrames : frames)[index].Draw(10, 0);
    // The sail moves only while line runs out and otherwise rests on its current picture.
    if (lineRunning) sailFrameIndex = (sailFrameIndex + 1) % kSailFrameCount;
    if (sailFrameIndex < 0 || sailFrameIndex >= kSailFrameCount) sailFrameIndex = 0;
    sailFrames[sailFrameIndex].Draw(186, 24);
    DrawTension();
}

void OcAnglerPanel::DrawTension() {
    if (reeledIn) return;
    tensionBar->Draw(13, 55);
    const int left = BarColumns(meter0, 0.07f);
    const int right = BarColumns(meter1, 0.2f);
    // Both ends are included, so column 126 is drawn even when both halves are 0; with 3 left and
    // 5 right, columns 123 to 131 are drawn.
    for (int c = 126 - left; c <= 126 + right; ++c) tensionRed->Blit(c, 56);
}
