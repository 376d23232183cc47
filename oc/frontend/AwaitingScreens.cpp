// Temporary bodies of the screens and services that the screen machine calls
// before their own code is in: each one does the least that keeps the menus
// usable and is replaced as a whole by its owner's code.
#include <cstring>

#include "LIBWIN/log/LogFile.h"
#include "oc/frontend/OcCdAudio.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcLobby.h"
#include "oc/shell/OcShellState.h"
#include "platform/dplay.h"

// ---- filled in by the CD audio code: no CD device ---------------------------

uint32_t g_CdAuxDevice = 0;
uint32_t g_CdDeviceId = 0;
uint32_t g_CdError = 0;

int FindCdAuxDevice() {
    return 0;
}
int SetCdVolume(uint16_t, uint16_t) {
    return 0;
}
int GetCdVolume(uint16_t*, uint16_t*) {
    return 0;
}
int OpenCdAudio() {
    return 0;
}
int PlayCdTrack(HWND, uint8_t) {
    return 0;
}
int GetCdTrackCount() {
    return 0;
}
int StopCdAudio() {
    return 0;
}
int CloseCdAudio() {
    return 0;
}
uint16_t GetCdDeviceId() {
    return 0;
}
