// Surfaces: pixel memory, flipping chains, attachments, locking, colour keys,
// palettes and the lost state.
#include <algorithm>
#include <cstring>

#include "core/backend.h"
#include "ddraw/surface_internal.h"
#include "platform/testing.h"

using platform::testing::Armed;

namespace platform {

// Builds surfaces and runs them through their life. CreateSurfaceFor checks a request, NewSurface
// allocates the pixels and enters the surface in its DirectDraw object's list, and ~Surface takes
// it out again. Lock and Flip depend on the shared lost and locked flags: a lost surface can be
// neither locked nor flipped until Restore, and a locked one must be unlocked first. Flip copies
// the back buffer's pixels to the front and hands the front to PresentSurface, which passes the
// backend a view of that memory.
DDPIXELFORMAT DisplayFormat(DWORD bits) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = bits;
    if (bits == 8) {
        format.dwFlags |= DDPF_PALETTEINDEXED8;
    } else if (bits == 16) {
        // Five bits of red, six of green and five of blue, with red in the highest bits.
        format.dwRBitMask = 0xF800;
        format.dwGBitMask = 0x07E0;
        format.dwBBitMask = 0x001F;
    } else if (bits == 24 || bits == 32) {
        format.dwRBitMask = 0xFF0000;
        format.dwGBitMask = 0x00FF00;
        format.dwBBitMask = 0x0000FF;
    }
    return format;
}

// The stencil bits are counted inside bits and sit above the depth bits. For 32 bits with 8 of
// stencil, depthBits is 24, the depth mask is 0x00FFFFFF and the stencil mask is 0xFF000000.
DDPIXELFORMAT DepthFormat(DWORD bits, DWORD stencilBits) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    format.dwFlags = DDPF_ZBUFFER | (stencilBits ? DDPF_STENCILBUFFER : 0);
    format.dwZBufferBitDepth = bits;
    format.dwStencilBitDepth = stencilBits;
    DWORD depthBits = bits - stencilBits;
    // Shifting a 32-bit value by 32 is undefined, so a full 32-bit depth takes its mask as a
    // constant.
    format.dwZBitMask = depthBits >= 32 ? 0xFFFFFFFFu : ((1u << depthBits) - 1);
    format.dwStencilBitMask = stencilBits ? (((1u << stencilBits) - 1) << depthBits) : 0;
    return format;
}

