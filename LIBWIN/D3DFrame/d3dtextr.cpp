/*
 * Keeps a list of named textures, pairing a GDI bitmap that survives device changes with a
 * Direct3D surface that does not. AddTexture loads just the bitmap; the surface appears when
 * RestoreTexture or RestoreAllTextures calls CreateTextureSurface with a device. That picks a size
 * and pixel format the device accepts, and CopyBitmapToSurface moves the pixels through a
 * system-memory staging surface. InvalidateAllTextures drops the surfaces but keeps the bitmaps,
 * so a later restore needs no file access. FreeAllTextures drops both and empties the list.
 */
#include "LIBWIN/D3DFrame/d3dtextr.h"

#include <strings.h>
#include <cstdio>
#include <cstring>
#include <new>

#include "LIBWIN/D3DFrame/d3dframe.h"
#include "LIBWIN/log/Diagnostic.h"
#include "platform/files.h"

TextureEntry* g_TextureList = nullptr;
DWORD g_TextureCount = 0;
DWORD g_TextureBytes = 0;

namespace {

// Frees the list when the program exits.
struct TextureListHolder {
    ~TextureListHolder() { FreeAllTextures(); }
};

// Made after the first bitmap is loaded, so that it goes before the
// bitmaps' own bookkeeping does at exit.
void HoldListUntilExit() {
    static TextureListHolder holder;
}

// The first three fields state what is wanted; found and format carry the answer back. For a
// palettised request the callback ignores alpha and bitCount.
struct FormatRequest {
    bool palettised;
    bool alpha;
    DWORD bitCount;
    bool found;
    DDPIXELFORMAT format;
};

// Takes the first format that fits and stops the enumeration; returning D3DENUMRET_OK means keep
// looking.
HRESULT TextureFormatCallback(DDPIXELFORMAT* format, LPVOID context) {
    auto* request = static_cast<FormatRequest*>(context);
    if (format->dwFlags & (DDPF_LUMINANCE | DDPF_BUMPDUDV)) return D3DENUMRET_OK;
    if (request->palettised) {
        if ((format->dwFlags & DDPF_PALETTEINDEXED8) == 0) return D3DENUMRET_OK;
    } else {
        if (format->dwRGBBitCount < 16 || (format->dwFlags & DDPF_FOURCC)) return D3DENUMRET_OK;
        const bool hasAlpha = (format->dwFlags & DDPF_ALPHAPIXELS) != 0;
        // Alpha must match both ways: an opaque request refuses a format with alpha bits just as a
        // transparent one refuses a format without them.
        if (hasAlpha != request->alpha) return D3DENUMRET_OK;
        if (format->dwRGBBitCount != request->bitCount) return D3DENUMRET_OK;
    }
    request->format = *format;
    request->found = true;
    return D3DENUMRET_CANCEL;
}

// Rounds up to a power of two: 0 and 1 give 1, 64 stays 64, 100 gives 128. The upper limit in the
// loop is needed because shifting 0x80000000 once more would give 0 and the loop would never end.
DWORD NextPowerOfTwo(DWORD n) {
    DWORD p = 1;
    while (p < n && p < 0x80000000u) p <<= 1;
    return p;
}

// Leaves the bitmap alone, so the surface can be made again. The pointers become null, which makes
// a repeated call harmless and lets GetTexture report that there is no texture.
void ReleaseSurfaces(TextureEntry* entry) {
    if (entry->texture != nullptr) {
        entry->texture->Release();
        entry->texture = nullptr;
    }
    if (entry->surface != nullptr) {
        entry->surface->Release();
        entry->surface = nullptr;
    }
}

// Fills info and also refuses empty sizes, so callers can convert width and height to unsigned
// values.
bool ReadBitmap(HBITMAP bitmap, BITMAP& info) {
    return bitmap != nullptr && GetObject(bitmap, sizeof info, &info) != 0 && info.bmWidth > 0 &&
           info.bmHeight > 0;
}

// Rewrites every 16-bit or 32-bit texel so that the key colour has alpha 0
// and every other colour is fully opaque.
HRESULT ApplyKeyAlpha(IDirectDrawSurface4* surface, DWORD options) {
    DDSURFACEDESC2 desc;
    InitSurfaceDesc(&desc, 0, 0);
    HRESULT hr;
    // Tries again for as long as the surface is still busy with a blit; other errors end the
    // function.
    while ((hr = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)) == DDERR_WASSTILLDRAWING) {
    }
    if (FAILED(hr)) return hr;
    const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
    // Leaves the alpha bits out, so whatever alpha a texel already had is discarded before the
    // comparison.
    const DWORD colourBits = f.dwRBitMask | f.dwGBitMask | f.dwBBitMask;
    // White has all colour bits set, black none. In a format with 5 bits per colour and 1 alpha
    // bit, white is 0x7FFF.
    const DWORD key = (options & kTextureWhiteTransparent) ? colourBits : 0;
    auto* row = static_cast<uint8_t*>(desc.lpSurface);
    // Advances by the pitch, because a surface row can be longer than its visible texels.
    for (DWORD y = 0; y < desc.dwHeight; ++y, row += desc.lPitch) {
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            if (f.dwRGBBitCount == 16) {
                uint16_t v;
                std::memcpy(&v, row + 2 * x, 2);
                DWORD c = v & colourBits;
                // With that same format, red 0x7C00 becomes 0xFC00 while black as the key stays 0.
                // Shades that the conversion to 16 bits has already rounded to the key turn
                // transparent as well.
                if (c != key) c |= f.dwRGBAlphaBitMask;
                v = static_cast<uint16_t>(c);
                std::memcpy(row + 2 * x, &v, 2);
            } else if (f.dwRGBBitCount == 32) {
                uint32_t v;
                std::memcpy(&v, row + 4 * x, 4);
                DWORD c = v & colourBits;
                if (c != key) c |= f.dwRGBAlphaBitMask;
                std::memcpy(row + 4 * x, &c, 4);
            }
        }
    }
    return surface->Unlock(nullptr);
}

