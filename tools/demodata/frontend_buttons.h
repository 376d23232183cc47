// The front end's buttons as the button tables place them: every picture
// pair (rollover, pressed) or pressed picture, and where each screen shows it.
// The backgrounds draw each face at the same place, so a button's pictures
// cover its face exactly.
#pragma once

#include <string>
#include <vector>

#include "tools/demodata/frontend_kit.h"

namespace demodata::frontend {

struct PlacedButton {
    std::string rollover;  // "" when the row has none
    std::string pressed;   // "" when the row has none
    ButtonArt art;
    int x = 0, y = 0;  // where the button tables place the pictures
    // The rollover picture serves buttons of different labels: a frame only.
    bool sharedRollover = false;
};

// A side-column button of a screen: its picture stem ("bback") and where it is placed.
PlacedButton Side(const std::string& stem, int x, int y);
// The usual place of the column's pictures, slot 1 to 4.
PlacedButton Side(const std::string& stem, int slot);

// The scroll arrows "tscrollu.bmp" and "tscrolld.bmp" placed at (x, y).
PlacedButton ScrollUp(int x, int y);
PlacedButton ScrollDown(int x, int y);

// The map spots of the world-records and location screens, 14 rows lower on
// the host location screens: the marker (hit rectangle), the pressed
// picture and where it goes.
struct MapSpot {
    Box hit;
    std::string picture;
    int x, y;
    std::string name;
};
std::vector<MapSpot> MapSpots(bool host);
// The spot's pressed picture: the marker lit up and the location's name.
Picture SpotPicture(const MapSpot& spot);
// The world map with every spot's marker and as many names as fit.
void DrawMap(Picture& background, bool host);

// Draws every face of a screen's buttons onto its background.
void DrawButtons(Picture& background, const std::vector<PlacedButton>& buttons);
// Writes every picture the buttons name (each name once).
void WriteButtonPictures(PictureWriter& out, const std::vector<PlacedButton>& buttons);

// The buttons of each screen (screen numbers as the screen machine counts them).
std::vector<PlacedButton> MainMenuButtons();
std::vector<PlacedButton> ModeButtons();
std::vector<PlacedButton> ConnectionButtons();
std::vector<PlacedButton> AlbumButtons();
std::vector<PlacedButton> BoatButtons();
std::vector<PlacedButton> TimeButtons();
// The message box's buttons as placed on the screen.
std::vector<PlacedButton> OkBoxButtons();
std::vector<PlacedButton> YesNoBoxButtons();

}  // namespace demodata::frontend
