// The DirectDraw and Direct3D stand-in below the framework: the reference
// counts, flipping chain, attachments and render states that the framework
// and the shell rely on.
#include <gtest/gtest.h>

#include "platform/testing_ddraw.h"

#include <cstring>

#include "LIBWIN/D3DFrame/d3dframe.h"
#include "platform/testing.h"
#include "platform/windows.h"

namespace {

// A full-screen DirectDraw object at 640 x 480 x 16, without the framework.
class StandInTest : public ::testing::Test {
  protected:
    // Leaves ddraw_ with the only reference to the DirectDraw object, so that the tests can reason
    // about exact counts.
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "stand-in-test";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(WS_EX_TOPMOST, "stand-in-test", "t", WS_POPUP, 0, 0, 640, 480, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        LPVOID queried = nullptr;
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, &queried), DD_OK);
        EXPECT_EQ(first->Release(), 1u) << "the queried interface holds the object";
        ddraw_ = static_cast<IDirectDraw4*>(queried);
        // Exclusive control comes first, since changing the display mode depends on it.
        ASSERT_EQ(ddraw_->SetCooperativeLevel(window_, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
        ASSERT_EQ(ddraw_->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
    }
    void TearDown() override {
        platform::testing::DisarmAll();
        // Null when SetUp stopped at an ASSERT before the interface was stored.
        if (ddraw_) {
            // Direct3D holds a reference to this object, so a test that forgets to release its
            // Direct3D interface fails here.
            EXPECT_EQ(ddraw_->Release(), 0u);
        }
        DestroyWindow(window_);
    }

    // Makes a front buffer with one back buffer and returns the front with one reference, which
    // the caller releases. No size is given because a primary surface takes that of the display
    // mode. A failure is recorded but does not stop the test, so the result can be null.
    IDirectDrawSurface4* MakeChain() {
        DDSURFACEDESC2 desc;
        InitSurfaceDesc(&desc, DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                        DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
        desc.dwBackBufferCount = 1;
        IDirectDrawSurface4* primary = nullptr;
        EXPECT_EQ(ddraw_->CreateSurface(&desc, &primary, nullptr), DD_OK);
        return primary;
    }

    // The size is left to the caller so that a test can make one that does not fit its target. The
    // depth is 16 bits, and the caller owns the reference returned.
    IDirectDrawSurface4* MakeZBuffer(DWORD width, DWORD height) {
        DDSURFACEDESC2 desc;
        InitSurfaceDesc(&desc, DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, DDSCAPS_ZBUFFER);
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
        desc.ddpfPixelFormat.dwZBufferBitDepth = 16;
        IDirectDrawSurface4* z = nullptr;
        EXPECT_EQ(ddraw_->CreateSurface(&desc, &z, nullptr), DD_OK);
        return z;
    }

    // Finds the back buffer by its capability. The lookup adds a reference to the one the chain
    // holds, so callers release the result before the primary.
    static IDirectDrawSurface4* BackBufferOf(IDirectDrawSurface4* primary) {
        DDSCAPS2 caps{};
        caps.dwCaps = DDSCAPS_BACKBUFFER;
        IDirectDrawSurface4* back = nullptr;
        EXPECT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
        return back;
    }

    // Reads the two bytes at the top left, which is one whole pixel at the 16-bit depth set in
    // SetUp.
    static uint16_t FirstPixel(IDirectDrawSurface4* surface) {
        DDSURFACEDESC2 locked{};
        locked.dwSize = sizeof locked;
        EXPECT_EQ(surface->Lock(nullptr, &locked, 0, nullptr), DD_OK);
        uint16_t value = 0;
        std::memcpy(&value, locked.lpSurface, 2);
        surface->Unlock(nullptr);
        return value;
    }

    // The ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    static void SetFirstPixel(IDirectDrawSurface4* surface, uint16_t value) {
        DDSURFACEDESC2 locked{};
        locked.dwSize = sizeof locked;
        ASSERT_EQ(surface->Lock(nullptr, &locked, 0, nullptr), DD_OK);
        std::memcpy(locked.lpSurface, &value, 2);
        surface->Unlock(nullptr);
    }

    HWND window_ = nullptr;
    IDirectDraw4* ddraw_ = nullptr;
};

TEST_F(StandInTest, FlipShowsTheBackBuffer) {
    IDirectDrawSurface4* primary = MakeChain();
    ASSERT_NE(primary, nullptr);
    IDirectDrawSurface4* back = BackBufferOf(primary);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(platform::testing::ReferenceCount(back), 2u) << "GetAttachedSurface takes a reference";
    SetFirstPixel(back, 0x1234);
    // A different value on the front tells three outcomes apart: a flip that does nothing leaves
    // 0x0042 in front, one that swaps leaves it in the back, and the expected one leaves 0x1234 in
    // both.
    SetFirstPixel(primary, 0x0042);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(FirstPixel(primary), 0x1234);
    EXPECT_EQ(FirstPixel(back), 0x1234) << "the back buffer keeps the frame it showed";
    EXPECT_EQ(back->Flip(nullptr, DDFLIP_WAIT), DDERR_INVALIDOBJECT) << "only the front of a chain flips";

    // A second primary surface is refused while the first lives.
    DDSURFACEDESC2 desc;
    // A plain primary without a back buffer. The description is used again below, so the two
    // results can differ only because the first primary has gone.
    InitSurfaceDesc(&desc, DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    IDirectDrawSurface4* second = nullptr;
    EXPECT_NE(ddraw_->CreateSurface(&desc, &second, nullptr), DD_OK);
    // The chain dies with its front buffer.
    EXPECT_EQ(primary->Release(), 0u);
    // The reference still counted on the back buffer does not keep the old primary alive, so a new
    // one is accepted.
    EXPECT_EQ(ddraw_->CreateSurface(&desc, &second, nullptr), DD_OK);
    second->Release();
}

TEST_F(StandInTest, LockedSurfaceCannotFlipAndLostSurfaceCannotLock) {
    IDirectDrawSurface4* primary = MakeChain();
    IDirectDrawSurface4* back = BackBufferOf(primary);
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof locked;
    ASSERT_EQ(back->Lock(nullptr, &locked, 0, nullptr), DD_OK);
    // A surface takes one lock at a time, even from the same caller.
    EXPECT_EQ(back->Lock(nullptr, &locked, 0, nullptr), DDERR_SURFACEBUSY);
    // The flip is asked of the front buffer, but a lock on its back buffer is enough to refuse it.
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
    EXPECT_EQ(back->Unlock(nullptr), DD_OK);
    EXPECT_EQ(back->Unlock(nullptr), DDERR_NOTLOCKED);

    platform::testing::Arm("ddraw.lost");
    // The armed loss strikes inside Flip and disarms itself, so after the restore the same call
    // succeeds.
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    EXPECT_FALSE(platform::testing::Armed("ddraw.lost")) << "the display is taken once";
    // The back buffer went with the front one, although only the front was asked to flip.
    EXPECT_EQ(back->Lock(nullptr, &locked, 0, nullptr), DDERR_SURFACELOST);
    // One call restores the whole chain; no surface has to be restored by itself.
    EXPECT_EQ(ddraw_->RestoreAllSurfaces(), DD_OK);
    EXPECT_EQ(back->IsLost(), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    back->Release();
    primary->Release();
}

TEST_F(StandInTest, AttachTakesOneMatchingZBuffer) {
    IDirectDrawSurface4* primary = MakeChain();
    IDirectDrawSurface4* back = BackBufferOf(primary);
    IDirectDrawSurface4* small = MakeZBuffer(320, 240);
    IDirectDrawSurface4* z = MakeZBuffer(640, 480);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(back->AddAttachedSurface(small), DDERR_INVALIDPARAMS) << "sizes differ";
    // The primary has the right size, so only its kind can be the reason for the refusal.
    EXPECT_EQ(back->AddAttachedSurface(primary), DDERR_INVALIDPARAMS) << "not a z-buffer";
    ASSERT_EQ(back->AddAttachedSurface(z), DD_OK);
    // The count of z goes from 1 to 2 on attaching, back to 1 on detaching, to 2 when attached
    // again, and to 1 once the test drops its own reference.
    EXPECT_EQ(platform::testing::ReferenceCount(z), 2u);
    EXPECT_EQ(back->AddAttachedSurface(z), DDERR_SURFACEALREADYATTACHED);
    EXPECT_EQ(back->DeleteAttachedSurface(0, z), DD_OK);
    EXPECT_EQ(platform::testing::ReferenceCount(z), 1u);
    // Detaching twice is an error and does not take a second reference away.
    EXPECT_EQ(back->DeleteAttachedSurface(0, z), DDERR_SURFACENOTATTACHED);
    ASSERT_EQ(back->AddAttachedSurface(z), DD_OK);
    EXPECT_EQ(z->Release(), 1u) << "the attachment keeps it";
    // It was never attached, so the test's reference is the only one to drop.
    small->Release();
    back->Release();
    primary->Release();  // releases the chain and with it the attached z-buffer
}

TEST_F(StandInTest, ObjectsHoldTheirParents) {
    LPVOID queried = nullptr;
    ASSERT_EQ(ddraw_->QueryInterface(IID_IDirect3D3, &queried), D3D_OK);
    auto* d3d = static_cast<IDirect3D3*>(queried);
    // One reference is the fixture's and one belongs to Direct3D.
    EXPECT_EQ(platform::testing::ReferenceCount(ddraw_), 2u) << "Direct3D holds DirectDraw";
    IDirectDrawSurface4* primary = MakeChain();
    IDirectDrawSurface4* back = BackBufferOf(primary);
    IDirect3DDevice3* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, back, &device, nullptr), D3D_OK);
    // The chain, the lookup in BackBufferOf and the device hold one reference each.
    EXPECT_EQ(platform::testing::ReferenceCount(back), 3u) << "the device holds its render target";
    EXPECT_EQ(platform::testing::ReferenceCount(d3d), 2u) << "the device holds Direct3D";

    IDirect3DViewport3* viewport = nullptr;
    ASSERT_EQ(d3d->CreateViewport(&viewport, nullptr), D3D_OK);
    D3DVIEWPORT2 data;
    InitViewport(&data, 640, 480);
    // The order is fixed: a viewport must be added to a device before it takes data or clears, and
    // must have data before it can become current.
    EXPECT_EQ(viewport->SetViewport2(&data), D3DERR_VIEWPORTHASNODEVICE);
    D3DRECT rect{0, 0, 640, 480};
    EXPECT_EQ(viewport->Clear2(1, &rect, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_VIEWPORTHASNODEVICE);
    ASSERT_EQ(device->AddViewport(viewport), D3D_OK);
    EXPECT_EQ(device->SetCurrentViewport(viewport), DDERR_INVALIDPARAMS) << "no viewport data yet";
    ASSERT_EQ(viewport->SetViewport2(&data), D3D_OK);
    EXPECT_EQ(device->SetCurrentViewport(viewport), D3D_OK);
    // The back buffer has no z-buffer attached, so a depth clear is refused instead of being
    // ignored.
    EXPECT_EQ(viewport->Clear2(1, &rect, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_ZBUFFER_NOTPRESENT);

    EXPECT_EQ(viewport->Release(), 1u) << "the device keeps its viewport";
    // The device lets go of its viewport, its render target and Direct3D together, which the next
    // counts show: back falls from 3 to 2, and d3d has only the test's reference left.
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(platform::testing::ReferenceCount(back), 2u);
    EXPECT_EQ(d3d->Release(), 0u);
    EXPECT_EQ(platform::testing::ReferenceCount(ddraw_), 1u);
    back->Release();
    primary->Release();
}

TEST_F(StandInTest, DeviceNeedsA16BitThreeDimensionalTarget) {
    LPVOID queried = nullptr;
    ASSERT_EQ(ddraw_->QueryInterface(IID_IDirect3D3, &queried), D3D_OK);
    auto* d3d = static_cast<IDirect3D3*>(queried);
    DDSURFACEDESC2 desc;
    // Lacks DDSCAPS_3DDEVICE, which MakeChain asks for. With no pixel format given the surface
    // follows the 16-bit display, so the missing capability is what makes CreateDevice refuse it.
    InitSurfaceDesc(&desc, DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN);
    desc.dwWidth = 64;
    desc.dwHeight = 64;
    IDirectDrawSurface4* plain = nullptr;
    ASSERT_EQ(ddraw_->CreateSurface(&desc, &plain, nullptr), DD_OK);
    IDirect3DDevice3* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, plain, &device, nullptr), D3DERR_INVALID_DEVICE);
    // A failed creation leaves the caller's pointer null, so there is no device to release.
    EXPECT_EQ(device, nullptr);
    plain->Release();
    d3d->Release();
}

TEST_F(StandInTest, RenderStatesReadBackAndRefuseBadNumbers) {
    LPVOID queried = nullptr;
    ASSERT_EQ(ddraw_->QueryInterface(IID_IDirect3D3, &queried), D3D_OK);
    auto* d3d = static_cast<IDirect3D3*>(queried);
    IDirectDrawSurface4* primary = MakeChain();
    IDirectDrawSurface4* back = BackBufferOf(primary);
    IDirect3DDevice3* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DRGBDevice, back, &device, nullptr), D3D_OK);