// The 8-bit texture's palette from the bitmap's colour table.
HRESULT SetTexturePalette(IDirectDraw4* ddraw, HDC bitmapDC, DWORD options, IDirectDrawSurface4* texture,
                          IDirectDrawSurface4* staging) {
    RGBQUAD colours[256] = {};
    // May return fewer than 256 colours; the remaining entries stay zero from the initialisation
    // below.
    const UINT count = GetDIBColorTable(bitmapDC, 0, 256, colours);
    PALETTEENTRY entries[256] = {};
    for (UINT i = 0; i < count; ++i) {
        PALETTEENTRY& e = entries[i];
        // With DDPCAPS_ALPHA the flags byte is read as alpha, so 0xFF is opaque and 0 fully
        // transparent.
        e = {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, 0xFF};
        const bool black = e.peRed == 0 && e.peGreen == 0 && e.peBlue == 0;
        const bool white = e.peRed == 255 && e.peGreen == 255 && e.peBlue == 255;
        // The black option is tested first; white is considered only when black is not the key.
        if (options & kTextureBlackTransparent) {
            if (black) e = {0, 0, 0, 0};
        } else if ((options & kTextureWhiteTransparent) && white) {
            e.peFlags = 0;
        }
    }
    DWORD caps = DDPCAPS_8BIT;
    if (options & (kTextureWhiteTransparent | kTextureBlackTransparent)) caps |= DDPCAPS_ALPHA;
    IDirectDrawPalette* palette = nullptr;
    HRESULT hr = ddraw->CreatePalette(caps, entries, &palette, nullptr);
    if (FAILED(hr)) return hr;
    hr = texture->SetPalette(palette);
    // The staging surface needs the same palette, since the blit between the two carries over
    // palette indices, not colours.
    if (SUCCEEDED(hr)) hr = staging->SetPalette(palette);
    // Each surface holds its own reference.
    palette->Release();
    return hr;
}

// Copies the bitmap into the staging surface through GDI.
HRESULT DrawBitmap(IDirectDrawSurface4* staging, HDC bitmapDC, const BITMAP& info) {
    HDC surfaceDC = nullptr;
    // Obtaining the device context locks the surface, so it must be released again before the
    // surface can be blitted.
    HRESULT hr = staging->GetDC(&surfaceDC);
    if (FAILED(hr)) return hr;
    // Copies one to one from the top left corner; any scaling happens later, in the blit to the
    // texture.
    const BOOL copied = BitBlt(surfaceDC, 0, 0, info.bmWidth, info.bmHeight, bitmapDC, 0, 0, SRCCOPY);
    staging->ReleaseDC(surfaceDC);
    return copied ? S_OK : E_FAIL;
}

}  // namespace

// Walks the list from the newest entry. A null name finds nothing, which the callers that pass a
// name straight through rely on.
TextureEntry* FindTexture(const char* name) {
    if (name == nullptr) return nullptr;
    for (TextureEntry* entry = g_TextureList; entry != nullptr; entry = entry->next)
        if (strcasecmp(entry->name, name) == 0) return entry;
    return nullptr;
}

