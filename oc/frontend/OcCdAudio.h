// Menu music from the audio tracks of the install's CD folder, through the
// "cdaudio" device, and the CD volume of its auxiliary device.
#pragma once

#include <cstdint>

#include "platform/windows.h"

extern uint32_t g_CdAuxDevice;
extern uint32_t g_CdDeviceId;
extern uint32_t g_CdError;

int FindCdAuxDevice();
int SetCdVolume(uint16_t left, uint16_t right);
int GetCdVolume(uint16_t* left, uint16_t* right);
int OpenCdAudio();
int PlayCdTrack(HWND window, uint8_t track);
int GetCdTrackCount();
int StopCdAudio();
int CloseCdAudio();
uint16_t GetCdDeviceId();