namespace {

// Depth and colour formats keep their size in different fields, so the flag decides which one is
// read. The sizes let through are whole bytes, which the bits / 8 arithmetic in NewSurface and
// BytesPerPixel relies on.
bool ValidFormat(const DDPIXELFORMAT& format) {
    if (format.dwFlags & DDPF_ZBUFFER)
        return format.dwZBufferBitDepth == 16 || format.dwZBufferBitDepth == 24 ||
               format.dwZBufferBitDepth == 32;
    DWORD bits = format.dwRGBBitCount;
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

Surface* NewSurface(DirectDraw* ddraw, DWORD width, DWORD height, const DDPIXELFORMAT& format, DWORD caps) {
    auto* surface = new Surface();
    surface->owner = ddraw;
    surface->desc.dwSize = sizeof(DDSURFACEDESC2);
    surface->desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    surface->desc.dwWidth = width;
    surface->desc.dwHeight = height;
    surface->desc.ddpfPixelFormat = format;
    // A surface always ends up with a memory kind in its caps. Flip reads the video memory bit to
    // decide what is lost, so the default of system memory also means that the surface survives a
    // display loss.
    if (!(caps & (DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY))) caps |= DDSCAPS_SYSTEMMEMORY;
    if (caps & DDSCAPS_VIDEOMEMORY) caps |= DDSCAPS_LOCALVIDMEM;
    surface->desc.ddsCaps.dwCaps = caps;
    DWORD bits = (format.dwFlags & DDPF_ZBUFFER) ? format.dwZBufferBitDepth : format.dwRGBBitCount;
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4: 3 pixels of 16 bits
    // take 6 bytes and get a row of 8, while 4 pixels take 8 and stay at 8.
    DWORD rowBytes = (width * (bits / 8) + 3) & ~3u;  // rows padded to 4 bytes
    surface->desc.lPitch = static_cast<LONG>(rowBytes);
    surface->pixels.assign(static_cast<size_t>(rowBytes) * height, 0);
    // The list holds plain pointers and no references; ~Surface must remove the entry.
    if (ddraw) ddraw->surfaces.push_back(surface);
    return surface;
}

}  // namespace

HRESULT CreateSurfaceFor(DirectDraw* ddraw, const DDSURFACEDESC2& request, IDirectDrawSurface4** out) {
    DWORD caps = (request.dwFlags & DDSD_CAPS) ? request.ddsCaps.dwCaps : 0;
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        // The slot is freed when the current primary is destroyed, after which another can be
        // made.
        if (ddraw->primary) return DDERR_INVALIDPARAMS;  // one primary per DirectDraw object
        if (Armed("ddraw.primary.vram")) return DDERR_OUTOFVIDEOMEMORY;
        if (Armed("ddraw.primary")) return DDERR_GENERIC;
        bool chain = (caps & DDSCAPS_FLIP) != 0;
        // A chain must be marked complex and state exactly one back buffer, since Surface has room
        // for one only.
        if (chain && (!(caps & DDSCAPS_COMPLEX) || !(request.dwFlags & DDSD_BACKBUFFERCOUNT) ||
                      request.dwBackBufferCount != 1)) {
            return DDERR_INVALIDPARAMS;
        }
        // A primary takes its size and format from the display mode; the size and format in the
        // request are not looked at.
        DDPIXELFORMAT format = DisplayFormat(ddraw->displayBits);
        // The display's own memory: lost when another program takes the display.
        if (!(caps & (DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY))) caps |= DDSCAPS_VIDEOMEMORY;
        Surface* primary =
            NewSurface(ddraw, ddraw->displayWidth, ddraw->displayHeight, format, caps | DDSCAPS_FRONTBUFFER);
        if (chain) {
            // The back buffer inherits the memory kind, so a display loss hits both halves of the
            // chain alike. The primary and front bits are removed because they describe the other
            // half.
            DWORD backCaps = (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER)) | DDSCAPS_BACKBUFFER;
            primary->backBuffer =
                NewSurface(ddraw, ddraw->displayWidth, ddraw->displayHeight, format, backCaps);
            // The two halves point at each other without references. The front owns the back
            // buffer and deletes it.
            primary->backBuffer->frontOf = primary;
        }
        ddraw->primary = primary;
        *out = primary;
        return DD_OK;
    }
    // Both sizes must be stated and lie between 1 and 4096. At 4 bytes a pixel the widest row is
    // 16384 bytes, far from overflowing the DWORD arithmetic in NewSurface.
    if (!(request.dwFlags & DDSD_WIDTH) || !(request.dwFlags & DDSD_HEIGHT) || request.dwWidth == 0 ||
        request.dwHeight == 0 || request.dwWidth > 4096 || request.dwHeight > 4096) {
        return DDERR_INVALIDPARAMS;
    }
    DDPIXELFORMAT format =
        (request.dwFlags & DDSD_PIXELFORMAT) ? request.ddpfPixelFormat : DisplayFormat(ddraw->displayBits);
    if ((caps & DDSCAPS_TEXTURE) &&
        Armed((caps & DDSCAPS_SYSTEMMEMORY) ? "ddraw.texture.sysmem" : "ddraw.texture")) {
        return DDERR_OUTOFVIDEOMEMORY;
    }
    if (caps & DDSCAPS_ZBUFFER) {
        if (Armed("ddraw.zbuffer.vram")) return DDERR_OUTOFVIDEOMEMORY;
        if (Armed("ddraw.zbuffer")) return DDERR_GENERIC;
        // The display format is no use as a default for a depth buffer, so the caller must state a
        // format with the depth flag set.
        if (!(request.dwFlags & DDSD_PIXELFORMAT) || !(format.dwFlags & DDPF_ZBUFFER))
            return DDERR_INVALIDPIXELFORMAT;
    }
    if (!ValidFormat(format)) return DDERR_INVALIDPIXELFORMAT;
    // The caller's dwSize was not checked, so the stored copy gets the right one.
    format.dwSize = sizeof format;
    Surface* surface = NewSurface(ddraw, request.dwWidth, request.dwHeight, format, caps);
    if (request.dwFlags & DDSD_CKSRCBLT) {
        surface->hasSourceKey = true;
        surface->sourceKey = request.ddckCKSrcBlt;
    }
    surface->desc.ddsCaps.dwCaps2 = request.ddsCaps.dwCaps2;
    *out = surface;
    return DD_OK;
}

