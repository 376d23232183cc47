// The photo album of the front end (screen 4): the saved pictures with their
// captions, stepped through with Previous and Next, and the questions that
// print one, put it on the screensaver list or delete it. The screen always
// shows the picture and the caption of one entry, the current album index.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/log/LogFile.h"
#include "LIBWIN/print/OcPrint.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "oc/album/OcAlbumPicture.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/names/OcNames.h"
#include "oc/settings/OcSettings.h"
#include "platform/files.h"

namespace {

constexpr int kPictureLayer = 13;
constexpr int kScaledLayer = 14;
constexpr int kPanoramaLayer = 3;
constexpr RECT kScaledRect{0, 0, 321, 241};

enum AlbumButton { kPrevious = 0, kNext = 1, kPrint = 2, kScreenSaver = 3, kDelete = 4 };
enum AlbumAction { kActionPrint = 0, kActionScreenSaver = 1, kActionDelete = 2 };
// Message pictures of the three questions and of a failed print.
constexpr int kPrintQuestion = 10, kDeleteQuestion = 11, kScreenSaverQuestion = 12, kPrintFailed = 13;

// A caption's length within its field, whatever the field holds.
template <size_t N>
int Field(const char (&text)[N]) {
    return static_cast<int>(strnlen(text, N));
}

bool EntryUsed(int index) {
    return g_Album[index].angler[0] != 0;
}

bool PictureExists(int index) {
    return OC_InterfaceFileExists(OC_AlbumFileName(index).c_str());
}

// The part of a sprite's bitmap its surface holds.
void DrawableSize(const OcSprite& sprite, int& w, int& h) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    w = h = 0;
    if (!sprite.bitmapSurface || FAILED(sprite.bitmapSurface->GetSurfaceDesc(&desc))) return;
    w = std::min(sprite.GetWidth(), static_cast<int>(desc.dwWidth));
    h = std::min(sprite.GetHeight(), static_cast<int>(desc.dwHeight));
}

}  // namespace

bool OcFrontEnd::StepAlbum(int step) {
    for (int n = 0; n < kAlbumEntries; ++n) {
        albumIndex = (albumIndex + step + kAlbumEntries) % kAlbumEntries;
        if (PictureExists(albumIndex) || EntryUsed(albumIndex)) return true;
    }
    return false;
}

void OcFrontEnd::ShowAlbumPicture() {
    if (!layers || albumIndex < 0 || albumIndex >= kAlbumEntries) return;
    OcSprite& picture = layers[kPictureLayer];
    OcSprite& scaled = layers[kScaledLayer];
    const std::string name = OC_AlbumFileName(albumIndex);
    const bool loaded =
        PictureExists(albumIndex) &&
        picture.TryReloadBitmap(OC_InterfaceFile(name.c_str()).c_str(), picture.bitmapSurface);
    if (loaded) {
        std::snprintf(layerPicture[kPictureLayer], sizeof layerPicture[kPictureLayer], "%s", name.c_str());
        RECT target = kScaledRect;
        picture.BlitToSurface(&target, nullptr, scaled.bitmapSurface);
        return;
    }
    // Nothing of another entry may stay on show.
    picture.Fill(0);
    layerPicture[kPictureLayer][0] = 0;
    scaled.Fill(0);
    if (EntryUsed(albumIndex) && textFont)
        textFont->DrawTextTo(104, 114, 20, scaled.bitmapSurface, "%s", "picture missing");
}

void OcFrontEnd::DrawAlbumPage() {
    if (albumIndex < 0 || albumIndex >= kAlbumEntries) return;
    if (EntryUsed(albumIndex)) {
        DrawAlbumCaption();
    } else if (layers) {
        layers[kScaledLayer].Blit(89, 155);
    }
}