// No reference is added for the caller, so the pointer is good only until the entry's surfaces are
// released or restored.
IDirect3DTexture2* GetTexture(const char* name) {
    TextureEntry* entry = FindTexture(name);
    return entry != nullptr ? entry->texture : nullptr;
}

HRESULT AddTexture(const char* fileName, DWORD stage, DWORD options) {
    if (fileName == nullptr) return E_INVALIDARG;
    // A name already listed keeps its first stage and options; those of this call are ignored.
    if (FindTexture(fileName) != nullptr) return S_OK;
    // A name that does not fit the entry cannot be kept, so it is not loaded.
    if (std::strlen(fileName) >= kTextureNameSize) {
        OC_LOG_ERROR("Cannot load texture '%s'\n", fileName);
        return E_INVALIDARG;
    }
    // The braces zero the entry, so its bitmap, surface, texture and links all start out null.
    auto* entry = new (std::nothrow) TextureEntry{};
    if (entry == nullptr) return E_OUTOFMEMORY;
    std::strcpy(entry->name, fileName);
    entry->stage = stage;
    entry->options = options;
    if (FAILED(LoadTextureBitmap(entry))) {
        OC_LOG_ERROR("Cannot load texture '%s'\n", fileName);
        // The entry is not in the list yet, and a failed load leaves its bitmap null, so deleting
        // it is enough.
        delete entry;
        return E_FAIL;
    }
    HoldListUntilExit();
    entry->next = g_TextureList;
    if (g_TextureList != nullptr) g_TextureList->prev = entry;
    g_TextureList = entry;
    return S_OK;
}

