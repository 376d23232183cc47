// The little GDI the game uses: BMP files loaded as DIB sections, memory
// device contexts, BitBlt onto a surface's device context, StretchDIBits.
#pragma once

#include "platform/windows.h"

// ---- File and bitmap records ----------------------------------------------

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

constexpr WORD BMP_SIGNATURE = 0x4D42;  // "BM"
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;

// ---- Loading --------------------------------------------------------------

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;

// Loads an uncompressed 8-bit or 24-bit BMP file (the path goes through the
// platform's path resolver) as a DIB section. Null when the file is missing
// or not a well-formed bitmap of those kinds.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
#define LoadImage LoadImageA

// Fills a BITMAP for a bitmap handle; returns the bytes written, 0 on failure.
int GetObjectA(HGDIOBJ object, int size, LPVOID out);
#define GetObject GetObjectA

// Colour table of the DIB selected into a memory context; returns the
// number of entries copied.
UINT GetDIBColorTable(HDC dc, UINT first, UINT count, RGBQUAD* colors);

BOOL DeleteObject(HGDIOBJ object);

// ---- Device contexts ------------------------------------------------------

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Selects a bitmap into a memory context; returns the previous one, null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr int GDI_ERROR = -1;

// Copies a rectangle from a memory context's bitmap into another context,
// clipped to both (as GDI does).
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);

// Draws a packed DIB (8 or 24 bits, rows padded to 4 bytes) stretched into
// the destination rectangle; returns the number of source rows, 0 on failure.
int StretchDIBits(HDC dest, int destX, int destY, int destWidth, int destHeight, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);
