// Text drawn from a glyph sheet: one row of fixed-size cells starting with
// the space character, copied with black as the transparent colour.
#pragma once

#include <memory>

#include "LIBWIN/sprite/OcSprite.h"

class OcBitmapFont {
  public:
    struct QueuedLine {
        int x;
        int y;
        char text[80];
    };

    OcBitmapFont(const char* sheetPath, int cellWidth, int cellHeight, int lineCount,
                 IDirectDraw4* directDraw, IDirectDrawSurface4* destination);
    virtual ~OcBitmapFont();

    OcBitmapFont(const OcBitmapFont&) = delete;
    OcBitmapFont& operator=(const OcBitmapFont&) = delete;

    // The first character stands one cell right of x; see the .cpp for the wrap rule.
    void DrawText(int x, int y, int wrap, const char* format, ...) __attribute__((format(printf, 5, 6)));
    // The first character stands at x; each line holds wrap characters.
    void DrawTextTo(int x, int y, int wrap, IDirectDrawSurface4* target, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    // rows fixed-width fields of columns bytes; a NUL ends a field and its line.
    void DrawGrid(int x, int y, int columns, int rows, const char* characters);

    // A queue of positioned text lines kept for inspection; nothing draws it.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AddTextAt(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void Clear();

    void Release();

    std::unique_ptr<OcSprite> sheet;
    int queuedLinesUsed = 0;
    int queuedLineCapacity = 0;
    std::unique_ptr<QueuedLine[]> queuedLines;
    int cellWidth = 0;
    int cellHeight = 0;
    int cursorColumn = 0;
    int cursorRow = 0;

  private:
    void DrawGlyph(unsigned char c, int px, int py, IDirectDrawSurface4* target);
    // Queues text from pixel position (x, y); returns the pen position after it.
    void Queue(int& x, int& y, const char* text);
};
