/*
 * Builds the DirectDraw and Direct3D objects for a window, presents frames with them and tears
 * them down again. Initialize releases any earlier set and then runs CreateObjects, whose stages
 * go in a fixed order: DirectDraw, Direct3D, surfaces, z-buffer, device, viewport. Each stage
 * leaves its result in members that later stages read, so the order cannot be changed freely. The
 * first failing stage ends the chain, and Initialize then releases whatever had been made.
 * ShowFrame, RestoreSurfaces and ClearViewport work on the finished members and test the pointers
 * they need for null.
 */
#include "LIBWIN/D3DFrame/d3dframe.h"

#include <cstring>

#include "LIBWIN/log/Diagnostic.h"

namespace {

// Handed to the enumeration callback through its context pointer; chosen points at storage owned
// by the caller, which stays untouched when no format matches.
struct ZBufferSearch {
    DWORD wantedFlags;
    DDPIXELFORMAT* chosen;
};

// The first matching 16-bit format wins; without one the last match is kept.
HRESULT ChooseZBufferFormat(DDPIXELFORMAT* format, LPVOID context) {
    auto* search = static_cast<ZBufferSearch*>(context);
    // The flags must be equal, not merely contained: a depth format with stencil bits is passed
    // over when no stencil was asked for.
    if (format->dwFlags == search->wantedFlags) {
        *search->chosen = *format;
        if (format->dwZBufferBitDepth == 16) return D3DENUMRET_CANCEL;
    }
    return D3DENUMRET_OK;
}

// Takes the pointer by reference so that it can be nulled after the release; a second call on the
// same field then does nothing.
template <typename T>
void ReleaseField(T*& field) {
    if (field) {
        field->Release();
        field = nullptr;
    }
}

}  // namespace

// Clears the whole structure first, so fields a caller does not set afterwards are zero.
// DirectDraw checks dwSize to recognise the structure version, which is why it is set here, for
// the nested pixel format as well.
void InitSurfaceDesc(DDSURFACEDESC2* desc, DWORD flags, DWORD caps) {
    std::memset(desc, 0, sizeof *desc);
    desc->dwSize = sizeof *desc;
    desc->dwFlags = flags;
    desc->ddsCaps.dwCaps = caps;
    desc->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
}

void InitViewport(D3DVIEWPORT2* viewport, DWORD width, DWORD height) {
    std::memset(viewport, 0, sizeof *viewport);
    viewport->dwSize = sizeof *viewport;
    viewport->dwX = 0;
    viewport->dwY = 0;
    viewport->dwWidth = width;
    viewport->dwHeight = height;
    // The clip rectangle uses the same units as the pixels: a 640 by 480 viewport clips from 0,0
    // over 640.0 by 480.0, not over a range of -1 to 1.
    viewport->dvClipX = 0.0f;
    viewport->dvClipY = 0.0f;
    viewport->dvClipWidth = static_cast<D3DVALUE>(width);
    viewport->dvClipHeight = static_cast<D3DVALUE>(height);
    viewport->dvMinZ = 0.0f;
    viewport->dvMaxZ = 1.0f;
}

// Reaches DirectDraw by way of the device's render target. The returned interface carries a
// reference that the caller must release; null means there is no device, no target or no
// interface.
IDirectDraw4* GetDirectDrawFromDevice(IDirect3DDevice3* device) {
    if (!device) return nullptr;
    IDirectDrawSurface4* target = nullptr;
    if (FAILED(device->GetRenderTarget(&target)) || !target) return nullptr;
    LPVOID ddraw = nullptr;
    HRESULT result = target->GetDDInterface(&ddraw);
    // GetRenderTarget added a reference, which is given back here whether or not the interface
    // query worked.
    target->Release();
    return SUCCEEDED(result) ? static_cast<IDirectDraw4*>(ddraw) : nullptr;
}

D3DFramework::D3DFramework()
    : window(nullptr),
      fullScreen(0),
      renderWidth(0),
      renderHeight(0),
      screenRect{},
      viewRect{},
      primarySurface(nullptr),
      backBuffer(nullptr),
      renderTarget(nullptr),
      zBuffer(nullptr),
      device3D(nullptr),
      viewport(nullptr),
      directDraw(nullptr),
      direct3D(nullptr),
      deviceDesc{},
      surfaceMemory(0),
      zBufferFormat{},
      only2D(0) {}

D3DFramework::~D3DFramework() {
    DestroyObjects();
}

