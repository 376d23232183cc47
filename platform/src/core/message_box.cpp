/*
 * Maps MB_* types to button lists and picks the Enter and Escape answers from them, so a new type
 * needs only an entry in MessageBoxButtons.
 */
#include "core/message_box.h"

#include <strings.h>

#include "core/backend.h"
#include "platform/windialogs.h"

namespace platform {

std::vector<int> MessageBoxButtons(unsigned type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        default:
            return {IDOK};
    }
}

int DefaultButton(unsigned type) {
    std::vector<int> buttons = MessageBoxButtons(type);
    // MB_YESNO with MB_DEFBUTTON2 gives IDNO; a lone OK button stays the default whatever the flag
    // says.
    return ((type & MB_DEFMASK) == MB_DEFBUTTON2 && buttons.size() > 1) ? buttons[1] : buttons[0];
}

// Cancel wins over No: MB_YESNOCANCEL gives IDCANCEL, MB_YESNO gives IDNO and a plain OK box IDOK.
int EscapeButton(unsigned type) {
    std::vector<int> buttons = MessageBoxButtons(type);
    for (int button : buttons) {
        if (button == IDCANCEL) return IDCANCEL;
    }
    for (int button : buttons) {
        if (button == IDNO) return IDNO;
    }
    return IDOK;
}

const char* ButtonName(int button) {
    switch (button) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "Cancel";
        case IDYES:
            return "Yes";
        case IDNO:
            return "No";
        default:
            return "?";
    }
}

int ButtonFromName(const std::string& name) {
    for (int button : {IDOK, IDCANCEL, IDYES, IDNO}) {
        if (::strcasecmp(name.c_str(), ButtonName(button)) == 0) return button;
    }
    // Zero marks an unknown name, as no button has that value.
    return 0;
}

// A backend that cannot ask shows the text and takes the default button.
int Backend::AskMessage(const char* title, const char* text, unsigned type) {
    ShowMessage(title, text);
    // Reached once ShowMessage returns; MB_YESNO without a default flag therefore answers IDYES.
    return DefaultButton(type);
}

}  // namespace platform
