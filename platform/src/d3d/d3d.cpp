// Direct3D 3: the device list, z-buffer formats, devices, viewports and
// textures. Drawing goes to the software rasteriser.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "d3d/d3d_internal.h"
#include "d3d/device_draw.h"
#include "platform/testing.h"

using platform::testing::Armed;

// The 3D side of a texture surface.
struct TextureData {
    // Owned by this struct and created on the first QueryTexture; DestroyTextureData deletes it.
    platform::Texture* iface = nullptr;
    // 0 until GetHandle assigns one.
    D3DTEXTUREHANDLE handle = 0;
};

const GUID IID_IDirect3D3 = {0xBB223240, 0xE72B, 0x11D0, {0xA9, 0xB4, 0x00, 0xAA, 0x00, 0xC0, 0x99, 0x3E}};
const GUID IID_IDirect3DTexture2 = {
    0x93281502, 0x8CF8, 0x11D0, {0x89, 0xAB, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}};
const GUID IID_IDirect3DHALDevice = {
    0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}};
const GUID IID_IDirect3DRGBDevice = {
    0xA4665C60, 0x2673, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};

namespace platform {
namespace {

constexpr DWORD DDBD_16 = 0x00000400;
constexpr DWORD DDBD_24 = 0x00000200;
constexpr DWORD DDBD_32 = 0x00000100;

// One description serves EnumDevices, FindDevice and GetCaps, so the texture limits armed for a
// test show up in all three. The z-bufferless flag is a parameter because EnumDevices always
// passes false, while the other two pass the state of the failure step.
D3DDEVICEDESC DeviceDescription(bool zBufferless) {
    D3DDEVICEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = D3DDD_COLORMODEL | D3DDD_DEVCAPS | D3DDD_TRICAPS;
    desc.dwColorModel = 2;  // RGB
    desc.bClipping = TRUE;
    D3DPRIMCAPS caps{};
    caps.dwSize = sizeof caps;
    caps.dwRasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SUBPIXEL |
                        (zBufferless ? D3DPRASTERCAPS_ZBUFFERLESSHSR : 0);
    caps.dwZCmpCaps = 0xFF;
    DWORD blend = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR |
                  D3DPBLENDCAPS_INVSRCCOLOR | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA |
                  D3DPBLENDCAPS_DESTCOLOR | D3DPBLENDCAPS_INVDESTCOLOR;
    caps.dwSrcBlendCaps = blend;
    caps.dwDestBlendCaps = blend;
    caps.dwAlphaCmpCaps = 0xFF;
    caps.dwShadeCaps = D3DPSHADECAPS_COLORFLATRGB | D3DPSHADECAPS_COLORGOURAUDRGB |
                       D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
    caps.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_TRANSPARENCY;
    if (Armed("d3d.texpow2")) caps.dwTextureCaps |= D3DPTEXTURECAPS_POW2;
    if (Armed("d3d.texsquare")) caps.dwTextureCaps |= D3DPTEXTURECAPS_SQUAREONLY;
    if (Armed("d3d.texalphapalette")) caps.dwTextureCaps |= D3DPTEXTURECAPS_ALPHAPALETTE;
    caps.dwTextureFilterCaps = 0x3;
    caps.dwTextureBlendCaps = 0xFF;
    caps.dwTextureAddressCaps = 0x7;
    desc.dpcLineCaps = caps;
    desc.dpcTriCaps = caps;
    // Agrees with CreateDevice, which refuses a render target that is not 16 bits deep.
    desc.dwDeviceRenderBitDepth = DDBD_16;
    desc.dwDeviceZBufferBitDepth = DDBD_16 | DDBD_24 | DDBD_32;
    desc.dwMaxVertexCount = 65535;
    desc.dwMinTextureWidth = desc.dwMinTextureHeight = 1;
    desc.dwMaxTextureWidth = desc.dwMaxTextureHeight = 1024;
    return desc;
}

// FindDevice, EnumZBufferFormats and CreateDevice all use this test, so they accept the same two
// devices that EnumDevices lists.
bool KnownDevice(const GUID& guid) {
    return guid == IID_IDirect3DHALDevice || guid == IID_IDirect3DRGBDevice;
}

// Texture handles, shared by every device as on the hardware of the time.
std::mutex g_handleLock;
// Holds no references. DestroyTextureData has to remove a surface's entry before its texture data
// goes, or a lookup would return a dangling pointer.
std::map<D3DTEXTUREHANDLE, Surface*> g_handles;
// Starts at 1 because 0 marks a texture without a handle.
D3DTEXTUREHANDLE g_nextHandle = 1;

}  // namespace

// The new object keeps its own reference to the DirectDraw object, which its destructor gives
// back.
HRESULT CreateDirect3D(IDirectDraw4* ddraw, LPVOID* out) {
    if (Armed("d3d.query")) return E_NOINTERFACE;
    auto* d3d = new Direct3D();
    ddraw->AddRef();
    d3d->ddraw = ddraw;
    *out = d3d;
    return D3D_OK;
}

// Does nothing for a surface without texture data, and clears the pointer at the end, so a second
// call is harmless.
void DestroyTextureData(Surface* surface) {
    if (!surface->texture) return;
    {
        // The handle goes first, under the lock, so SurfaceFromHandle can no longer find the
        // surface when its texture data is deleted.
        std::lock_guard guard(g_handleLock);
        if (surface->texture->handle) g_handles.erase(surface->texture->handle);
    }
    delete surface->texture->iface;
    delete surface->texture;
    surface->texture = nullptr;
}

// Creates the texture side of a surface on first request and returns the same interface
// afterwards. Only surfaces created with the texture capability have one.
HRESULT QueryTexture(Surface* surface, LPVOID* out) {
    if (!(surface->desc.ddsCaps.dwCaps & DDSCAPS_TEXTURE)) return E_NOINTERFACE;
    if (!surface->texture) surface->texture = new TextureData();
    // The texture interface shares the surface's lifetime, as a COM aggregate would.
    if (!surface->texture->iface) {
        surface->texture->iface = new Texture();
        surface->texture->iface->surface = surface;
    }
    // Counted on the surface because Texture has no count of its own; the caller's Release on the
    // texture interface ends up at the surface too.
    surface->AddRef();
    *out = surface->texture->iface;
    return D3D_OK;
}

// Returns a borrowed pointer, or null for 0 or an unknown handle. The lock covers just the lookup,
// so a caller that keeps the surface must add a reference.
Surface* SurfaceFromHandle(D3DTEXTUREHANDLE handle) {
    std::lock_guard guard(g_handleLock);
    auto it = g_handles.find(handle);
    return it == g_handles.end() ? nullptr : it->second;
}

}  // namespace platform

