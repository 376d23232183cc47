// Command targets, windows, data exchange and the progress-bar wrapper.
#include "mfc/dialog_host.h"
#include "platform/afxwin.h"

const AFX_MSGMAP CCmdTarget::messageMap = {nullptr};

CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return &CCmdTarget::messageMap;
}

// A wrapper filled by DDX_Control can outlive its control, because destroying the dialog also
// destroys its controls. The IsWindow test keeps such a stale handle from being destroyed a second
// time.
CWnd::~CWnd() {
    if (m_hWnd && IsWindow(m_hWnd)) CWnd::DestroyWindow();
}

// The handle is cleared first, so code running during the destruction finds this object without a
// window and a nested call returns FALSE. The host is looked up only afterwards: WM_DESTROY still
// needs it to close the view. The controls go before RemoveHost, which drops the list that names
// them.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    HWND window = m_hWnd;
    m_hWnd = nullptr;
    BOOL destroyed = ::DestroyWindow(window);
    if (platform::mfc::DialogHost* host = platform::mfc::HostOf(window)) {
        for (const platform::mfc::DialogControl& control : host->controls) ::DestroyWindow(control.window);
        platform::mfc::RemoveHost(window);
    }
    return destroyed;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// One DoDataExchange serves both directions, told apart by the flag carried in the exchange
// object. The result is TRUE whatever the exchange did.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}

// Visibility is having an open view, so a window without a dialog host, such as a control, counts
// as not visible.
BOOL CWnd::IsWindowVisible() const {
    const platform::mfc::DialogHost* host = platform::mfc::HostOf(m_hWnd);
    return host && host->view ? TRUE : FALSE;
}

void CWnd::SetWindowText(LPCSTR text) {
    platform::mfc::SetText(m_hWnd, text ? text : "");
}

std::string CWnd::GetWindowText() const {
    return platform::mfc::Text(m_hWnd);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    CWinApp* app = AfxGetApp();
    LPCSTR title = caption ? caption : (app && app->m_pszAppName ? app->m_pszAppName : "");
    return ::MessageBoxA(m_hWnd, text, title, type);
}

// Never destroyed: the desktop outlives every window of the program.
CWnd* CWnd::GetDesktopWindow() {
    static CWnd* const desktop = new CWnd;
    desktop->m_hWnd = ::GetDesktopWindow();
    return desktop;
}

CWnd* CWnd::GetSafeOwner(CWnd* owner) {
    return owner ? owner : AfxGetMainWnd();
}

void CProgressCtrl::SetRange(short lower, short upper) {
    // Both bounds travel in one LPARAM, the lower in the low word: 0 and 200 become 200 * 65536 =
    // 13107200.
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
}

int CProgressCtrl::SetPos(int position) {
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position)));
}

int CProgressCtrl::SetStep(int step) {
    return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step)));
}

// Returns the position before the step, not the new one.
int CProgressCtrl::StepIt() {
    return static_cast<int>(SendMessage(PBM_STEPIT));
}

int CProgressCtrl::GetPos() {
    return static_cast<int>(SendMessage(PBM_GETPOS));
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // A control that already has a window is left alone, so the exchange can run repeatedly and
    // binds only once. An id that the dialog lacks leaves the handle null.
    if (!dx || !dx->m_pDlgWnd || control.m_hWnd) return;
    if (const platform::mfc::DialogHost* host = platform::mfc::HostOf(dx->m_pDlgWnd->m_hWnd)) {
        for (const platform::mfc::DialogControl& entry : host->controls) {
            if (entry.id == id) control.m_hWnd = entry.window;
        }
    }
}