// The frame borrows the surface's memory and copies nothing. The palette is passed as raw bytes,
// four to an entry, and the field is left at its default when no palette is set.
void PresentSurface(Surface* primary) {
    FrameView frame;
    frame.pixels = primary->pixels.data();
    frame.pitch = primary->Pitch();
    frame.width = primary->Width();
    frame.height = primary->Height();
    frame.bitsPerPixel = static_cast<int>(primary->desc.ddpfPixelFormat.dwRGBBitCount);
    if (primary->palette) frame.palette = reinterpret_cast<const uint8_t*>(primary->palette->entries);
    GetBackend().Present(frame);
}

Surface::~Surface() {
    if (backBuffer) {
        // The back buffer of a flipping chain dies with the chain.
        backBuffer->frontOf = nullptr;
        // Deleted outright whatever its reference count, so a pointer obtained through
        // GetAttachedSurface is dead once the front is gone.
        delete backBuffer;
        backBuffer = nullptr;
    }
    // Covers a back buffer that is destroyed before its front, which would otherwise delete it a
    // second time.
    if (frontOf) frontOf->backBuffer = nullptr;
    if (zBuffer) zBuffer->Release();
    if (palette) palette->Release();
    if (dc) ReleaseDC(dc);  // a context still out dies with its surface
    platform::DestroyTextureData(this);
    // The owner is null when the DirectDraw object went first, and then there is no list to leave.
    if (owner) {
        auto& list = owner->surfaces;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (owner->primary == this) owner->primary = nullptr;
    }
}

int Surface::BytesPerPixel() const {
    const DDPIXELFORMAT& format = desc.ddpfPixelFormat;
    DWORD bits = (format.dwFlags & DDPF_ZBUFFER) ? format.dwZBufferBitDepth : format.dwRGBBitCount;
    return static_cast<int>(bits / 8);
}

HRESULT Surface::QueryInterface(REFIID iid, LPVOID* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (iid == IID_IDirectDrawSurface4) {
        AddRef();
        *out = this;
        return DD_OK;
    }
    if (iid == IID_IDirect3DTexture2) return platform::QueryTexture(this, out);
    return E_NOINTERFACE;
}

