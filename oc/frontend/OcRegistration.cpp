// Registration of anglers and clubs, the text fields and the option sliders.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/input/Input.h"
#include "LIBWIN/log/LogFile.h"
#include "LIBWIN/sound/Sound3DBuffer.h"
#include "LIBWIN/sound/StreamSound3DBuffer.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "oc/frontend/OcButtonTables.h"
#include "oc/frontend/OcCdAudio.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcLobby.h"
#include "oc/sound/OcSoundBanks.h"
#include "platform/dinput.h"

namespace {

constexpr int kNameFieldMax = 8;
constexpr int kChatLineMax = 25;
constexpr int kAddressFieldMax = 16;
constexpr int kMultiRegistration = 2;
constexpr int kDeleteButton = 20;
constexpr int kNextButton = 21;
constexpr int kBackButton = 3;  // of the options screen
constexpr int kSliderLeft = 189;
constexpr int kSliderRight = 429;
constexpr int kSliderZero = 309;

// Names are copied as 8 characters at most and always end in zero bytes.
void CopyName(char* to, const char* from) {
    // The whole entry is cleared first, since strncpy adds no NUL when the source fills all of its
    // characters.
    std::memset(to, 0, kNameEntrySize);
    std::strncpy(to, from, kNameLength);
}

bool Empty(const char* name) {
    return name[0] == 0;
}

}  // namespace

// An entry is free when its first byte is zero or above the ASCII range. The cast matters: with a
// signed char, bytes from 128 up would be negative and fail the comparison.
bool OC_NameEntryFree(const OcNameList& list, int entry) {
    const auto first = static_cast<uint8_t>(list.entries[entry][0]);
    return first == 0 || first >= 128;
}

int OC_FirstFreeNameEntry(const OcNameList& list) {
    for (int i = 0; i < kNameEntries; ++i)
        if (OC_NameEntryFree(list, i)) return i;
    return -1;
}

// Removes the same entry from both lists and moves the later ones up, so angler and club keep
// sharing an index. Deleting entry 3 brings entry 4 into its place, and the last entry becomes
// free.
void OC_DeleteNamePair(OcNameList& anglers, OcNameList& clubs, int entry) {
    if (entry < 0 || entry >= kNameEntries) return;
    for (OcNameList* list : {&anglers, &clubs}) {
        for (int i = entry; i + 1 < kNameEntries; ++i)
            std::memcpy(list->entries[i], list->entries[i + 1], kNameEntrySize);
        std::memset(list->entries[kNameEntries - 1], 0, kNameEntrySize);
    }
}

// One frame of typing, shared by all text fields. The mark is written at the cursor every frame,
// and a key acts only when a character is due. No NUL is added here, so the buffer must be zeroed
// beforehand and have room for maximum characters, the mark and a NUL.
void OcFrontEnd::CommonFieldStep(bool characterDue, char c, char* buffer, int maximum, char mark) {
    buffer[cursor] = mark;
    if (!characterDue) return;
    if (c >= 32 && c <= 126 && cursor < maximum) {
        buffer[cursor++] = c;
        buffer[cursor] = '_';
    } else if (c == 8 && cursor > 0) {
        // The old mark's place is blanked and the mark moves onto the erased character: AB_
        // becomes A_ followed by a space.
        buffer[cursor--] = ' ';
        buffer[cursor] = '_';
    }
}

// Stores a new angler and club at one shared entry and makes them the current choice. A full list
// or an empty angler returns false before anything is changed; an empty club is accepted.
bool OcFrontEnd::StorePair(const char* angler, const char* club, OcNameList& anglers, OcNameList& clubs,
                           char* chosenAngler, char* chosenClub) {
    const int entry = OC_FirstFreeNameEntry(anglers);
    if (entry < 0 || Empty(angler)) return false;
    CopyName(anglers.entries[entry], angler);
    CopyName(clubs.entries[entry], club);
    CopyName(chosenAngler, angler);
    CopyName(chosenClub, club);
    chosenEntry = entry;
    g_Log.Print("Select Angler: %s \n", chosenAngler);
    g_Log.Print("Select Club: %s \n", chosenClub);
    // Lets RegistrationScreen leave when Return is released, after the press has stored the pair.
    stored = true;
    return true;
}

