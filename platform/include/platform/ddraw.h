// DirectDraw 4 subset: the display, surfaces in system memory, palettes.
#pragma once

#include "platform/windows.h"

// ---- Result codes ---------------------------------------------------------

constexpr HRESULT DD_OK = 0;
// Positive, so it passes a test for failure though it is not DD_OK; compare with DD_OK where the
// difference matters.
constexpr HRESULT DD_FALSE = 1;
// Sets the failure bit and DirectDraw's facility above a decimal code, which must fit in 16 bits.
// The code 255 is 0xFF and gives 0x887600FF, the value asserted below.
#define MAKE_DDHRESULT(code) static_cast<HRESULT>(0x88760000u | (code))
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_INVALIDOBJECT = MAKE_DDHRESULT(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MAKE_DDHRESULT(145);
constexpr HRESULT DDERR_INVALIDRECT = MAKE_DDHRESULT(150);
constexpr HRESULT DDERR_NOCOLORKEY = MAKE_DDHRESULT(215);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MAKE_DDHRESULT(225);
constexpr HRESULT DDERR_NOPALETTEATTACHED = MAKE_DDHRESULT(255);
constexpr HRESULT DDERR_NOTFOUND = MAKE_DDHRESULT(255);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MAKE_DDHRESULT(380);
constexpr HRESULT DDERR_SURFACEBUSY = MAKE_DDHRESULT(430);
// The surface's memory is gone until Restore succeeds, and its old pixels do not come back, so
// they must be drawn again.
constexpr HRESULT DDERR_SURFACELOST = MAKE_DDHRESULT(450);
constexpr HRESULT DDERR_SURFACENOTATTACHED = MAKE_DDHRESULT(460);
// A busy result rather than a broken call: try again, or pass the call's WAIT flag.
constexpr HRESULT DDERR_WASSTILLDRAWING = MAKE_DDHRESULT(540);
constexpr HRESULT DDERR_NOTLOCKED = MAKE_DDHRESULT(584);
constexpr HRESULT DDERR_CANTCREATEDC = MAKE_DDHRESULT(589);
constexpr HRESULT DDERR_WRONGMODE = MAKE_DDHRESULT(587);
constexpr HRESULT DDERR_NODC = MAKE_DDHRESULT(603);
constexpr HRESULT DDERR_NOTPALETTIZED = MAKE_DDHRESULT(627);
constexpr HRESULT DDERR_SURFACEALREADYATTACHED = MAKE_DDHRESULT(410);
constexpr HRESULT DDERR_INVALIDMODE = MAKE_DDHRESULT(140);
static_assert(DDERR_NOTFOUND == static_cast<HRESULT>(0x887600FFu));

// ---- Structures -----------------------------------------------------------

struct DDCOLORKEY {
    // The key is an inclusive range of raw pixel values; for one colour both ends hold the same
    // value.
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
    DWORD dwSize;
    // The DDPF_ bits decide which member of each union below is meaningful: colour masks with
    // DDPF_RGB, depth and stencil members with DDPF_ZBUFFER. Check them before reading a mask.
    DWORD dwFlags;
    DWORD dwFourCC;
    union {
        DWORD dwRGBBitCount;
        DWORD dwZBufferBitDepth;
    };
    union {
        // The masks mark each channel's bits in a pixel. In a 16-bit 5-6-5 format, red is 0xF800,
        // green 0x07E0 and blue 0x001F.
        DWORD dwRBitMask;
        DWORD dwStencilBitDepth;
    };
    union {
        DWORD dwGBitMask;
        DWORD dwZBitMask;
    };
    union {
        DWORD dwBBitMask;
        DWORD dwStencilBitMask;
    };
    DWORD dwRGBAlphaBitMask;
};
// Each union takes one DWORD, so eight DWORDs make 32 bytes.
static_assert(sizeof(DDPIXELFORMAT) == 32);

struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};

struct DDSURFACEDESC2 {
    DWORD dwSize;
    // DDSD_ bits naming the fields that are filled in; a field set without its bit is not taken
    // into account.
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    // Bytes from one row to the next, which may exceed the visible row: 640 pixels of 16 bits take
    // 1280 bytes, yet the pitch can be larger. Step rows by lPitch, never by width.
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    // Valid only between Lock and Unlock. Being a pointer, it also makes the record's size depend
    // on the build, so fill dwSize with sizeof.
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};

