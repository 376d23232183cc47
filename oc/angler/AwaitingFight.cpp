// Temporary bodies of the fight, the line step and the failure and landing
// sequences, until the fight and landing code lands.
#include "oc/angler/OcAngler.h"

// filled in by the fight code
void OcAngler::Fight() {}

// filled in by the fight code: only the tow of the trolled lure
void OcAngler::UpdateLine() {
    if (hookedFish == nullptr) {
        Vec3 v = Vec3Sub(guides[0], lurePosition);
        v.y = 0.0f;
        const float d = v.Length();
        if (d > LineLen && d > 0.0f) lurePosition.AddAssign(Vec3Scale(v, (d - LineLen) / d));
    }
    UpdateLineSegments();
}

// filled in by the fight code
bool OcAngler::LoseLine() {
    DropFish();
    return true;
}

// filled in by the fight code
bool OcAngler::LoseFish() {
    DropFish();
    return true;
}

// filled in by the landing code
bool OcAngler::Land() {
    DropFish();
    return true;
}
