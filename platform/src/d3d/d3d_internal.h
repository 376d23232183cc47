// The Direct3D stand-in's objects behind the public interfaces, shared by the
// device's drawing and the DirectDraw stand-in.
#pragma once

#include <array>
#include <vector>

#include "ddraw/surface_internal.h"
#include "platform/d3d.h"

namespace platform {

// Declared early because Viewport points back to its device, which is defined further down.
struct Device;

// The entry object: it creates devices and viewports. Each device holds a reference to it, so it
// lives at least as long as its devices.
struct Direct3D final : IDirect3D3 {
    HRESULT QueryInterface(REFIID iid, LPVOID* out) override;
    HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK callback, LPVOID context) override;
    HRESULT FindDevice(D3DFINDDEVICESEARCH* search, D3DFINDDEVICERESULT* result) override;
    HRESULT EnumZBufferFormats(REFIID device, LPD3DENUMPIXELFORMATSCALLBACK callback,
                               LPVOID context) override;
    HRESULT CreateDevice(REFIID device, IDirectDrawSurface4* target, IDirect3DDevice3** out,
                         void* outer) override;
    HRESULT CreateViewport(IDirect3DViewport3** out, void* outer) override;

    IDirectDraw4* ddraw = nullptr;  // holds a reference

    ~Direct3D() override;
};

// A rectangle of the target to draw in, usable once it is attached to a device. It can outlive
// that device.
struct Viewport final : IDirect3DViewport3 {
    HRESULT SetViewport2(D3DVIEWPORT2* viewport) override;
    HRESULT GetViewport2(D3DVIEWPORT2* viewport) override;
    HRESULT Clear2(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                   DWORD stencil) override;

    // Set by AddViewport and cleared by DeleteViewport and the device's destructor. A counted
    // reference would form a cycle, as the device already holds one on the viewport.
    Device* device = nullptr;  // not a reference
    D3DVIEWPORT2 data = {};
    // Becomes true with the first successful SetViewport2; SetCurrentViewport and GetViewport2
    // refuse to work before that.
    bool dataSet = false;
};

// A view of a surface without a lifetime of its own: references are counted on the surface, and
// DestroyTextureData deletes the object.
struct Texture final : IDirect3DTexture2 {
    ULONG AddRef() override { return surface ? surface->AddRef() : 0; }
    ULONG Release() override { return surface ? surface->Release() : 0; }
    HRESULT GetHandle(IDirect3DDevice3* device, D3DTEXTUREHANDLE* handle) override;
    HRESULT Load(IDirect3DTexture2* source) override;

    Surface* surface = nullptr;  // the surface this texture views (not a reference)
};

// Holds everything a draw needs: target, render states, bound texture and scene flag. The drawing
// functions in device_draw.cpp read these fields directly.
struct Device final : IDirect3DDevice3 {
    HRESULT QueryInterface(REFIID iid, LPVOID* out) override;
    HRESULT GetCaps(D3DDEVICEDESC* hw, D3DDEVICEDESC* sw) override;
    HRESULT AddViewport(IDirect3DViewport3* viewport) override;
    HRESULT DeleteViewport(IDirect3DViewport3* viewport) override;
    HRESULT SetCurrentViewport(IDirect3DViewport3* viewport) override;
    HRESULT GetRenderTarget(IDirectDrawSurface4** out) override;
    HRESULT GetDirect3D(IDirect3D3** out) override;
    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DTexture2* texture) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices, DWORD count,
                          DWORD flags) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices,
                                 DWORD vertexCount, WORD* indices, DWORD indexCount, DWORD flags) override;

    Direct3D* d3d = nullptr;    // holds a reference
    Surface* target = nullptr;  // holds a reference
    // The device kind it was created as; decides which side GetCaps fills.
    GUID guid = {};
    std::vector<Viewport*> viewports;  // each holds a reference
    // Null or an entry of viewports, whose reference keeps it alive.
    Viewport* current = nullptr;
    // Raw values indexed by state number. ResetRenderStates fills in the defaults, and entry 0
    // cannot be reached through the interface.
    std::array<DWORD, D3DRENDERSTATE_COUNT> states = {};
    Texture* texture = nullptr;  // stage 0, holds a reference
    bool inScene = false;

    ~Device() override;
};

// The casts are unchecked, so the pointer must come from an object this library made. Null stays
// null, which lets callers test the result.
inline Device* Impl(IDirect3DDevice3* device) {
    return static_cast<Device*>(device);
}
inline Viewport* Impl(IDirect3DViewport3* viewport) {
    return static_cast<Viewport*>(viewport);
}
inline Texture* Impl(IDirect3DTexture2* texture) {
    return static_cast<Texture*>(texture);
}

}  // namespace platform
