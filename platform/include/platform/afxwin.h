// The few classes of the compiler's class library that the uninstaller is
// built on: the application object, windows, a modeless dialog made from a
// dialog template of the program's resources (resources.h), and the
// progress-bar control. The library's entry (platform_mfc_entry) runs the
// application object's InitInstance, then Run.
#pragma once

#include <string>

#include "platform/commctrl.h"
#include "platform/windialogs.h"
#include "platform/windows.h"

// Message maps: a class's map names its base class's map. The uninstaller's
// maps are empty, so a map holds no entries.
struct AFX_MSGMAP {
    const AFX_MSGMAP* baseMap;
};

#define DECLARE_MESSAGE_MAP()           \
  protected:                            \
    static const AFX_MSGMAP messageMap; \
                                        \
  public:                               \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                        \
    const AFX_MSGMAP theClass::messageMap = {&baseClass::messageMap}; \
    const AFX_MSGMAP* theClass::GetMessageMap() const {               \
        return &theClass::messageMap;                                 \
    }
#define END_MESSAGE_MAP()

class CCmdTarget {
  public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget();
    virtual const AFX_MSGMAP* GetMessageMap() const;

  protected:
    static const AFX_MSGMAP messageMap;
};

class CWnd;

// What DoDataExchange is asked to do: fill the controls (FALSE) or read them.
class CDataExchange {
  public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

class CWnd : public CCmdTarget {
  public:
    CWnd() = default;
    // A window still up is destroyed with its object.
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }

    virtual BOOL DestroyWindow();
    virtual void DoDataExchange(CDataExchange* dx);

    // Runs DoDataExchange: FALSE fills the controls, TRUE reads them back.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    void SetWindowText(LPCSTR text);
    std::string GetWindowText() const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

    // The desktop window's object (it is never destroyed).
    static CWnd* GetDesktopWindow();
    // The window a dialog of this owner is owned by: the owner's top-level
    // window, else the application's main window. Windows here have no
    // parent chain, so the top-level window is the owner itself.
    static CWnd* GetSafeOwner(CWnd* owner);
};

class CProgressCtrl : public CWnd {
  public:
    void SetRange(short lower, short upper);
    int SetPos(int position);
    int SetStep(int step);
    int StepIt();
    int GetPos();
};

// A control of the dialog with this id becomes the object's window.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// A dialog made from a template of the program's resources. Created modeless
// with Create; Enter and Escape reach OnOK and OnCancel, which end it.
class CDialog : public CWnd {
  public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // A modeless dialog that ends is hidden; its window stays until destroyed.
    void EndDialog(int result);

  protected:
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;  // the owner
};

class CWinApp : public CCmdTarget {
  public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    // With a main window: its messages until WM_QUIT; without one the
    // program ends at once.
    virtual int Run();
    virtual int ExitInstance();

    CWnd* m_pMainWnd = nullptr;
    LPCSTR m_pszAppName;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The library's program entry: InitInstance, then Run (or ExitInstance when
// InitInstance fails); the result is the exit code.
int AfxWinMain();
