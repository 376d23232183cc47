// The record boards of the world-records and location screens, and the boat
// screen's boats.
#pragma once

#include <cstdint>
#include <vector>

// One text of a record board, as drawn into the board's layer.
enum class OcBoardFont { Gray, Green, Small };
struct OcBoardText {
    OcBoardFont font;
    int x, y, wrap;
    char text[24];
};
// The headings and entries of the board of a location (0 to 12) or of all
// species (13), on the world-records screen or the location screen.
std::vector<OcBoardText> OC_RecordBoardTexts(int board, bool worldRecords);

// The boat screen's boats (its own order) and a step among them that wraps.
inline constexpr int kFrontEndBoats = 8;
int OC_StepBoat(int boat, int step);