// ---- IDirect3D3 -------------------------------------------------------------

platform::Direct3D::~Direct3D() {
    if (ddraw) ddraw->Release();
}

HRESULT platform::Direct3D::QueryInterface(REFIID iid, LPVOID* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    // Direct3D3 is the one interface answered; for any other the output stays null.
    if (iid == IID_IDirect3D3) {
        AddRef();
        *out = this;
        return D3D_OK;
    }
    return E_NOINTERFACE;
}

// Offers the hardware device first and the RGB device second. The names and descriptions are
// locals, so a callback that wants to keep them must copy them before it returns.
HRESULT platform::Direct3D::EnumDevices(LPD3DENUMDEVICESCALLBACK callback, LPVOID context) {
    if (!callback) return DDERR_INVALIDPARAMS;
    D3DDEVICEDESC hw = platform::DeviceDescription(false);
    // Stands for the half a device does not have: all zero except for the size. The hardware
    // device passes it as the software description, the RGB device as the hardware one.
    D3DDEVICEDESC none{};
    none.dwSize = sizeof none;
    GUID hal = IID_IDirect3DHALDevice;
    char halName[] = "Tidewake 3D device";
    char halText[] = "Tidewake accelerated 3D device";
    // Cancelling is a normal way to stop and still reports success. The second callback's answer
    // is not needed, as nothing follows it.
    if (callback(&hal, halText, halName, &hw, &none, context) == D3DENUMRET_CANCEL) return D3D_OK;
    GUID rgb = IID_IDirect3DRGBDevice;
    char rgbName[] = "RGB Emulation";
    char rgbText[] = "Software RGB emulation";
    callback(&rgb, rgbText, rgbName, &none, &hw, context);
    return D3D_OK;
}

