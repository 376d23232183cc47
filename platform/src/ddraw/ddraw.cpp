// The DirectDraw object: cooperative level, display mode, surface and palette
// creation. Every surface lives in system memory; the primary surface is what
// the backend presents.
#include <algorithm>
#include <cstring>

#include "core/backend.h"
#include "ddraw/surface_internal.h"
#include "platform/ddraw.h"
#include "platform/testing.h"

// Creates the DirectDraw object and answers its calls. Cooperative level and display mode are only
// recorded as fields, while surface requests are checked here and built by CreateSurfaceFor.
// SetCooperativeLevel has to grant exclusive use before SetDisplayMode accepts a mode, and the
// size and depth stored there shape a primary surface created afterwards. The Armed checks let a
// test make a named call fail.
const GUID IID_IDirectDraw = {0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectDraw4 = {0x9C59509A, 0x39BD, 0x11D1, {0x8C, 0x4A, 0x00, 0xC0, 0x4F, 0xD9, 0x30, 0xC5}};
const GUID IID_IDirectDrawSurface4 = {
    0x0B2B8630, 0xAD35, 0x11D0, {0x8E, 0xA6, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

using platform::testing::Armed;

ULONG PlatformObject::Release() {
    // The count goes into a local because it is still returned after delete has destroyed the
    // member.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** out, void* outer) {
    if (!out || outer) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (Armed("ddraw.create")) return DDERR_GENERIC;
    auto* ddraw = new platform::DirectDraw();
    if (driver) ddraw->driver = *driver;
    *out = ddraw;
    return DD_OK;
}

// The object may already be deleted when the base Release returns, so only the returned count is
// used from there on. With ddraw.holdref armed, a count of 0 is reported as 1 although the object
// is gone.
ULONG IDirectDraw4::Release() {
    ULONG left = PlatformObject::Release();
    return Armed("ddraw.holdref") ? left + 1 : left;
}

// A dying surface removes itself from its owner's list, so the null owner keeps ~Surface away from
// a list that no longer exists.
platform::DirectDraw::~DirectDraw() {
    // Surfaces that outlive their DirectDraw object stay valid memory.
    for (Surface* surface : surfaces) surface->owner = nullptr;
}

HRESULT platform::DirectDraw::QueryInterface(REFIID iid, LPVOID* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (iid == IID_IDirectDraw4 || iid == IID_IDirectDraw) {
        if (iid == IID_IDirectDraw4 && Armed("ddraw.query4")) return E_NOINTERFACE;
        AddRef();
        *out = this;
        return DD_OK;
    }
    if (iid == IID_IDirect3D3) return platform::CreateDirect3D(this, out);
    return E_NOINTERFACE;
}

HRESULT platform::DirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
    if (Armed("ddraw.coop")) return DDERR_GENERIC;
    bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    // Exclusive and full screen must be given together; either one alone is refused. With neither
    // flag the call succeeds, and then the window may be null.
    if (exclusive != ((flags & DDSCL_FULLSCREEN) != 0)) return DDERR_INVALIDPARAMS;
    if (exclusive && !window) return DDERR_INVALIDPARAMS;
    coopWindow = window;
    coopFlags = flags;
    return DD_OK;
}

HRESULT platform::DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD, DWORD) {
    // coopFlags is zero until SetCooperativeLevel succeeds, so a mode change before that call ends
    // here.
    if (!(coopFlags & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
    if (Armed("ddraw.displaymode")) return DDERR_GENERIC;
    if (width != 640 || height != 480 || (bits != 8 && bits != 16)) return DDERR_INVALIDMODE;
    // Only the stored mode changes; surfaces that already exist keep their size and format.
    displayWidth = width;
    displayHeight = height;
    displayBits = bits;
    return DD_OK;
}

HRESULT platform::DirectDraw::RestoreDisplayMode() {
    return DD_OK;
}

HRESULT platform::DirectDraw::GetDisplayMode(DDSURFACEDESC2* desc) {
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    DWORD size = desc->dwSize;
    std::memset(desc, 0, sizeof *desc);
    desc->dwSize = size;
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    desc->dwWidth = displayWidth;
    desc->dwHeight = displayHeight;
    desc->dwRefreshRate = 60;
    desc->ddpfPixelFormat = platform::DisplayFormat(Armed("ddraw.display8") ? 8 : displayBits);
    // The pitch follows the reported format, not displayBits: 640 pixels at 16 bits give 1280, but
    // 640 when ddraw.display8 forces 8 bits.
    desc->lPitch = static_cast<LONG>(displayWidth * (desc->ddpfPixelFormat.dwRGBBitCount / 8));
    return DD_OK;
}

HRESULT platform::DirectDraw::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface4** out, void* outer) {
    if (!desc || !out || outer || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    return platform::CreateSurfaceFor(this, *desc, out);
}

HRESULT platform::DirectDraw::CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** out,
                                            void* outer) {
    if (!out || outer || !(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
    auto* palette = new Palette();
    palette->caps = flags;
    // A non-null entries must point at a full table of 256; with null the palette stays zeroed.
    if (entries) std::copy(entries, entries + 256, palette->entries);
    *out = palette;
    return DD_OK;
}

HRESULT platform::DirectDraw::CreateClipper(DWORD, IDirectDrawClipper** out, void* outer) {
    if (!out || outer) return DDERR_INVALIDPARAMS;
    *out = new Clipper();
    return DD_OK;
}

HRESULT platform::DirectDraw::TestCooperativeLevel() {
    if (Armed("ddraw.displaylost")) return DDERR_NOEXCLUSIVEMODE;
    return DD_OK;
}

HRESULT platform::DirectDraw::RestoreAllSurfaces() {
    // Restore clears the lost flag and leaves the pixels as they are.
    for (Surface* surface : surfaces) surface->Restore();
    return DD_OK;
}

HRESULT platform::Clipper::SetHWnd(DWORD, HWND target) {
    window = target;
    return DD_OK;
}

HRESULT platform::Palette::GetEntries(DWORD, DWORD base, DWORD count, PALETTEENTRY* out) {
    // Comparing count with 256 - base cannot wrap, while base + count could: base 250 with count
    // 0xFFFFFFFF would add up to 249. The test of base must come first so that the subtraction
    // stays in range. Base 256 with count 0 passes and copies nothing.
    if (!out || base > 256 || count > 256 - base) return DDERR_INVALIDPARAMS;
    std::copy(entries + base, entries + base + count, out);
    return DD_OK;
}

HRESULT platform::Palette::SetEntries(DWORD, DWORD base, DWORD count, const PALETTEENTRY* in) {
    if (!in || base > 256 || count > 256 - base) return DDERR_INVALIDPARAMS;
    std::copy(in, in + count, entries + base);
    return DD_OK;
}
