// A DirectDraw object for surface tests, with surfaces made on request and
// released after the test, and raw pixel access.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/ddraw.h"
#include "platform/testing_ddraw.h"

// Gives each test a fresh IDirectDraw4 and keeps a list of the surfaces created through it. SetUp
// has to succeed before Make can be used, and Make enters each surface in made_, from which
// TearDown releases it. Get and Bytes bypass locking and read pixel memory through the platform's
// testing view.
class SurfaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<LPVOID*>(&dd_)), DD_OK);
        // The queried interface holds its own reference, so dropping this one leaves dd_ valid.
        first->Release();
        ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    }
    void TearDown() override {
        // Surfaces go before the object that created them. A test must not give up the reference
        // it got from Make, since this loop releases it.
        for (IDirectDrawSurface4* s : made_) s->Release();
        if (dd_) dd_->Release();
    }

    // bits 0: the display's 5-6-5; 15: 5-5-5; 8: palettised.
    IDirectDrawSurface4* Make(int w, int h, int bits = 0) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        desc.dwWidth = w;
        desc.dwHeight = h;
        if (bits) {
            desc.dwFlags |= DDSD_PIXELFORMAT;
            desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
            desc.ddpfPixelFormat.dwFlags = DDPF_RGB | (bits == 8 ? DDPF_PALETTEINDEXED8 : 0);
            // 15 selects a layout and is no storage size: 5-5-5 pixels still fill 16 bits, and
            // only the masks below tell them from 5-6-5.
            desc.ddpfPixelFormat.dwRGBBitCount = bits == 15 ? 16 : bits;
            if (bits == 15) {
                desc.ddpfPixelFormat.dwRBitMask = 0x7C00;
                desc.ddpfPixelFormat.dwGBitMask = 0x03E0;
                desc.ddpfPixelFormat.dwBBitMask = 0x001F;
            }
        }
        IDirectDrawSurface4* s = nullptr;
        EXPECT_EQ(dd_->CreateSurface(&desc, &s, nullptr), DD_OK);
        if (s) made_.push_back(s);
        return s;
    }

    static uint32_t Get(IDirectDrawSurface4* s, int x, int y) {
        platform::testing::SurfacePixels view = platform::testing::PixelsOf(s);
        // Pitch counts bytes per row, so y is scaled by it and x by the pixel size. A 16-bit pixel
        // is joined low byte first: bytes 1F 7C give 0x7C1F.
        const uint8_t* p = view.data + y * view.pitch + x * view.bytesPerPixel;
        return view.bytesPerPixel == 1 ? p[0] : static_cast<uint32_t>(p[0] | (p[1] << 8));
    }

    // A copy of a surface's whole pixel memory.
    static std::vector<uint8_t> Bytes(IDirectDrawSurface4* s) {
        platform::testing::SurfacePixels view = platform::testing::PixelsOf(s);
        return std::vector<uint8_t>(view.data, view.data + view.size);
    }

    IDirectDraw4* dd_ = nullptr;
    std::vector<IDirectDrawSurface4*> made_;
};
