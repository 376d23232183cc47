/*
 * Hands loading and clipped drawing to one owned sprite; once Release has dropped it, Draw does
 * nothing and another Release is harmless.
 */
#include "LIBWIN/bmp/OcPicture.h"

OcPicture::OcPicture(IDirectDrawSurface4* destination, IDirectDraw4* directDraw, RECT*, const char* path)
    : sprite(std::make_unique<OcSprite>(directDraw, destination, nullptr)) {
    sprite->DDLoadBitmap(path);
}

OcPicture::~OcPicture() {
    Release();
}

void OcPicture::Draw(int x, int y) {
    if (sprite) sprite->DrawClipped(x, y, sprite->GetWidth(), sprite->GetHeight());
}

void OcPicture::Release() {
    sprite.reset();
}