    DWORD value = 0;
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ZFUNC, 4), D3D_OK);
    ASSERT_EQ(device->GetRenderState(D3DRENDERSTATE_ZFUNC, &value), D3D_OK);
    EXPECT_EQ(value, 4u);
    // Zero and D3DRENDERSTATE_COUNT lie just outside the accepted numbers at either end.
    EXPECT_EQ(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(0), 1), DDERR_INVALIDPARAMS);
    EXPECT_EQ(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(D3DRENDERSTATE_COUNT), 1),
              DDERR_INVALIDPARAMS);
    EXPECT_EQ(device->GetRenderState(D3DRENDERSTATE_ZFUNC, nullptr), DDERR_INVALIDPARAMS);

    // The number after the equals sign picks the state to refuse; 23 is D3DRENDERSTATE_ZFUNC.
    platform::testing::Arm("d3d.renderstate=23");
    // 8 is a valid comparison function, so the refusal comes from the armed control and not from
    // the value.
    EXPECT_TRUE(FAILED(device->SetRenderState(D3DRENDERSTATE_ZFUNC, 8)));
    ASSERT_EQ(device->GetRenderState(D3DRENDERSTATE_ZFUNC, &value), D3D_OK);
    EXPECT_EQ(value, 4u) << "a refused state keeps its value";
    EXPECT_EQ(device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0), D3D_OK) << "other states still accepted";

    device->Release();
    back->Release();
    primary->Release();
    d3d->Release();
}

}  // namespace

