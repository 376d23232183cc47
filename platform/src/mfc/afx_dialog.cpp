// Modeless dialogs made from the program's dialog templates.
#include "mfc/dialog_host.h"
#include "platform/afxwin.h"
#include "platform/resources.h"

namespace {

const DialogResource* FindTemplate(UINT id) {
    for (const DialogResource& dialog : ProgramResourceScript().dialogs) {
        if (dialog.id == id) return &dialog;
    }
    return nullptr;
}

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    const DialogResource* resource = FindTemplate(templateId);
    // An object that already has a window cannot create a second one.
    if (!resource || m_hWnd) return FALSE;
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    InitCommonControls();
    // Shown by the library once initialised, never through the game's main window.
    DWORD style = resource->style & ~WS_VISIBLE;
    HWND window =
        CreateWindowExA(0, platform::mfc::DialogClassName(), resource->caption, style, 0, 0, resource->cx,
                        resource->cy, parent ? parent->m_hWnd : nullptr, nullptr, nullptr, nullptr);
    if (!window) return FALSE;
    // Set before the controls are made, so that DestroyWindow has a window to act on if one of
    // them fails.
    m_hWnd = window;
    platform::mfc::DialogHost& host = platform::mfc::AddHost(window);
    host.dialog = this;
    host.resource = resource;
    platform::mfc::SetText(window, resource->caption ? resource->caption : "");
    for (const DialogItemResource& item : resource->items) {
        HWND control = CreateWindowExA(0, item.className, "", item.style & ~WS_VISIBLE, item.x, item.y,
                                       item.cx, item.cy, window, nullptr, nullptr, nullptr);
        if (!control) {
            DestroyWindow();
            return FALSE;
        }
        host.controls.push_back(platform::mfc::DialogControl{
            item.id, control, platform::mfc::DialogUnitsToPixels(item.x, item.y, item.cx, item.cy)});
    }
    // Sent once all controls are registered with the host, so initialisation sees the complete
    // dialog.
    SendMessage(WM_INITDIALOG);
    // Handling WM_INITDIALOG may have destroyed the window, so the handle is tested again here and
    // for the result.
    if (m_hWnd && (resource->style & WS_VISIBLE)) platform::mfc::ShowDialog(m_hWnd, true);
    return m_hWnd ? TRUE : FALSE;
}

BOOL CDialog::OnInitDialog() {
    // FALSE copies the members into the controls; TRUE, as in OnOK, copies the controls back into
    // the members.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int) {
    // Only hides the dialog and ignores the result code. The window and m_hWnd remain, so Create
    // on the same object returns FALSE until the window is destroyed.
    platform::mfc::ShowDialog(m_hWnd, false);
}
