// The uninstaller's only window: a modeless dialog with one progress bar that
// the deletion advances a step per file or folder. The user cannot close it
// (Enter and Escape do nothing); its owner is disabled while it is up.
#pragma once

#include "platform/afxwin.h"
#include "uninstall/resource.h"

class CUninstallProgressDlg : public CDialog {
  public:
    // Caption string id 0 means the dialog's own caption string.
    explicit CUninstallProgressDlg(int captionStringId = 0);
    ~CUninstallProgressDlg() override;

    BOOL Create(CWnd* owner);
    void SetRange(int lower, int upper);
    void SetStep(int step);
    // Handles every waiting message first, so the screen stays alive.
    void StepIt();
    BOOL DestroyWindow() override;

  protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    DECLARE_MESSAGE_MAP()

  private:
    void ReenableOwner();

    CProgressCtrl progress_;
    int captionStringId_;
    int lower_ = 0;
    int upper_ = 2083;
    int step_ = 1;
    int ownerDisabled_ = 0;
};
