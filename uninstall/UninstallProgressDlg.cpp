/*
 * Shows the progress of a deletion that runs on the same thread as the window. Create disables the
 * owner and opens the dialog, SetRange and SetStep set up the bar, StepIt handles waiting messages
 * and moves it, and DestroyWindow gives the owner back.
 */
#include "uninstall/UninstallProgressDlg.h"

BEGIN_MESSAGE_MAP(CUninstallProgressDlg, CDialog)
END_MESSAGE_MAP()

CUninstallProgressDlg::CUninstallProgressDlg(int captionStringId)
    : captionStringId_(captionStringId != 0 ? captionStringId : static_cast<int>(IDS_UNINSTALL_CAPTION)) {}

CUninstallProgressDlg::~CUninstallProgressDlg() {
    // Covers an owner object that goes out of scope with the window still open; the call reaches
    // this class's DestroyWindow, which also re-enables the owner.
    if (m_hWnd) DestroyWindow();
}

BOOL CUninstallProgressDlg::Create(CWnd* owner) {
    m_pParentWnd = CWnd::GetSafeOwner(owner);
    // Only an owner that was enabled is disabled and remembered, so one that was already disabled
    // is not enabled at the end.
    if (m_pParentWnd && m_pParentWnd->IsWindowEnabled()) {
        m_pParentWnd->EnableWindow(FALSE);
        ownerDisabled_ = 1;
    }
    if (!CDialog::Create(IDD_UNINSTALL_PROGRESS, m_pParentWnd)) {
        ReenableOwner();
        return FALSE;
    }
    return TRUE;
}

void CUninstallProgressDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_UNINSTALL_PROGRESS, progress_);
}

BOOL CUninstallProgressDlg::OnInitDialog() {
    // The base call runs the data exchange that binds progress_ to its control, so it must precede
    // the messages to the bar.
    CDialog::OnInitDialog();
    progress_.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower_, upper_));
    progress_.SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step_));
    progress_.SendMessage(PBM_SETPOS, static_cast<WPARAM>(lower_));
    char caption[256];
    LoadStringA(nullptr, static_cast<UINT>(captionStringId_), caption, sizeof caption);
    SetWindowText(caption);
    return TRUE;
}

void CUninstallProgressDlg::SetRange(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
    // This message packs both limits into 16 bits each, so neither may exceed 65535.
    progress_.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
}

void CUninstallProgressDlg::SetStep(int step) {
    step_ = step;
    progress_.SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step));
}

void CUninstallProgressDlg::StepIt() {
    MSG msg;
    // The deletion loop does not return to a message loop, so painting and input are served here.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageA(m_hWnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    progress_.SendMessage(PBM_STEPIT);
}

void CUninstallProgressDlg::ReenableOwner() {
    if (ownerDisabled_ && m_pParentWnd) m_pParentWnd->EnableWindow(TRUE);
    ownerDisabled_ = 0;
}

BOOL CUninstallProgressDlg::DestroyWindow() {
    // The owner is enabled before the window goes, so Windows can activate it instead of another
    // program's window.
    ReenableOwner();
    return CDialog::DestroyWindow();
}

// The deletion cannot be stopped half-way: the dialog ignores Enter and Escape.
void CUninstallProgressDlg::OnOK() {}

void CUninstallProgressDlg::OnCancel() {}