HRESULT platform::Direct3D::FindDevice(D3DFINDDEVICESEARCH* search, D3DFINDDEVICERESULT* result) {
    if (!search || !result) return DDERR_INVALIDPARAMS;
    // The search works by GUID alone; a request without D3DFDS_GUID finds nothing, whatever its
    // other fields hold.
    if (Armed("d3d.finddevice") || !(search->dwFlags & D3DFDS_GUID) || !platform::KnownDevice(search->guid)) {
        return DDERR_NOTFOUND;
    }
    // The size was set by the caller and has to survive the memset below.
    DWORD size = result->dwSize;
    std::memset(result, 0, sizeof *result);
    result->dwSize = size;
    result->guid = search->guid;
    D3DDEVICEDESC desc = platform::DeviceDescription(Armed("d3d.zbufferless"));
    // Both sizes are set before one description is overwritten, so the unused one is still a
    // zeroed structure with a valid size.
    result->ddHwDesc.dwSize = sizeof(D3DDEVICEDESC);
    result->ddSwDesc.dwSize = sizeof(D3DDEVICEDESC);
    if (search->guid == IID_IDirect3DHALDevice)
        result->ddHwDesc = desc;
    else
        result->ddSwDesc = desc;
    return D3D_OK;
}

HRESULT platform::Direct3D::EnumZBufferFormats(REFIID device, LPD3DENUMPIXELFORMATSCALLBACK callback,
                                               LPVOID context) {
    if (!callback) return DDERR_INVALIDPARAMS;
    if (!platform::KnownDevice(device)) return DDERR_NOTFOUND;
    // With no z-buffer formats to offer, the call succeeds without a single callback.
    if (Armed("d3d.nozbuffer")) return D3D_OK;
    std::vector<DDPIXELFORMAT> formats = {platform::DepthFormat(24, 0), platform::DepthFormat(32, 8)};
    // Goes in second place, between the 24 and 32 entries, so a caller that takes the first format
    // offered does not get the 16-bit one.
    if (!Armed("d3d.nozbuffer16")) formats.insert(formats.begin() + 1, platform::DepthFormat(16, 0));
    for (DDPIXELFORMAT& format : formats) {
        if (callback(&format, context) == D3DENUMRET_CANCEL) break;
    }
    return D3D_OK;
}

// Makes a device that draws into the given surface. All checks come before the first AddRef, so a
// refused call leaves no reference behind. Aggregation through outer is not supported.
HRESULT platform::Direct3D::CreateDevice(REFIID device, IDirectDrawSurface4* target, IDirect3DDevice3** out,
                                         void* outer) {
    if (!out || !target || outer) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!platform::KnownDevice(device)) return DDERR_NOTFOUND;
    if (Armed("d3d.createdevice")) return D3DERR_INITFAILED;
    const DDSURFACEDESC2& targetDesc = platform::Impl(target)->desc;
    // The target must have been created for 3D use and be 16 bits deep, the only depth the drawing
    // code can write.
    if (!(targetDesc.ddsCaps.dwCaps & DDSCAPS_3DDEVICE) || targetDesc.ddpfPixelFormat.dwRGBBitCount != 16) {
        return D3DERR_INVALID_DEVICE;
    }
    auto* created = new Device();
    AddRef();
    created->d3d = this;
    target->AddRef();
    created->target = Impl(target);
    created->guid = device;
    // Must follow the assignment of target: the default for ZENABLE depends on whether the target
    // has a z-buffer at this moment. Attaching one later does not change the state.
    platform::ResetRenderStates(*created);
    *out = created;
    return D3D_OK;
}

// The viewport starts without a device, so setting or clearing it fails until AddViewport has
// attached it.
HRESULT platform::Direct3D::CreateViewport(IDirect3DViewport3** out, void* outer) {
    if (!out || outer) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (Armed("d3d.viewport")) return DDERR_GENERIC;
    *out = new Viewport();
    return D3D_OK;
}

// ---- IDirect3DDevice3 -------------------------------------------------------

ULONG IDirect3DDevice3::Release() {
    ULONG left = PlatformObject::Release();
    // Only the reported count is raised, to imitate a reference somebody still holds; the real
    // count has already dropped.
    return Armed("d3d.holdref") ? left + 1 : left;
}

// Gives back the references the device took: its viewports, the bound texture, the target and the
// Direct3D object.
platform::Device::~Device() {
    for (Viewport* viewport : viewports) {
        // The application may still hold the viewport, so its pointer back to this device has to
        // be cleared before the device is gone.
        viewport->device = nullptr;
        viewport->Release();
    }
    if (texture) texture->Release();
    if (target) target->Release();
    if (d3d) d3d->Release();
}

HRESULT platform::Device::QueryInterface(REFIID, LPVOID* out) {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
}

