// The application object and the library's program entry.
#include <cstdio>

#include "platform/afxwin.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName) {
    // The object constructed last becomes the application, and it must exist before AfxWinMain
    // runs.
    g_app = this;
}

CWinApp::~CWinApp() {
    // A newer application object keeps its registration when an older one is destroyed.
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    if (!m_pMainWnd) return ExitInstance();
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // After a message loop the exit code comes from WM_QUIT, and ExitInstance's result is dropped.
    ExitInstance();
    return static_cast<int>(msg.wParam);
}

int CWinApp::ExitInstance() {
    return 0;
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fprintf(stderr, "no application object\n");
        return 1;
    }
    // A failed start skips Run but still calls ExitInstance, whose result becomes the exit code.
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
