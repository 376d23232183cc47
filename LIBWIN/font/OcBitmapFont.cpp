/*
 * Prints text in fixed-size cells from a sheet that holds characters 32 to 126 side by side in one
 * row. The Draw methods blit at once, through DrawGlyph. Printf and AddTextAt instead go through
 * Queue, which stores text lines with their pixel positions until Clear. Printf continues from a
 * cursor kept in cells, while AddTextAt takes a position of its own and leaves that cursor alone.
 */
#include "LIBWIN/font/OcBitmapFont.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kFormatBuffer = 256;  // at most 255 characters are kept
constexpr int kLineGap = 4;

}  // namespace

OcBitmapFont::OcBitmapFont(const char* sheetPath, int newCellWidth, int newCellHeight, int lineCount,
                           IDirectDraw4* directDraw, IDirectDrawSurface4* destination)
    : queuedLineCapacity(lineCount > 0 ? lineCount : 0), cellWidth(newCellWidth), cellHeight(newCellHeight) {
    // A lineCount below 1 gives an array without entries, and Queue then stores nothing.
    queuedLines = std::make_unique<QueuedLine[]>(queuedLineCapacity);
    sheet = std::make_unique<OcSprite>(directDraw, destination, nullptr);
    sheet->DDLoadBitmap(sheetPath);
}

OcBitmapFont::~OcBitmapFont() {
    Release();
}

void OcBitmapFont::Release() {
    queuedLines.reset();
    // With a capacity of 0 and no sheet, later queue calls store no lines and later draw calls
    // stop in DrawGlyph.
    queuedLineCapacity = 0;
    queuedLinesUsed = 0;
    sheet.reset();
}

void OcBitmapFont::DrawGlyph(unsigned char c, int px, int py, IDirectDrawSurface4* target) {
    if (c < 32 || c > 126) return;  // keeps its place on the line, draws nothing
    if (!sheet || !sheet->bitmapSurface || !target) return;
    // Sheet pixels of value 0 are left out of the blit, so the background shows between the
    // strokes.
    DDCOLORKEY key{0, 0};
    sheet->bitmapSurface->SetColorKey(DDCKEY_SRCBLT, &key);
    // In cells 8 wide, 'A' (65) is taken from x 264 to 272.
    RECT source{(c - 32) * cellWidth, 0, (c - 31) * cellWidth, cellHeight};
    RECT dest{px, py, px + cellWidth, py + cellHeight};
    target->Blt(&dest, sheet->bitmapSurface, &source, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
}

void OcBitmapFont::DrawText(int x, int y, int wrap, const char* format, ...) {
    char text[kFormatBuffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);

    IDirectDrawSurface4* target = sheet ? sheet->destination : nullptr;
    int penX = x, penY = y;
    for (int k = 0; text[k] != '\0'; ++k) {
        // A wrap of 0 or less never breaks the line.
        if (wrap > 0 && (k + 1) % wrap == 0) {
            penX = x;
            penY += cellHeight + kLineGap;
        } else {
            penX += cellWidth;
        }
        DrawGlyph(static_cast<unsigned char>(text[k]), penX, penY, target);
    }
}

void OcBitmapFont::DrawTextTo(int x, int y, int wrap, IDirectDrawSurface4* target, const char* format, ...) {
    if (!format || format[0] == '\0') return;
    char text[kFormatBuffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);

    int penX = x, penY = y;
    for (int k = 0; text[k] != '\0'; ++k) {
        // Here the first glyph sits exactly at x, and wrap 10 puts ten characters on every full
        // line.
        if (k > 0) {
            if (wrap > 0 && k % wrap == 0) {
                penX = x;
                penY += cellHeight + kLineGap;
            } else {
                penX += cellWidth;
            }
        }
        DrawGlyph(static_cast<unsigned char>(text[k]), penX, penY, target);
    }
}

void OcBitmapFont::DrawGrid(int x, int y, int columns, int rows, const char* characters) {
    if (!characters) return;
    IDirectDrawSurface4* target = sheet ? sheet->destination : nullptr;
    int penX = x, penY = y;
    for (int field = 0; field < rows; ++field) {
        // Each row of the grid is a field of exactly columns bytes, so characters must cover
        // columns x rows bytes unless a null ends the last field early.
        const char* text = characters + static_cast<ptrdiff_t>(field) * columns;
        for (int i = 0; i < columns; ++i) {
            // Only a null moves the pen down. A field that fills all its columns is followed by
            // the next one on the same line.
            if (text[i] == '\0') {
                penX = x;
                penY += cellHeight + kLineGap;
                break;
            }
            penX += cellWidth;
            DrawGlyph(static_cast<unsigned char>(text[i]), penX, penY, target);
        }
    }
}

// Splits text at newlines into stored lines and moves x and y to where the text ends. In 8 by 16
// cells, "ab\ncd" from (40, 0) stores "ab" at (40, 0) and "cd" at (0, 16), and ends at (16, 16).
void OcBitmapFont::Queue(int& x, int& y, const char* text) {
    const char* start = text;
    while (*start != '\0') {
        const char* end = std::strchr(start, '\n');
        const size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
        // When the array is full the line is dropped, but the position still advances as if it had
        // been stored.
        if (queuedLines && queuedLinesUsed < queuedLineCapacity) {
            QueuedLine& line = queuedLines[queuedLinesUsed++];
            line.x = x;
            line.y = y;
            const size_t kept = length < sizeof(line.text) - 1 ? length : sizeof(line.text) - 1;
            std::memcpy(line.text, start, kept);
            line.text[kept] = '\0';
        }
        if (!end) {
            // Counts the full length, including characters cut from the stored copy.
            x += static_cast<int>(length) * cellWidth;
            break;
        }
        // A newline returns to the left edge of the screen, not to the x the caller started from.
        x = 0;
        y += cellHeight;
        start = end + 1;
    }
}

void OcBitmapFont::Printf(const char* format, ...) {
    char text[kFormatBuffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    int x = cursorColumn * cellWidth, y = cursorRow * cellHeight;
    Queue(x, y, text);
    // The cursor goes back from pixels to cells; the checks avoid dividing by a zero cell size.
    if (cellWidth > 0) cursorColumn = x / cellWidth;
    if (cellHeight > 0) cursorRow = y / cellHeight;
}

void OcBitmapFont::AddTextAt(int x, int y, const char* format, ...) {
    char text[kFormatBuffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // Queue moves only this method's own copies of x and y.
    Queue(x, y, text);
}

void OcBitmapFont::Clear() {
    // The array stays allocated and its entries are overwritten by the next lines queued.
    queuedLinesUsed = 0;
    cursorColumn = 0;
    cursorRow = 0;
}
