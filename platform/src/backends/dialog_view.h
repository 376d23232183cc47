// Where a dialog of the class library is seen: a small window with its
// caption and progress bar on the window backend, lines on standard error on
// the headless one.
#pragma once

#include <memory>
#include <string>

#include "platform/windows.h"

namespace platform {

class DialogView {
  public:
    virtual ~DialogView() = default;
    // Shows the dialog: its caption and client size in pixels.
    virtual void Open(const std::string& caption, int width, int height) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // Draws the progress bar in its rectangle (client pixels) at its position.
    virtual void ShowProgress(const RECT& bar, int lower, int upper, int position) = 0;
    virtual void Close() = 0;
};

std::unique_ptr<DialogView> CreateHeadlessDialogView();
std::unique_ptr<DialogView> CreateSdlDialogView();

}  // namespace platform
