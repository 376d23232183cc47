// The uninstaller's resources: the progress dialog and its caption.
#include "platform/commctrl.h"
#include "platform/resources.h"
#include "platform/windialogs.h"
#include "uninstall/resource.h"

namespace {

// Position and size are in dialog units, which scale with the dialog's font. The id is the one
// DoDataExchange binds to progress_.
constexpr DialogItemResource kProgressItems[] = {
    {IDC_UNINSTALL_PROGRESS, PROGRESS_CLASSA, WS_CHILD | WS_VISIBLE | WS_BORDER, 16, 11, 154, 10},
};

// OnInitDialog sets the caption at run time from the string table below.
constexpr DialogResource kDialogs[] = {
    {IDD_UNINSTALL_PROGRESS, DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION, 187, 32, "", "MS Sans Serif",
     8, kProgressItems},
};

constexpr StringResource kStrings[] = {
    {IDS_UNINSTALL_CAPTION, "Uninstallation of Tidewake Demo"},
};

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid.
const ResourceScript& ProgramResourceScript() {
    static const ResourceScript script{kDialogs, kStrings};
    return script;
}
