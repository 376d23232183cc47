/*
 * Carries out the shared controls on whichever buffer the Target points to. Most functions check
 * the interface they need, make one DirectSound call and pass its HRESULT through Done, which
 * stores it in the owner's result and turns it into 1 or 0. When the interface is null no call is
 * made and the stored result stays as it was.
 */
#include "LIBWIN/sound/SoundControls.h"

namespace sound_controls {
namespace {

int Done(Target t, HRESULT r) {
    *t.result = r;
    return SUCCEEDED(r) ? 1 : 0;
}

}  // namespace

// Sets two levels in turn. Without a 3D interface, or if the second call fails, the answer is 0
// although the main volume has already changed.
int SetVolume(Target t, LONG volume, LONG coneOutsideVolume) {
    if (!t.buffer) return 0;
    if (!Done(t, t.buffer->SetVolume(volume))) return 0;
    if (!t.buffer3D) return 0;
    return Done(t, t.buffer3D->SetConeOutsideVolume(coneOutsideVolume, DS3D_IMMEDIATE));
}

int SetFrequency(Target t, DWORD hz) {
    if (!t.buffer) return 0;
    return Done(t, t.buffer->SetFrequency(hz));
}

// DirectSound volumes run from -10000 to 0, so 1 cannot be mistaken for a level.
LONG GetVolume(Target t) {
    if (!t.buffer) return 1;
    LONG volume = 0;
    if (!Done(t, t.buffer->GetVolume(&volume))) return 1;
    return volume;
}

int GetStatus(Target t) {
    if (!t.buffer) return -1;
    DWORD status = 0;
    if (!Done(t, t.buffer->GetStatus(&status))) return -1;
    return static_cast<int>(status);
}

int GetFrequency(Target t) {
    if (!t.buffer) return -1;
    DWORD hz = 0;
    if (!Done(t, t.buffer->GetFrequency(&hz))) return -1;
    return static_cast<int>(hz);
}

int Enable3D(Target t, int on) {
    if (!t.buffer3D) return 0;
    // DS3D_IMMEDIATE applies the change at once; a deferred one would wait for the listener's
    // commit.
    return Done(t, t.buffer3D->SetMode(on ? DS3DMODE_NORMAL : DS3DMODE_DISABLE, DS3D_IMMEDIATE));
}

int SetConeAngles(Target t, DWORD inside, DWORD outside) {
    if (!t.buffer3D) return 0;
    return Done(t, t.buffer3D->SetConeAngles(inside, outside, DS3D_IMMEDIATE));
}

// The minimum goes first: if it is refused the maximum is untouched, but if the maximum is refused
// the new minimum remains.
int SetDistances(Target t, float minimum, float maximum) {
    if (!t.buffer3D) return 0;
    if (!Done(t, t.buffer3D->SetMinDistance(minimum, DS3D_IMMEDIATE))) return 0;
    return Done(t, t.buffer3D->SetMaxDistance(maximum, DS3D_IMMEDIATE));
}

int SetConeOrientation(Target t, float x, float y, float z) {
    if (!t.buffer3D) return 0;
    return Done(t, t.buffer3D->SetConeOrientation(x, y, z, DS3D_IMMEDIATE));
}

int Set3DPosition(Target t, float x, float y, float z) {
    if (!t.buffer3D) return 0;
    return Done(t, t.buffer3D->SetPosition(x, y, z, DS3D_IMMEDIATE));
}

// A null format is refused. Stereo 16-bit needs a block of 2 * 16 / 8 = 4. The format tag is not
// examined here, so a caller that depends on PCM must check it itself.
bool PlayableFormat(const WAVEFORMATEX* f) {
    return f && (f->nChannels == 1 || f->nChannels == 2) &&
           (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) && f->nSamplesPerSec > 0 &&
           f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8;
}

}  // namespace sound_controls