// Edits whichever name field is active and, unless noStore is set, stores the pair on Return. The
// angler field passes noStore, because Return there only moves on to the club.
void OcFrontEnd::EditNameField(bool characterDue, bool noStore, char* field, char* otherField,
                               char* chosenAngler, char* chosenClub, OcNameList& storeList,
                               OcNameList& otherList, int x, int y) {
    slotOffset = 0;
    // RegistrationScreen compares this with the button of the next frame to notice that the mouse
    // changed fields.
    previousButton = buttonUnderPress;
    if (cursor < 0) cursor = 0;
    // The name is complete when next's release is handled.
    char mark = cursor <= 7 ? '_' : ' ';
    // A zero in place of the mark ends the name at the cursor, so no underscore is stored with it.
    if (buttonUnderPress == kNextButton) mark = 0;
    const char c = TypedCharacter();
    typed = c;
    CommonFieldStep(characterDue, c, field, kNameFieldMax, mark);
    // characterDue limits this to the frame of the press; a held Return would otherwise store
    // again.
    if (c == 13 && !noStore && characterDue) {
        field[cursor] = 0;
        // The field edited here is the club; its partner is the angler.
        if (StorePair(otherField, field, otherList, storeList, chosenAngler, chosenClub)) {
            // The chosen names are separate copies, so clearing the edit fields does not lose
            // them.
            std::memset(field, 0, kNameEntrySize);
            std::memset(otherField, 0, kNameEntrySize);
            cursor = anglerCursor = clubCursor = 0;
        }
    }
    if (textFont) textFont->DrawText(x, y, 10, "%s", field);
}

void OcFrontEnd::ResetNameEntry(char* anglerEdit, char* clubEdit) {
    std::memset(anglerEdit, 0, kNameEntrySize);
    std::memset(clubEdit, 0, kNameEntrySize);
    cursor = anglerCursor = clubCursor = 0;
}

// Ends the angler's name in place of its mark and exchanges the cursors, as both fields share one
// working cursor.
void OcFrontEnd::SwitchToClubField(char* anglerEdit) {
    buttonUnderPress = 1;
    anglerEdit[cursor] = 0;
    anglerCursor = cursor;
    cursor = clubCursor;
    // Tells the next frame that the cursors are already exchanged; without it the button change
    // would exchange them a second time.
    fieldSwitch = true;
}

void OcFrontEnd::SwitchToAnglerField(char* clubEdit) {
    clubEdit[cursor] = ' ';
    clubCursor = cursor;
    cursor = anglerCursor;
    buttonUnderPress = 0;
    fieldSwitch = true;
}

