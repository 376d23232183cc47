// Saving the kept fish's photo to the album: the picture goes to the first
// free album file and its caption to the matching entry of g_Album, and both
// reach the disk together or not at all.
#include <cstring>
#include <string>
#include <vector>

#include "LIBWIN/files/AtomicFile.h"
#include "LIBWIN/log/LogFile.h"
#include "oc/album/OcAlbumPicture.h"
#include "oc/boards/OcBoards.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/names/OcNames.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/settings/OcSettings.h"
#include "oc/shell/OcShellState.h"
#include "platform/files.h"

namespace {

template <size_t N>
void CopyText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    if (text) std::memcpy(field, text, strnlen(text, N - 1));
}

}  // namespace

void OcGameScreens::SaveToAlbum() {
    const char* angler = g_GameMode == kRunNetwork ? g_MultiAngler : g_SingleAngler;
    const OcRecentCatch& newest = g_RecentCatches[3];
    if (newest.species[0] == '\0' || !sprites) return;

    int slot = -1;
    for (int i = 0; i < kAlbumEntries && slot < 0; ++i) {
        if (!OC_InterfaceFileExists(OC_AlbumFileName(i).c_str())) slot = i;
    }
    if (slot < 0) return;  // a full album keeps the picture unsaved

    IDirectDrawSurface4* grab = sprites[16].bitmapSurface;
    std::vector<uint8_t> picture;
    const bool made = g_SoftwareRenderer ? OC_AlbumFile8(grab, picture) : OC_AlbumFile24(grab, picture);
    const std::string path = OC_InterfaceFile(OC_AlbumFileName(slot).c_str());
    if (!made || !OC_WriteTemporaryFile(path, picture.data(), picture.size())) {
        g_Log.Print("Saving album picture '%s' failed.\n", path.c_str());
        return;
    }

    // The caption is on disk before the picture takes its name, so a picture
    // is never listed without it; on failure the entry keeps what it held.
    const OcAlbumEntry before = g_Album[slot];
    OcAlbumEntry& entry = g_Album[slot];
    entry = OcAlbumEntry{};
    const int boat = g_StartRecord.boat < kBoatCount ? g_StartRecord.boat : 0;
    const int place = location >= 0 && location < kLocationCount ? location : 0;
    CopyText(entry.angler, angler);
    CopyText(entry.species, newest.species);
    CopyText(entry.weight, newest.weight);
    CopyText(entry.boat, g_BoatNames[boat]);
    CopyText(entry.location, g_LocationNames[place]);
    CopyText(entry.date, lastCatchDate);
    entry.speciesId = static_cast<uint32_t>(lastCatchSpecies);
    entry.length = lastCatchLength;
    if (SaveRecordFile() != 0) {
        entry = before;
        platform::RemoveFile(OC_TemporaryFileFor(path).c_str());
        g_Log.Print("Saving album picture '%s' failed.\n", path.c_str());
        return;
    }
    if (!OC_CommitTemporaryFile(path)) {
        entry = before;
        SaveRecordFile();
        g_Log.Print("Saving album picture '%s' failed.\n", path.c_str());
    }
}