// The file is looked for before its extension is judged: a missing file gives DDERR_NOTFOUND, an
// existing one of another type E_NOTIMPL. The last dot in the name counts.
HRESULT LoadTextureBitmap(TextureEntry* entry) {
    const char* dot = std::strrchr(entry->name, '.');
    if (dot == nullptr) return E_NOTIMPL;
    char path[kTextureNameSize];
    if (FAILED(CheckTextureFile(entry->name, nullptr, path))) return DDERR_NOTFOUND;
    if (strcasecmp(dot, ".bmp") != 0) return E_NOTIMPL;
    // An entry that already holds a bitmap keeps it. Loading as a DIB section preserves the file's
    // colour table, which SetTexturePalette reads later.
    if (entry->bitmap == nullptr)
        entry->bitmap = reinterpret_cast<HBITMAP>(
            LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    return entry->bitmap != nullptr ? S_OK : DDERR_NOTFOUND;
}

// Writes the name to path, which must have room for kTextureNameSize bytes, and tests for the file
// by opening and closing it.
HRESULT CheckTextureFile(const char* name, const char*, char* path) {
    std::snprintf(path, kTextureNameSize, "%s", name);
    std::FILE* file = platform::OpenFile(path, "rb");
    if (file == nullptr) return DDERR_NOTFOUND;
    std::fclose(file);
    return S_OK;
}

HRESULT RestoreTexture(const char* name, IDirect3DDevice3* device) {
    if (device == nullptr) return E_INVALIDARG;
    TextureEntry* entry = FindTexture(name);
    if (entry == nullptr) return DDERR_NOTFOUND;
    // The old surface goes first, so if creation fails the entry is left with its bitmap and no
    // texture.
    ReleaseSurfaces(entry);
    return CreateTextureSurface(entry, device);
}

HRESULT RestoreAllTextures(IDirect3DDevice3* device) {
    OC_DIAG_PRINT("Restoring Textures...\n");
    // CopyBitmapToSurface counts each texture it completes, so the totals must start from zero for
    // a full rebuild. A texture that fails is missing from them; the loop carries on with the next
    // entry.
    g_TextureCount = 0;
    g_TextureBytes = 0;
    for (TextureEntry* entry = g_TextureList; entry != nullptr; entry = entry->next)
        RestoreTexture(entry->name, device);
    OC_DIAG_PRINT(" TotalTextureNum = %d\n", static_cast<int>(g_TextureCount));
    OC_DIAG_PRINT(" TotalTextureSize = %d bytes, %5.2fKb, %5.2fMb\n", static_cast<int>(g_TextureBytes),
                  g_TextureBytes / 1024.0, g_TextureBytes / 1048576.0);
    OC_DIAG_PRINT("OK.\n");
    return 0;
}

// Drops the surfaces only; the entry and its bitmap stay listed, ready for RestoreTexture.
HRESULT ReleaseTexture(const char* name) {
    TextureEntry* entry = FindTexture(name);
    if (entry == nullptr) return DDERR_NOTFOUND;
    ReleaseSurfaces(entry);
    return 0;
}

// Releases the device-dependent half of each entry, as is needed before the device goes away.
HRESULT InvalidateAllTextures() {
    OC_DIAG_PRINT("Invalidating Textures...\n");
    g_TextureCount = 0;
    g_TextureBytes = 0;
    for (TextureEntry* entry = g_TextureList; entry != nullptr; entry = entry->next) ReleaseSurfaces(entry);
    OC_DIAG_PRINT("OK.\n");
    return 0;
}

void FreeAllTextures() {
    TextureEntry* entry = g_TextureList;
    while (entry != nullptr) {
        // The link has to be read before the entry is deleted.
        TextureEntry* next = entry->next;
        ReleaseSurfaces(entry);
        if (entry->bitmap != nullptr) DeleteObject(entry->bitmap);
        delete entry;
        entry = next;
    }
    // Lets a later call, such as the one at program exit, find an empty list.
    g_TextureList = nullptr;
}

// Chooses size and format from the device's capabilities, creates the surface and fills it.
// Succeeds completely or leaves the entry without surface and texture. The entry should hold no
// surfaces on entry, since its pointers are overwritten; RestoreTexture sees to that.
HRESULT CreateTextureSurface(TextureEntry* entry, IDirect3DDevice3* device) {
    BITMAP info{};
    if (!ReadBitmap(entry->bitmap, info)) return E_FAIL;
    // This reference has to be released on each way out from here on.
    IDirectDraw4* ddraw = GetDirectDrawFromDevice(device);
    if (ddraw == nullptr) return E_FAIL;

    D3DDEVICEDESC hw{};
    D3DDEVICEDESC sw{};
    hw.dwSize = sw.dwSize = sizeof(D3DDEVICEDESC);
    if (FAILED(device->GetCaps(&hw, &sw))) {
        ddraw->Release();
        return E_FAIL;
    }
    // Empty hardware flags mark a software device, whose capabilities are in the second structure.
    const DWORD caps = hw.dwFlags != 0 ? hw.dpcTriCaps.dwTextureCaps : sw.dpcTriCaps.dwTextureCaps;

    DWORD width = static_cast<DWORD>(info.bmWidth);
    DWORD height = static_cast<DWORD>(info.bmHeight);
    if (caps & D3DPTEXTURECAPS_POW2) {
        width = NextPowerOfTwo(width);
        height = NextPowerOfTwo(height);
    }
    // Applied after the rounding, so both rules hold: a 100 by 50 bitmap becomes 128 by 64, then
    // 128 by 128.
    if (caps & D3DPTEXTURECAPS_SQUAREONLY) width = height = width > height ? width : height;

    DDSURFACEDESC2 desc;
    InitSurfaceDesc(&desc, DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_TEXTURESTAGE,
                    DDSCAPS_TEXTURE);
    // Leaves it to Direct3D to move the texture between system and video memory.
    desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    desc.dwTextureStage = entry->stage;
    desc.dwWidth = width;
    desc.dwHeight = height;

    FormatRequest request{};
    request.palettised = info.bmBitsPixel <= 8;
    // Transparency on an indexed bitmap needs a palette with alpha. If the device lacks that, an
    // RGB format with alpha bits is requested instead.
    if ((entry->options & (kTextureWhiteTransparent | kTextureBlackTransparent)) && request.palettised) {
        request.alpha = true;
        request.palettised = (caps & D3DPTEXTURECAPS_ALPHAPALETTE) != 0;
    }
    request.bitCount = (entry->options & kTexturePrefer32Bit) ? 32 : 16;
    device->EnumTextureFormats(TextureFormatCallback, &request);
    // Falls back to 16 bits when no 8-bit palettised format is offered, even if 32 bits were
    // preferred. The alpha wish is kept.
    if (!request.found && request.palettised) {
        request.palettised = false;
        request.bitCount = 16;
        device->EnumTextureFormats(TextureFormatCallback, &request);
    }
    if (!request.found) {
        ddraw->Release();
        return E_FAIL;
    }
    desc.ddpfPixelFormat = request.format;
    HRESULT hr = ddraw->CreateSurface(&desc, &entry->surface, nullptr);
    ddraw->Release();
    if (FAILED(hr)) {
        entry->surface = nullptr;
        return E_FAIL;
    }
    hr = entry->surface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<LPVOID*>(&entry->texture));
    if (FAILED(hr)) entry->texture = nullptr;
    // A failed query skips the copy; either failure releases what was made, so no half-built
    // texture remains.
    if (FAILED(hr) || FAILED(CopyBitmapToSurface(entry->surface, entry->bitmap, entry->options))) {
        ReleaseSurfaces(entry);
        return E_FAIL;
    }
    return S_OK;
}