struct PALETTEENTRY {
    // Red comes first in memory, unlike a D3DCOLOR, which holds blue in its lowest byte; convert
    // field by field.
    BYTE peRed, peGreen, peBlue, peFlags;
};
// peFlags: the entry is not folded into an existing system colour.
constexpr BYTE PC_NOCOLLAPSE = 0x04;

struct DDBLTFX {
    DWORD dwSize;
    // A raw pixel in the destination's own format, not a D3DCOLOR: full red on a 5-6-5 surface is
    // 0xF800.
    DWORD dwFillColor;
};

// Surface description flags
constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSD_ZBUFFERBITDEPTH = 0x00000040;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
constexpr DWORD DDSD_CKSRCBLT = 0x00010000;
constexpr DWORD DDSD_REFRESHRATE = 0x00040000;
constexpr DWORD DDSD_TEXTURESTAGE = 0x00100000;

// Surface caps
constexpr DWORD DDSCAPS_ALPHA = 0x00000002;
constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
// A flipping chain asks for FLIP, COMPLEX and PRIMARYSURFACE together, with the back buffer count
// given under DDSD_BACKBUFFERCOUNT.
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PALETTE = 0x00000100;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_TEXTURE = 0x00001000;
constexpr DWORD DDSCAPS_3DDEVICE = 0x00002000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;
constexpr DWORD DDSCAPS_ZBUFFER = 0x00020000;
constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000;
// Belongs in dwCaps2. In dwCaps the same bit, 0x10, means DDSCAPS_FLIP.
constexpr DWORD DDSCAPS2_TEXTUREMANAGE = 0x00000010;

// Pixel format flags
constexpr DWORD DDPF_ALPHAPIXELS = 0x00000001;
constexpr DWORD DDPF_FOURCC = 0x00000004;
constexpr DWORD DDPF_PALETTEINDEXED4 = 0x00000008;
// Pixels are indices into the attached palette, not colours, so the colour masks do not apply.
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr DWORD DDPF_RGB = 0x00000040;
constexpr DWORD DDPF_ZBUFFER = 0x00000400;
constexpr DWORD DDPF_STENCILBUFFER = 0x00004000;
constexpr DWORD DDPF_LUMINANCE = 0x00020000;
constexpr DWORD DDPF_BUMPDUDV = 0x00080000;

// Cooperative levels
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002;
constexpr DWORD DDSCL_NORMAL = 0x00000008;
// Used together with DDSCL_FULLSCREEN; a windowed program asks for DDSCL_NORMAL instead.
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;
constexpr DWORD DDSCL_FPUSETUP = 0x00000200;

constexpr DWORD DDSDM_STANDARDVGAMODE = 0x00000001;

// Flip, lock, blit
constexpr DWORD DDFLIP_WAIT = 0x00000001;
constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDLOCK_READONLY = 0x00000010;
constexpr DWORD DDLOCK_WRITEONLY = 0x00000020;
// Zero, so it adds nothing to a mask and cannot be tested with &.
constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x00000000;
constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_KEYSRC = 0x00008000;
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
// Blt and BltFast have separate flag sets: waiting is 0x10 here but 0x01000000 for Blt, so the
// names must not be mixed.
constexpr DWORD DDBLTFAST_WAIT = 0x00000010;
constexpr DWORD DDCKEY_SRCBLT = 0x00000008;

// Palette caps
constexpr DWORD DDPCAPS_8BIT = 0x00000004;
// Lets the program define all 256 entries; otherwise entries 0 and 255 stay black and white.
constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040;
constexpr DWORD DDPCAPS_ALPHA = 0x00000400;

// ---- Objects --------------------------------------------------------------

struct IDirectDraw4;
struct IDirectDrawSurface4;
struct IDirectDrawPalette;
struct IDirectDrawClipper;
struct IDirect3DDevice3;

// DirectDraw 4 interface identifier (and the earlier one DirectDrawCreate returns).
extern const GUID IID_IDirectDraw;
extern const GUID IID_IDirectDraw4;
extern const GUID IID_IDirect3D3;
extern const GUID IID_IDirectDrawSurface4;
extern const GUID IID_IDirect3DTexture2;

