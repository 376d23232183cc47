/*
 * Plays audio CD tracks through MCI and sets the CD's volume through the auxiliary audio
 * functions. The two halves are independent: volume needs a successful FindCdAuxDevice, while
 * playing needs OpenCdAudio, whose device identifier the later commands share. Device commands
 * leave their result in g_CdError, and a failed play or track count closes the device.
 */
#include "oc/frontend/OcCdAudio.h"

#include "platform/mmsystem.h"

uint32_t g_CdAuxDevice = 0;
uint32_t g_CdDeviceId = 0;
uint32_t g_CdError = 0;

namespace {

// Whether g_CdAuxDevice names a CD device: without one the volume
// functions must not fall back on auxiliary device 0, which is another line.
bool g_CdAuxFound = false;

// Overwrites g_CdError each time, so callers that close the device after a failure save the first
// error and put it back.
uint32_t Command(UINT message, DWORD_PTR flags, void* parameters) {
    g_CdError = mciSendCommandA(g_CdDeviceId, message, flags, reinterpret_cast<DWORD_PTR>(parameters));
    return g_CdError;
}

}  // namespace

int FindCdAuxDevice() {
    g_CdAuxFound = false;
    const UINT count = auxGetNumDevs();
    for (UINT device = 0; device < count; ++device) {
        AUXCAPSA caps{};
        if (auxGetDevCapsA(device, &caps, sizeof caps) != MMSYSERR_NOERROR) break;
        if (caps.wTechnology == AUXCAPS_CDAUDIO) {
            g_CdAuxDevice = device;
            g_CdAuxFound = true;
            return 1;
        }
    }
    return 0;
}

int SetCdVolume(uint16_t left, uint16_t right) {
    if (!g_CdAuxFound) return 0;
    // Left goes in the low word, right in the high word: left 0x1234 and right 0xABCD give
    // 0xABCD1234.
    const DWORD volume = (static_cast<DWORD>(right) << 16) | left;
    return auxSetVolume(g_CdAuxDevice, volume) == MMSYSERR_NOERROR ? 1 : 0;
}

int GetCdVolume(uint16_t* left, uint16_t* right) {
    if (!g_CdAuxFound || !left || !right) return 0;
    DWORD volume = 0;
    if (auxGetVolume(g_CdAuxDevice, &volume) != MMSYSERR_NOERROR) return 0;
    *left = static_cast<uint16_t>(volume & 0xFFFF);
    *right = static_cast<uint16_t>(volume >> 16);
    return 1;
}

uint16_t OC_CdVolumeLevel(float setting) {
    if (!(setting > 0.0f)) return 0;  // also a setting that is not a number
    if (setting >= 1.0f) return 0xFFFF;
    // Truncates: 0.5 gives 32767.
    return static_cast<uint16_t>(setting * 65535.0f);
}

int OpenCdAudio() {
    MCI_OPEN_PARMSA open{};
    open.lpstrDeviceType = "cdaudio";
    // Sent directly, as there is no identifier for Command to use yet. On failure g_CdDeviceId
    // keeps its value.
    g_CdError = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open));
    if (g_CdError != 0) return 0;
    g_CdDeviceId = open.wDeviceID;
    return 1;
}

int PlayCdTrack(HWND window, uint8_t track) {
    MCI_SET_PARMS set{};
    set.dwTimeFormat = MCI_FORMAT_TMSF;
    if (Command(MCI_SET, MCI_SET_TIME_FORMAT, &set) != 0) {
        // Closed as a whole, so the identifier no longer matches notifications.
        const uint32_t error = g_CdError;
        CloseCdAudio();
        g_CdError = error;
        return 0;
    }
    MCI_PLAY_PARMS play{};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(window);
    play.dwFrom = MCI_MAKE_TMSF(track, 0, 0, 0);
    play.dwTo = MCI_MAKE_TMSF(static_cast<uint8_t>(track + 1), 0, 0, 0);
    DWORD flags = MCI_NOTIFY | MCI_FROM;
    // The last track has no following one to stop at. On a disc of 12, track 5 plays up to the
    // start of 6, while track 12 runs without an end position.
    if (GetCdTrackCount() != track) flags |= MCI_TO;
    if (Command(MCI_PLAY, flags, &play) != 0) {
        const uint32_t error = g_CdError;
        CloseCdAudio();
        g_CdError = error;
        return 0;
    }
    return 1;
}

int GetCdTrackCount() {
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
    if (Command(MCI_STATUS, MCI_STATUS_ITEM, &status) != 0) {
        const uint32_t error = g_CdError;
        CloseCdAudio();
        g_CdError = error;
        return 0;
    }
    return static_cast<int>(status.dwReturn);
}

int StopCdAudio() {
    MCI_GENERIC_PARMS stop{};
    return Command(MCI_STOP, 0, &stop) == 0 ? 1 : 0;
}

int CloseCdAudio() {
    MCI_GENERIC_PARMS close{};
    if (Command(MCI_CLOSE, 0, &close) != 0) return 0;
    g_CdDeviceId = 0;
    return 1;
}

uint16_t GetCdDeviceId() {
    return static_cast<uint16_t>(g_CdDeviceId);
}
