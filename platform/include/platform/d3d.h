// Direct3D 3 immediate-mode subset: device search, z-buffer formats, devices
// on a render target, viewports, textures, render states and DrawPrimitive of
// pre-transformed, pre-lit vertices.
#pragma once

#include "platform/ddraw.h"

using D3DVALUE = float;
using D3DCOLOR = DWORD;
using D3DTEXTUREHANDLE = DWORD;

constexpr HRESULT D3D_OK = 0;
// The macro ORs the decimal code into 0x88760000: 705 is 0x2C1, so this is 0x887602C1. Its top bit
// is set, so as an HRESULT it is negative and counts as a failure.
constexpr HRESULT D3DERR_INVALID_DEVICE = MAKE_DDHRESULT(705);
constexpr HRESULT D3DERR_INITFAILED = MAKE_DDHRESULT(706);
constexpr HRESULT D3DERR_INVALIDVERTEXTYPE = MAKE_DDHRESULT(2050);
constexpr HRESULT D3DERR_INVALIDPRIMITIVETYPE = MAKE_DDHRESULT(2051);
constexpr HRESULT D3DERR_NOTINBEGIN = MAKE_DDHRESULT(1820);
constexpr HRESULT D3DERR_INBEGIN = MAKE_DDHRESULT(1822);
constexpr HRESULT D3DERR_VIEWPORTHASNODEVICE = MAKE_DDHRESULT(2063);
constexpr HRESULT D3DERR_ZBUFFER_NOTPRESENT = MAKE_DDHRESULT(2070);

extern const GUID IID_IDirect3DHALDevice;
extern const GUID IID_IDirect3DRGBDevice;

