// The uninstaller's progress dialog: its owner is disabled only while it is
// up, Enter and Escape leave it open, and StepIt handles what waits first.
#include <gtest/gtest.h>

#include "platform/afxwin.h"
#include "uninstall/UninstallProgressDlg.h"

namespace {

// A window of our own that records the bar's position when a message reaches it.
struct Witness {
    // Both values are static because the window procedure receives no Witness pointer. All
    // instances share them, so a test sets bar and resets seenAt before it posts the message.
    static inline HWND bar = nullptr;
    static inline int seenAt = -1;
    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // SendMessageA returns only once the bar has answered, so seenAt is the position at the
        // very moment this message is handled.
        if (message == WM_USER + 50) seenAt = static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0));
        return DefWindowProcA(window, message, wParam, lParam);
    }
    HWND window = nullptr;
    Witness() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "witness";
        // Later instances in the same process register the name again; that attempt is refused and
        // the window is made from the class already there.
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "witness", "witness", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    }
    ~Witness() { DestroyWindow(window); }
};

// Reads the progress bar's state through its window messages, since the tests have only the
// dialog's public interface and its control number to go by.
class TestableDialog : public CUninstallProgressDlg {
  public:
    int Position() { return static_cast<int>(Bar().SendMessage(PBM_GETPOS)); }
    // For PBM_GETRANGE, TRUE asks for the lower limit and FALSE for the upper one.
    int Lower() { return static_cast<int>(Bar().SendMessage(PBM_GETRANGE, TRUE)); }
    int Upper() { return static_cast<int>(Bar().SendMessage(PBM_GETRANGE, FALSE)); }
    HWND BarWindow() { return Bar().m_hWnd; }

  private:
    CWnd& Bar() {
        // The bar is the dialog's control 1003.
        static CWnd found;
        // The static object outlives each dialog. DDX_Control attaches only an object without a
        // handle, so a handle kept from an earlier dialog would make later reads go to a bar that
        // is gone.
        found.m_hWnd = nullptr;
        // FALSE selects the direction from program to dialog, the one in which a control gets
        // attached.
        CDataExchange exchange(this, FALSE);
        DDX_Control(&exchange, IDC_UNINSTALL_PROGRESS, found);
        return found;
    }
};

TEST(ProgressDialog, StartsAtTheLowerBoundOfItsDefaultRangeWithTheCaption) {
    Witness owner;
    CWnd ownerWindow;
    ownerWindow.m_hWnd = owner.window;
    TestableDialog dialog;
    ASSERT_TRUE(dialog.Create(&ownerWindow));
    EXPECT_EQ(dialog.Lower(), 0);
    EXPECT_EQ(dialog.Upper(), 2083);
    EXPECT_EQ(dialog.Position(), 0);
    EXPECT_EQ(dialog.GetWindowText(), "Uninstallation of Tidewake Demo");
    EXPECT_TRUE(dialog.IsWindowVisible());
    dialog.DestroyWindow();
    // The Witness destroys this window. Clearing the handle keeps the CWnd, which is destructed
    // first, from treating the window as its own.
    ownerWindow.m_hWnd = nullptr;
}

TEST(ProgressDialog, OwnerIsDisabledWhileItIsUpAndEnabledAfter) {
    Witness owner;
    CWnd ownerWindow;
    ownerWindow.m_hWnd = owner.window;
    {
        // The first block ends the dialog by an explicit DestroyWindow, the second by leaving the
        // scope; the owner has to be enabled again on both paths.
        CUninstallProgressDlg dialog;
        ASSERT_TRUE(dialog.Create(&ownerWindow));
        EXPECT_FALSE(IsWindowEnabled(owner.window));
        EXPECT_TRUE(dialog.DestroyWindow());
        EXPECT_TRUE(IsWindowEnabled(owner.window));
    }
    {
        // The destructor destroys a dialog still up, and gives the owner back too.
        CUninstallProgressDlg dialog;
        ASSERT_TRUE(dialog.Create(&ownerWindow));
        EXPECT_FALSE(IsWindowEnabled(owner.window));
    }
    EXPECT_TRUE(IsWindowEnabled(owner.window));
    ownerWindow.m_hWnd = nullptr;
}

TEST(ProgressDialog, AnOwnerAlreadyDisabledStaysDisabled) {
    Witness owner;
    CWnd ownerWindow;
    ownerWindow.m_hWnd = owner.window;
    // Disabled before Create, so a dialog that simply enabled its owner on closing would fail
    // here; it has to remember the earlier state.
    EnableWindow(owner.window, FALSE);
    {
        CUninstallProgressDlg dialog;
        ASSERT_TRUE(dialog.Create(&ownerWindow));
        dialog.DestroyWindow();
    }
    EXPECT_FALSE(IsWindowEnabled(owner.window));
    EnableWindow(owner.window, TRUE);
    ownerWindow.m_hWnd = nullptr;
}

TEST(ProgressDialog, EnterAndEscapeLeaveItOpenAndTheStepsGoOn) {
    TestableDialog dialog;
    ASSERT_TRUE(dialog.Create(CWnd::GetDesktopWindow()));
    dialog.SetRange(0, 10);
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        // The key goes to the dialog and to the bar, as either window could receive it. Posting
        // only queues it; the StepIt below is what gets it handled.
        PostMessageA(dialog.m_hWnd, WM_KEYDOWN, key, 0);
        PostMessageA(dialog.BarWindow(), WM_KEYDOWN, key, 0);
        dialog.StepIt();
        EXPECT_TRUE(dialog.IsWindowVisible()) << key;
        EXPECT_TRUE(IsWindow(dialog.m_hWnd)) << key;
    }
    // Two keys with one StepIt each make 2 of 10, so neither key stopped the stepping.
    EXPECT_EQ(dialog.Position(), 2);
    // The window manager's close button does not end it either.
    PostMessageA(dialog.m_hWnd, WM_CLOSE, 0, 0);
    dialog.StepIt();
    EXPECT_TRUE(dialog.IsWindowVisible());
    dialog.DestroyWindow();
    EXPECT_TRUE(IsWindowEnabled(GetDesktopWindow()));
}

TEST(ProgressDialog, StepItHandlesWaitingMessagesBeforeItSteps) {
    Witness witness;
    TestableDialog dialog;
    ASSERT_TRUE(dialog.Create(CWnd::GetDesktopWindow()));
    dialog.SetRange(0, 5);
    // Moves the bar to 1 so that the order can be read from seenAt: 1 means the message was
    // handled before the second step, 2 after it, and -1 not at all.
    dialog.StepIt();
    Witness::bar = dialog.BarWindow();
    Witness::seenAt = -1;
    PostMessageA(witness.window, WM_USER + 50, 0, 0);
    dialog.StepIt();
    EXPECT_EQ(Witness::seenAt, 1) << "the message was handled before the step";
    EXPECT_EQ(dialog.Position(), 2);
    dialog.DestroyWindow();
}

TEST(ProgressDialog, NStepsFillARangeOfN) {
    // One step, a small odd count and a count in the hundreds all have to end exactly on the upper
    // bound, with no rounding left over.
    for (int n : {1, 7, 700}) {
        TestableDialog dialog;
        ASSERT_TRUE(dialog.Create(CWnd::GetDesktopWindow()));
        dialog.SetRange(0, n);
        dialog.SetStep(1);
        for (int i = 0; i < n; ++i) dialog.StepIt();
        EXPECT_EQ(dialog.Position(), dialog.Upper()) << n;
        dialog.DestroyWindow();
    }
}

}  // namespace
