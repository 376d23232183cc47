// Loads the input as a model file, then evaluates its animation over its
// range. Run: fuzz_model CORPUS fuzz/model/seeds
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "LIBWIN/engine/anim/KeyframeSet.h"
#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"
#include "LIBWIN/engine/scene/World.h"

namespace {

const std::string& InputPath() {
    static const std::string path = "/tmp/fuzz_model_" + std::to_string(::getpid()) + ".lmo";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    BuildMathTables();
    UseSoftwareRenderer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    World world;
    auto* group = new ObjectGroup();
    const int32_t objects = world.LoadModel(InputPath().c_str(), group, 3);
    // A failed load leaves the group as it was: still ours, outside the world.
    if (objects < 0) delete group;
    if (objects < 1) return 0;
    KeyframeSet* set = group->keyframes.get();
    if (set == nullptr) return 0;
    for (uint32_t flags : {0x15u, 0x0Du}) {
        AnimationFlags = flags;
        const float span = set->endFrame - set->startFrame;
        for (int step = 0; step < 8; ++step) {
            if (set->SetFrame(set->startFrame + span * static_cast<float>(step) / 8.0f) != 0) continue;
            set->Evaluate();
            set->ApplyMorph();
        }
    }
    AnimationFlags = 0;
    return 0;
}
