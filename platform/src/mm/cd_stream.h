// The sound of a CD play: the tracks of the play decoded one after another
// and fed to a source of the process's sound mix at the CD's volume.
#pragma once

#include <AL/al.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "dsound/dsound_internal.h"
#include "mm/cd_decoder.h"

namespace platform::cd {

struct Segment {
    std::string path;
    uint32_t fromMs = 0;
    uint32_t toMs = 0;
};

class CdStream final : public sound::MixerStream {
  public:
    // Null when there is no sound output (the play then runs silent).
    static std::unique_ptr<CdStream> Start(std::vector<Segment> segments);
    ~CdStream() override;
    void Pump() override;

  private:
    CdStream() = default;
    size_t Decode(int16_t* out, size_t frames);

    std::shared_ptr<sound::Mixer> mixer_;
    ALuint source_ = 0;
    std::deque<ALuint> queued_;
    std::vector<ALuint> spare_;
    std::vector<Segment> segments_;
    size_t segment_ = 0;
    uint64_t segmentFramesLeft_ = 0;
    std::unique_ptr<TrackDecoder> decoder_;
    bool ended_ = false;
    std::vector<int16_t> piece_;
};

// The CD audio's volume (auxiliary device 1): left in the low 16 bits.
uint32_t CdVolume();

}  // namespace platform::cd