void OcFrontEnd::AlbumScreen() {
    if (Entering()) {
        // The release that opened the album is not a press of one of its buttons.
        buttonUnderPress = -1;
        releasedButton = -1;
        buttonEvent = 0;
        if (!PictureExists(albumIndex) && !EntryUsed(albumIndex)) StepAlbum(1);
        ShowAlbumPicture();
    }
    const int released = buttonEvent == 2 ? releasedButton : -1;
    switch (released) {
        case kPrevious:
        case kNext:
            if (StepAlbum(released == kNext ? 1 : -1)) ShowAlbumPicture();
            break;
        case kPrint:
        case kScreenSaver:
        case kDelete:
            if (!EntryUsed(albumIndex)) break;
            albumAction = released == kPrint         ? kActionPrint
                          : released == kScreenSaver ? kActionScreenSaver
                                                     : kActionDelete;
            AskYesNo(released == kPrint         ? kPrintQuestion
                     : released == kScreenSaver ? kScreenSaverQuestion
                                                : kDeleteQuestion,
                     kScreenAlbum, "album.bmp");
            return;
        default:
            break;
    }
    DrawAlbumPage();
}

void OcFrontEnd::DeleteAlbumEntry() {
    if (albumIndex < 0 || albumIndex >= kAlbumEntries) return;
    // The file deleted is the one on show: the picture of the current entry.
    platform::RemoveFile(OC_InterfaceFile(OC_AlbumFileName(albumIndex).c_str()).c_str());
    const OcAlbumEntry before = g_Album[albumIndex];
    std::memset(&g_Album[albumIndex], 0, sizeof g_Album[albumIndex]);
    // The caption goes from the disk with its picture.
    if (SaveRecordFile() != 0) g_Log.Print("The album caption of '%s' stays on disk.\n", before.species);
    ClearLayer(kPictureLayer);
    StepAlbum(1);
    ShowAlbumPicture();
}

int OcFrontEnd::PrintAlbumPicture() {
    if (!layers || albumIndex < 0 || albumIndex >= kAlbumEntries) return 0;
    const OcAlbumEntry& entry = g_Album[albumIndex];
    int place = -1;
    for (int l = 0; l < kLocationCount && place < 0; ++l) {
        if (std::strcmp(g_LocationNames[l], entry.location) == 0) place = l;
    }
    // No page without its picture, and none for an unknown location.
    if (place < 0 || !PictureExists(albumIndex)) return 0;

    OcSprite& page = layers[kPictureLayer];
    OcSprite& panorama = layers[kPanoramaLayer];
    char panoramaName[32];
    std::snprintf(panoramaName, sizeof panoramaName, "pan%02d.bmp", place + 1);
    if (panorama.TryReloadBitmap(OC_InterfaceFile(panoramaName).c_str(), panorama.bitmapSurface)) {
        std::snprintf(layerPicture[kPanoramaLayer], sizeof layerPicture[kPanoramaLayer], "%s", panoramaName);
        int w, h;
        DrawableSize(panorama, w, h);
        panorama.DrawTo(458, 1, w, h, page.bitmapSurface);
    }
    if (textFont) {
        textFont->DrawTextTo(528, 96, 10, page.bitmapSurface, "%.*s", Field(entry.angler), entry.angler);
        textFont->DrawTextTo(528, 120, 20, page.bitmapSurface, "%.*s", Field(entry.species), entry.species);
        textFont->DrawTextTo(528, 144, 8, page.bitmapSurface, "%.*s", Field(entry.weight), entry.weight);
        textFont->DrawTextTo(528, 168, 20, page.bitmapSurface, "%.*s", Field(entry.boat), entry.boat);
        textFont->DrawTextTo(528, 192, 10, page.bitmapSurface, "%.*s", Field(entry.date), entry.date);
    }

    // A page that could not be saved is not printed (an older "aprint.bmp" is not this page).
    bool printed = false;
    if (OcSprite::SaveBmp24(page.bitmapSurface, "aprint.bmp")) {
        BITMAPINFO* info = nullptr;
        void* bits = LoadBmpFile(OC_InterfaceFile("aprint.bmp").c_str(), &info);
        printed = PrintDib(info, bits) == 1;
        FreeBmpFile(info, bits);
    }
    if (printed) {
        g_Log.Print("Print Success!\n");
    } else {
        g_Log.Print("Print not found or not connect");
        AskOk(kPrintFailed, screen, "album.bmp");
    }
    ShowAlbumPicture();  // the page composition is thrown away
    return printed ? 1 : 0;
}