// Runs one frame of registration for single or network play: first the active name field, then a
// click in the lists, deletion, the next button, and last the drawing. The steps that open a
// message box or change the screen mostly return at once, so that the old screen's later steps do
// not run.
void OcFrontEnd::RegistrationScreen(char* anglerEdit, OcNameList& anglerList, char* chosenAngler,
                                    char* clubEdit, OcNameList& clubList, char* chosenClub) {
    const OcButtonRow* rows = OC_ScreenButtons(screen).rows;
    const int thisScreen = screen;
    if (Entering()) {
        cursor = anglerCursor = clubCursor = 0;
        buttonUnderPress = 0;
        anglerFieldActive = true;
        LoadLayer(3, "ssbox.bmp");
        ResetNameEntry(anglerEdit, clubEdit);
        std::memset(chosenAngler, 0, kNameEntrySize);
        std::memset(chosenClub, 0, kNameEntrySize);
        chosenEntry = -1;
        listOffset = 10;
        stored = false;
        deletePending = false;
    }
    // The next button counts as the angler field, which decides below whose position the working
    // cursor holds.
    anglerFieldActive = buttonUnderPress == 0 || buttonUnderPress == kNextButton;
    const bool tabUp = KeyReleased(DIK_TAB);
    const bool returnUp = EitherKeyReleased(DIK_RETURN, DIK_NUMPADENTER);

    if (anglerFieldActive) {
        // The mouse moved from the club to the angler field, so the cursors are exchanged here;
        // Tab and Return do it in the Switch methods.
        if (previousButton == 1 && !fieldSwitch) {
            clubEdit[cursor] = ' ';
            clubCursor = cursor;
            cursor = anglerCursor;
        }
        fieldSwitch = false;
        EditNameField(keys.characterDue, true, anglerEdit, clubEdit, chosenAngler, chosenClub, anglerList,
                      clubList, 129, 175);
        if (textFont) textFont->DrawText(332, 175, 10, "%s", clubEdit);
        if (tabUp) {
            SwitchToClubField(anglerEdit);
        } else if (returnUp && cursor > 0) {
            // Entries fill from the front and deletion closes gaps, so a used last entry means the
            // list is full. This is checked before a club is typed for a pair that could not be
            // stored.
            if (OC_NameEntryFree(anglerList, kNameEntries - 1)) {
                SwitchToClubField(anglerEdit);
            } else {
                AskOk(8, thisScreen, "regist.bmp");
                return;
            }
        }
    } else if (buttonUnderPress == 1) {
        if (previousButton == 0 && !fieldSwitch) {
            anglerEdit[cursor] = 0;
            anglerCursor = cursor;
            cursor = clubCursor;
        }
        fieldSwitch = false;
        EditNameField(keys.characterDue, false, clubEdit, anglerEdit, chosenAngler, chosenClub, clubList,
                      anglerList, 332, 175);
        if (textFont) textFont->DrawText(129, 175, 10, "%s", anglerEdit);
        if (returnUp) {
            // The stored flag is tested as well, because the pair just stored may have taken the
            // last entry and must not be answered with the full-list message.
            if (!stored && !OC_NameEntryFree(anglerList, kNameEntries - 1)) {
                AskOk(8, thisScreen, "regist.bmp");
                ResetNameEntry(anglerEdit, clubEdit);
                clubEdit[0] = ' ';
                return;
            }
            if (stored) {
                if (thisScreen == kMultiRegistration) ResetConnection();
                LoadLayer(0, rows[kNextButton].nextBackground);
                // Registration screens 1 and 2 continue at 7 and 8.
                screen = thisScreen + 6;
                stored = false;
                return;
            }
        }
        if (tabUp) SwitchToAnglerField(clubEdit);
    } else {
        // Choosing any other button drops a half-typed pair.
        ResetNameEntry(anglerEdit, clubEdit);
    }

    if (input_.button0 && buttonEvent == 1) {
        const bool anglerRow = buttonUnderPress >= 2 && buttonUnderPress <= 10;
        const bool clubRow = buttonUnderPress >= 11 && buttonUnderPress <= 19;
        if (anglerRow || clubRow) {
            // Buttons 2 to 10 are the angler rows and 11 to 19 the club rows; button 13 is
            // therefore club row 2.
            const int r = buttonUnderPress - (anglerRow ? 2 : 11);
            listOffset = 10 * r;
            // A click on an empty row keeps the earlier choice. A filled row selects both names of
            // the pair, whichever column was clicked.
            if (!OC_NameEntryFree(anglerRow ? anglerList : clubList, r)) {
                CopyName(chosenAngler, anglerList.entries[r]);
                CopyName(chosenClub, clubList.entries[r]);
                chosenEntry = r;
                anglerHighlightX = rows[2 + r].pressedX;
                anglerHighlightY = rows[2 + r].pressedY;
                clubHighlightX = rows[11 + r].pressedX;
                clubHighlightY = rows[11 + r].pressedY;
            }
            const bool chosen = anglerRow ? !Empty(chosenAngler) : !Empty(chosenClub);
            // A positive mouseDelta limits this to the frame of the press, so a double click held
            // down acts once.
            if (input_.doubleClick && keys.mouseDelta > 0 && chosen) {
                PlayClick();
                if (thisScreen == kMultiRegistration) ResetConnection();
                LoadLayer(0, rows[kNextButton].nextBackground);
                screen = thisScreen + 6;
                return;
            }
        }
    }

    const bool somethingChosen = !Empty(chosenAngler) || !Empty(chosenClub);
    // Only the question is asked here; a Yes sets deletePending, which the next block acts on.
    if (buttonEvent == 2 && releasedButton == kDeleteButton && somethingChosen) {
        AskYesNo(6, thisScreen, "regist.bmp");
        return;
    }
    if (deletePending) {
        // The pair that was chosen goes, whichever row was clicked last.
        if (somethingChosen && chosenEntry >= 0) OC_DeleteNamePair(anglerList, clubList, chosenEntry);
        std::memset(chosenAngler, 0, kNameEntrySize);
        std::memset(chosenClub, 0, kNameEntrySize);
        chosenEntry = -1;
        deletePending = false;
    }

    if (layers && (buttonUnderPress == 0 || buttonUnderPress == 1)) {
        const OcButtonRow& field = rows[buttonUnderPress];
        DrawLayer(3, field.pressedX, field.pressedY);
    }

    // With no pair chosen, next registers the typed names instead.
    if (buttonEvent == 2 && releasedButton == kNextButton && !somethingChosen) {
        // The working cursor belongs to the active field and the saved one to the other, so both
        // names are ended at their own positions and lose their marks.
        anglerEdit[anglerFieldActive ? cursor : anglerCursor] = 0;
        clubEdit[anglerFieldActive ? clubCursor : cursor] = 0;
        if (Empty(anglerEdit)) {
            AskOk(9, thisScreen, "regist.bmp");
        } else {
            stored = false;
            if (StorePair(anglerEdit, clubEdit, anglerList, clubList, chosenAngler, chosenClub)) {
                LoadLayer(0, rows[kNextButton].nextBackground);
                screen = thisScreen + 6;
            } else {
                // The angler is not empty here, so a refused store means the list is full.
                AskOk(8, thisScreen, "regist.bmp");
            }
        }
        ResetNameEntry(anglerEdit, clubEdit);
        return;
    }

    if (textFont) {
        char grid[kNameEntries * kNameEntrySize];
        std::memcpy(grid, anglerList.entries, sizeof grid);
        textFont->DrawGrid(129, 248, 10, 9, grid);
        std::memcpy(grid, clubList.entries, sizeof grid);
        textFont->DrawGrid(332, 248, 10, 9, grid);
    }
    if (greenFont && !KeyHeld(DIK_RETURN)) {
        // Drawn after the grid, so the chosen names appear in green over their rows.
        if (!Empty(chosenAngler))
            greenFont->DrawText(anglerHighlightX, anglerHighlightY, 10, "%s", chosenAngler);
        if (!Empty(chosenClub)) greenFont->DrawText(clubHighlightX, clubHighlightY, 10, "%s", chosenClub);
    }
}

