/*
 * Turns the device's Direct3D state into the rasteriser's terms and runs draws and clears on the
 * surfaces' pixel memory. A draw is checked, its vertices are widened to the full layout if
 * needed, and it is recorded when a test asked for that. Then target, depth buffer, states and
 * texture are mapped and handed to the rasteriser. The surfaces' memory is used in place, so it
 * must stay put until the draw returns. One lock guards the recording state.
 */
#include "d3d/device_draw.h"

#include "ddraw/surface_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "d3d/raster/rasterizer.h"
#include "platform/testing_d3d.h"

namespace platform {
namespace {

// Guards the flag, the list and the counter below, which belong together.
std::mutex g_recordLock;
bool g_recording = false;
std::vector<testing::RecordedDraw> g_recorded;
DWORD g_stateCalls = 0;  // since the last recorded draw

DDPIXELFORMAT Rgb16(DWORD r, DWORD g, DWORD b, DWORD a) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    // An alpha mask of 0 means no alpha, and the flag has to agree because SameMasks reads the
    // mask only when it is set.
    format.dwFlags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0);
    format.dwRGBBitCount = 16;
    format.dwRBitMask = r;
    format.dwGBitMask = g;
    format.dwBBitMask = b;
    format.dwRGBAlphaBitMask = a;
    return format;
}

// Without the alpha flag the alpha mask counts as 0, whatever the field holds. The colour masks
// 0x7C00, 0x03E0 and 0x001F therefore mean RGB555 without the flag, and ARGB1555 with it and a
// mask of 0x8000.
bool SameMasks(const DDPIXELFORMAT& f, DWORD r, DWORD g, DWORD b, DWORD a) {
    return f.dwRBitMask == r && f.dwGBitMask == g && f.dwBBitMask == b &&
           ((f.dwFlags & DDPF_ALPHAPIXELS) ? f.dwRGBAlphaBitMask : 0) == a;
}

// Names the rasteriser format for a 16-bit RGB layout. On failure out keeps its value, which
// ClearTarget relies on for its default.
bool RasterFormat(const DDPIXELFORMAT& format, raster::PixelFormat& out) {
    if (!(format.dwFlags & DDPF_RGB) || format.dwRGBBitCount != 16) return false;
    if (SameMasks(format, 0xF800, 0x07E0, 0x001F, 0))
        out = raster::PixelFormat::RGB565;
    else if (SameMasks(format, 0x7C00, 0x03E0, 0x001F, 0))
        out = raster::PixelFormat::RGB555;
    else if (SameMasks(format, 0x7C00, 0x03E0, 0x001F, 0x8000))
        out = raster::PixelFormat::ARGB1555;
    else if (SameMasks(format, 0x0F00, 0x00F0, 0x000F, 0xF000))
        out = raster::PixelFormat::ARGB4444;
    else
        return false;
    return true;
}

// Vertices in any pre-transformed format become full TL vertices.
bool Widen(DWORD format, const void* data, DWORD count, std::vector<D3DTLVERTEX>& out) {
    // Positions must already be in screen space, and a bit outside the full TL format is refused
    // because the stride below would not account for it.
    if (!(format & D3DFVF_XYZRHW) || (format & ~D3DFVF_TLVERTEX)) return false;
    // Position and rhw take 16 bytes, each colour 4 and a texture coordinate pair 8. Diffuse with
    // one texture gives 16 + 4 + 8 = 28, with the coordinates at offset 20.
    size_t stride = 16 + ((format & D3DFVF_DIFFUSE) ? 4 : 0) + ((format & D3DFVF_SPECULAR) ? 4 : 0) +
                    ((format & D3DFVF_TEX1) ? 8 : 0);
    out.resize(count);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (DWORD i = 0; i < count; ++i) {
        const uint8_t* v = bytes + i * stride;
        D3DTLVERTEX& tl = out[i];
        std::memcpy(&tl.sx, v, 16);
        size_t at = 16;
        // Defaults for fields the format lacks: opaque white leaves a modulated texture unchanged,
        // and a specular of 0 adds nothing.
        tl.color = 0xFFFFFFFFu;
        tl.specular = 0;
        tl.tu = tl.tv = 0;
        if (format & D3DFVF_DIFFUSE) std::memcpy(&tl.color, v + at, 4), at += 4;
        if (format & D3DFVF_SPECULAR) std::memcpy(&tl.specular, v + at, 4), at += 4;
        if (format & D3DFVF_TEX1) std::memcpy(&tl.tu, v + at, 8);
    }
    return true;
}

