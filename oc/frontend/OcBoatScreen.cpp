// The boat screen: the chosen boat's video and information picture, previous
// and next among the eight boats, and go, which starts the run.
#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/log/LogFile.h"
#include "LIBWIN/video/AviPlayer.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/frontend/OcSetupScreens.h"
#include "oc/shell/OcPaths.h"

namespace {

constexpr int kPreviousButton = 0;
constexpr int kNextButton = 1;
constexpr int kGoButton = 2;

// By boat in the screen's order: 0 is the Comtesse, 4 the Trident.
const char* const kBoatVideos[kFrontEndBoats] = {"boat1.avi", "boat2.avi", "boat3.avi", "boat4.avi",
                                                 "boat5.avi", "boat6.avi", "boat7.avi", "boat8.avi"};
const char* const kBoatPictures[kFrontEndBoats] = {"icomtesse.bmp",  "isealady2.bmp", "iboatbill.bmp",
                                                   "iblackhook.bmp", "itrident.bmp",  "imarlin12.bmp",
                                                   "iodyssey.bmp",   "iseacalt.bmp"};

}  // namespace

int OC_StepBoat(int boat, int step) {
    return ((boat + step) % kFrontEndBoats + kFrontEndBoats) % kFrontEndBoats;
}

void OcFrontEnd::ShowBoat() {
    delete boatVideo;
    boatVideo = new AviPlayer;
    char path[OC_PATH_SIZE];
    OC_MakeInterfaceFilePath(kBoatVideos[boat], path);
    // A missing or unreadable video leaves the window empty.
    if (boatVideo->OpenForSurface(path, g_DirectDraw, 0)) boatVideo->SetColorKey(0);
    g_MenuVideoFrame = 0;
    boatShown = boat;
    LoadLayer(3, kBoatPictures[boat]);
}

void OcFrontEnd::BoatScreen() {
    if (Entering()) {
        boat = 0;
        ShowBoat();
    }
    const int released = buttonEvent == 2 ? releasedButton : -1;
    if (released == kNextButton || released == kGoButton) g_Log.Print("Boat ID : %d\n", boatShown);
    // Previous and next choose among the eight boats, round in both directions.
    if (released == kPreviousButton || released == kNextButton) {
        boat = OC_StepBoat(boat, released == kNextButton ? 1 : -1);
        ShowBoat();
    }

    DrawLayer(3, 416, 90);
    const int32_t frames = boatVideo ? boatVideo->GetFrameCount() : 0;
    if (frames > 0) {
        if (g_MenuVideoFrame >= frames || g_MenuVideoFrame < 0) g_MenuVideoFrame = 0;
        boatVideo->DrawFrame(g_MenuVideoFrame, 52, 142, g_BackBuffer);
        if (++g_MenuVideoFrame >= frames) g_MenuVideoFrame = 0;
    }
}
