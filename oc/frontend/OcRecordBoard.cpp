// The record boards: three places of every species, drawn with the fonts into
// the board layer, which the screens show through a scrolled window.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/frontend/OcSetupScreens.h"
#include "oc/mode/OcGameMode.h"

namespace {

constexpr int kBoardLayer = 8;
constexpr int kPlaces = 3;
constexpr int kBlockHeight = 83;
constexpr int kPlaceHeight = 15;

// A field from the record file is cut to its size: it may lack its NUL.
void Add(std::vector<OcBoardText>& texts, OcBoardFont font, int x, int y, int wrap, const char* field,
         size_t fieldSize) {
    // The empty braces zero the whole text, which supplies the closing NUL after the copy.
    OcBoardText t{font, x, y, wrap, {}};
    // The length is bounded twice, by the source field and by the buffer less one byte, so neither
    // can be overrun.
    const size_t length = strnlen(field, std::min(fieldSize, sizeof t.text - 1));
    std::memcpy(t.text, field, length);
    texts.push_back(t);
}

void AddText(std::vector<OcBoardText>& texts, OcBoardFont font, int x, int y, int wrap, const char* text) {
    Add(texts, font, x, y, wrap, text, std::strlen(text));
}

// The wrap value handed to the font for each column of a place; the world board and the location
// boards use different sets.
struct Wraps {
    int rank, holder, weight, date;
};

// Adds one line of a board: rank, angler, weight and date. k counts from 0 and is shown from 1.
// The weight is first copied into a terminated buffer, since the formatting needs a proper string
// and the field may have no NUL.
void AddPlace(std::vector<OcBoardText>& texts, int k, int y, const Wraps& w, const char* holder,
              size_t holderSize, const char* weight, size_t weightSize, const char* date, size_t dateSize) {
    char rank[12];
    std::snprintf(rank, sizeof rank, "%d", k + 1);
    AddText(texts, OcBoardFont::Small, 2, y, w.rank, rank);
    Add(texts, OcBoardFont::Small, 14, y, w.holder, holder, holderSize);
    char stored[8] = {};
    std::memcpy(stored, weight, std::min(weightSize, sizeof stored - 1));
    char shown[8];
    OC_FormatWeight(stored, shown);
    // An empty weight adds no text. The position comes from the stored length, before the comma is
    // inserted: 1234 counts as four characters and is shown as 1,234 at x 77.
    if (shown[0])
        AddText(texts, OcBoardFont::Small, OC_WeightX(static_cast<int>(std::strlen(stored))), y, w.weight,
                shown);
    Add(texts, OcBoardFont::Small, 117, y, w.date, date, dateSize);
}

}  // namespace

// Builds the list of texts without touching any surface. The headings are always included, and a
// board number out of range returns them alone.
std::vector<OcBoardText> OC_RecordBoardTexts(int board, bool worldRecords) {
    std::vector<OcBoardText> texts;
    AddText(texts, OcBoardFont::Gray, 14, 3, 8, "Name");
    AddText(texts, OcBoardFont::Gray, 70, 3, 6, "Weight");
    AddText(texts, OcBoardFont::Gray, worldRecords ? 124 : 117, 3, 8, "Date");
    if (board < 0 || board > kAllSpeciesBoard) return texts;

    const int firstY = worldRecords ? 43 : 35;
    const Wraps wraps = worldRecords ? Wraps{4, 9, 8, 9} : Wraps{3, 8, 7, 8};
    const int blocks = kBoardSpeciesCounts[board];
    for (int b = 0; b < blocks; ++b) {
        // On the world board, block 1 starts at 43 + 83 = 126: its species name stands at 106 and
        // its places at 126, 141 and 156.
        const int y0 = firstY + kBlockHeight * b;
        if (board == kAllSpeciesBoard) {
            const OcSpeciesRecord& r = g_SpeciesRecords[b];
            Add(texts, OcBoardFont::Green, 1, y0 - 20, 20, r.species, sizeof r.species);
            for (int k = 0; k < kPlaces; ++k)
                AddPlace(texts, k, y0 + kPlaceHeight * k, wraps, r.angler[k], sizeof r.angler[k], r.weight[k],
                         sizeof r.weight[k], r.date[k], sizeof r.date[k]);
            continue;
        }
        const OcLocationRecord& r = g_LocationRecords[board][b];
        // Skipping does not close the gap, because y0 depends on the slot number and not on how
        // many blocks were drawn.
        if (r.species[0] == 0) continue;  // an unused slot leaves its block empty
        Add(texts, OcBoardFont::Green, 1, y0 - 20, 20, r.species, sizeof r.species);
        for (int k = 0; k < kPlaces; ++k)
            AddPlace(texts, k, y0 + kPlaceHeight * k, wraps, r.angler[k], sizeof r.angler[k], r.weight[k],
                     sizeof r.weight[k], r.date[k], sizeof r.date[k]);
    }
    return texts;
}

// Repaints the whole board picture. The screens call this when the board changes and then scroll
// by showing other rows of the finished picture, so scrolling needs no text drawing.
void OcFrontEnd::DrawRecordBoard(int board, bool worldRecords) {
    if (!layers) return;
    ClearLayer(kBoardLayer);
    OcSprite& layer = layers[kBoardLayer];
    for (const OcBoardText& t : OC_RecordBoardTexts(board, worldRecords)) {
        OcBitmapFont* font = t.font == OcBoardFont::Gray    ? grayFont
                             : t.font == OcBoardFont::Green ? greenFont
                                                            : g_SmallFont;
        // The text is passed as an argument, so a percent sign in a name is not taken for a
        // format. A missing font skips only its own texts.
        if (font && layer.bitmapSurface)
            font->DrawTextTo(t.x, t.y, t.wrap, layer.bitmapSurface, "%s", t.text);
    }
}

// Without layers the height is 0, which the scrolling code treats as a picture that fits its
// window.
int OcFrontEnd::LayerHeight(int layer) const {
    return layers ? layers[layer].GetHeight() : 0;
}

// Shows rows top to top + rows of a layer at x, y, clipped to what the picture has. With 200 rows,
// top 100 and a window of 137, only rows 100 to 199 are drawn. The position becomes unsigned, so
// callers must keep it from going negative.
void OcFrontEnd::DrawLayerRows(int layer, int x, int y, int top, int width, int rows) {
    if (!layers) return;
    OcSprite& sprite = layers[layer];
    if (!sprite.bitmapSurface || !sprite.destination) return;
    DDSURFACEDESC2 desc{};
    // DirectDraw requires the structure size to be set before the call.
    desc.dwSize = sizeof desc;
    if (FAILED(sprite.bitmapSurface->GetSurfaceDesc(&desc))) return;
    // The window never reads outside the picture or its surface.
    const int height = std::min(sprite.GetHeight(), static_cast<int>(desc.dwHeight));
    const int right = std::min({width, sprite.GetWidth(), static_cast<int>(desc.dwWidth)});
    const int first = std::max(top, 0);
    const int last = std::min(top + rows, height);
    // A window wholly outside the picture would give an empty or inverted rectangle, so nothing is
    // drawn.
    if (right <= 0 || first >= last) return;
    RECT source{0, first, right, last};
    DDCOLORKEY black{0, 0};
    // Black pixels of the source are left out, so the background shows through around the text.
    sprite.bitmapSurface->SetColorKey(DDCKEY_SRCBLT, &black);
    // Adding first - top keeps rows in place when the start was clipped: a top of -5 draws row 0
    // five pixels lower.
    sprite.destination->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y + first - top),
                                sprite.bitmapSurface, &source, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}