// Packs to 0xAARRGGBB: RGBA_MAKE(0x12, 0x34, 0x56, 0xFF) gives 0xFF123456. Red, green and blue are
// masked to eight bits, so 256 wraps to 0 instead of clamping to 255. Alpha needs no mask because
// the shift by 24 pushes its higher bits out of the DWORD.
inline D3DCOLOR RGBA_MAKE(DWORD r, DWORD g, DWORD b, DWORD a) {
    return (a << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
inline D3DCOLOR RGB_MAKE(DWORD r, DWORD g, DWORD b) {
    return RGBA_MAKE(r, g, b, 0xFF);
}

// A vertex already in screen space: sx and sy are pixels, sz is the depth and rhw is 1/w, which
// perspective-correct texturing needs. The field order must match D3DFVF_TLVERTEX, since
// DrawPrimitive takes an untyped pointer and knows the layout only from that format.
struct D3DTLVERTEX {
    D3DVALUE sx, sy, sz, rhw;
    D3DCOLOR color;
    D3DCOLOR specular;
    D3DVALUE tu, tv;
};
// Six floats and two colours of four bytes each make 32, the stride from one vertex to the next.
// Padding or an added field would make the draw calls read wrong vertices.
static_assert(sizeof(D3DTLVERTEX) == 32);

// Corners rather than a size: x2 and y2 lie just outside the area, so 0, 0, 640, 480 covers 640 by
// 480 pixels.
struct D3DRECT {
    LONG x1, y1, x2, y2;
};

struct D3DVIEWPORT2 {
    // The caller stores sizeof(D3DVIEWPORT2) here before passing the record, as with the other
    // records that begin with dwSize.
    DWORD dwSize;
    DWORD dwX;
    DWORD dwY;
    DWORD dwWidth;
    DWORD dwHeight;
    // The clip rectangle and the z range describe the volume mapped onto the pixel rectangle
    // above.
    D3DVALUE dvClipX;
    D3DVALUE dvClipY;
    D3DVALUE dvClipWidth;
    D3DVALUE dvClipHeight;
    D3DVALUE dvMinZ;
    D3DVALUE dvMaxZ;
};
static_assert(sizeof(D3DVIEWPORT2) == 44);

// Capability records
struct D3DPRIMCAPS {
    DWORD dwSize;
    DWORD dwMiscCaps;
    DWORD dwRasterCaps;
    DWORD dwZCmpCaps;
    DWORD dwSrcBlendCaps;
    DWORD dwDestBlendCaps;
    DWORD dwAlphaCmpCaps;
    DWORD dwShadeCaps;
    DWORD dwTextureCaps;
    DWORD dwTextureFilterCaps;
    DWORD dwTextureBlendCaps;
    DWORD dwTextureAddressCaps;
    DWORD dwStippleWidth;
    DWORD dwStippleHeight;
};

struct D3DDEVICEDESC {
    // A mask of D3DDD_ bits naming the members that hold valid data; test the bit before relying
    // on the member.
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwColorModel;
    DWORD dwDevCaps;
    BOOL bClipping;
    // Lines and triangles have separate capability records, so a blend mode reported for one says
    // nothing about the other.
    D3DPRIMCAPS dpcLineCaps;
    D3DPRIMCAPS dpcTriCaps;
    DWORD dwDeviceRenderBitDepth;
    DWORD dwDeviceZBufferBitDepth;
    DWORD dwMaxBufferSize;
    DWORD dwMaxVertexCount;
    DWORD dwMinTextureWidth, dwMinTextureHeight;
    DWORD dwMaxTextureWidth, dwMaxTextureHeight;
};

constexpr DWORD D3DDD_COLORMODEL = 0x00000001;
constexpr DWORD D3DDD_DEVCAPS = 0x00000002;
constexpr DWORD D3DDD_TRICAPS = 0x00000010;

constexpr DWORD D3DPRASTERCAPS_DITHER = 0x00000001;
constexpr DWORD D3DPRASTERCAPS_ZTEST = 0x00000010;
constexpr DWORD D3DPRASTERCAPS_SUBPIXEL = 0x00000020;
// The device removes hidden surfaces without a z-buffer, so a missing z-buffer need not rule it
// out.
constexpr DWORD D3DPRASTERCAPS_ZBUFFERLESSHSR = 0x00008000;

// Each of these bits is 1 << (factor - 1) for the D3DBLEND_ factor of the same name:
// D3DBLEND_SRCALPHA is 5, giving 1 << 4 = 0x10. Keep both lists in step.
constexpr DWORD D3DPBLENDCAPS_ZERO = 0x00000001;
constexpr DWORD D3DPBLENDCAPS_ONE = 0x00000002;
constexpr DWORD D3DPBLENDCAPS_SRCCOLOR = 0x00000004;
constexpr DWORD D3DPBLENDCAPS_INVSRCCOLOR = 0x00000008;
constexpr DWORD D3DPBLENDCAPS_SRCALPHA = 0x00000010;
constexpr DWORD D3DPBLENDCAPS_INVSRCALPHA = 0x00000020;
constexpr DWORD D3DPBLENDCAPS_DESTALPHA = 0x00000040;
constexpr DWORD D3DPBLENDCAPS_INVDESTALPHA = 0x00000080;
constexpr DWORD D3DPBLENDCAPS_DESTCOLOR = 0x00000100;
constexpr DWORD D3DPBLENDCAPS_INVDESTCOLOR = 0x00000200;

constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x00000001;
// This bit and SQUAREONLY are restrictions, not abilities: when set, texture sides must be powers
// of two, or width and height must be equal.
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x00000004;
constexpr DWORD D3DPTEXTURECAPS_TRANSPARENCY = 0x00000008;
constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x00000020;
constexpr DWORD D3DPTEXTURECAPS_ALPHAPALETTE = 0x00000080;

constexpr DWORD D3DPSHADECAPS_COLORFLATRGB = 0x00000002;
constexpr DWORD D3DPSHADECAPS_COLORGOURAUDRGB = 0x00000008;
constexpr DWORD D3DPSHADECAPS_SPECULARGOURAUDRGB = 0x00000200;
constexpr DWORD D3DPSHADECAPS_ALPHAGOURAUDBLEND = 0x00004000;

struct D3DFINDDEVICESEARCH {
    DWORD dwSize;
    // D3DFDS_ bits choosing which of the fields below count as search criteria; a field without
    // its bit is not a condition.
    DWORD dwFlags;
    BOOL bHardware;
    DWORD dcmColorModel;
    GUID guid;
    DWORD dwCaps;
    D3DPRIMCAPS dpcPrimCaps;
};
struct D3DFINDDEVICERESULT {
    DWORD dwSize;
    GUID guid;
    D3DDEVICEDESC ddHwDesc;
    D3DDEVICEDESC ddSwDesc;
};
constexpr DWORD D3DFDS_COLORMODEL = 0x00000001;
constexpr DWORD D3DFDS_GUID = 0x00000002;
constexpr DWORD D3DFDS_HARDWARE = 0x00000004;

// Render states (Direct3D's numbers)
enum D3DRENDERSTATETYPE : DWORD {
    // The value is a D3DTEXTUREHANDLE from IDirect3DTexture2::GetHandle, not a pointer.
    D3DRENDERSTATE_TEXTUREHANDLE = 1,
    D3DRENDERSTATE_ANTIALIAS = 2,
    // Sets the address mode for both axes; TEXTUREADDRESSU and TEXTUREADDRESSV set one axis each.
    D3DRENDERSTATE_TEXTUREADDRESS = 3,
    D3DRENDERSTATE_TEXTUREPERSPECTIVE = 4,
    D3DRENDERSTATE_WRAPU = 5,
    D3DRENDERSTATE_WRAPV = 6,
    D3DRENDERSTATE_ZENABLE = 7,
    D3DRENDERSTATE_FILLMODE = 8,
    D3DRENDERSTATE_SHADEMODE = 9,
    D3DRENDERSTATE_LINEPATTERN = 10,
    D3DRENDERSTATE_MONOENABLE = 11,
    D3DRENDERSTATE_ROP2 = 12,
    D3DRENDERSTATE_PLANEMASK = 13,
    D3DRENDERSTATE_ZWRITEENABLE = 14,
    D3DRENDERSTATE_ALPHATESTENABLE = 15,
    D3DRENDERSTATE_LASTPIXEL = 16,
    D3DRENDERSTATE_TEXTUREMAG = 17,
    D3DRENDERSTATE_TEXTUREMIN = 18,
    // Source and destination factors work as a pair: colour = source x SRCBLEND + destination x
    // DESTBLEND. With SRCALPHA and INVSRCALPHA, an alpha of 0.25 gives a quarter of the new colour
    // and three quarters of the old.
    D3DRENDERSTATE_SRCBLEND = 19,
    D3DRENDERSTATE_DESTBLEND = 20,
    D3DRENDERSTATE_TEXTUREMAPBLEND = 21,
    D3DRENDERSTATE_CULLMODE = 22,
    D3DRENDERSTATE_ZFUNC = 23,
    D3DRENDERSTATE_ALPHAREF = 24,
    D3DRENDERSTATE_ALPHAFUNC = 25,
    D3DRENDERSTATE_DITHERENABLE = 26,
    D3DRENDERSTATE_ALPHABLENDENABLE = 27,
    D3DRENDERSTATE_FOGENABLE = 28,
    D3DRENDERSTATE_SPECULARENABLE = 29,
    D3DRENDERSTATE_ZVISIBLE = 30,
    D3DRENDERSTATE_SUBPIXEL = 31,
    D3DRENDERSTATE_SUBPIXELX = 32,
    D3DRENDERSTATE_STIPPLEDALPHA = 33,
    D3DRENDERSTATE_FOGCOLOR = 34,
    D3DRENDERSTATE_FOGTABLEMODE = 35,
    // The numbers are part of the interface, so the gaps (36 to 38 and 42) must stay and entries
    // must not be renumbered.
    D3DRENDERSTATE_STIPPLEENABLE = 39,
    D3DRENDERSTATE_EDGEANTIALIAS = 40,
    D3DRENDERSTATE_COLORKEYENABLE = 41,
    D3DRENDERSTATE_BORDERCOLOR = 43,
    D3DRENDERSTATE_TEXTUREADDRESSU = 44,
    D3DRENDERSTATE_TEXTUREADDRESSV = 45,
    D3DRENDERSTATE_MIPMAPLODBIAS = 46,
    D3DRENDERSTATE_ZBIAS = 47,
    D3DRENDERSTATE_RANGEFOGENABLE = 48,
};
// A bound for state numbers, not the count of the names above, which end at 48.
constexpr DWORD D3DRENDERSTATE_COUNT = 256;

constexpr DWORD D3DFILTER_NEAREST = 1;
constexpr DWORD D3DFILTER_LINEAR = 2;
constexpr DWORD D3DTADDRESS_WRAP = 1;
constexpr DWORD D3DTADDRESS_MIRROR = 2;
constexpr DWORD D3DTADDRESS_CLAMP = 3;
constexpr DWORD D3DTADDRESS_BORDER = 4;
constexpr DWORD D3DFILL_POINT = 1;
constexpr DWORD D3DFILL_WIREFRAME = 2;
constexpr DWORD D3DFILL_SOLID = 3;
constexpr DWORD D3DSHADE_FLAT = 1;
constexpr DWORD D3DSHADE_GOURAUD = 2;
constexpr DWORD D3DSHADE_PHONG = 3;
// Blend factors start at 1, so ZERO is not 0 and a zero-filled setting names no factor.
constexpr DWORD D3DBLEND_ZERO = 1;
constexpr DWORD D3DBLEND_ONE = 2;
constexpr DWORD D3DBLEND_SRCCOLOR = 3;
constexpr DWORD D3DBLEND_INVSRCCOLOR = 4;
constexpr DWORD D3DBLEND_SRCALPHA = 5;
constexpr DWORD D3DBLEND_INVSRCALPHA = 6;
constexpr DWORD D3DBLEND_DESTALPHA = 7;
constexpr DWORD D3DBLEND_INVDESTALPHA = 8;
constexpr DWORD D3DBLEND_DESTCOLOR = 9;
constexpr DWORD D3DBLEND_INVDESTCOLOR = 10;
constexpr DWORD D3DTBLEND_DECAL = 1;
constexpr DWORD D3DTBLEND_MODULATE = 2;
constexpr DWORD D3DTBLEND_DECALALPHA = 3;
constexpr DWORD D3DTBLEND_MODULATEALPHA = 4;
constexpr DWORD D3DTBLEND_COPY = 7;
constexpr DWORD D3DCULL_NONE = 1;
// Names the winding that is thrown away: CW drops triangles whose vertices run clockwise on
// screen.
constexpr DWORD D3DCULL_CW = 2;
constexpr DWORD D3DCULL_CCW = 3;
// The new value is compared with the stored one, so LESSEQUAL passes when the new depth is not
// greater. Less 1 the numbers are masks, with less = 1, equal = 2 and greater = 4: LESSEQUAL is 4,
// and 4 - 1 = 3 = less + equal.
constexpr DWORD D3DCMP_NEVER = 1;
constexpr DWORD D3DCMP_LESS = 2;
constexpr DWORD D3DCMP_EQUAL = 3;
constexpr DWORD D3DCMP_LESSEQUAL = 4;
constexpr DWORD D3DCMP_GREATER = 5;
constexpr DWORD D3DCMP_NOTEQUAL = 6;
constexpr DWORD D3DCMP_GREATEREQUAL = 7;
constexpr DWORD D3DCMP_ALWAYS = 8;
constexpr DWORD D3DFOG_NONE = 0;
constexpr DWORD R2_COPYPEN = 13;

// Sets how the vertex count turns into primitives. Six vertices make two triangles as a list, but
// four as a strip or fan, since there each vertex after the second adds one.
enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
constexpr DWORD D3DFVF_TEX1 = 0x100;
// Works out as 0x004 + 0x040 + 0x080 + 0x100 = 0x1C4 and describes D3DTLVERTEX; change the two
// together.
constexpr DWORD D3DFVF_TLVERTEX = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
constexpr DWORD D3DDP_WAIT = 0x00000001;

// The flags combine, and each selects the Clear2 argument that is used: color for TARGET, z for
// ZBUFFER, stencil for STENCIL.
constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;
constexpr DWORD D3DCLEAR_STENCIL = 0x00000004;

// ---- Objects --------------------------------------------------------------

struct IDirect3DDevice3;
struct IDirect3DViewport3;
struct IDirect3DTexture2;

using LPD3DENUMPIXELFORMATSCALLBACK = HRESULT (*)(DDPIXELFORMAT* format, LPVOID context);
// Zero stops the enumeration. It equals D3D_OK, so a callback that returns D3D_OK out of habit
// sees just one entry; return D3DENUMRET_OK to go on.
constexpr HRESULT D3DENUMRET_CANCEL = 0;
constexpr HRESULT D3DENUMRET_OK = 1;
using LPD3DENUMDEVICESCALLBACK = HRESULT (*)(GUID* guid, LPSTR description, LPSTR name, D3DDEVICEDESC* hw,
                                             D3DDEVICEDESC* sw, LPVOID context);

struct IDirect3D3 : PlatformObject {
    virtual HRESULT QueryInterface(REFIID iid, LPVOID* out) = 0;
    virtual HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK callback, LPVOID context) = 0;
    virtual HRESULT FindDevice(D3DFINDDEVICESEARCH* search, D3DFINDDEVICERESULT* result) = 0;
    virtual HRESULT EnumZBufferFormats(REFIID device, LPD3DENUMPIXELFORMATSCALLBACK callback,
                                       LPVOID context) = 0;
    // The target surface needs DDSCAPS_3DDEVICE, and a z-buffer should be attached to it before
    // this call.
    virtual HRESULT CreateDevice(REFIID device, IDirectDrawSurface4* target, IDirect3DDevice3** out,
                                 void* outer) = 0;
    // The new viewport belongs to no device yet: AddViewport comes first, then SetCurrentViewport.
    virtual HRESULT CreateViewport(IDirect3DViewport3** out, void* outer) = 0;
};

struct IDirect3DViewport3 : PlatformObject {
    virtual HRESULT SetViewport2(D3DVIEWPORT2* viewport) = 0;
    virtual HRESULT GetViewport2(D3DVIEWPORT2* viewport) = 0;
    virtual HRESULT Clear2(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                           DWORD stencil) = 0;
};

// The texture view of a texture surface: it lives as long as the surface and
// counts its references on it.
struct IDirect3DTexture2 {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetHandle(IDirect3DDevice3* device, D3DTEXTUREHANDLE* handle) = 0;
    virtual HRESULT Load(IDirect3DTexture2* source) = 0;

  protected:
    // Protected and not virtual, so deleting a texture through this interface does not compile;
    // give the reference back with Release.
    ~IDirect3DTexture2() = default;
};

struct IDirect3DDevice3 : PlatformObject {
    // Hides PlatformObject::Release and is not virtual, so the pointer's static type decides which
    // one runs. Release a device through an IDirect3DDevice3 pointer, not one to its base.
    ULONG Release();
    virtual HRESULT QueryInterface(REFIID iid, LPVOID* out) = 0;
    virtual HRESULT GetCaps(D3DDEVICEDESC* hw, D3DDEVICEDESC* sw) = 0;
    virtual HRESULT AddViewport(IDirect3DViewport3* viewport) = 0;
    virtual HRESULT DeleteViewport(IDirect3DViewport3* viewport) = 0;
    virtual HRESULT SetCurrentViewport(IDirect3DViewport3* viewport) = 0;
    virtual HRESULT GetRenderTarget(IDirectDrawSurface4** out) = 0;
    virtual HRESULT GetDirect3D(IDirect3D3** out) = 0;
    virtual HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) = 0;
    // Drawing goes between BeginScene and EndScene, which must pair up.
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirect3DTexture2* texture) = 0;
    // count is the number of vertices, not of primitives: a single quad drawn as a fan passes 4.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices, DWORD count,
                                  DWORD flags) = 0;
    // Indices are 16-bit positions in the vertices array and must stay below vertexCount;
    // indexCount, not vertexCount, sets how many primitives are drawn.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices,
                                         DWORD vertexCount, WORD* indices, DWORD indexCount, DWORD flags) = 0;
};

using LPDIRECT3D3 = IDirect3D3*;
using LPDIRECT3DDEVICE3 = IDirect3DDevice3*;
using LPDIRECT3DVIEWPORT3 = IDirect3DViewport3*;
using LPDIRECT3DTEXTURE2 = IDirect3DTexture2*;
