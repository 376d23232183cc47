// A surface description shared by the faces of a model: two-sidedness, the
// colour of untextured faces and the optional texture map.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "LIBWIN/engine/material/Texture.h"
#include "platform/ddraw.h"

struct ColourRGB {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

class Material {
  public:
    static constexpr uint32_t kTwoSided = 0x1;

    Material() = default;
    ~Material() = default;
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    bool IsTwoSided() const { return (flags & kTwoSided) != 0; }

    Material* prev = nullptr;
    Material* next = nullptr;
    std::string name;
    int32_t index = -1;
    uint32_t flags = 0;
    ColourRGB ambient;
    std::unique_ptr<Texture> texture;
    uint8_t paletteIndex = 0;  // nearest entry of the software palette to the ambient colour
};

// The entry of a 256-colour palette nearest to a colour (components 0 to 1),
// judged by brightness and hue; pure black entries never match.
uint8_t NearestPaletteIndex(const PALETTEENTRY* palette, const ColourRGB& colour);
