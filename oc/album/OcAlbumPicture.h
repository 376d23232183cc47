// The album's picture files: "album00.bmp" to "album19.bmp" in the interface
// folder, file i belonging to entry i of g_Album, and the whole-file images
// the writer makes of a 640 x 480 surface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ddraw.h"

inline constexpr int kAlbumPictureWidth = 640;
inline constexpr int kAlbumPictureHeight = 480;
inline constexpr size_t kAlbumFile24Size = 54 + 921600;
inline constexpr size_t kAlbumFile8Size = 1078 + 307200;

// "album07.bmp" for 7.
std::string OC_AlbumFileName(int index);
// The interface folder + name.
std::string OC_InterfaceFile(const char* name);
// Whether the interface file can be opened for reading.
bool OC_InterfaceFileExists(const char* name);

// The 24-bit file of a 16-bit surface, headers from "main.bmp" of the
// interface folder; the 8-bit file of an 8-bit surface, headers and palette
// from "result1.bmp" of the gaming 256bmp folder. False when the template is
// missing or describes another bitmap, or the surface cannot be read whole.
bool OC_AlbumFile24(IDirectDrawSurface4* surface, std::vector<uint8_t>& file);
bool OC_AlbumFile8(IDirectDrawSurface4* surface, std::vector<uint8_t>& file);