namespace {

// Another program taking the display costs what lives in video memory (the
// flipping chain, a z-buffer there); sprites and other system-memory
// surfaces keep their pixels, because nothing would restore them.
TEST_F(StandInTest, LostDisplayLosesOnlyVideoMemory) {
    IDirectDrawSurface4* primary = MakeChain();
    IDirectDrawSurface4* back = BackBufferOf(primary);
    // Makes a 32 x 16 surface in the memory asked for, so the two below differ in nothing but
    // where they live.
    auto offScreen = [&](DWORD memory) {
        DDSURFACEDESC2 desc;
        InitSurfaceDesc(&desc, DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN | memory);
        desc.dwWidth = 32;
        desc.dwHeight = 16;
        IDirectDrawSurface4* surface = nullptr;
        EXPECT_EQ(ddraw_->CreateSurface(&desc, &surface, nullptr), DD_OK);
        return surface;
    };
    IDirectDrawSurface4* sprite = offScreen(DDSCAPS_SYSTEMMEMORY);
    IDirectDrawSurface4* video = offScreen(DDSCAPS_VIDEOMEMORY);
    // Both pointers are used without further checks from here on.
    ASSERT_TRUE(sprite && video);
    DDSCAPS2 caps{};
    ASSERT_EQ(primary->GetCaps(&caps), DD_OK);
    EXPECT_NE(caps.dwCaps & DDSCAPS_VIDEOMEMORY, 0u) << "the display's chain lives in video memory";

    platform::testing::Arm("ddraw.lost");
    // The loss is noticed through the primary, yet it reaches the separate video surface too,
    // which is not part of the chain.
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(sprite->IsLost(), DD_OK);
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof locked;
    // IsLost alone would not show that the pixels can still be reached; locking does.
    EXPECT_EQ(sprite->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(sprite->Unlock(nullptr), DD_OK);
    // The source is intact, but a lost destination is enough to refuse the copy.
    EXPECT_EQ(back->BltFast(0, 0, sprite, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);

    // Nothing is restored first: lost surfaces can be released as they are.
    video->Release();
    sprite->Release();
    back->Release();
    primary->Release();
}

}  // namespace
