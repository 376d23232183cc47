// The seagull ("bird.lmo"): a body with head and tail, and two wings in two
// parts that flap over the model's whole frame range and lie level on its
// last frame, the glide.
#include <string>

#include "tools/demodata/demodata.h"
#include "tools/demodata/model_kit.h"
#include "tools/demodata/models.h"

namespace demodata {

void WriteSeagullModel(const std::filesystem::path& install) {
    ModelKit kit("gull.bmp", 16, 16);
    const uint16_t white = kit.SwatchMaterial("GULL WHITE", {240, 240, 236});
    const uint16_t grey = kit.SwatchMaterial("GULL GREY", {160, 168, 176}, true);
    const uint16_t black = kit.SwatchMaterial("GULL BLACK", {30, 30, 34}, true);
    const uint16_t beak = kit.SwatchMaterial("GULL BEAK", {240, 190, 40});

    MeshBuilder body("BODY");
    body.Ellipsoid({0.0f, 0.0f, 0.0f}, {0.06f, 0.06f, 0.17f}, 4, 6, white, kit.SwatchUv(white));
    kit.AddMesh(body.Take());
    MeshBuilder head("HEAD");
    head.Ellipsoid({0.0f, 0.04f, 0.19f}, {0.04f, 0.04f, 0.05f}, 4, 6, white, kit.SwatchUv(white));
    head.Tube({0.0f, 0.035f, 0.23f}, {0.0f, 0.03f, 0.29f}, 0.012f, 0.004f, 3, beak, kit.SwatchUv(beak));
    kit.AddMesh(head.Take());
    MeshBuilder tail("TAIL");
    tail.Tri({-0.05f, 0.01f, -0.14f}, {0.05f, 0.01f, -0.14f}, {0.0f, 0.01f, -0.27f}, grey,
             kit.SwatchUv(grey));
    kit.AddMesh(tail.Take());
    // Left is -x: the bird looks along +z.
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        const char* inner = side < 0 ? "WINGL" : "WINGR";
        const char* outer = side < 0 ? "WINGTIPL" : "WINGTIPR";
        MeshBuilder wing(inner);
        wing.Panel({s * 0.04f, 0.02f, 0.08f}, {s * 0.24f, 0.02f, 0.06f}, {s * 0.24f, 0.02f, -0.06f},
                   {s * 0.04f, 0.02f, -0.07f}, grey, kit.SwatchUv(grey));
        kit.AddMesh(wing.Take());
        MeshBuilder tip(outer);
        tip.Panel({s * 0.24f, 0.02f, 0.06f}, {s * 0.42f, 0.02f, 0.0f}, {s * 0.44f, 0.02f, -0.04f},
                  {s * 0.24f, 0.02f, -0.06f}, black, kit.SwatchUv(black));
        kit.AddMesh(tip.Take());
    }

    kit.AddNode("BODY", "", {});
    kit.AddNode("HEAD", "BODY", {0.0f, 0.03f, 0.15f});
    kit.AddNode("TAIL", "BODY", {0.0f, 0.01f, -0.14f});
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        // Turning about z raises +x for a positive angle, so the left wing
        // (on -x) rises for a negative one.
        NodePlan& wing = kit.AddNode(side < 0 ? "WINGL" : "WINGR", "BODY", {s * 0.04f, 0.02f, 0.0f});
        wing.TurnXyz(0, 0, 0, 0)
            .TurnXyz(5, 0, 0, s * 35.0f)
            .TurnXyz(15, 0, 0, -s * 30.0f)
            .TurnXyz(kBirdEndFrame, 0, 0, 0);
        NodePlan& tip = kit.AddNode(side < 0 ? "WINGTIPL" : "WINGTIPR", side < 0 ? "WINGL" : "WINGR",
                                    {s * 0.24f, 0.02f, 0.0f});
        tip.TurnXyz(0, 0, 0, 0)
            .TurnXyz(5, 0, 0, s * 15.0f)
            .TurnXyz(15, 0, 0, -s * 20.0f)
            .TurnXyz(kBirdEndFrame, 0, 0, 0);
    }
    kit.Write(install, "bird", "bird.lmo", 0, kBirdEndFrame);
}

namespace {
const DemoWriterRegistration kRegistration("seagull model", WriteSeagullModel);
}  // namespace
}  // namespace demodata
