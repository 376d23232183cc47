// The auxiliary audio devices: the line input and, while there is a CD
// drive, the CD audio. Their volumes belong to the user, not to a program:
// they are kept in the registry and read again by the next program.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "mm/cd_disc.h"
#include "mm/cd_stream.h"
#include "platform/mmsystem.h"
#include "platform/windows.h"

namespace platform::cd {
namespace {

constexpr UINT kLineIn = 0;
constexpr UINT kCdAudio = 1;
constexpr char kMixerKey[] = "Software\\Tidewake\\Mixer";
// Indexed by device number, as is Volumes::value, so the names must stay in the order of the
// constants above.
constexpr const char* kValueNames[] = {"LineIn", "CdAudio"};
// Both channels at full: the low word is the left volume, the high word the right.
constexpr DWORD kFullVolume = 0xFFFFFFFF;

// The lock serializes loading only; readers use the atomics without it. The loaded flag is set
// after the values, so whoever sees it true also sees what the registry held.
struct Volumes {
    std::mutex lock;
    std::atomic<bool> loaded{false};
    std::atomic<uint32_t> value[2] = {kFullVolume, kFullVolume};
};

Volumes& Get() {
    static Volumes* volumes = new Volumes;  // never destroyed: the mixer thread reads it
    return *volumes;
}

void Load(Volumes& v) {
    std::lock_guard guard(v.lock);
    // Checked again under the lock, since another thread may have loaded while this one waited.
    if (v.loaded) return;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kMixerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        // With no stored key the full volumes stand, and the registry is not asked again.
        v.loaded = true;
        return;
    }
    for (UINT device = 0; device < 2; ++device) {
        DWORD stored = 0;
        DWORD size = sizeof stored;
        DWORD type = 0;
        // Only a REG_DWORD of the full four bytes is accepted; otherwise the device keeps its
        // default.
        if (RegQueryValueExA(key, kValueNames[device], nullptr, &type, reinterpret_cast<BYTE*>(&stored),
                             &size) == ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof stored) {
            v.value[device] = stored;
        }
    }
    RegCloseKey(key);
    v.loaded = true;
}

// A failure is not reported: the new volume still holds in this process but is not kept for the
// next.
void Store(UINT device, DWORD volume) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kMixerKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    RegSetValueExA(key, kValueNames[device], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&volume),
                   sizeof volume);
    RegCloseKey(key);
}

// Callers check this before indexing the volume array, so a device number above 1 never reaches
// it.
bool Exists(UINT device) {
    if (device == kLineIn) return true;
    return device == kCdAudio && !DriveFolder().empty();
}

}  // namespace

uint32_t CdVolume() {
    Volumes& v = Get();
    if (!v.loaded) Load(v);
    return v.value[kCdAudio].load();
}

}  // namespace platform::cd

UINT auxGetNumDevs() {
    return platform::cd::DriveFolder().empty() ? 1 : 2;
}

MMRESULT auxGetDevCapsA(UINT_PTR device, AUXCAPSA* caps, UINT size) {
    if (!caps || size < sizeof(AUXCAPSA)) return MMSYSERR_INVALPARAM;
    // The range is tested before the cast, as UINT_PTR may be wider than UINT: 0x100000000 would
    // otherwise shrink to 0 and pass for the line input.
    if (device > UINT32_MAX || !platform::cd::Exists(static_cast<UINT>(device))) return MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, sizeof *caps);
    caps->wMid = 1;
    caps->wPid = static_cast<WORD>(device + 1);
    caps->vDriverVersion = 0x0100;
    const bool cd = device == platform::cd::kCdAudio;
    std::snprintf(caps->szPname, sizeof caps->szPname, "%s", cd ? "CD Audio" : "Line In");
    caps->wTechnology = cd ? AUXCAPS_CDAUDIO : AUXCAPS_AUXIN;
    caps->dwSupport = AUXCAPS_VOLUME | AUXCAPS_LRVOLUME;
    return MMSYSERR_NOERROR;
}

MMRESULT auxGetVolume(UINT device, DWORD* volume) {
    if (!volume) return MMSYSERR_INVALPARAM;
    if (!platform::cd::Exists(device)) return MMSYSERR_BADDEVICEID;
    platform::cd::Volumes& v = platform::cd::Get();
    platform::cd::Load(v);
    *volume = v.value[device].load();
    return MMSYSERR_NOERROR;
}

MMRESULT auxSetVolume(UINT device, DWORD volume) {
    if (!platform::cd::Exists(device)) return MMSYSERR_BADDEVICEID;
    platform::cd::Volumes& v = platform::cd::Get();
    // Loading must come first: a later load would overwrite the new volume with the stored one,
    // and the comparison below needs the stored value.
    platform::cd::Load(v);
    // A slider dragged over the same value writes nothing.
    if (v.value[device].exchange(volume) != volume) platform::cd::Store(device, volume);
    return MMSYSERR_NOERROR;
}
