/*
 * Draws the shared parts of the front end's screens and the three looks of a button. A ButtonArt
 * from FullFace, FaceAt or SideButton holds the face in picture coordinates; DrawFace shifts it to
 * the picture's place on a background, while RolloverPicture and PressedPicture draw it unshifted
 * into a picture of the art's size. PictureWriter saves finished pictures and tracks their largest
 * size, and the lists at the end name the locations and boats.
 */
#include "tools/demodata/frontend_kit.h"

#include <algorithm>
#include <sstream>

#include "tools/demodata/data_paths.h"

namespace demodata::frontend {

const Rgb kInk{255, 255, 255};
const Rgb kTitleInk{255, 255, 153};
const Rgb kMutedInk{153, 204, 255};
const Rgb kFace{0, 90, 140};
const Rgb kFaceEdge{120, 200, 255};
const Rgb kHover{255, 220, 60};
const Rgb kPressedFace{255, 170, 40};
// Dark but not black, because black is transparent in a pressed picture and the background would
// show through the letters.
const Rgb kPressedInk{40, 20, 8};
const Rgb kPanel{12, 30, 60};
const Rgb kPanelEdge{90, 150, 210};

Picture Backdrop(const std::string& title) {
    Picture p(kScreenW, kScreenH);
    p.VerticalGradient({10, 30, 70}, {0, 80, 130});
    // A few long swells across the lower half.
    for (int row = 250; row < kScreenH; row += 23) {
        // The row step of 23 times 7 is 161, one more than a multiple of 40, so each row of swells
        // starts one pixel further right than the last: 30, 31 and so on up to 39.
        for (int x = (row * 7) % 40; x < kScreenW; x += 90) p.FillRect(x, row, 40, 1, {30, 100, 160});
    }
    p.FillRect(0, 0, kScreenW, 86, {8, 20, 48});
    p.FillRect(0, 86, kScreenW, 2, kPanelEdge);
    p.DrawLabel(12, 10, "TIDEWAKE", kMutedInk, 2);
    p.DrawCentredLabel(40, title, kTitleInk, 3);
    return p;
}

void Panel(Picture& p, Box box, const std::string& caption) {
    p.FillRect(box.l, box.t, box.W(), box.H(), kPanel);
    p.FrameRect(box.l, box.t, box.W(), box.H(), kPanelEdge);
    if (!caption.empty()) p.DrawLabel(box.l + 2, box.t - 10, caption, kTitleInk);
}

// lineGap isn't scaled: at scale 2 the letters are 14 rows high, so the default gap of 11 would
// make lines overlap.
void TextLines(Picture& p, int x, int y, const std::vector<std::string>& lines, Rgb colour, int scale,
               int lineGap) {
    for (const std::string& line : lines) {
        p.DrawLabel(x, y, line, colour, scale);
        y += lineGap;
    }
}

std::vector<std::string> Wrap(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        // The 1 is the space before the word. A word longer than width still gets a line of its
        // own, uncut, and empty text gives no lines.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void CentredText(Picture& p, Box box, const std::string& text, Rgb colour, int scale) {
    const int x = box.l + (box.W() - LabelWidth(text, scale)) / 2;
    const int y = box.t + (box.H() - 7 * scale + 1) / 2;
    p.DrawLabel(x, y, text, colour, scale);
}

namespace {

// The label and note of a face, in the colour given.
void FaceText(Picture& p, const ButtonArt& art, Box face, Rgb colour) {
    if (art.labelLeft) {
        const int x = face.l - 5 - LabelWidth(art.label, art.scale);
        p.DrawLabel(x, face.t + (face.H() - 7 * art.scale + 1) / 2, art.label, colour, art.scale);
        // An arrow inside the narrow face.
        CentredText(p, face, ">", colour, 2);
        return;
    }
    if (art.note.empty()) {
        CentredText(p, face, art.label, colour, art.scale);
        return;
    }
    // 11 is the gap of 4 plus the note's 7 rows. A 41-row face with a label at scale 2 leaves 41 -
    // 14 - 11 = 16 rows, so the label starts 8 down and the note 26.
    const int top = face.t + (face.H() - 7 * art.scale - 11) / 2;
    CentredText(p, {face.l, top, face.r, top + 7 * art.scale}, art.label, colour, art.scale);
    CentredText(p, {face.l, top + 7 * art.scale + 4, face.r, top + 7 * art.scale + 11}, art.note, colour, 1);
}

Box Shifted(Box b, int dx, int dy) {
    return {b.l + dx, b.t + dy, b.r + dx, b.b + dy};
}

}  // namespace

ButtonArt FullFace(int w, int h, const std::string& label, int scale) {
    ButtonArt art;
    art.w = w;
    art.h = h;
    art.face = {0, 0, w, h};
    art.label = label;
    art.scale = scale;
    return art;
}

ButtonArt FaceAt(Box hit, int x, int y, const std::string& label, int scale) {
    ButtonArt art;
    // A rectangle that starts left of or above the picture is cut at its edge; one that starts
    // further in leaves a black margin. hit.r and hit.b must lie beyond x and y, or the picture
    // has no area.
    art.face = {std::max(hit.l, x) - x, std::max(hit.t, y) - y, hit.r - x, hit.b - y};
    art.w = art.face.r;
    art.h = art.face.b;
    art.label = label;
    art.scale = scale;
    return art;
}

void DrawFace(Picture& p, const ButtonArt& art, int x, int y) {
    const Box f = Shifted(art.face, x, y);
    p.FillRect(f.l, f.t, f.W(), f.H(), kFace);
    p.FrameRect(f.l, f.t, f.W(), f.H(), kFaceEdge);
    FaceText(p, art, f, kInk);
}

Picture RolloverPicture(const ButtonArt& art) {
    Picture p(art.w, art.h);
    const Box f = art.face;
    p.FrameRect(f.l, f.t, f.W(), f.H(), kHover);
    // The second frame makes the border 2 pixels thick. The inside stays black, so the resting
    // face shows through around the label.
    p.FrameRect(f.l + 1, f.t + 1, f.W() - 2, f.H() - 2, kHover);
    FaceText(p, art, f, kHover);
    return p;
}

Picture PressedPicture(const ButtonArt& art) {
    Picture p(art.w, art.h);
    const Box f = art.face;
    p.FillRect(f.l, f.t, f.W(), f.H(), kPressedFace);
    p.FrameRect(f.l, f.t, f.W(), f.H(), kInk);
    // FaceText would draw label and arrow in one colour, so both are drawn here. The positions
    // must match FaceText's, or the resting label shows beside the lit one.
    if (art.labelLeft) {
        // The label beside the face lights up too; the face shows the arrow in dark.
        p.DrawLabel(f.l - 5 - LabelWidth(art.label, art.scale), f.t + (f.H() - 7 * art.scale + 1) / 2,
                    art.label, kPressedFace, art.scale);
        CentredText(p, f, ">", kPressedInk, 2);
    } else {
        FaceText(p, art, f, kPressedInk);
    }
    return p;
}

Box SlotBox(int slot) {
    // Screen coordinates: 594 is kSideImageX plus the face's left edge of 112, so a change to
    // either must be made here too.
    constexpr Box kSlots[4] = {
        {594, 308, 630, 339}, {594, 351, 630, 382}, {594, 394, 630, 426}, {594, 436, 630, 468}};
    return kSlots[std::clamp(slot, 1, 4) - 1];
}

ButtonArt SideButton(const std::string& label) {
    ButtonArt art;
    art.w = 150;
    art.h = 36;
    // The 112 pixels left of the face, less the gap of 5, hold a label of up to 18 characters at
    // scale 1.
    art.face = {112, 2, 148, 34};
    art.label = label;
    art.labelLeft = true;
    return art;
}

PictureWriter::PictureWriter(const std::filesystem::path& install) : dir_(InterfaceDir(install)) {}

void PictureWriter::Write(const std::string& name, const Picture& picture) {
    WriteBmp24(dir_ / name, picture);
    // Width and height are tracked apart, so the two maxima may come from different pictures.
    maxW_ = std::max(maxW_, picture.Width());
    maxH_ = std::max(maxH_, picture.Height());
}

// The order and names are those of the MapSpots rows; keep the two lists in step.
const std::vector<LocationInfo>& Locations() {
    static const std::vector<LocationInfo> locations = {
        {"San Diego", {"Blue Marlin", "Black Marlin", "Striped Marlin"}},
        {"Cabo San Lucas", {"Black Marlin", "Blue Marlin", "Striped Marlin", "Sailfish", "Swordfish"}},
        {"Miami", {"White Marlin", "Blue Marlin", "Sailfish", "Swordfish"}},
        {"San Juan", {"White Marlin", "Blue Marlin", "Sailfish", "Bluefin Tuna", "Mahi Mahi", "Tarpon"}},
        {"Saint-Lonis", {"Swordfish", "Blue Marlin", "White Marlin", "Sailfish"}},
        {"Cape of Good Hope", {"Blue Shark", "Mako", "Tiger Shark", "White Shark"}},
        {"Phuket", {"Black Marlin", "Blue Marlin", "Striped Marlin"}},
        {"Barrow Island", {"Blue Shark", "Mako", "Tiger Shark", "White Shark"}},
        {"Sydney", {"Black Marlin", "Blue Marlin", "Sailfish", "Striped Marlin", "Swordfish"}},
        {"Bay of Plenty", {"Blue Shark", "Mako", "Tiger Shark", "White Shark"}},
        {"Kauai Island",
         {"Marlins", "Sailfish", "Swordfish", "Spearfish", "Sharks", "Tuna", "Wahoo", "Mahi Mahi", "Bluefish",
          "Bonefish"}},
        {"Cairns",
         {"Marlins", "Sailfish", "Swordfish", "Spearfish", "Sharks", "Tuna", "Wahoo", "Mahi Mahi", "Bluefish",
          "Bonefish"}},
        {"Papeete",
         {"Marlins", "Sailfish", "Swordfish", "Spearfish", "Sharks", "Tuna", "Wahoo", "Mahi Mahi", "Bluefish",
          "Bonefish"}},
    };
    return locations;
}

const std::vector<const char*>& FrontEndBoats() {
    static const std::vector<const char*> boats = {"Comtesse", "Sea Lady II", "Boatbill", "Black Hook",
                                                   "Trident",  "Marlin 12",   "Odyssey",  "Sea Calf"};
    return boats;
}

// Differs from FrontEndBoats only in that Trident and Comtesse swap indices 0 and 4, so those two
// indices must be mapped when going from one list to the other.
const std::vector<const char*>& GameBoats() {
    static const std::vector<const char*> boats = {"Trident",  "Sea Lady II", "Boatbill", "Black Hook",
                                                   "Comtesse", "Marlin 12",   "Odyssey",  "Sea Calf"};
    return boats;
}

}  // namespace demodata::frontend
