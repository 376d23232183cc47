// Drawing kit of the front end's pictures: the screens' backdrop and panels,
// and buttons whose face is drawn on a background while the rollover and
// pressed pictures of the same button are drawn from the same placement, so
// the three always line up. Black is transparent in every drawn-over picture.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/demodata/bmp_writer.h"

namespace demodata::frontend {

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

// Edges as the button tables give them: left, top, right, bottom.
struct Box {
    int l = 0, t = 0, r = 0, b = 0;
    int W() const { return r - l; }
    int H() const { return b - t; }
};

extern const Rgb kInk;       // ordinary text
extern const Rgb kTitleInk;  // titles and captions
extern const Rgb kMutedInk;  // hints
extern const Rgb kFace;      // a button at rest
extern const Rgb kFaceEdge;
extern const Rgb kHover;        // frame and text of a rollover picture
extern const Rgb kPressedFace;  // a held button
extern const Rgb kPressedInk;
extern const Rgb kPanel;  // windows, lists and fields
extern const Rgb kPanelEdge;

// A 640 x 480 screen over the sea with the game's name and the screen's title.
Picture Backdrop(const std::string& title);
// A window with an optional caption just above it.
void Panel(Picture& p, Box box, const std::string& caption = "");
// Lines of text in the 5 x 7 font, each lineGap pixels below the last.
void TextLines(Picture& p, int x, int y, const std::vector<std::string>& lines, Rgb colour, int scale = 1,
               int lineGap = 11);
// Splits text into lines of at most width characters at spaces.
std::vector<std::string> Wrap(const std::string& text, size_t width);
// Text centred in a box.
void CentredText(Picture& p, Box box, const std::string& text, Rgb colour, int scale);

// One button as its pictures show it: the picture's size, the face inside
// it, its label. The background draws the face where the picture is placed,
// so the rollover and pressed pictures cover it exactly.
struct ButtonArt {
    int w = 0, h = 0;
    Box face;  // within the picture
    std::string label;
    int scale = 1;
    // The label to the left of the face (the right-hand column's narrow buttons).
    bool labelLeft = false;
    // A second, smaller line below the label inside the face.
    std::string note;
};

// A button whose face fills a picture of w x h.
ButtonArt FullFace(int w, int h, const std::string& label, int scale = 1);
// A button whose hit rectangle is given in screen coordinates and whose
// picture is placed at (x, y): the face is the part of the rectangle from
// there on.
ButtonArt FaceAt(Box hit, int x, int y, const std::string& label, int scale = 1);

// Draws the face at rest on a background, the picture being placed at (x, y).
void DrawFace(Picture& background, const ButtonArt& art, int x, int y);
// Black outside the face, so only the button changes.
Picture RolloverPicture(const ButtonArt& art);
Picture PressedPicture(const ButtonArt& art);

// The right-hand column: its hit rectangles (slot 1 to 4) and the button
// drawn in a picture of 150 x 36 whose face lies 112 to 148 across and 2 to
// 34 down, which the button tables place 1 to 3 pixels above the slot.
Box SlotBox(int slot);
ButtonArt SideButton(const std::string& label);
constexpr int kSideImageX = 482;

// Every front-end picture is a 24-bit file of the interface folder.
class PictureWriter {
  public:
    explicit PictureWriter(const std::filesystem::path& install);
    void Write(const std::string& name, const Picture& picture);
    // Largest width and height among the pictures written since the last reset.
    int MaxW() const { return maxW_; }
    int MaxH() const { return maxH_; }
    void ResetSize() { maxW_ = maxH_ = 0; }

  private:
    std::filesystem::path dir_;
    int maxW_ = 0, maxH_ = 0;
};

// The 13 fishing locations in their order: name, and the species of their records.
struct LocationInfo {
    const char* name;
    std::vector<const char*> species;
};
const std::vector<LocationInfo>& Locations();
// The eight boats in the boat screen's order (Comtesse first, Trident fifth).
const std::vector<const char*>& FrontEndBoats();
// The same boats in the game's order (Trident first).
const std::vector<const char*>& GameBoats();

}  // namespace demodata::frontend