// Reference counting shared by every platform object: Release returns the
// count left and deletes the object when it reaches zero.
class PlatformObject {
  public:
    // Returns the new count. The counter is a plain integer without locking, so calls on one
    // object must not overlap between threads.
    ULONG AddRef() { return ++refs_; }
    ULONG Release();

  protected:
    PlatformObject() = default;
    // Protected, so outside code cannot delete an object directly, and virtual, so deletion from
    // Release reaches the derived destructor.
    virtual ~PlatformObject() = default;

  private:
    // Starts at 1: the creator already holds a reference. One AddRef makes it 2, and two Releases
    // then bring it to 0 and delete the object.
    ULONG refs_ = 1;
};

// The interfaces below are what the program calls; the stand-in's objects
// behind them live in the platform's own sources.

struct IDirectDrawClipper : PlatformObject {
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
};

struct IDirectDrawPalette : PlatformObject {
    // base is the first entry and count the number of entries, so base + count must stay within
    // the palette and the caller's array must hold count entries.
    virtual HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, PALETTEENTRY* entries) = 0;
    virtual HRESULT SetEntries(DWORD flags, DWORD base, DWORD count, const PALETTEENTRY* entries) = 0;
};

using LPDDENUMSURFACESCALLBACK2 = HRESULT (*)(IDirectDrawSurface4*, DDSURFACEDESC2*, LPVOID);

struct IDirectDrawSurface4 : PlatformObject {
    virtual HRESULT QueryInterface(REFIID iid, LPVOID* out) = 0;
    // The caps are the search key for the attached surface, such as DDSCAPS_BACKBUFFER. The
    // surface returned carries a reference that the caller releases.
    virtual HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface4** out) = 0;
    virtual HRESULT AddAttachedSurface(IDirectDrawSurface4* surface) = 0;
    virtual HRESULT DeleteAttachedSurface(DWORD flags, IDirectDrawSurface4* surface) = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT Flip(IDirectDrawSurface4* target, DWORD flags) = 0;
    // Fills desc with the pointer and pitch for direct access. Each successful Lock needs its
    // Unlock before the surface is blitted or flipped.
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT Unlock(RECT* rect) = 0;
    virtual HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) = 0;
    virtual HRESULT GetPixelFormat(DDPIXELFORMAT* format) = 0;
    virtual HRESULT GetCaps(DDSCAPS2* caps) = 0;
    virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
    virtual HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
    virtual HRESULT SetPalette(IDirectDrawPalette* palette) = 0;
    virtual HRESULT GetPalette(IDirectDrawPalette** palette) = 0;
    // Pair with ReleaseDC; the surface stays locked for other use while the DC is held.
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    virtual HRESULT Blt(RECT* destRect, IDirectDrawSurface4* source, RECT* sourceRect, DWORD flags,
                        DDBLTFX* fx) = 0;
    // Takes only a destination corner, so the copy has the source rectangle's size; scaling needs
    // Blt with two rectangles.
    virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface4* source, RECT* sourceRect, DWORD flags) = 0;
    virtual HRESULT GetDDInterface(LPVOID* out) = 0;
};

struct IDirectDraw4 : PlatformObject {
    // Not virtual and hides the base version, so release through an IDirectDraw4 pointer to get
    // this one.
    ULONG Release();
    virtual HRESULT QueryInterface(REFIID iid, LPVOID* out) = 0;
    // Comes before SetDisplayMode and CreateSurface, which depend on the level set here.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                                   DWORD flags) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
    virtual HRESULT GetDisplayMode(DDSURFACEDESC2* desc) = 0;
    virtual HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface4** out, void* outer) = 0;
    virtual HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** out,
                                  void* outer) = 0;
    virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer) = 0;
    virtual HRESULT TestCooperativeLevel() = 0;
    // Brings back surface memory, not the pictures in it.
    virtual HRESULT RestoreAllSurfaces() = 0;
};
using IDirectDraw = IDirectDraw4;
using LPDIRECTDRAW = IDirectDraw*;
using LPDIRECTDRAW4 = IDirectDraw4*;
using LPDIRECTDRAWSURFACE4 = IDirectDrawSurface4*;
using LPDIRECTDRAWPALETTE = IDirectDrawPalette*;

// IDirectDraw is an alias of IDirectDraw4 here, so the result already has the version 4 methods
// without a cast.
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** out, void* outer);