// Draws the bitmap at its own size into a staging surface, then lets DirectDraw stretch it over
// the whole texture. Colour key, key alpha and the totals follow once the blit has worked.
HRESULT CopyBitmapToSurface(IDirectDrawSurface4* surface, HBITMAP bitmap, DWORD options) {
    BITMAP info{};
    if (surface == nullptr || !ReadBitmap(bitmap, info)) return E_FAIL;
    DDSURFACEDESC2 textureDesc;
    InitSurfaceDesc(&textureDesc, 0, 0);
    if (FAILED(surface->GetSurfaceDesc(&textureDesc))) return E_FAIL;
    const DDPIXELFORMAT& format = textureDesc.ddpfPixelFormat;

    LPVOID owner = nullptr;
    if (FAILED(surface->GetDDInterface(&owner)) || owner == nullptr) return E_FAIL;
    auto* ddraw = static_cast<IDirectDraw4*>(owner);

    // A system-memory surface of the bitmap's own size and the texture's format.
    DDSURFACEDESC2 stagingDesc;
    InitSurfaceDesc(&stagingDesc, DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                    DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY);
    stagingDesc.dwWidth = static_cast<DWORD>(info.bmWidth);
    stagingDesc.dwHeight = static_cast<DWORD>(info.bmHeight);
    stagingDesc.ddpfPixelFormat = format;
    IDirectDrawSurface4* staging = nullptr;
    HRESULT hr = ddraw->CreateSurface(&stagingDesc, &staging, nullptr);
    if (FAILED(hr)) {
        ddraw->Release();
        return hr;
    }

    HDC bitmapDC = CreateCompatibleDC(nullptr);
    // A null result means the bitmap could not be selected; the steps below then skip the drawing
    // but still clean up.
    HGDIOBJ previous = bitmapDC != nullptr ? SelectObject(bitmapDC, bitmap) : nullptr;
    hr = previous != nullptr ? S_OK : E_FAIL;
    // The palette must be in place before GDI draws, because the indices it writes refer to that
    // palette.
    if (SUCCEEDED(hr) && (format.dwFlags & DDPF_PALETTEINDEXED8))
        hr = SetTexturePalette(ddraw, bitmapDC, options, surface, staging);
    if (SUCCEEDED(hr)) hr = DrawBitmap(staging, bitmapDC, info);
    // Deselects the bitmap before the context is deleted, so that the bitmap can be selected again
    // or deleted later.
    if (previous != nullptr) SelectObject(bitmapDC, previous);
    if (bitmapDC != nullptr) DeleteDC(bitmapDC);
    ddraw->Release();

    // Null rectangles mean both whole surfaces, so a 100 by 50 bitmap is scaled to fill a 128 by
    // 128 texture and coordinates from 0 to 1 still span the picture.
    if (SUCCEEDED(hr)) hr = surface->Blt(nullptr, staging, nullptr, DDBLT_WAIT, nullptr);
    staging->Release();
    if (FAILED(hr)) return hr;
    // Low and high bound are equal, so the key is the single value 0: black in an RGB format,
    // index 0 in a palettised one.
    DDCOLORKEY black{0, 0};
    surface->SetColorKey(DDCKEY_SRCBLT, &black);

    // Palettised textures already carry their alpha in the palette; this pass is for RGB formats
    // with alpha bits.
    if ((format.dwFlags & DDPF_RGB) && !(format.dwFlags & DDPF_PALETTEINDEXED8) &&
        format.dwRGBAlphaBitMask != 0 && (options & (kTextureWhiteTransparent | kTextureBlackTransparent))) {
        hr = ApplyKeyAlpha(surface, options);
        if (FAILED(hr)) return hr;
    }
    // Counts completed copies, so restoring one texture again adds to the totals and releasing one
    // does not lower them.
    ++g_TextureCount;
    // Measures the source bitmap, not the enlarged texture: 100 by 50 at 24 bits adds 15000 bytes.
    // Dividing last keeps depths below 8 bits correct.
    g_TextureBytes +=
        static_cast<DWORD>(info.bmWidth) * static_cast<DWORD>(info.bmHeight) * info.bmBitsPixel / 8;
    return S_OK;
}
