// A 3D device on an off-screen 16-bit target; for the recording tests it is
// published as g_D3DDevice with a scene begun and every draw call recorded.
// And the game's camera at the origin.
#pragma once

#include <memory>
#include <vector>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"
#include "platform/d3d.h"
#include "platform/testing_d3d.h"

// Builds the chain from DirectDraw through target surface, Direct3D and device to viewport, and
// takes it down in reverse. The constructor returns at the first failure and leaves ok() false, so
// a test has to check ok() before it uses the device. With recording on, the device is also
// published in g_D3DDevice inside an open scene, and Draws hands over what was drawn. Recording
// and the global are process-wide, so two recording instances must not overlap.
class TestDevice {
  public:
    explicit TestDevice(DWORD width = 640, DWORD height = 480, bool recording = true)
        : recording_(recording) {
        IDirectDraw* first = nullptr;
        if (DirectDrawCreate(nullptr, &first, nullptr) != DD_OK) return;
        // The result is not tested here; a failed query shows as a null ddraw_ two lines on.
        first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<LPVOID*>(&ddraw_));
        first->Release();
        if (ddraw_ == nullptr || ddraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL) != DD_OK) return;

        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        if (ddraw_->CreateSurface(&desc, &target_, nullptr) != DD_OK) return;
        if (ddraw_->QueryInterface(IID_IDirect3D3, reinterpret_cast<LPVOID*>(&d3d_)) != DD_OK) return;
        if (d3d_->CreateDevice(IID_IDirect3DHALDevice, target_, &device_, nullptr) != D3D_OK) return;
        if (d3d_->CreateViewport(&viewport_, nullptr) != D3D_OK) return;
        if (device_->AddViewport(viewport_) != D3D_OK) return;
        // The clip volume runs from -1 to 1 across and from 1 down to -1 in height, with depth 0
        // to 1; the zero minimum depth comes from the empty initialiser.
        D3DVIEWPORT2 vp{};
        vp.dwSize = sizeof vp;
        vp.dwWidth = width;
        vp.dwHeight = height;
        vp.dvClipX = -1.0f;
        vp.dvClipY = 1.0f;
        vp.dvClipWidth = 2.0f;
        vp.dvClipHeight = 2.0f;
        vp.dvMaxZ = 1.0f;
        if (viewport_->SetViewport2(&vp) != D3D_OK) return;
        if (device_->SetCurrentViewport(viewport_) != D3D_OK) return;
        if (recording_) {
            if (device_->BeginScene() != D3D_OK) return;
            g_D3DDevice = device_;
            platform::testing::RecordDraws(true);
            // The result is dropped on purpose: draws left from earlier work must not show up in
            // this test's first Draws().
            platform::testing::TakeRecordedDraws();
        }
        ok_ = true;
    }

    ~TestDevice() {
        if (recording_) {
            platform::testing::RecordDraws(false);
            platform::testing::TakeRecordedDraws();
        }
        // Cleared before the device is released, so the global does not outlive what it points to.
        g_D3DDevice = nullptr;
        // Each pointer is tested because the constructor may have stopped at any step, leaving the
        // later ones null.
        if (device_ != nullptr) {
            device_->EndScene();  // refused, harmlessly, when no scene is open
            // The viewport is detached while both objects still exist; its own reference is
            // dropped afterwards.
            if (viewport_ != nullptr) device_->DeleteViewport(viewport_);
        }
        if (viewport_ != nullptr) viewport_->Release();
        if (device_ != nullptr) device_->Release();
        if (d3d_ != nullptr) d3d_->Release();
        if (target_ != nullptr) target_->Release();
        if (ddraw_ != nullptr) ddraw_->Release();
    }

    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    bool ok() const { return ok_; }
    IDirect3DDevice3* device() const { return device_; }
    IDirectDraw4* ddraw() const { return ddraw_; }
    IDirectDrawSurface4* target() const { return target_; }

    static std::vector<platform::testing::RecordedDraw> Draws() {
        return platform::testing::TakeRecordedDraws();
    }

  private:
    bool recording_;
    bool ok_ = false;
    IDirectDraw4* ddraw_ = nullptr;
    IDirectDrawSurface4* target_ = nullptr;
    IDirect3D3* d3d_ = nullptr;
    IDirect3DDevice3* device_ = nullptr;
    IDirect3DViewport3* viewport_ = nullptr;
};

// The game's camera (near 1, far 100, 60 degrees, 640x480), at the origin
// looking along +z, its view built.
inline std::unique_ptr<Camera> MakeGameCamera() {
    BuildMathTables();
    auto camera = std::make_unique<Camera>();
    auto* target = new SoftRenderTarget();
    // The corners are inclusive: 0 to 639 and 0 to 479 make 640x480 pixels.
    target->SetViewport(0, 0, 639, 479);
    camera->SetRenderTarget(target);
    camera->SetPosition(0.0f, 0.0f, 0.0f);
    camera->nearDistance = 1.0f;
    camera->farDistance = 100.0f;
    // The 60 degrees in the engine's angle units, at 182 to a degree: 60 * 182 = 10920.
    camera->fov = 10920;
    // The distances and the angle are assigned as plain fields, which recomputes nothing, so the
    // updates have to follow them.
    camera->UpdateFrustum();
    camera->UpdateProjection();
    camera->BeginFrame();
    return camera;
}
