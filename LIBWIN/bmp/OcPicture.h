// One picture loaded from a BMP file and drawn black-transparent, clipped to
// its destination: the mouse pointer.
#pragma once

#include <memory>

#include "LIBWIN/sprite/OcSprite.h"

class OcPicture {
  public:
    // rectangle is not used; a missing file ends the program.
    OcPicture(IDirectDrawSurface4* destination, IDirectDraw4* directDraw, RECT* rectangle, const char* path);
    virtual ~OcPicture();

    OcPicture(const OcPicture&) = delete;
    OcPicture& operator=(const OcPicture&) = delete;

    void Draw(int x, int y);
    void Release();

    std::unique_ptr<OcSprite> sprite;
};
