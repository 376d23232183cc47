// Menu music from the tracks of an audio CD: one open "cdaudio" device that
// plays a track and notifies a window when it ends, and the volume of the
// CD's auxiliary audio device (left channel low 16 bits, right high 16 bits).
#pragma once

#include <cstdint>

#include "platform/windows.h"

extern uint32_t g_CdAuxDevice;  // the auxiliary device of CD audio
extern uint32_t g_CdDeviceId;   // the open device, 0 when none
extern uint32_t g_CdError;      // the last command's result, 0 success

// Each returns 1 on success and 0 on failure unless said otherwise.
int FindCdAuxDevice();
int SetCdVolume(uint16_t left, uint16_t right);
int GetCdVolume(uint16_t* left, uint16_t* right);
int OpenCdAudio();
int PlayCdTrack(HWND window, uint8_t track);
// The number of tracks, 0 on failure.
int GetCdTrackCount();
int StopCdAudio();
int CloseCdAudio();
// The open device's identifier, for matching its notifications; 0 when none.
uint16_t GetCdDeviceId();