HRESULT D3DFramework::Initialize(HWND targetWindow, GUID* driver, GUID* device, DDSURFACEDESC2* displayMode,
                                 DWORD flags) {
    // A display mode is required only for full screen; CreateSurfaces returns before reading it
    // otherwise.
    if (!targetWindow || ((flags & D3DFW_FULLSCREEN) && !displayMode)) return E_INVALIDARG;
    // Objects of an earlier initialisation are released first, for the window
    // and mode they were made with.
    DestroyObjects();
    window = targetWindow;
    // Must be set before CreateObjects, because CreateDirectDraw picks the cooperative level from
    // it and CreateSurfaces tests it.
    fullScreen = flags & D3DFW_FULLSCREEN;
    HRESULT result = CreateObjects(driver, device, displayMode, flags);
    if (FAILED(result)) {
        DestroyObjects();
        // A plain E_FAIL becomes the framework's general code; more specific results reach the
        // caller unchanged.
        return result == E_FAIL ? D3DFWERR_INITFAILED : result;
    }
    return S_OK;
}

// Runs the creation stages and returns at the first failure without cleaning up, which is left to
// Initialize. With D3DFW_2DONLY or a null device it stops after the surfaces, and the Direct3D
// members stay null.
HRESULT D3DFramework::CreateObjects(GUID* driver, GUID* device, DDSURFACEDESC2* displayMode, DWORD flags) {
    only2D = flags & D3DFW_2DONLY;
    HRESULT result = CreateDirectDraw(driver, flags);
    if (FAILED(result)) return result;
    // Comes before the surfaces, so an unknown device or missing depth format is reported before
    // the display mode is changed. It also fills surfaceMemory and zBufferFormat for
    // CreateZBuffer.
    if (!only2D && device) {
        result = CreateDirect3D(device, flags);
        if (FAILED(result)) return result;
    }
    result = CreateSurfaces(displayMode, flags);
    if (FAILED(result)) return result;
    if (only2D || !device) return S_OK;
    // The z-buffer has to be attached to the render target before the device is created on that
    // target.
    if (flags & D3DFW_ZBUFFER) {
        result = CreateZBuffer();
        if (FAILED(result)) return result;
    }
    result = Create3DDevice(device);
    if (FAILED(result)) return result;
    return CreateViewport();
}

HRESULT D3DFramework::CreateDirectDraw(GUID* driver, DWORD flags) {
    IDirectDraw* first = nullptr;
    if (FAILED(DirectDrawCreate(driver, &first, nullptr))) {
        OC_LOG_ERROR("Could not create DirectDraw\n");
        return D3DFWERR_NODIRECTDRAW;
    }
    // DirectDrawCreate hands out only the first interface version, so version 4 is queried from it
    // and the first pointer is then released.
    LPVOID queried = nullptr;
    if (FAILED(first->QueryInterface(IID_IDirectDraw4, &queried))) {
        first->Release();
        OC_LOG_ERROR("Couldn't query for DirectDraw4\n");
        return D3DFWERR_NODIRECTDRAW;
    }
    directDraw = static_cast<IDirectDraw4*>(queried);
    first->Release();
    // Exclusive full-screen access has to be in place before CreateSurfaces changes the display
    // mode and makes a flipping chain.
    DWORD level = fullScreen ? (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT) : DDSCL_NORMAL;
    if (!(flags & D3DFW_NO_FPUSETUP)) level |= DDSCL_FPUSETUP;
    if (FAILED(directDraw->SetCooperativeLevel(window, level))) {
        OC_LOG_ERROR("Couldn't set coop level\n");
        return D3DFWERR_COULDNTSETCOOPLEVEL;
    }
    return S_OK;
}

// Finds the device with the given GUID, keeps its capabilities and chooses a depth format. Needs
// directDraw, since the Direct3D interface is queried from that object.
HRESULT D3DFramework::CreateDirect3D(GUID* device, DWORD flags) {
    LPVOID queried = nullptr;
    if (FAILED(directDraw->QueryInterface(IID_IDirect3D3, &queried))) {
        OC_LOG_ERROR("Query Direct3D interface failed!");
        return D3DFWERR_NODIRECT3D;
    }
    direct3D = static_cast<IDirect3D3*>(queried);

    D3DFINDDEVICESEARCH search;
    std::memset(&search, 0, sizeof search);
    search.dwSize = sizeof search;
    search.dwFlags = D3DFDS_GUID;
    search.guid = *device;
    D3DFINDDEVICERESULT found;
    std::memset(&found, 0, sizeof found);
    found.dwSize = sizeof found;
    if (FAILED(direct3D->FindDevice(&search, &found))) {
        OC_LOG_ERROR("FindDevice failed! Ensure renderer.");
        return D3DFWERR_NODIRECT3D;
    }
    // Empty hardware flags mean the device is a software one. Its z-buffer must then lie in system
    // memory, whereas a hardware device gets one in video memory.
    if (found.ddHwDesc.dwFlags == 0) {
        deviceDesc = found.ddSwDesc;
        surfaceMemory = DDSCAPS_SYSTEMMEMORY;
    } else {
        deviceDesc = found.ddHwDesc;
        surfaceMemory = DDSCAPS_VIDEOMEMORY;
    }

    // The search runs whether or not a z-buffer is asked for.
    std::memset(&zBufferFormat, 0, sizeof zBufferFormat);
    ZBufferSearch zSearch{DDPF_ZBUFFER | ((flags & D3DFW_STENCILBUFFER) ? DDPF_STENCILBUFFER : 0u),
                          &zBufferFormat};
    direct3D->EnumZBufferFormats(*device, ChooseZBufferFormat, &zSearch);
    // A real format has a nonzero dwSize, so zero here shows that the callback copied nothing into
    // the cleared structure.
    if (zBufferFormat.dwSize == 0) {
        OC_LOG_ERROR("Device doesn't support requested zbuffer format");
        return D3DFWERR_NOZBUFFER;
    }
    return S_OK;
}

