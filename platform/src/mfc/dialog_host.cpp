/*
 * Keeps a registry of dialog hosts and window texts by handle, and translates window messages into
 * calls on the dialog object and its view. The dialog procedure finds the host of its window and
 * forwards commands to the CDialog recorded there. Showing a dialog creates an SDL or headless
 * view, and later caption and progress changes are passed to that view while it exists. A host has
 * to stay registered until its window has been destroyed, because WM_DESTROY closes the view
 * through it.
 */
#include "mfc/dialog_host.h"

#include <map>

#include "core/backend.h"
#include "platform/afxwin.h"

namespace platform::mfc {
namespace {

// Map entries do not move when others are added or removed, so a host pointer stays valid until
// RemoveHost erases that very entry.
std::map<HWND, DialogHost>& Hosts() {
    static std::map<HWND, DialogHost> hosts;
    return hosts;
}

std::map<HWND, std::string>& Texts() {
    static std::map<HWND, std::string> texts;
    return texts;
}

// Enter and Escape, the close button and WM_INITDIALOG reach the dialog's
// virtual operations.
LRESULT DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogHost* host = HostOf(window);
    // Messages can arrive before a host is registered or its dialog set; they then find no dialog,
    // and the cases below do nothing for it.
    CDialog* dialog = host ? host->dialog : nullptr;
    switch (message) {
        case WM_INITDIALOG:
            return dialog ? dialog->OnInitDialog() : FALSE;
        case WM_COMMAND:
            if (dialog && LOWORD(wParam) == IDOK) dialog->OnOK();
            if (dialog && LOWORD(wParam) == IDCANCEL) dialog->OnCancel();
            return 0;
        case WM_CLOSE:
            if (dialog) dialog->OnCancel();
            return 0;
        case WM_DESTROY:
            ShowDialog(window, false);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

DialogHost* HostOf(HWND window) {
    auto it = Hosts().find(window);
    return it == Hosts().end() ? nullptr : &it->second;
}

DialogHost* HostOfControl(HWND control) {
    for (auto& [dialog, host] : Hosts()) {
        for (const DialogControl& entry : host.controls) {
            if (entry.window == control) return &host;
        }
    }
    return nullptr;
}

// Returns the existing host if there is one; a new one starts with null dialog and resource
// pointers, which the caller has to fill before the dialog is shown.
DialogHost& AddHost(HWND dialog) {
    return Hosts()[dialog];
}

void RemoveHost(HWND dialog) {
    Hosts().erase(dialog);
    // The caption goes too, so a later window with the same handle value does not inherit it.
    Texts().erase(dialog);
}

const char* DialogClassName() {
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DialogProc;
        wc.lpszClassName = "#32770";
        RegisterClassA(&wc);
        return "#32770";
    }();
    return name;
}

void ShowDialog(HWND dialog, bool show) {
    DialogHost* host = HostOf(dialog);
    // A request for the state the dialog is already in does nothing, so a second show does not
    // replace the open view.
    if (!host || show == (host->view != nullptr)) return;
    if (!show) {
        host->view->Close();
        host->view.reset();
        return;
    }
    host->view = IsHeadless() ? CreateHeadlessDialogView() : CreateSdlDialogView();
    RECT size = DialogUnitsToPixels(0, 0, host->resource->cx, host->resource->cy);
    host->view->Open(Text(dialog), size.right, size.bottom);
    // Draws what the progress bars reached while there was no view; ControlChanged ignores the
    // other controls.
    for (const DialogControl& control : host->controls) ControlChanged(control.window);
}

void ControlChanged(HWND control) {
    DialogHost* host = HostOfControl(control);
    ProgressState state;
    if (!host || !host->view || !GetProgressState(control, state)) return;
    for (const DialogControl& entry : host->controls) {
        if (entry.window == control)
            host->view->ShowProgress(entry.pixels, state.lower, state.upper, state.position);
    }
}

void SetText(HWND window, const std::string& text) {
    // The text is kept even while no view is open, and ShowDialog opens the view with it.
    Texts()[window] = text;
    if (DialogHost* host = HostOf(window); host && host->view) host->view->SetCaption(text);
}

std::string Text(HWND window) {
    auto it = Texts().find(window);
    return it == Texts().end() ? std::string() : it->second;
}

RECT DialogUnitsToPixels(int x, int y, int cx, int cy) {
    auto across = [](int units) { return units * 6 / 4; };
    auto down = [](int units) { return units * 13 / 8; };
    // The far corner is converted from the summed units, not from a rounded width, so neighbours
    // share an edge: x = 3 and cx = 3 give 4 and 9, and a control starting at unit 6 also begins
    // at 9.
    return RECT{across(x), down(y), across(x + cx), down(y + cy)};
}

}  // namespace platform::mfc

BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
    using namespace platform::mfc;
    if (!dialog || !msg || !HostOf(dialog)) return FALSE;
    if (msg->hwnd != dialog && HostOfControl(msg->hwnd) != HostOf(dialog)) return FALSE;
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        SendMessageA(dialog, WM_COMMAND, msg->wParam == VK_RETURN ? IDOK : IDCANCEL, 0);
        return TRUE;
    }
    // The message is dispatched here, so a caller that gets TRUE must not dispatch it again.
    DispatchMessageA(msg);
    return TRUE;
}
