/*
 * Decodes AVI frames into a system-memory surface and blits that surface to a target.
 * OpenForSurface opens the file, creates the surface in the display's format and asks the frame
 * reader for frames in the same format, so DecodeFrame can copy rows without converting pixels.
 * DrawFrame calls DecodeFrame and then blits. sourceRect and rowBytes, set once the surface
 * exists, tie the later copies to its size.
 */
#include "LIBWIN/video/AviPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/vfw.h"

namespace {

constexpr uint32_t kOutputFormatBytes = sizeof(BITMAPV4HEADER);  // 108
// With sides of at most 4096 the size sums below stay small: 4096 * 4096 pixels of 4 bytes are 64
// MB, well within 32 bits.
constexpr LONG kMaxVideoSide = 4096;

}  // namespace

AviPlayer::AviPlayer() = default;

AviPlayer::~AviPlayer() {
    ReleaseSurface();
    Close();
}

// Releases the surface and the output format but leaves the file open; Close does the rest.
void AviPlayer::ReleaseSurface() {
    if (surface) surface->Release();
    surface = nullptr;
    std::free(outputFormat);
    outputFormat = nullptr;
}

int AviPlayer::OpenForSurface(const char* path, IDirectDraw4* directDraw, uint32_t decompressor) {
    if (!directDraw || !Open(path) || videoStream < 0 || !videoFormat) return 0;
    // Failures from here on drop the surface and format, while the file stays open until Close.
    auto fail = [this] {
        ReleaseSurface();
        return 0;
    };
    const BITMAPINFOHEADER& video = *videoFormat;
    // The file's own sizes decide the surface: check them first.
    if (video.biSize < sizeof(BITMAPINFOHEADER) || video.biSize > videoFormatSize || video.biWidth <= 0 ||
        video.biWidth > kMaxVideoSide || video.biHeight == 0 || std::abs(video.biHeight) > kMaxVideoSide)
        return fail();
    const DWORD width = static_cast<DWORD>(video.biWidth);
    const DWORD height = static_cast<DWORD>(std::abs(video.biHeight));

    // The block holds at least a V4 header, so the masks written below fit even when the file's
    // header has 40 bytes. A longer header is copied whole.
    const uint32_t blockBytes = std::max(video.biSize, kOutputFormatBytes);
    outputFormat = static_cast<BITMAPINFOHEADER*>(std::calloc(1, blockBytes));
    if (!outputFormat) return fail();
    std::memcpy(outputFormat, videoFormat, video.biSize);

    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    // No pixel format is requested, so the surface takes the display's; its description is read
    // back to learn the depth and masks.
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    if (FAILED(lastDrawResult = directDraw->CreateSurface(&desc, &surface, nullptr))) {
        surface = nullptr;
        return fail();
    }
    desc = DDSURFACEDESC2{};
    desc.dwSize = sizeof desc;
    if (FAILED(lastDrawResult = surface->GetSurfaceDesc(&desc))) return fail();

    const DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
    auto* v4 = reinterpret_cast<BITMAPV4HEADER*>(outputFormat);
    v4->bV4Size = blockBytes;
    v4->bV4BitCount = static_cast<WORD>(bits);
    // 24-bit pixels need no masks; other depths describe their channels through the mask fields.
    v4->bV4V4Compression = bits == 24 ? BI_RGB : BI_BITFIELDS;
    v4->bV4ClrUsed = 0;
    v4->bV4RedMask = desc.ddpfPixelFormat.dwRBitMask;
    v4->bV4GreenMask = desc.ddpfPixelFormat.dwGBitMask;
    v4->bV4BlueMask = desc.ddpfPixelFormat.dwBBitMask;
    v4->bV4AlphaMask = desc.ddpfPixelFormat.dwRGBAlphaBitMask;
    // The width is rounded up to 4 pixels, which is never less than the DIB row: 5 pixels of 16
    // bits count as 16 bytes, where the row takes 12.
    v4->bV4SizeImage = (bits / 8) * ((width + 3) & ~3u) * height;
    rowBytes = bits / 8 * width;

    // One decoding path serves both modes: the platform's frame reader
    // decodes every codec the installable decompressors would.
    if (!OpenFrameReader(outputFormat)) return fail();
    sourceRect = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    useDecompressor = decompressor;
    return 1;
}

int AviPlayer::SetColorKey(DWORD colour) {
    if (!surface) return 0;
    // Low and high are equal, so a single colour is transparent. The flag stays set for later
    // DrawFrame calls.
    DDCOLORKEY key{colour, colour};
    if (FAILED(lastDrawResult = surface->SetColorKey(DDCKEY_SRCBLT, &key))) return 0;
    blitFlags = DDBLTFAST_SRCCOLORKEY;
    return 1;
}

int AviPlayer::DrawFrame(int32_t frame, int x, int y, IDirectDrawSurface4* target) {
    if (!target || !DecodeFrame(frame)) return 0;
    lastDrawResult = target->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), surface, &sourceRect,
                                     blitFlags | DDBLTFAST_WAIT);
    return SUCCEEDED(lastDrawResult) ? 1 : 0;
}

int AviPlayer::DecodeFrame(int32_t frame) {
    if (!surface) return 0;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    // The lock comes before the frame is read because its description supplies the depth and pitch
    // that the frame is checked against.
    if (FAILED(lastDrawResult = surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr)))
        return 0;
    BITMAPINFOHEADER* header = nullptr;
    uint8_t* bits = nullptr;
    const LONG height = sourceRect.bottom;
    // The frame must be the surface's size and depth before anything is copied.
    bool usable = ReadFrame(frame, &header, &bits) && bits && header->biWidth == sourceRect.right &&
                  std::abs(header->biHeight) == height &&
                  header->biBitCount == desc.ddpfPixelFormat.dwRGBBitCount &&
                  desc.lPitch >= static_cast<LONG>(rowBytes);
    if (!usable) {
        surface->Unlock(nullptr);
        return 0;
    }
    // Frame rows are DIB rows, padded to 4 bytes; bottom-up unless the height is negative.
    const size_t frameStride = ((static_cast<size_t>(header->biWidth) * header->biBitCount + 31) / 32) * 4;
    auto* out = static_cast<uint8_t*>(desc.lpSurface);
    for (LONG row = 0; row < height; ++row) {
        // In a bottom-up frame of 240 rows, surface row 0 comes from frame row 239.
        LONG from = header->biHeight > 0 ? height - 1 - row : row;
        std::memcpy(out + static_cast<size_t>(row) * desc.lPitch,
                    bits + static_cast<size_t>(from) * frameStride, rowBytes);
    }
    lastDrawResult = surface->Unlock(nullptr);
    return SUCCEEDED(lastDrawResult) ? 1 : 0;
}