// Switches the display mode, then makes the primary surface and, with D3DFW_BACKBUFFER, one back
// buffer. A 640 by 480 mode gives both rectangles as 0,0,640,480 and the same render size.
HRESULT D3DFramework::CreateSurfaces(DDSURFACEDESC2* displayMode, DWORD flags) {
    if (!fullScreen) return E_NOTIMPL;  // the system always runs full screen
    viewRect = RECT{0, 0, static_cast<LONG>(displayMode->dwWidth), static_cast<LONG>(displayMode->dwHeight)};
    screenRect = viewRect;
    renderWidth = static_cast<DWORD>(viewRect.right);
    renderHeight = static_cast<DWORD>(viewRect.bottom);

    DWORD bits = displayMode->ddpfPixelFormat.dwRGBBitCount;
    // Mode 320 by 200 at 8 bits exists both as a standard VGA mode and as Mode X; the flag asks
    // for the standard one.
    DWORD modeFlags = (renderWidth == 320 && renderHeight == 200 && bits == 8) ? DDSDM_STANDARDVGAMODE : 0;
    if (FAILED(directDraw->SetDisplayMode(renderWidth, renderHeight, bits, displayMode->dwRefreshRate,
                                          modeFlags))) {
        OC_LOG_ERROR("Can't set display mode\n");
        return D3DFWERR_BADDISPLAYMODE;
    }

    DDSURFACEDESC2 desc;
    InitSurfaceDesc(&desc, DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE);
    if (flags & D3DFW_BACKBUFFER) {
        // Flip and complex belong together with the back buffer count: one CreateSurface call then
        // makes the primary surface and its attached back buffer.
        desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
    }
    HRESULT result = directDraw->CreateSurface(&desc, &primarySurface, nullptr);
    if (FAILED(result)) {
        OC_LOG_ERROR("Can't create primary surface\n");
        // Lack of video memory keeps its own code, so that a caller can tell it from other
        // failures.
        if (result == DDERR_OUTOFVIDEOMEMORY) {
            OC_LOG_ERROR("Out of video memory\n");
            return DDERR_OUTOFVIDEOMEMORY;
        }
        return D3DFWERR_NOPRIMARY;
    }

    if (flags & D3DFW_BACKBUFFER) {
        DDSCAPS2 caps{};
        caps.dwCaps = DDSCAPS_BACKBUFFER;
        result = primarySurface->GetAttachedSurface(&caps, &backBuffer);
        if (FAILED(result)) {
            OC_LOG_ERROR("Error: Can't get/create the backbuffer\n");
            if (result == DDERR_OUTOFVIDEOMEMORY) {
                OC_LOG_ERROR("Error: Out of video memory\n");
                return DDERR_OUTOFVIDEOMEMORY;
            }
            return D3DFWERR_NOBACKBUFFER;
        }
    }
    renderTarget = backBuffer ? backBuffer : primarySurface;
    // The render target is a second pointer to an existing surface, so it takes its own reference,
    // which DestroyObjects releases separately.
    renderTarget->AddRef();
    return S_OK;
}

HRESULT D3DFramework::CreateZBuffer() {
    // Hardware that removes hidden surfaces without a z-buffer needs none; zBuffer stays null and
    // the stage still succeeds.
    if (deviceDesc.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ZBUFFERLESSHSR) return S_OK;
    DDSURFACEDESC2 desc;
    InitSurfaceDesc(&desc, DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                    DDSCAPS_ZBUFFER | surfaceMemory);
    // The depth surface must match the render target in size to be attached to it.
    desc.dwWidth = renderWidth;
    desc.dwHeight = renderHeight;
    desc.ddpfPixelFormat = zBufferFormat;
    HRESULT result = directDraw->CreateSurface(&desc, &zBuffer, nullptr);
    if (FAILED(result)) return result == DDERR_OUTOFVIDEOMEMORY ? DDERR_OUTOFVIDEOMEMORY : D3DFWERR_NOZBUFFER;
    if (FAILED(renderTarget->AddAttachedSurface(zBuffer))) return D3DFWERR_NOZBUFFER;
    return S_OK;
}

