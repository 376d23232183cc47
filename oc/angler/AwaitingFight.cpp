// Temporary bodies of the fight, the line step and the failure and landing
// sequences, until the fight and landing code lands.
#include "oc/angler/OcAngler.h"

// filled in by the fight code
void OcAngler::Fight() {}

// filled in by the fight code
void OcAngler::UpdateLine() {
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
