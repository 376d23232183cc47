// The install folder's own files: the help and read-me texts the Start menu
// and the uninstaller name, and the game's icon for the desktop entries.
#include <string_view>

#include "tools/demodata/data_paths.h"
#include "tools/demodata/demodata.h"

namespace demodata {
namespace {

// The adjacent literals join into one string, so every line carries its own \n and blank lines are
// a literal of just "\n". WriteText passes on these bytes, bare \n line ends included.
constexpr std::string_view kHelp =
    "Tidewake Demo - help\n"
    "\n"
    "Take a charter boat out, troll a lure and hook one of the big-game fish of the\n"
    "location. To crank the reel, hold the mouse button and move the mouse; watch\n"
    "the line tension against the drag, then gaff the fish or tag and release it.\n"
    "\n"
    "Alt+Enter switches between a window and full screen.\n"
    "\n"
    "The game keeps its records, name lists and album in its install folder.\n"
    "\"Select 3D Device\" in the desktop menu chooses between the 3D device and\n"
    "the software renderer; \"Uninstall Tidewake Demo\" removes the game.\n";

// The counts of locations, boats and species are typed in by hand; nothing here derives them from
// the game's data, so a change there has to be repeated in this text.
constexpr std::string_view kReadme =
    "Tidewake Demo\n"
    "\n"
    "A deep-sea sport-fishing game: thirteen locations, eight boats and eighteen\n"
    "big-game species, boards and records, alone or with up to eight players.\n"
    "\n"
    "Start it from the desktop menu (Corvane Sports, Tidewake Demo) or run\n"
    "\"Marrowbay\" in this folder. Uninstalling removes the files it installed and\n"
    "the ones the game wrote; files of your own in this folder stay.\n";

// A marlin leaping over a wave, on a round sea-blue badge.
constexpr std::string_view kIcon =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
    "  <circle cx=\"32\" cy=\"32\" r=\"30\" fill=\"#1f5f9f\"/>\n"
    "  <path d=\"M6 44 Q16 36 26 44 T46 44 T60 42 L60 50 Q32 66 6 50 Z\" fill=\"#e8f4ff\"/>\n"
    "  <path d=\"M14 34 Q30 18 46 26 L58 18 L52 30 L58 40 L46 34 Q30 42 14 34 Z\" fill=\"#203040\"/>\n"
    "  <path d=\"M14 34 L4 31\" stroke=\"#203040\" stroke-width=\"2\"/>\n"
    "  <path d=\"M28 25 L34 12 L38 25 Z\" fill=\"#203040\"/>\n"
    "  <circle cx=\"19\" cy=\"31\" r=\"1.5\" fill=\"#ffffff\"/>\n"
    "</svg>\n";

// Passes pointer and length, not a C string: size() leaves out the literal's closing zero, so that
// byte is not part of the output.
void WriteText(const std::filesystem::path& path, std::string_view text) {
    WriteFile(path, text.data(), text.size());
}

// The texts go to the top of the install folder, the icon to InterfaceDir.
void WriteInstallFiles(const std::filesystem::path& install) {
    WriteText(install / "Help.txt", kHelp);
    WriteText(install / "Readme.txt", kReadme);
    WriteText(InterfaceDir(install) / "Tidewake.svg", kIcon);
}

// Built during static initialisation, this object hands over the writer's label and function.
// WriteInstallFiles has internal linkage and no other use here, so without this line it would not
// run.
const DemoWriterRegistration kRegistration("install folder texts and icon", WriteInstallFiles);

}  // namespace
}  // namespace demodata
