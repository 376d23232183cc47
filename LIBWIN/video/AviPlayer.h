// An AVI file that decodes its video frames into a DirectDraw surface of the
// video's size in system memory (the display's pixel format) and draws them
// onto a target surface, optionally with a source colour key.
#pragma once

#include "LIBWIN/video/AviFile.h"
#include "platform/ddraw.h"

class AviPlayer : public AviFile {
  public:
    AviPlayer();
    ~AviPlayer();

    int OpenForSurface(const char* path, IDirectDraw4* directDraw, uint32_t useDecompressor);
    void ReleaseSurface();
    int SetColorKey(DWORD colour);
    int DrawFrame(int32_t frame, int x, int y, IDirectDrawSurface4* target);
    int DecodeFrame(int32_t frame);

  private:
    IDirectDrawSurface4* surface = nullptr;
    BITMAPINFOHEADER* outputFormat = nullptr;
    HRESULT lastDrawResult = 0;
    RECT sourceRect{};
    uint32_t blitFlags = 0;
    uint32_t rowBytes = 0;
    uint32_t useDecompressor = 0;
};
