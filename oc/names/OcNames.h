// The one vocabulary of locations, boats and species that game mode and the
// front end share. Records, album entries and boards store these names as
// text and are matched against them exactly (case-sensitive), so every table
// naming a location, boat or species uses these strings.
#pragma once

#include <cstdint>

inline constexpr int kLocationCount = 13;
inline constexpr int kBoatCount = 8;
inline constexpr int kSpeciesCount = 18;

// By location index 0 to 12.
extern const char* const g_LocationNames[kLocationCount];
// By boat index 0 to 7, in the game's boat order.
extern const char* const g_BoatNames[kBoatCount];
// By species identifier 0 to 17.
extern const char* const g_SpeciesNames[kSpeciesCount];
extern const char* const g_SpeciesShortNames[kSpeciesCount];
extern const char* const g_FishPictureNames[kSpeciesCount];
extern const char* const g_MessageFishPictures[kSpeciesCount];

// The 17 species records cover these identifiers in this order (no 13).
inline constexpr int kSpeciesRecordCount = 17;
extern const int32_t g_SpeciesRecordIds[kSpeciesRecordCount];

// Pictures of the in-game screens.
inline constexpr int kMessagePictureCount = 19;
inline constexpr int kHelpPageCount = 7;
inline constexpr int kPlayMenuPageCount = 4;
inline constexpr int kPlayMenuPanelColumns = 5;
inline constexpr int kDayBoardPictureCount = 4;
extern const char* const g_MessagePictures[kMessagePictureCount];
extern const char* const g_HelpPages[kHelpPageCount];
extern const char* const g_PlayMenuTabBars[kPlayMenuPageCount];
extern const char* const g_PlayMenuPanels[kLocationCount][kPlayMenuPanelColumns];
extern const char* const g_DayBoardPictures[kDayBoardPictureCount];

// The index of the name in the table, or -1 (exact comparison).
int OC_FindLocation(const char* name);
int OC_FindBoat(const char* name);
int OC_FindSpecies(const char* fullName);