// Fills the hardware or the software side depending on the GUID the device was created with, the
// same split FindDevice makes. Either pointer may be null.
HRESULT platform::Device::GetCaps(D3DDEVICEDESC* hw, D3DDEVICEDESC* sw) {
    D3DDEVICEDESC desc = platform::DeviceDescription(Armed("d3d.zbufferless"));
    D3DDEVICEDESC none{};
    none.dwSize = sizeof none;
    bool hal = guid == IID_IDirect3DHALDevice;
    if (hw) *hw = hal ? desc : none;
    if (sw) *sw = hal ? none : desc;
    return D3D_OK;
}

HRESULT platform::Device::AddViewport(IDirect3DViewport3* added) {
    Viewport* viewport = Impl(added);
    // A viewport belongs to one device at a time; adding it again, even to the same device, is
    // refused until it has been deleted there.
    if (!viewport || viewport->device) return DDERR_INVALIDPARAMS;
    viewport->AddRef();
    viewport->device = this;
    viewports.push_back(viewport);
    return D3D_OK;
}

HRESULT platform::Device::DeleteViewport(IDirect3DViewport3* deleted) {
    Viewport* viewport = Impl(deleted);
    // Searching the list by address also rejects null and viewports of other devices, without
    // reading through the pointer.
    auto it = std::find(viewports.begin(), viewports.end(), viewport);
    if (it == viewports.end()) return DDERR_INVALIDPARAMS;
    viewports.erase(it);
    // The current pointer holds no reference, so it must not outlive the list entry that does.
    if (current == viewport) current = nullptr;
    viewport->device = nullptr;
    // Comes last because it may drop the final reference to the viewport.
    viewport->Release();
    return D3D_OK;
}

// Completes a fixed order of calls: AddViewport, then SetViewport2, then this. A viewport of
// another device, or one without data, is refused and the current one stays.
HRESULT platform::Device::SetCurrentViewport(IDirect3DViewport3* chosen) {
    Viewport* viewport = Impl(chosen);
    if (!viewport || viewport->device != this || !viewport->dataSet) return DDERR_INVALIDPARAMS;
    current = viewport;
    return D3D_OK;
}

HRESULT platform::Device::GetRenderTarget(IDirectDrawSurface4** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    // The reference is for the caller, who has to release it.
    target->AddRef();
    *out = target;
    return D3D_OK;
}

HRESULT platform::Device::GetDirect3D(IDirect3D3** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    d3d->AddRef();
    *out = d3d;
    return D3D_OK;
}

HRESULT platform::Device::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) {
    if (!callback) return DDERR_INVALIDPARAMS;
    std::vector<DDPIXELFORMAT> formats = platform::TextureFormats();
    // Put at the front, so a caller that takes the first format meets the palette format before
    // the 16-bit ones.
    if (Armed("d3d.texpal8")) formats.insert(formats.begin(), platform::DisplayFormat(8));
    for (DDPIXELFORMAT format : formats) {
        if (callback(&format, context) == D3DENUMRET_CANCEL) break;
    }
    return D3D_OK;
}

HRESULT platform::Device::BeginScene() {
    // Scenes do not nest. DrawVertices refuses to draw outside one, so each group of draws needs
    // this call first and EndScene after it.
    if (inScene) return D3DERR_INBEGIN;
    inScene = true;
    return D3D_OK;
}

HRESULT platform::Device::EndScene() {
    if (!inScene) return D3DERR_NOTINBEGIN;
    inScene = false;
    return D3D_OK;
}

// Stores the raw value and checks only the state number; MapStates replaces unusable values when
// something is drawn. Calls are counted before the checks, so refused ones count too.
HRESULT platform::Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    platform::CountStateCall();
    if (state == 0 || state >= D3DRENDERSTATE_COUNT) return DDERR_INVALIDPARAMS;
    // Armed for a single state by its number, as in "d3d.renderstate=27"; the stored value is then
    // left as it was.
    if (platform::testing::ArmedWithValue("d3d.renderstate", std::to_string(state))) return DDERR_GENERIC;
    states[state] = value;
    // The handle state also binds the texture, replacing whatever SetTexture bound. A handle that
    // is 0 or unknown leaves no texture bound.
    if (state == D3DRENDERSTATE_TEXTUREHANDLE) {
        Texture* chosen = nullptr;
        // A handle exists only after GetHandle was called on the interface, so iface is set for
        // every surface found here.
        if (platform::Surface* surface = platform::SurfaceFromHandle(value)) chosen = surface->texture->iface;
        // The new reference is taken before the old one is given back. If both are the same
        // texture, the other order could destroy it in between.
        if (chosen) chosen->AddRef();
        if (texture) texture->Release();
        texture = chosen;
    }
    return D3D_OK;
}

