/*
 * Confirms with the user, runs the uninstallation with the desktop window as owner, and turns its
 * 1 or 0 into the closing message.
 */
#include "uninstall/UninstallApp.h"

#include "uninstall/Uninstall.h"

BEGIN_MESSAGE_MAP(CUninstallApp, CWinApp)
END_MESSAGE_MAP()

BOOL CUninstallApp::InitInstance() {
    CWnd* desktop = CWnd::GetDesktopWindow();
    if (desktop->MessageBox("Do you want to uninstall Tidewake Demo?", kUninstallTitle,
                            MB_YESNO | MB_ICONQUESTION) == IDNO) {
        return FALSE;
    }
    if (RunUninstall(desktop))
        desktop->MessageBox("Uninstallation of Tidewake Demo complete.", kUninstallTitle,
                            MB_OK | MB_ICONINFORMATION);
    else
        desktop->MessageBox("Uninstallation of Tidewake Demo failed.", kUninstallTitle, MB_OK | MB_ICONERROR);
    return TRUE;
}

// MFC finds the application through this one global object, which must be constructed before the
// framework calls InitInstance.
CUninstallApp theApp;