// Converts a state value by number, so the rasteriser's enums must be numbered like the Direct3D
// ones. A value out of range becomes the fallback: shade mode 0 turns into Gouraud.
template <typename E>
E Enum(DWORD value, E fallback, DWORD low, DWORD high) {
    return (value >= low && value <= high) ? static_cast<E>(value) : fallback;
}

// Translates the stored states for one draw. The result may point to the caller's texture object,
// which therefore has to live as long as the state is used.
raster::State MapStates(const Device& device, raster::Texture& texture, bool& haveTexture) {
    const auto& s = device.states;
    raster::State state;
    state.shade = Enum(s[D3DRENDERSTATE_SHADEMODE], raster::Shade::Gouraud, 1, 3);
    state.cull = Enum(s[D3DRENDERSTATE_CULLMODE], raster::Cull::CCW, 1, 3);
    state.zEnable = s[D3DRENDERSTATE_ZENABLE] != 0;
    state.zWrite = s[D3DRENDERSTATE_ZWRITEENABLE] != 0;
    state.zFunc = Enum(s[D3DRENDERSTATE_ZFUNC], raster::Compare::LessEqual, 1, 8);
    state.alphaBlend = s[D3DRENDERSTATE_ALPHABLENDENABLE] != 0;
    state.srcBlend = Enum(s[D3DRENDERSTATE_SRCBLEND], raster::Blend::One, 1, 13);
    state.destBlend = Enum(s[D3DRENDERSTATE_DESTBLEND], raster::Blend::Zero, 1, 13);
    state.alphaTest = s[D3DRENDERSTATE_ALPHATESTENABLE] != 0;
    state.alphaFunc = Enum(s[D3DRENDERSTATE_ALPHAFUNC], raster::Compare::Always, 1, 8);
    // Larger values are cut to 255 first; a plain cast would turn 256 into 0.
    state.alphaRef = static_cast<uint8_t>(std::min<DWORD>(s[D3DRENDERSTATE_ALPHAREF], 255));
    state.textureBlend = Enum(s[D3DRENDERSTATE_TEXTUREMAPBLEND], raster::TextureBlend::Modulate, 1, 8);
    state.perspective = s[D3DRENDERSTATE_TEXTUREPERSPECTIVE] != 0;
    state.specular = s[D3DRENDERSTATE_SPECULARENABLE] != 0;
    state.colorKey = s[D3DRENDERSTATE_COLORKEYENABLE] != 0;
    auto filter = [](DWORD v) {
        return v == D3DFILTER_NEAREST ? raster::Filter::Nearest : raster::Filter::Linear;
    };
    state.magFilter = filter(s[D3DRENDERSTATE_TEXTUREMAG]);
    state.minFilter = filter(s[D3DRENDERSTATE_TEXTUREMIN]);
    state.addressU = Enum(s[D3DRENDERSTATE_TEXTUREADDRESSU], raster::Address::Wrap, 1, 4);
    state.addressV = Enum(s[D3DRENDERSTATE_TEXTUREADDRESSV], raster::Address::Wrap, 1, 4);
    haveTexture = false;
    if (device.texture && device.texture->surface) {
        platform::Surface* surface = device.texture->surface;
        raster::PixelFormat format;
        // A lost surface or a format the rasteriser cannot read does not fail the draw; it goes
        // ahead untextured.
        if (!surface->lost && RasterFormat(surface->desc.ddpfPixelFormat, format)) {
            // Points into the surface's own memory, nothing is copied.
            texture.texels = surface->pixels.data();
            texture.pitch = surface->Pitch();
            texture.width = surface->Width();
            texture.height = surface->Height();
            texture.format = format;
            texture.hasColorKey = surface->hasSourceKey;
            texture.colorKey = static_cast<uint16_t>(surface->sourceKey.dwColorSpaceLowValue);
            state.texture = &texture;
            haveTexture = true;
        }
    }
    return state;
}

// Describes the surfaces to draw into. It fails when the target is missing, lost, locked or in an
// unsupported format, and DrawVertices reports each of these as a lost surface.
bool Targets(Device& device, raster::ColorTarget& color, raster::DepthTarget& depth, bool& haveDepth) {
    platform::Surface* target = device.target;
    if (!target || target->lost || target->locked) return false;
    if (!RasterFormat(target->desc.ddpfPixelFormat, color.format)) return false;
    color.pixels = target->pixels.data();
    color.pitch = target->Pitch();
    color.width = target->Width();
    color.height = target->Height();
    haveDepth = false;
    // The rasteriser gets a depth buffer only if it is 16 bits deep. Otherwise haveDepth stays
    // false and the draw runs without a depth test.
    if (platform::Surface* z = target->zBuffer;
        z && !z->lost && z->desc.ddpfPixelFormat.dwZBufferBitDepth == 16) {
        depth.pixels = z->pixels.data();
        depth.pitch = z->Pitch();
        haveDepth = true;
    }
    return true;
}

}  // namespace

