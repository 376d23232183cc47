// The texture list: every texture the program has asked for, by file name
// (compared without regard to case). Each entry keeps the bitmap loaded from
// its file for the whole run and, while a 3D device exists, the texture
// surface made from it.
#pragma once

#include "platform/d3d.h"
#include "platform/gdi.h"

// Entry options
constexpr DWORD kTextureWhiteTransparent = 0x01;
constexpr DWORD kTextureBlackTransparent = 0x02;
constexpr DWORD kTexturePrefer32Bit = 0x04;

constexpr size_t kTextureNameSize = 260;

struct TextureEntry {
    HBITMAP bitmap;                // DIB section loaded from the file, or null
    IDirectDrawSurface4* surface;  // the texture's surface, or null
    IDirect3DTexture2* texture;    // the surface's Direct3D texture, or null
    DWORD stage;
    char name[kTextureNameSize];
    DWORD options;
    TextureEntry* prev;
    TextureEntry* next;
};

// Newest entry first.
extern TextureEntry* g_TextureList;
// Textures made for the device since the last reset, and their bitmaps' bytes.
extern DWORD g_TextureCount;
extern DWORD g_TextureBytes;

TextureEntry* FindTexture(const char* name);
// The entry's Direct3D texture, or null when there is no entry or no texture.
IDirect3DTexture2* GetTexture(const char* name);
// Adds an entry and loads its bitmap; S_OK also when the name is listed.
HRESULT AddTexture(const char* fileName, DWORD stage, DWORD options);
HRESULT LoadTextureBitmap(TextureEntry* entry);
HRESULT CheckTextureFile(const char* name, const char* folder, char* path);
// Makes the entry's texture surface again for the device.
HRESULT RestoreTexture(const char* name, IDirect3DDevice3* device);
HRESULT RestoreAllTextures(IDirect3DDevice3* device);
HRESULT ReleaseTexture(const char* name);
HRESULT InvalidateAllTextures();
void FreeAllTextures();

HRESULT CreateTextureSurface(TextureEntry* entry, IDirect3DDevice3* device);
HRESULT CopyBitmapToSurface(IDirectDrawSurface4* surface, HBITMAP bitmap, DWORD options);
