// Writes the model fuzzer's seed corpus: small valid models that between them
// use every chunk the loader reads.
#include <filesystem>
#include <numbers>
#include <string>

#include "tests/LIBWIN/loader/ModelWriter.h"

using namespace modelwriter;

// Takes exactly one argument, the output directory, and creates it if needed. Existing contents
// are not cleared.
int main(int argc, char** argv) {
    if (argc != 2) return 1;
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    auto save = [&](const char* name, const Chunk& model) {
        SaveFile((dir / name).string(), Serialize(model));
    };

    save("box.lmo", Model({BoxObject("box", 1, 0)}));
    // The grid asks for "PAINT" while the material is called "paint", so the two match only if
    // case is ignored.
    save("material.lmo", Model({MaterialEntry({"paint", 10, 20, 30, true, "skin.bmp", "bump.bmp"}),
                                GridObject("grid", 2, "PAINT"), LightObject("sun"), CameraObject("cam")}));

    // A quarter turn in radians, about 1.571.
    const float quarter = std::numbers::pi_v<float> / 2;
    Chunk node(0xB002);
    node.Add(Chunk(0xB030).U16(0));
    node.Add(NodeHeader("body", 0xFFFF));
    node.Add(Chunk(0xB013).F32(0.5f).F32(0).F32(0));
    // The first key carries the flag word 0x1F, five set bits, with five extra values; the later
    // keys have none, so both forms are in the seed.
    node.Add(Track(
        0xB020, {{0, {0, 0, 0}, 0x1F, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}}, {10, {1, 2, 3}}, {20, {0, 1, 0}}}, 3));
    node.Add(Track(0xB021, {{0, {0, 0, 0, 1}}, {10, {quarter, 0, 0, 1}}, {20, {quarter, 1, 0, 0}}}));
    node.Add(Track(0xB022, {{0, {1, 1, 1}}, {20, {2, 2, 2}}}, 2));
    node.Add(Track(0xB029, {{5, {}}, {15, {}}}));
    // The morph goes from "body" to "bent" and back. Both names must match objects in the model
    // saved below.
    node.Add(MorphTrack({{0, "body"}, {10, "bent"}, {20, "body"}}));
    // node is moved into the model here, so it can't be used afterwards.
    save("full.lmo", Model({BoxObject("body", 1, 0), BoxObject("bent", 2, 0), BoxObject("fin", 1, 1)},
                           {Keyframes(0, 20,
                                      {std::move(node), ObjectNode(1, "fin", 0, {}, 0x800),
                                       ObjectNode(-1, "bent", 0xFFFF, {})})}));
    return 0;
}