void ResetRenderStates(Device& device) {
    auto& s = device.states;
    // Every state not listed below starts at 0, which turns blending, alpha test, specular and
    // colour key off.
    s.fill(0);
    s[D3DRENDERSTATE_TEXTUREADDRESS] = D3DTADDRESS_WRAP;
    s[D3DRENDERSTATE_TEXTUREADDRESSU] = D3DTADDRESS_WRAP;
    s[D3DRENDERSTATE_TEXTUREADDRESSV] = D3DTADDRESS_WRAP;
    s[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = 1;
    s[D3DRENDERSTATE_ZENABLE] = device.target && device.target->zBuffer ? 1 : 0;
    // Fill mode, ROP2 and plane mask are kept for GetRenderState; MapStates does not read them.
    s[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
    s[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
    s[D3DRENDERSTATE_ROP2] = R2_COPYPEN;
    s[D3DRENDERSTATE_PLANEMASK] = 0xFFFFFFFFu;
    s[D3DRENDERSTATE_ZWRITEENABLE] = 1;
    s[D3DRENDERSTATE_TEXTUREMAG] = D3DFILTER_NEAREST;
    s[D3DRENDERSTATE_TEXTUREMIN] = D3DFILTER_NEAREST;
    s[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    s[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    s[D3DRENDERSTATE_TEXTUREMAPBLEND] = D3DTBLEND_MODULATE;
    s[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    s[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
    s[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
}

// The order is the one EnumTextureFormats shows the application. Each entry must also be known to
// RasterFormat, or textures in it would be drawn untextured.
std::vector<DDPIXELFORMAT> TextureFormats() {
    return {Rgb16(0xF800, 0x07E0, 0x001F, 0), Rgb16(0x7C00, 0x03E0, 0x001F, 0x8000),
            Rgb16(0x0F00, 0x00F0, 0x000F, 0xF000), Rgb16(0x7C00, 0x03E0, 0x001F, 0)};
}

HRESULT DrawVertices(Device& device, D3DPRIMITIVETYPE type, DWORD format, const void* vertices, DWORD count,
                     const WORD* indices, DWORD indexCount) {
    if (!device.inScene) return D3DERR_NOTINBEGIN;
    if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN) return D3DERR_INVALIDPRIMITIVETYPE;
    // Nothing to draw is a success, and it is tested before the vertex pointer, which may then be
    // null.
    if (count == 0 || (indices && indexCount == 0)) return D3D_OK;
    if (!vertices || count > 65535 || indexCount > 65535 * 3) return DDERR_INVALIDPARAMS;
    // Kept per thread so its memory is reused between draws. Its contents last until the next
    // widening on the same thread.
    thread_local std::vector<D3DTLVERTEX> wide;
    const D3DTLVERTEX* tl = static_cast<const D3DTLVERTEX*>(vertices);
    // Vertices already in the full layout are used where they are, without a copy.
    if (format != D3DFVF_TLVERTEX) {
        if (!Widen(format, vertices, count, wide)) return D3DERR_INVALIDVERTEXTYPE;
        tl = wide.data();
    }
    {
        // Recorded before the target is looked at, so a draw that then fails on a lost target is
        // in the list as well. The vertices are stored widened, next to the format the caller
        // passed.
        std::lock_guard guard(g_recordLock);
        if (g_recording) {
            testing::RecordedDraw draw{type, format,        std::vector<D3DTLVERTEX>(tl, tl + count),
                                       {},   device.states, device.texture};
            if (indices) draw.indices.assign(indices, indices + indexCount);
            draw.stateCalls = g_stateCalls;
            // Each recorded draw carries the state calls made since the one before it.
            g_stateCalls = 0;
            g_recorded.push_back(std::move(draw));
        }
    }
    raster::ColorTarget color;
    raster::DepthTarget depth;
    bool haveDepth = false;
    if (!Targets(device, color, depth, haveDepth)) return DDERR_SURFACELOST;
    raster::Texture texture;
    bool haveTexture = false;
    raster::State state = MapStates(device, texture, haveTexture);
    // A state may ask for depth testing while no usable depth buffer exists; the rasteriser must
    // not be told to test then.
    if (!haveDepth) state.zEnable = false;
    // The vertices are reinterpreted, not converted, so both structures must keep the same layout.
    // This catches a difference in size, though not a changed field order.
    static_assert(sizeof(raster::Vertex) == sizeof(D3DTLVERTEX));
    const auto* rv = reinterpret_cast<const raster::Vertex*>(tl);
    auto primitive = static_cast<raster::Primitive>(type);
    const raster::DepthTarget* depthTarget = haveDepth ? &depth : nullptr;
    if (indices) {
        raster::DrawIndexed(state, color, depthTarget, primitive, rv, static_cast<int>(count), indices,
                            static_cast<int>(indexCount));
    } else {
        raster::Draw(state, color, depthTarget, primitive, rv, static_cast<int>(count));
    }
    return D3D_OK;
}

// Fills the given rectangles of the target, the z-buffer or both, as the flags say. Asking for the
// z-buffer when none is attached fails before anything is written.
HRESULT ClearTarget(Device& device, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                    D3DVALUE z) {
    platform::Surface* target = device.target;
    if (!target) return D3DERR_VIEWPORTHASNODEVICE;
    if (target->lost) return DDERR_SURFACELOST;
    platform::Surface* zSurface = target->zBuffer;
    if ((flags & D3DCLEAR_ZBUFFER) && !zSurface) return D3DERR_ZBUFFER_NOTPRESENT;
    raster::PixelFormat format = raster::PixelFormat::RGB565;
    RasterFormat(target->desc.ddpfPixelFormat, format);
    uint32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    // Drops the low bits of each channel. 0xFF8040 becomes 31, 32, 8 and so 0xFC08 in RGB565, or
    // 31, 16, 8 and so 0x7E08 in the 15-bit layout, whose top bit stays 0.
    uint16_t pixel = format == raster::PixelFormat::RGB565
                         ? static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                         : static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    // Infinity and NaN become the far end, 1.0, because clamp would let NaN through. A depth of
    // 0.5 gives 32767.5, rounded to 32768.
    float clamped = std::isfinite(z) ? std::clamp(z, 0.0f, 1.0f) : 1.0f;
    auto depthValue = static_cast<uint16_t>(std::lround(clamped * 65535.0f));
    for (DWORD i = 0; i < count; ++i) {
        // Rectangles are cut to the target, so negative or oversized edges do not write outside
        // it.
        LONG x1 = std::max<LONG>(rects[i].x1, 0), y1 = std::max<LONG>(rects[i].y1, 0);
        LONG x2 = std::min<LONG>(rects[i].x2, target->Width()),
             y2 = std::min<LONG>(rects[i].y2, target->Height());
        for (LONG y = y1; y < y2; ++y) {
            if (flags & D3DCLEAR_TARGET) {
                auto* row = reinterpret_cast<uint16_t*>(target->pixels.data() +
                                                        static_cast<size_t>(y) * target->Pitch());
                // The max makes the range empty when the right edge is not beyond the left one, so
                // an inverted rectangle fills nothing.
                std::fill(row + x1, row + std::max(x1, x2), pixel);
            }
            // The z-buffer may be smaller than the target, so its own height and width limit the
            // fill again.
            if ((flags & D3DCLEAR_ZBUFFER) && zSurface->BytesPerPixel() == 2 && zSurface->Height() > y) {
                auto* row = reinterpret_cast<uint16_t*>(zSurface->pixels.data() +
                                                        static_cast<size_t>(y) * zSurface->Pitch());
                std::fill(row + x1, row + std::max(x1, std::min<LONG>(x2, zSurface->Width())), depthValue);
            }
        }
    }
    return D3D_OK;
}

// Called at the top of SetRenderState and SetTexture. Counts nothing while recording is off.
void CountStateCall() {
    std::lock_guard guard(g_recordLock);
    if (g_recording) ++g_stateCalls;
}

namespace testing {

void RecordDraws(bool on) {
    std::lock_guard guard(g_recordLock);
    g_recording = on;
    // Switching off discards draws that were not taken yet, so they have to be fetched first.
    if (!on) g_recorded.clear();
}

std::vector<RecordedDraw> TakeRecordedDraws() {
    std::lock_guard guard(g_recordLock);
    std::vector<RecordedDraw> taken;
    // The swap empties the list while recording stays on; the next draw starts a new list with the
    // counter at 0.
    taken.swap(g_recorded);
    g_stateCalls = 0;
    return taken;
}

}  // namespace testing
}  // namespace platform
