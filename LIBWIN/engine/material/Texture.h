// The bitmap of a material's texture map: the file path and, with the
// software renderer, the 8-bit pixels read from that file; with Direct3D, the
// device texture that the texture list made from the same file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d.h"

class Texture {
  public:
    Texture();
    ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Frees the path and the pixels. The Direct3D texture belongs to the
    // texture list, so it is only forgotten here.
    void Free();

    // Reads an uncompressed BMP file into the texture. Returns false, with no
    // pixels kept, when the file is missing, short, malformed or too large.
    bool LoadBmp(const std::string& filePath);

    // Reverses the row order in place.
    void FlipRows();

    Texture* prev = nullptr;
    Texture* next = nullptr;
    int32_t index = -1;
    std::string path;
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t log2Width = 0;  // 9 when the width is not a power of two from 2 to 256
    int32_t mask = 0;       // width * height - 1
    int32_t bytesPerPixel = 0;
    int32_t pitch = 0;
    IDirect3DTexture2* d3dTexture = nullptr;  // owned by the texture list
};
