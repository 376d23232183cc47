// The DirectDraw stand-in's objects behind the public interfaces, shared by
// the DirectDraw, Direct3D and GDI stand-ins. Nothing outside platform/src
// sees these fields; tests reach them through platform/testing_ddraw.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d.h"

// Declares the concrete objects that stand behind the DirectDraw interfaces, with the state their
// methods share. A DirectDraw object lists its live surfaces and each surface points back at it,
// both without references, so whichever dies first must clear the other's pointer. The Impl
// functions lead from a public interface pointer to these fields, and the free functions at the
// end join the surface code to the display and the 3D side.
struct TextureData;  // the 3D side of a texture surface (Direct3D stand-in)

namespace platform {

struct DirectDraw;

// Only remembers the window it was given.
struct Clipper final : IDirectDrawClipper {
    HRESULT SetHWnd(DWORD flags, HWND window) override;
    HWND window = nullptr;
};

struct Palette final : IDirectDrawPalette {
    HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, PALETTEENTRY* entries) override;
    HRESULT SetEntries(DWORD flags, DWORD base, DWORD count, const PALETTEENTRY* entries) override;
    // The flags passed to CreatePalette, kept as given.
    DWORD caps = 0;
    // Zero until filled. PresentSurface hands this array to the backend as raw bytes, so the
    // entries must stay contiguous.
    PALETTEENTRY entries[256] = {};
};

struct Surface final : IDirectDrawSurface4 {
    HRESULT QueryInterface(REFIID iid, LPVOID* out) override;
    HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface4** out) override;
    HRESULT AddAttachedSurface(IDirectDrawSurface4* surface) override;
    HRESULT DeleteAttachedSurface(DWORD flags, IDirectDrawSurface4* surface) override;
    HRESULT IsLost() override;
    HRESULT Restore() override;
    HRESULT Flip(IDirectDrawSurface4* target, DWORD flags) override;
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) override;
    HRESULT Unlock(RECT* rect) override;
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override;
    HRESULT GetPixelFormat(DDPIXELFORMAT* format) override;
    HRESULT GetCaps(DDSCAPS2* caps) override;
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override;
    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override;
    HRESULT SetPalette(IDirectDrawPalette* palette) override;
    HRESULT GetPalette(IDirectDrawPalette** palette) override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT Blt(RECT* destRect, IDirectDrawSurface4* source, RECT* sourceRect, DWORD flags,
                DDBLTFX* fx) override;
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface4* source, RECT* sourceRect, DWORD flags) override;
    HRESULT GetDDInterface(LPVOID* out) override;

    // Not a reference. It turns null when the DirectDraw object dies first, so test it before use.
    DirectDraw* owner = nullptr;
    // The only record of size, pitch and format; Width, Height, Pitch and BytesPerPixel read from
    // it. It must keep matching the size of pixels.
    DDSURFACEDESC2 desc = {};
    // Pitch times height bytes, with row padding included, zeroed at creation. Lock gives out
    // pointers into it, so it must not be resized while locked is set.
    std::vector<uint8_t> pixels;
    // Set for video memory surfaces when the display is taken; only a flag, the pixels remain.
    bool lost = false;
    // Shared by Lock and GetDC, so the two exclude each other.
    bool locked = false;
    bool hasSourceKey = false;
    // Meaningful only while hasSourceKey is true.
    DDCOLORKEY sourceKey = {};
    // Holds a reference, taken in SetPalette and dropped on replacement or destruction.
    Palette* palette = nullptr;
    // Owned by the front surface and deleted with it, without regard to the reference count.
    Surface* backBuffer = nullptr;  // flipping chain member
    // Holds a reference, unlike the two chain pointers.
    Surface* zBuffer = nullptr;     // attached depth surface
    Surface* frontOf = nullptr;     // set on the back buffer of a chain
    // Not null from GetDC until ReleaseDC; the destructor releases one that is still out.
    HDC dc = nullptr;
    ::TextureData* texture = nullptr;  // 3D side, when created as a texture

    int Width() const { return static_cast<int>(desc.dwWidth); }
    int Height() const { return static_cast<int>(desc.dwHeight); }
    int Pitch() const { return desc.lPitch; }
    // Reads the depth size for a depth surface and the colour size for others.
    int BytesPerPixel() const;

    ~Surface() override;
};

struct DirectDraw final : IDirectDraw4 {
    HRESULT QueryInterface(REFIID iid, LPVOID* out) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                           DWORD flags) override;
    HRESULT RestoreDisplayMode() override;
    HRESULT GetDisplayMode(DDSURFACEDESC2* desc) override;
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface4** out, void* outer) override;
    HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer) override;
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer) override;
    HRESULT TestCooperativeLevel() override;
    HRESULT RestoreAllSurfaces() override;

    GUID driver = {};
    HWND coopWindow = nullptr;
    // Stored only after the flags passed their checks; the exclusive bit is what allows
    // SetDisplayMode.
    DWORD coopFlags = 0;
    // The mode that holds until SetDisplayMode succeeds, so a primary surface can be created
    // without it.
    DWORD displayWidth = 640;
    DWORD displayHeight = 480;
    DWORD displayBits = 16;
    Surface* primary = nullptr;      // not a reference; cleared when it dies
    std::vector<Surface*> surfaces;  // every live surface, for lost/restore

    ~DirectDraw() override;
};

// The cast is unchecked: the pointer must come from a surface created here. A null pointer stays
// null, which callers such as AddAttachedSurface rely on.
inline Surface* Impl(IDirectDrawSurface4* surface) {
    return static_cast<Surface*>(surface);
}
inline const Surface* Impl(const IDirectDrawSurface4* surface) {
    return static_cast<const Surface*>(surface);
}
inline DirectDraw* Impl(IDirectDraw4* ddraw) {
    return static_cast<DirectDraw*>(ddraw);
}
inline Palette* Impl(IDirectDrawPalette* palette) {
    return static_cast<Palette*>(palette);
}

DDPIXELFORMAT DisplayFormat(DWORD bits);
DDPIXELFORMAT DepthFormat(DWORD bits, DWORD stencilBits);
// Needs a DirectDraw object that is not null, since it reads the display mode and the primary from
// it.
HRESULT CreateSurfaceFor(DirectDraw* ddraw, const DDSURFACEDESC2& request, IDirectDrawSurface4** out);
HRESULT CreateDirect3D(IDirectDraw4* ddraw, LPVOID* out);
// Shows the primary surface through the backend.
void PresentSurface(Surface* primary);
// Per-surface data of the 3D side, freed with the surface.
void DestroyTextureData(Surface* surface);
HRESULT QueryTexture(Surface* surface, LPVOID* out);

}  // namespace platform
