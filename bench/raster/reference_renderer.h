// The same scenes drawn by Mesa's off-screen software renderer, one thread,
// into a 640x480 RGB565 colour buffer with a 16-bit depth buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "bench_scenes.h"

namespace platform::raster::bench {

class ReferenceRenderer {
  public:
    ReferenceRenderer();
    ~ReferenceRenderer();
    ReferenceRenderer(const ReferenceRenderer&) = delete;
    ReferenceRenderer& operator=(const ReferenceRenderer&) = delete;

    bool ok() const { return context_ != nullptr; }
    // Uploads the scene's texture and vertex arrays and sets its states.
    void Prepare(const Scene& scene);
    // Clears, draws the prepared scene and waits for the result.
    void RenderFrame();
    const std::vector<uint16_t>& pixels() const { return pixels_; }

  private:
    struct GlArrays {
        std::vector<float> positions;  // x/rhw, y/rhw, z/rhw, 1/rhw: perspective from the vertex's w
        std::vector<uint8_t> colors, secondary;
        std::vector<float> texCoords;
    };
    void* context_ = nullptr;
    std::vector<uint16_t> pixels_;
    GlArrays arrays_;
    const Scene* scene_ = nullptr;
    unsigned texture_ = 0;
};

}  // namespace platform::raster::bench
