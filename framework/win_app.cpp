/*
 * Keeps the most recently constructed CWinApp as the global application object and provides the
 * default message loop and resource module.
 */
#include "framework/win_app.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(const wchar_t* appName) : m_pszAppName(appName) { g_app = this; }

CWinApp::~CWinApp() {
    // Only the registered object clears the pointer, so destroying another instance leaves it
    // intact.
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return m_exitCode; }

int CWinApp::Run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return ExitInstance();
}

CWinApp* AfxGetApp() { return g_app; }

HINSTANCE AfxGetResourceHandle() {
    if (g_app && g_app->m_hInstance) return g_app->m_hInstance;
    // Without an application object or instance handle, the executable's own module is used.
    return GetModuleHandleW(nullptr);
}