// Edits the chat line and sends it on Return. The three visible lines move up by one, and the new
// line goes to the bottom and out as the message. The input buffer must hold 36 bytes, as all of
// them are cleared after sending.
void OcFrontEnd::EditChatLine(bool characterDue, char* input, char (*chatLines)[36], int x, int y) {
    const char c = TypedCharacter();
    CommonFieldStep(characterDue, c, input, kChatLineMax, '_');
    // An empty line is not sent, and a held Return sends only once.
    if (c == 13 && characterDue && cursor != 0) {
        input[cursor] = 0;
        std::memmove(chatLines[0], chatLines[1], 2 * 36);
        // The limits fill the line exactly: 8 characters of name, 2 of separator, 25 of text and
        // the NUL make 36.
        std::snprintf(chatLines[2], 36, "%.8s> %.25s", g_MultiAngler, input);
        std::memcpy(chatMessage, chatLines[2], 36);
        SendChatMessage(chatMessage);
        std::memset(input, 0, 36);
        cursor = 0;
    }
    if (textFont) textFont->DrawText(x, y, 34, "%s", input);
}

void OcFrontEnd::EditAddressField(bool characterDue, char* buffer, int x, int y) {
    if (Entering()) {
        // Room for 16 characters, the mark and the closing zero.
        std::memset(buffer, 0, kAddressFieldMax + 2);
        cursor = 0;
    }
    // Shift does not change the character in this field, unlike the name and chat fields.
    const char c = keys.CharacterCapsOnly();
    previousButton = buttonUnderPress;
    CommonFieldStep(characterDue, c, buffer, kAddressFieldMax, '_');
    if (textFont) textFont->DrawText(x, y, 21, "%s", buffer);
}

