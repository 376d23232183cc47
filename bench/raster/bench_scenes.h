// The fixed 640x480 scenes the rasteriser is measured on.
#pragma once

#include <string>
#include <vector>

#include "rasterizer.h"

namespace platform::raster::bench {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct TextureData {
    int width = 0, height = 0;
    std::vector<uint16_t> texels;  // RGB565
};

struct DrawCall {
    int first = 0, count = 0;
};

struct Scene {
    std::string name;
    State state;  // texture pointer filled in by the renderer
    TextureData texture;
    Primitive primitive = Primitive::TriangleList;
    std::vector<Vertex> vertices;
    std::vector<DrawCall> draws;
};

// (a) thousands of small textured, depth-buffered triangles;
// (b) large overlapping alpha-blended textured quads;
// (c) a full-screen sea: perspective-textured strips of a ground grid.
std::vector<Scene> MakeScenes();

}  // namespace platform::raster::bench
