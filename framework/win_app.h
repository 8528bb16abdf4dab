// The application object of the framework: one global object derived from
// CWinApp; the entry point calls its InitInstance and, when that returns
// FALSE, ends the process with the code ExitInstance gives.
#pragma once
#include <windows.h>

class CWnd;

class CWinApp {
public:
    explicit CWinApp(const wchar_t* appName = nullptr);
    virtual ~CWinApp();

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Runs the application's message loop; only reached when InitInstance
    // returns TRUE.
    virtual int Run();

    // The process exit code that the default ExitInstance returns.
    void SetExitCode(int code) { m_exitCode = code; }
    int GetExitCode() const { return m_exitCode; }

    HINSTANCE m_hInstance = nullptr;
    const wchar_t* m_pszAppName = nullptr;
    CWnd* m_pMainWnd = nullptr;

private:
    int m_exitCode = 0;
};

// The one application object (nullptr before it is constructed).
CWinApp* AfxGetApp();
// The module whose resources the program loads.
HINSTANCE AfxGetResourceHandle();