HRESULT Surface::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface4** out) {
    if (!caps || !out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    IDirectDrawSurface4* found = nullptr;
    // With ddraw.backbuffer armed the first test fails, and a request for a back buffer alone ends
    // in DDERR_NOTFOUND.
    if ((caps->dwCaps & DDSCAPS_BACKBUFFER) && !Armed("ddraw.backbuffer"))
        found = backBuffer;
    else if (caps->dwCaps & DDSCAPS_ZBUFFER)
        found = zBuffer;
    if (!found) return DDERR_NOTFOUND;
    // The caller gets a reference of its own and must release it.
    found->AddRef();
    *out = found;
    return DD_OK;
}

// Depth buffers are the only attachments taken here; the back buffer is tied to its front at
// creation. The surface must match this one in size, and its reference is held until
// DeleteAttachedSurface or ~Surface.
HRESULT Surface::AddAttachedSurface(IDirectDrawSurface4* attached) {
    Surface* surface = Impl(attached);
    if (!surface || surface == this) return DDERR_INVALIDPARAMS;
    if (Armed("ddraw.attach")) return DDERR_GENERIC;
    if (!(surface->desc.ddsCaps.dwCaps & DDSCAPS_ZBUFFER)) return DDERR_INVALIDPARAMS;
    if (zBuffer) return DDERR_SURFACEALREADYATTACHED;
    if (surface->Width() != Width() || surface->Height() != Height()) return DDERR_INVALIDPARAMS;
    surface->AddRef();
    zBuffer = surface;
    return DD_OK;
}

HRESULT Surface::DeleteAttachedSurface(DWORD, IDirectDrawSurface4* surface) {
    // Compared by identity only.
    if (!zBuffer || (surface && surface != zBuffer)) return DDERR_SURFACENOTATTACHED;
    zBuffer->Release();
    zBuffer = nullptr;
    return DD_OK;
}

HRESULT Surface::IsLost() {
    return lost ? DDERR_SURFACELOST : DD_OK;
}

HRESULT Surface::Restore() {
    lost = false;
    return DD_OK;
}

HRESULT Surface::Flip(IDirectDrawSurface4*, DWORD) {
    if (!backBuffer) return DDERR_INVALIDOBJECT;
    // The loss is marked before the check below, so the very call that triggers it already returns
    // DDERR_SURFACELOST. Disarming makes it happen once; otherwise every flip after a Restore
    // would lose the surfaces again.
    if (Armed("ddraw.lost") && owner) {
        // Another program took the display: what lives in video memory is
        // gone; surfaces in system memory keep their pixels.
        platform::testing::Disarm("ddraw.lost");
        for (Surface* surface : owner->surfaces) {
            if (surface->desc.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY) surface->lost = true;
        }
    }
    if (lost || backBuffer->lost) return DDERR_SURFACELOST;
    // Copying into a locked front could pull the memory from under the pointer that Lock gave out,
    // and a locked back buffer may be half drawn.
    if (locked || backBuffer->locked) return DDERR_SURFACEBUSY;
    // The front takes a copy: the back buffer keeps the frame just shown, which
    // the game reads back (the album's screen capture) after presenting.
    pixels = backBuffer->pixels;
    platform::PresentSurface(this);
    return DD_OK;
}

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC2* out, DWORD, HANDLE) {
    if (!out || out->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    if (lost) return DDERR_SURFACELOST;
    if (locked) return DDERR_SURFACEBUSY;
    size_t offset = 0;
    if (rect) {
        // Right and bottom are exclusive, so they may equal the width and height. Empty and
        // reversed rectangles are refused.
        if (rect->left < 0 || rect->top < 0 || rect->right > Width() || rect->bottom > Height() ||
            rect->left >= rect->right || rect->top >= rect->bottom) {
            return DDERR_INVALIDRECT;
        }
        // On a 640 pixel wide surface of 16 bits the pitch is 1280, so left 10 and top 2 give 2 *
        // 1280 + 10 * 2 = 2580.
        offset = static_cast<size_t>(rect->top) * Pitch() + static_cast<size_t>(rect->left) * BytesPerPixel();
    }
    *out = desc;
    // The description still holds the full surface's size and pitch, even for a rectangle. Callers
    // must step from row to row by lPitch, not by the width of their rectangle.
    out->dwFlags |= DDSD_LPSURFACE;
    out->lpSurface = pixels.data() + offset;
    // One flag covers the surface, so a second lock is refused even for a rectangle that does not
    // overlap.
    locked = true;
    return DD_OK;
}

HRESULT Surface::Unlock(RECT*) {
    if (!locked) return DDERR_NOTLOCKED;
    locked = false;
    return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(DDSURFACEDESC2* out) {
    if (!out || out->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    *out = desc;
    return DD_OK;
}

HRESULT Surface::GetPixelFormat(DDPIXELFORMAT* format) {
    if (!format) return DDERR_INVALIDPARAMS;
    *format = desc.ddpfPixelFormat;
    return DD_OK;
}

HRESULT Surface::GetCaps(DDSCAPS2* caps) {
    if (!caps) return DDERR_INVALIDPARAMS;
    *caps = desc.ddsCaps;
    return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (!(flags & DDCKEY_SRCBLT)) return DDERR_UNSUPPORTED;
    // A null key removes the current one; sourceKey then keeps a stale value that GetColorKey does
    // not hand out.
    hasSourceKey = key != nullptr;
    if (key) sourceKey = *key;
    return DD_OK;
}

HRESULT Surface::GetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (!key || !(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
    if (!hasSourceKey) return DDERR_NOCOLORKEY;
    *key = sourceKey;
    return DD_OK;
}

HRESULT Surface::SetPalette(IDirectDrawPalette* given) {
    Palette* newPalette = Impl(given);
    if (newPalette && !(desc.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8)) return DDERR_NOTPALETTIZED;
    // The new palette is referenced before the old one is released. If both are the same object
    // and this surface holds its last reference, the reverse order would destroy it.
    if (newPalette) newPalette->AddRef();
    if (palette) palette->Release();
    palette = newPalette;
    return DD_OK;
}

HRESULT Surface::GetPalette(IDirectDrawPalette** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = palette;
    if (!palette) return DDERR_NOPALETTEATTACHED;
    palette->AddRef();
    return DD_OK;
}

HRESULT Surface::GetDDInterface(LPVOID* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = owner;
    // The surface has outlived its DirectDraw object; the out pointer has already been set to
    // null.
    if (!owner) return DDERR_INVALIDOBJECT;
    owner->AddRef();
    return DD_OK;
}

}  // namespace platform
