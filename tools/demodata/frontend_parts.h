// What the front end's picture writers share: sizes that several pictures
// must agree on, and the writers called by the front end's registration.
#pragma once

#include <vector>

#include "tools/demodata/frontend_buttons.h"

namespace demodata::frontend {

// The boat screen: the video is drawn at (52, 142), the boat's information at (416, 90).
constexpr int kBoatVideoW = 340;
constexpr int kBoatVideoH = 220;
constexpr int kBoatInfoW = 200;
constexpr int kBoatInfoH = 280;

// The backgrounds of the world-records and options screens, which the main
// menu's buttons load.
inline constexpr const char* kWorldRecordsBackground = "records.bmp";
inline constexpr const char* kOptionsBackground = "option.bmp";

// Writes every screen's background and returns the buttons they show.
std::vector<PlacedButton> WriteBackgrounds(PictureWriter& out);

}  // namespace demodata::frontend