void OcFrontEnd::ApplyMusicVolume() {
    if (menuMusic) {
        menuMusic->SetVolume(OC_EffectVolume(g_MusicVolume), 0);
        menuMusic->Enable3D(0);
    }
    // The CD volume is asked for only when it changes, and a device that
    // refuses is logged once per visit of the options, not every frame.
    const int cd = static_cast<int>(std::clamp(g_MusicVolume, 0.0f, 1.0f) * 65535.0f);
    if (cd == cdVolumeSet) return;
    // Remembered before the attempt, so a value the device refused is not tried again until the
    // slider changes.
    cdVolumeSet = cd;
    const auto channel = static_cast<uint16_t>(cd);
    // The volume call comes first in the condition, so it is still made after a failure has been
    // logged; only the repeated message is suppressed.
    if (SetCdVolume(channel, channel) || cdFailureLogged) return;
    cdFailureLogged = true;
    g_Log.Print(" CD Volume control Failed\n");
}

// Turns the three sliders into the music, effects and voice volumes and lets the mouse drag them.
// The volumes are computed before the slider moves, so a new position is heard in the following
// frame.
void OcFrontEnd::OptionScreen() {
    if (Entering()) {
        LoadLayer(6, "optionbut.bmp");
        cdFailureLogged = false;
        // Bytes from the record file may lie outside the sliders.
        for (int8_t& slider : g_VolumeSliders)
            slider = static_cast<int8_t>(std::clamp<int>(slider, kSliderMin, kSliderMax));
    }
    if (buttonEvent == 1 && buttonUnderPress >= 0 && buttonUnderPress <= 2) {
        armedClick = true;
        // The slider is remembered from the press until release, and the test below then requires
        // the pointer's button to match it, so a drag cannot pass over to another slider.
        draggedSlider = buttonUnderPress;
    }
    if (keys.mouseDelta < 0) {
        armedClick = false;
        draggedSlider = -1;
    }
    g_MusicVolume = OC_SliderVolume(g_VolumeSliders[0]);
    g_EffectsVolume = OC_SliderVolume(g_VolumeSliders[1]);
    g_VoiceVolume = OC_SliderVolume(g_VolumeSliders[2]);
    if (armedClick && draggedSlider >= 0 && buttonUnderPress == draggedSlider) {
        const bool held = input_.button0 != 0;
        if (draggedSlider == 0 && held) ApplyMusicVolume();
        if (draggedSlider == 1 && held && sliderSound) {
            const LONG volume = OC_EffectVolume(g_EffectsVolume);
            sliderSound->SetVolume(volume, 0);
            if (clickSound) clickSound->SetVolume(volume, 0);
            sliderSound->Play(0);  // one already playing goes on
        }
        if (draggedSlider == 2 && held && voiceSample) {
            voiceSample->SetVolume(OC_EffectVolume(g_VoiceVolume), 0);
            voiceSample->Play(0);
        }
        // Limiting x to 189 through 429 keeps the value within -120 to 120, which fits the signed
        // byte; x 369 gives 60.
        input_.x = std::clamp(input_.x, kSliderLeft, kSliderRight);
        // The limit is written back to the mouse as well, which holds the pointer within the bar
        // during a drag.
        if (g_Mouse) g_Mouse->x = input_.x;
        if (buttonUnderPress != kBackButton)
            g_VolumeSliders[draggedSlider] = static_cast<int8_t>(input_.x - kSliderZero);
    }
    if (layers) {
        const int ys[3] = {213, 278, 343};
        // Adding the zero position turns the stored value back into a screen coordinate.
        for (int k = 0; k < 3; ++k) DrawLayer(6, g_VolumeSliders[k] + kSliderZero, ys[k]);
    }
}
