// The uninstaller's application object: it asks, runs the sequence and
// reports; with no main window the program then ends.
#pragma once

#include "platform/afxwin.h"

class CUninstallApp : public CWinApp {
  public:
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};