HRESULT D3DFramework::Create3DDevice(GUID* device) {
    DDSURFACEDESC2 mode;
    InitSurfaceDesc(&mode, 0, 0);
    directDraw->GetDisplayMode(&mode);
    // Needs more than 8 bits per pixel. The description was cleared beforehand, so a query that
    // fills in nothing leaves 0 and is refused too.
    if (mode.ddpfPixelFormat.dwRGBBitCount <= 8) return D3DFWERR_INVALIDMODE;
    if (FAILED(direct3D->CreateDevice(*device, renderTarget, &device3D, nullptr))) return D3DFWERR_NO3DDEVICE;
    return S_OK;
}

HRESULT D3DFramework::CreateViewport() {
    D3DVIEWPORT2 data;
    InitViewport(&data, renderWidth, renderHeight);
    if (FAILED(direct3D->CreateViewport(&viewport, nullptr))) return D3DFWERR_NOVIEWPORT;
    // The viewport must belong to a device before SetViewport2 will accept its data, and before it
    // can be made current.
    if (FAILED(device3D->AddViewport(viewport))) return D3DFWERR_NOVIEWPORT;
    if (FAILED(viewport->SetViewport2(&data))) return D3DFWERR_NOVIEWPORT;
    if (FAILED(device3D->SetCurrentViewport(viewport))) return D3DFWERR_NOVIEWPORT;
    return S_OK;
}

// Releases users before what they use: viewport, device, surfaces, Direct3D and finally
// DirectDraw. Pointers are nulled even if other references remain, so a repeated call finds
// nothing to release; such leftovers on the device or DirectDraw show only in the returned
// D3DFWERR_NONZEROREFCOUNT.
HRESULT D3DFramework::DestroyObjects() {
    bool stillReferenced = false;
    ReleaseField(viewport);
    if (device3D) {
        if (device3D->Release() > 0) {
            OC_LOG_ERROR("D3DDevice object is still referenced!\n");
            stillReferenced = true;
        }
        device3D = nullptr;
    }
    if (fullScreen) {
        backBuffer = nullptr;  // part of the flipping chain, released with the primary surface
    } else {
        ReleaseField(backBuffer);
    }
    ReleaseField(renderTarget);
    ReleaseField(zBuffer);
    ReleaseField(primarySurface);
    ReleaseField(direct3D);
    if (directDraw) {
        // Gives up exclusive mode while the window handle and the DirectDraw object are both still
        // held.
        directDraw->SetCooperativeLevel(window, DDSCL_NORMAL);
        if (directDraw->Release() > 0) stillReferenced = true;
        directDraw = nullptr;
    }
    return stillReferenced ? D3DFWERR_NONZEROREFCOUNT : S_OK;
}

HRESULT D3DFramework::ShowFrame() {
    if (!primarySurface) return D3DFWERR_NOTINITIALIZED;
    // Without a back buffer the drawing went straight to the primary surface, so there is nothing
    // to flip and only its lost state is reported.
    if (!backBuffer) return primarySurface->IsLost();
    if (fullScreen) return primarySurface->Flip(nullptr, DDFLIP_WAIT);
    return S_OK;
}

// Restores just the surfaces reported as lost. Restore brings back memory, not pixels, so their
// contents have to be drawn again.
HRESULT D3DFramework::RestoreSurfaces() {
    if (primarySurface && primarySurface->IsLost() == DDERR_SURFACELOST) primarySurface->Restore();
    if (backBuffer && backBuffer->IsLost() == DDERR_SURFACELOST) backBuffer->Restore();
    if (zBuffer && zBuffer->IsLost() == DDERR_SURFACELOST) zBuffer->Restore();
    return S_OK;
}

HRESULT D3DFramework::ClearViewport(DWORD clearFlags, D3DCOLOR colour, D3DVALUE z, DWORD stencil) {
    if (!viewport) return D3DFWERR_NOTINITIALIZED;
    // One rectangle covers the whole view; clearFlags decides which of colour, depth and stencil
    // are cleared.
    D3DRECT rect{viewRect.left, viewRect.top, viewRect.right, viewRect.bottom};
    return viewport->Clear2(1, &rect, clearFlags, colour, z, stencil);
}
