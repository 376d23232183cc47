// The class library's dialogs and the progress bar: a template becomes a
// dialog with its controls, Enter and Escape end a plain dialog, the progress
// bar keeps its position in range, and the enabled state of windows.
#include <gtest/gtest.h>

#include "platform/afxwin.h"
#include "platform/resources.h"

namespace {

constexpr UINT kDialogId = 200;
constexpr int kBarId = 300;

// The id has to be the one PlainDialog binds in DoDataExchange, or bar would get no window.
constexpr DialogItemResource kItems[] = {
    {kBarId, PROGRESS_CLASSA, WS_CHILD | WS_VISIBLE | WS_BORDER, 16, 11, 154, 10},
};
constexpr DialogResource kDialogs[] = {
    {kDialogId, DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION, 187, 32, "Plain", "MS Sans Serif", 8,
     kItems},
};
constexpr StringResource kStrings[] = {{7, "Seven"}};

// The base OnInitDialog runs the data exchange that attaches bar to its control, so the override
// must call it. The counter shows how often a dialog was set up.
class PlainDialog : public CDialog {
  public:
    CProgressCtrl bar;
    int initialised = 0;

  protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kBarId, bar); }
    BOOL OnInitDialog() override {
        ++initialised;
        return CDialog::OnInitDialog();
    }
};

// Handles what is queued and returns instead of waiting for more. The dialog sees each message
// first, and those it does not take are dispatched as usual.
void Pump(HWND dialog) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageA(dialog, &msg)) DispatchMessageA(&msg);
    }
}

TEST(DialogClasses, TemplateMakesAShownDialogWithItsBoundControl) {
    PlainDialog dialog;
    // A failed Create leaves the object ready for another try, and the count of 1 below shows that
    // it never reached OnInitDialog.
    EXPECT_FALSE(dialog.Create(999));  // no such template
    ASSERT_TRUE(dialog.Create(kDialogId));
    EXPECT_EQ(dialog.initialised, 1);
    ASSERT_NE(dialog.bar.m_hWnd, nullptr);
    EXPECT_NE(dialog.bar.m_hWnd, dialog.m_hWnd);
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(dialog.GetWindowText(), "Plain");
    // Kept in a local because the test needs the old handle after the dialog and its child are
    // destroyed.
    HWND bar = dialog.bar.m_hWnd;
    EXPECT_TRUE(dialog.DestroyWindow());
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// A dialog that keeps the library's OnOK and OnCancel ends on Enter or Escape.
TEST(DialogClasses, EnterAndEscapeEndAPlainDialog) {
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        PlainDialog dialog;
        ASSERT_TRUE(dialog.Create(kDialogId));
        // Posting only queues the key; nothing happens to the dialog until Pump runs.
        PostMessageA(dialog.m_hWnd, WM_KEYDOWN, key, 0);
        Pump(dialog.m_hWnd);
        EXPECT_FALSE(dialog.IsWindowVisible()) << key;
        EXPECT_TRUE(IsWindow(dialog.m_hWnd)) << "a modeless dialog stays until destroyed";
    }
}

TEST(DialogClasses, IsDialogMessageLeavesOtherWindowsMessagesAlone) {
    PlainDialog dialog;
    ASSERT_TRUE(dialog.Create(kDialogId));
    // A message for another window must return FALSE, so that the caller's loop dispatches it. The
    // one for the bar below counts as the dialog's own, since the bar is its child.
    MSG other{GetDesktopWindow(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessageA(dialog.m_hWnd, &other));
    EXPECT_TRUE(dialog.IsWindowVisible());
    MSG toBar{dialog.bar.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dialog.m_hWnd, &toBar));
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST(DialogClasses, ProgressBarKeepsItsPositionInItsRange) {
    PlainDialog dialog;
    ASSERT_TRUE(dialog.Create(kDialogId));
    CProgressCtrl& bar = dialog.bar;
    // TRUE asks for the lower limit and FALSE for the upper one.
    EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, TRUE), 0);  // the control's defaults: 0 to 100, step 10
    EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, FALSE), 100);
    // StepIt, SetStep and SetPos return the old value, so the new position has to be read with
    // GetPos.
    EXPECT_EQ(bar.StepIt(), 0);
    EXPECT_EQ(bar.GetPos(), 10);
    bar.SetRange(5, 8);
    EXPECT_EQ(bar.GetPos(), 8) << "clamped into the new range";
    EXPECT_EQ(bar.SetStep(1), 10);
    // The old position 8 is returned, and 2 is raised to the lower limit 5.
    EXPECT_EQ(bar.SetPos(2), 8);
    EXPECT_EQ(bar.GetPos(), 5);
    // Three steps of 1 go from 5 to 8, exactly the upper limit, which does not yet wrap.
    bar.StepIt(), bar.StepIt(), bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 8);
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 5) << "past the end the bar starts over";
    // The range travels as two 16-bit halves.
    bar.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 40000));
    // 40000 does not fit a signed 16-bit half; read as signed it would come back as -25536.
    EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, FALSE), 40000);
}

TEST(DialogClasses, WindowsStartEnabledAndRememberBeingDisabled) {
    HWND desktop = GetDesktopWindow();
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(GetDesktopWindow(), desktop);
    EXPECT_TRUE(IsWindowEnabled(desktop));
    // EnableWindow returns whether the window was disabled before, not whether the call worked.
    // The desktop is shared, so the test enables it again below.
    EXPECT_FALSE(EnableWindow(desktop, FALSE));  // was enabled
    EXPECT_FALSE(IsWindowEnabled(desktop));
    EXPECT_TRUE(EnableWindow(desktop, TRUE));  // was disabled
    EXPECT_TRUE(IsWindowEnabled(desktop));
    EXPECT_EQ(CWnd::GetDesktopWindow()->m_hWnd, desktop);
    EXPECT_EQ(CWnd::GetSafeOwner(CWnd::GetDesktopWindow()), CWnd::GetDesktopWindow());
}

TEST(DialogClasses, StringsComeFromTheResourceScript) {
    char text[8];
    EXPECT_EQ(LoadStringA(nullptr, 7, text, sizeof text), 5);
    EXPECT_STREQ(text, "Seven");
    // Room for 3 holds two characters and the terminator, and the result counts the characters
    // copied.
    EXPECT_EQ(LoadStringA(nullptr, 7, text, 3), 2);
    EXPECT_STREQ(text, "Se");
    // An unknown id gives 0 and also empties the buffer, which still held "Se".
    EXPECT_EQ(LoadStringA(nullptr, 8, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

}  // namespace

// Defined outside the unnamed namespace so that code in other source files can link to it. The
// static is built on the first call, and the reference stays valid afterwards.
const ResourceScript& ProgramResourceScript() {
    static const ResourceScript script{kDialogs, kStrings};
    return script;
}
