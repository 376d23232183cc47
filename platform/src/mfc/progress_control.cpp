// The progress bar control: a range of 16-bit bounds, a position kept inside
// it and a step; each change redraws the dialog it belongs to.
#include <algorithm>
#include <map>

#include "mfc/dialog_host.h"
#include "platform/commctrl.h"

namespace platform::mfc {
namespace {

// A window has an entry from WM_CREATE to WM_DESTROY, which is how GetProgressState tells a
// progress bar from other windows.
std::map<HWND, ProgressState>& Bars() {
    static std::map<HWND, ProgressState> bars;
    return bars;
}

LRESULT ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        Bars()[window] = ProgressState{};
        return 0;
    }
    if (message == WM_DESTROY) {
        Bars().erase(window);
        return 0;
    }
    auto it = Bars().find(window);
    if (it == Bars().end()) return DefWindowProcA(window, message, wParam, lParam);
    ProgressState& bar = it->second;
    LRESULT result = 0;
    switch (message) {
        case PBM_SETRANGE:
            // Like the other changing messages, this one answers with the value from before the
            // change.
            result = MAKELPARAM(bar.lower, bar.upper);
            bar.lower = LOWORD(static_cast<uintptr_t>(lParam));
            bar.upper = HIWORD(static_cast<uintptr_t>(lParam));
            // std::clamp needs a low bound no greater than the high one, hence the max: with
            // bounds 100 and 50 the position is held at 100.
            bar.position = std::clamp(bar.position, bar.lower, std::max(bar.lower, bar.upper));
            break;
        case PBM_SETPOS:
            result = bar.position;
            bar.position = std::clamp(static_cast<int>(wParam), bar.lower, std::max(bar.lower, bar.upper));
            break;
        case PBM_DELTAPOS:
            result = bar.position;
            bar.position = std::clamp(bar.position + static_cast<int>(wParam), bar.lower,
                                      std::max(bar.lower, bar.upper));
            break;
        case PBM_SETSTEP:
            result = bar.step;
            bar.step = static_cast<int>(wParam);
            break;
        case PBM_STEPIT:
            // Past the upper bound the bar starts over from the lower one.
            result = bar.position;
            bar.position += bar.step;
            // With range 0 to 100 and step 10, 90 moves to 100 and stays there for one step, and
            // the next step gives 110 and wraps to 0.
            if (bar.position > bar.upper) bar.position = bar.lower;
            break;
        case PBM_GETRANGE:
            // The two queries return directly and so skip the redraw below.
            return wParam ? bar.lower : bar.upper;
        case PBM_GETPOS:
            return bar.position;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
    ControlChanged(window);
    return result;
}

}  // namespace

// On false the caller's state is left as it was.
bool GetProgressState(HWND control, ProgressState& state) {
    auto it = Bars().find(control);
    if (it == Bars().end()) return false;
    state = it->second;
    return true;
}

}  // namespace platform::mfc

void InitCommonControls() {
    // The static initializer registers the class on the first call only, so repeated calls are
    // harmless.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = platform::mfc::ProgressProc;
        wc.lpszClassName = PROGRESS_CLASSA;
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
}
