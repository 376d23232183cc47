// The DirectDraw 4 and Direct3D 3 objects one window draws with: display
// mode, flipping primary surface, render target, z-buffer, 3D device and
// viewport. Presents a finished frame and restores lost surfaces.
#pragma once

#include "platform/d3d.h"

// Initialisation flags
constexpr DWORD D3DFW_FULLSCREEN = 0x01;
// Without this flag backBuffer stays null and drawing goes to the primary surface.
constexpr DWORD D3DFW_BACKBUFFER = 0x02;
constexpr DWORD D3DFW_ZBUFFER = 0x04;
// Changes only which depth formats are accepted; the z-buffer itself depends on D3DFW_ZBUFFER.
constexpr DWORD D3DFW_STENCILBUFFER = 0x08;
// Leaves out DDSCL_FPUSETUP, which is otherwise part of the cooperative level.
constexpr DWORD D3DFW_NO_FPUSETUP = 0x10;
// Outranks a device GUID and D3DFW_ZBUFFER: no Direct3D object is made.
constexpr DWORD D3DFW_2DONLY = 0x20;

// The framework's own status codes
constexpr HRESULT D3DFWERR_INITFAILED = static_cast<HRESULT>(0x82000000u);
constexpr HRESULT D3DFWERR_NODIRECTDRAW = static_cast<HRESULT>(0x82000001u);
constexpr HRESULT D3DFWERR_COULDNTSETCOOPLEVEL = static_cast<HRESULT>(0x82000002u);
constexpr HRESULT D3DFWERR_NODIRECT3D = static_cast<HRESULT>(0x82000003u);
constexpr HRESULT D3DFWERR_NO3DDEVICE = static_cast<HRESULT>(0x82000004u);
constexpr HRESULT D3DFWERR_NOZBUFFER = static_cast<HRESULT>(0x82000005u);
constexpr HRESULT D3DFWERR_NOVIEWPORT = static_cast<HRESULT>(0x82000006u);
constexpr HRESULT D3DFWERR_NOPRIMARY = static_cast<HRESULT>(0x82000007u);
constexpr HRESULT D3DFWERR_NOCLIPPER = static_cast<HRESULT>(0x82000008u);
constexpr HRESULT D3DFWERR_BADDISPLAYMODE = static_cast<HRESULT>(0x82000009u);
constexpr HRESULT D3DFWERR_NOBACKBUFFER = static_cast<HRESULT>(0x8200000Au);
constexpr HRESULT D3DFWERR_NONZEROREFCOUNT = static_cast<HRESULT>(0x8200000Bu);
// Returned when the display has 8 bits per pixel or fewer and a 3D device is asked for.
constexpr HRESULT D3DFWERR_INVALIDMODE = static_cast<HRESULT>(0x8200000Du);
constexpr HRESULT D3DFWERR_NOTINITIALIZED = static_cast<HRESULT>(0x8200000Eu);

// Owns the interfaces in its public members and releases them on destruction. Copying is disabled
// because two copies would release the same references. Code that borrows a pointer must let go of
// it before Initialize or DestroyObjects runs again.
class D3DFramework {
  public:
    D3DFramework();
    ~D3DFramework();
    D3DFramework(const D3DFramework&) = delete;
    D3DFramework& operator=(const D3DFramework&) = delete;

    HRESULT Initialize(HWND window, GUID* driver, GUID* device, DDSURFACEDESC2* displayMode, DWORD flags);
    HRESULT DestroyObjects();
    HRESULT ShowFrame();
    HRESULT RestoreSurfaces();
    HRESULT ClearViewport(DWORD clearFlags, D3DCOLOR colour, D3DVALUE z, DWORD stencil);

    HWND window;
    // Holds the masked flag bit rather than a count; nonzero means full screen.
    DWORD fullScreen;
    DWORD renderWidth;
    DWORD renderHeight;
    RECT screenRect;
    RECT viewRect;
    IDirectDrawSurface4* primarySurface;
    IDirectDrawSurface4* backBuffer;
    // The same surface as backBuffer, or as primarySurface when there is no back buffer, with a
    // reference of its own.
    IDirectDrawSurface4* renderTarget;
    // Null without D3DFW_ZBUFFER, and also on hardware that needs no z-buffer.
    IDirectDrawSurface4* zBuffer;
    IDirect3DDevice3* device3D;
    IDirect3DViewport3* viewport;
    IDirectDraw4* directDraw;
    IDirect3D3* direct3D;
    D3DDEVICEDESC deviceDesc;
    // Memory capability bit for the z-buffer, set by CreateDirect3D from the kind of device found.
    DWORD surfaceMemory;
    DDPIXELFORMAT zBufferFormat;
    DWORD only2D;

  private:
    HRESULT CreateObjects(GUID* driver, GUID* device, DDSURFACEDESC2* displayMode, DWORD flags);
    HRESULT CreateDirectDraw(GUID* driver, DWORD flags);
    HRESULT CreateDirect3D(GUID* device, DWORD flags);
    HRESULT CreateSurfaces(DDSURFACEDESC2* displayMode, DWORD flags);
    HRESULT CreateZBuffer();
    HRESULT Create3DDevice(GUID* device);
    HRESULT CreateViewport();
};

void InitSurfaceDesc(DDSURFACEDESC2* desc, DWORD flags, DWORD caps);
void InitViewport(D3DVIEWPORT2* viewport, DWORD width, DWORD height);
IDirectDraw4* GetDirectDrawFromDevice(IDirect3DDevice3* device);