// Returns the number as it was stored, including one that drawing would replace by a fallback.
HRESULT platform::Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (!value || state == 0 || state >= D3DRENDERSTATE_COUNT) return DDERR_INVALIDPARAMS;
    *value = states[state];
    return D3D_OK;
}

HRESULT platform::Device::SetTexture(DWORD stage, IDirect3DTexture2* given) {
    platform::CountStateCall();
    Texture* newTexture = Impl(given);
    // There is a single texture stage. The call has already been counted at this point, as in
    // SetRenderState.
    if (stage != 0) return DDERR_INVALIDPARAMS;
    // Added before the release below for the same reason as in SetRenderState. Null is valid and
    // unbinds the texture.
    if (newTexture) newTexture->AddRef();
    if (texture) texture->Release();
    texture = newTexture;
    return D3D_OK;
}

HRESULT platform::Device::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD format, LPVOID vertices, DWORD count,
                                        DWORD) {
    // A null index pointer tells DrawVertices to take the vertices in the order given. The flags
    // argument is ignored.
    return platform::DrawVertices(*this, type, format, vertices, count, nullptr, 0);
}

HRESULT platform::Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD format, LPVOID vertices,
                                               DWORD vertexCount, WORD* indices, DWORD indexCount, DWORD) {
    return platform::DrawVertices(*this, type, format, vertices, vertexCount, indices, indexCount);
}

// ---- IDirect3DViewport3 -----------------------------------------------------

HRESULT platform::Viewport::SetViewport2(D3DVIEWPORT2* viewport) {
    if (!viewport || viewport->dwSize != sizeof(D3DVIEWPORT2)) return DDERR_INVALIDPARAMS;
    // The data is not kept for later: without a device the call fails and dataSet does not change.
    if (!device) return D3DERR_VIEWPORTHASNODEVICE;
    data = *viewport;
    dataSet = true;
    return D3D_OK;
}

HRESULT platform::Viewport::GetViewport2(D3DVIEWPORT2* viewport) {
    // Needs no device, so the data can still be read after the viewport was taken off its device.
    if (!viewport || !dataSet) return DDERR_INVALIDPARAMS;
    *viewport = data;
    return D3D_OK;
}

HRESULT platform::Viewport::Clear2(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                                   DWORD) {
    if (!device) return D3DERR_VIEWPORTHASNODEVICE;
    // A count of 0 needs no rectangles; it succeeds and clears nothing, because ClearTarget works
    // through the list alone.
    if (count && !rects) return DDERR_INVALIDPARAMS;
    return platform::ClearTarget(*device, count, rects, flags, color, z);
}

// ---- IDirect3DTexture2 ------------------------------------------------------

HRESULT platform::Texture::GetHandle(IDirect3DDevice3* device, D3DTEXTUREHANDLE* handle) {
    // The device only has to be present; the handle is the same for every device. The first call
    // assigns it and later calls return it again.
    if (!device || !handle || !surface) return DDERR_INVALIDPARAMS;
    // Held from the test to the insertion, so two threads asking at once cannot give one texture
    // two handles.
    std::lock_guard guard(platform::g_handleLock);
    if (!surface->texture->handle) {
        surface->texture->handle = platform::g_nextHandle++;
        platform::g_handles[surface->texture->handle] = surface;
    }
    *handle = surface->texture->handle;
    return D3D_OK;
}

// Copies the source's pixels and colour key into this texture's surface. Both surfaces keep their
// own buffer, so later changes to the source do not show here.
HRESULT platform::Texture::Load(IDirect3DTexture2* given) {
    Texture* source = Impl(given);
    if (!source || !source->surface || !surface) return DDERR_INVALIDPARAMS;
    Surface* from = source->surface;
    // The buffer is copied whole with no scaling or conversion, so size and bits per pixel have to
    // match.
    if (from->Width() != surface->Width() || from->Height() != surface->Height() ||
        from->desc.ddpfPixelFormat.dwRGBBitCount != surface->desc.ddpfPixelFormat.dwRGBBitCount) {
        return DDERR_INVALIDPARAMS;
    }
    if (surface->lost) return DDERR_SURFACELOST;
    surface->pixels = from->pixels;
    surface->hasSourceKey = from->hasSourceKey;
    surface->sourceKey = from->sourceKey;
    return D3D_OK;
}
