/*
 * Opens a file or address through the desktop shell's process instead of the calling one.
 * DesktopShellDispatch walks from the shell windows collection to the desktop window's dispatch,
 * then to its top-level browser, the active view, and the view background's folder-view object.
 * From there it takes the Application and ends at IShellDispatch2. OpenThroughDesktopShell then
 * calls that object's ShellExecute with the verb "open". ScopedVariant holds each VARIANT argument
 * so that every exit clears it, and any failed step yields false with nothing started.
 */
#include "wizard/desktop_shell_launch.h"

#include <windows.h>
#include <exdisp.h>
#include <shldisp.h>
#include <shlobj.h>

#include "common/owners.h"

namespace {
// A VARIANT released when the owner goes.
class ScopedVariant {
public:
    // VariantInit leaves the value empty (VT_EMPTY), which stands for an argument not given, as
    // parameters stays.
    ScopedVariant() { VariantInit(&m_value); }
    ~ScopedVariant() { VariantClear(&m_value); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;

    VARIANT& get() { return m_value; }
    // A text; false when it cannot be allocated.
    bool SetText(const wchar_t* text) {
        // VariantClear frees an earlier string and empties the type, so after a failed allocation
        // the value remains empty.
        VariantClear(&m_value);
        m_value.bstrVal = SysAllocString(text);
        if (!m_value.bstrVal) return false;
        m_value.vt = VT_BSTR;
        return true;
    }
    void SetNumber(long number) {
        VariantClear(&m_value);
        m_value.vt = VT_I4;
        m_value.lVal = number;
    }

private:
    VARIANT m_value;
};

// The shell's automation object of the desktop window's view: the desktop
// is a window of the shell's own process, and what its Application starts
// runs there, with that process's rights.
bool DesktopShellDispatch(ComPtr<IShellDispatch2>* dispatch) {
    ComPtr<IShellWindows> windows;
    // The shell windows collection lives in another process, hence the local-server context.
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                windows.receive())))
        return false;
    ScopedVariant location, root;
    // Together with SWC_DESKTOP, the location CSIDL_DESKTOP selects the desktop window; root stays
    // empty.
    location.SetNumber(CSIDL_DESKTOP);
    long window = 0;
    ComPtr<IDispatch> desktop;
    // FindWindowSW gives S_FALSE when no window matches, so only S_OK with a non-null dispatch
    // goes on.
    if (windows->FindWindowSW(&location.get(), &root.get(), SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                              reinterpret_cast<IDispatch**>(desktop.receive())) != S_OK ||
        !desktop)
        return false;
    ComPtr<IServiceProvider> services;
    ComPtr<IShellBrowser> browser;
    ComPtr<IShellView> view;
    ComPtr<IDispatch> background;
    ComPtr<IShellFolderViewDual> folderView;
    ComPtr<IDispatch> application;
    return SUCCEEDED(desktop->QueryInterface(IID_IServiceProvider, services.receive())) &&
           SUCCEEDED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.receive())) &&
           SUCCEEDED(browser->QueryActiveShellView(reinterpret_cast<IShellView**>(view.receive()))) && view &&
           SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.receive())) &&
           SUCCEEDED(background->QueryInterface(IID_IShellFolderViewDual, folderView.receive())) &&
           SUCCEEDED(folderView->get_Application(reinterpret_cast<IDispatch**>(application.receive()))) &&
           application && SUCCEEDED(application->QueryInterface(IID_IShellDispatch2, dispatch->receive()));
}
}  // namespace

bool OpenThroughDesktopShell(const wchar_t* file, const wchar_t* folder, int showCommand) {
    ComScope com;
    ComPtr<IShellDispatch2> shell;
    if (!DesktopShellDispatch(&shell)) return false;
    BSTR target = SysAllocString(file);
    if (!target) return false;
    ScopedVariant parameters, directory, verb, show;
    // A null folder leaves the directory empty, and parameters is never set.
    bool ready = verb.SetText(L"open") && (!folder || directory.SetText(folder));
    show.SetNumber(showCommand);
    HRESULT result = ready ? shell->ShellExecute(target, parameters.get(), directory.get(), verb.get(), show.get())
                           : E_OUTOFMEMORY;
    // The string is freed on both paths, whether the call was made or skipped.
    SysFreeString(target);
    return SUCCEEDED(result);
}
