// Menu music from the audio CD: one open CD-audio device that plays a track
// and tells a window when the track has ended, and the CD's volume on its
// auxiliary audio device.
#pragma once

#include <cstdint>

#include "platform/windows.h"

// Index of the auxiliary audio device of the CD (found by FindCdAuxDevice).
extern uint32_t g_CdAuxDevice;
// The open "cdaudio" device, 0 when none is open.
extern uint32_t g_CdDeviceId;
// The result of the last device command, 0 = success.
extern uint32_t g_CdError;

// Stores the first auxiliary device whose technology is CD audio; a failing
// capability query ends the search. 1 found, 0 not.
int FindCdAuxDevice();
// The CD's volume, 0 silent to 0xFFFF full per channel. Both fail (0) while
// no CD device has been found, rather than touch another device.
int SetCdVolume(uint16_t left, uint16_t right);
int GetCdVolume(uint16_t* left, uint16_t* right);
// A volume setting from 0 to 1 (limited to that range) as a CD channel volume.
uint16_t OC_CdVolumeLevel(float setting);

// 1 success, 0 failure; a failed play closes the device.
int OpenCdAudio();
// Plays one track, to the start of the next or, for the last track, to the
// end of the disc; `window` is told (MM_MCINOTIFY) when it ends.
int PlayCdTrack(HWND window, uint8_t track);
// The number of tracks, the data track included; 0 on failure, which closes the device.
int GetCdTrackCount();
int StopCdAudio();
// Clears g_CdDeviceId on success; fails when no device is open.
int CloseCdAudio();
// The open device's identifier as MM_MCINOTIFY carries it, or 0.
uint16_t GetCdDeviceId();
