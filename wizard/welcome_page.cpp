// The welcome page (position 0): version, shortcuts, target folder, licence
// link, and the running-viewer warning.
#include "wizard/welcome_page.h"

#include <string.h>
#include <wchar.h>
#include <objbase.h>
#include <shlobj.h>
#include <strsafe.h>

#include "common/load_string.h"
#include "common/path_text.h"
#include "framework/win_app.h"
#include "install/run_install.h"
#include "install/target_folder.h"
#include "product/product.h"
#include "res/dialog_ids.h"
#include "res/resource_ids.h"
#include "wizard/wiz_property_page.h"
#include "wizard/wiz_property_sheet.h"

const wchar_t kEulaUrl[] = L"https://www.glimmora.example/eula/";

namespace {
const wchar_t kBackText[] = L"< &Zur\u00fcck";
const wchar_t kNextText[] = L"&Weiter >";
const wchar_t kProductFolder[] = L"Glimmora\\";
// Compared with the path from the separator before its last folder, final backslash included, so
// "D:\Apps\X\" matches only when X equals the product folder name, ignoring case.
const wchar_t kProductFolderLevel[] = L"\\glimmora\\";
constexpr size_t kFormattedChars = kDoublePathChars;
constexpr size_t kBrowseTitleChars = 50;

// The three shortcut options; while any is checked, the two scopes of kShortcutScopes are enabled.
const int kShortcutOptions[] = {IDC_DESKTOP_SHORTCUT, IDC_THUMBNAILS_SHORTCUT, IDC_START_MENU_GROUP};
const int kShortcutScopes[] = {IDC_CURRENT_USER, IDC_ALL_USERS};

// Puts the text of the control, used as a format, back with the values.
void FormatControlText(HWND page, int id, const wchar_t* first, const wchar_t* second) {
    wchar_t format[kFormattedChars] = {};
    wchar_t text[kFormattedChars] = {};
    // The template's text is the format, so formatting a control twice would reuse the finished
    // text; WelcomeSetActive calls this only on first activation.
    GetDlgItemTextW(page, id, format, kFormattedChars);
    StringCchPrintfW(text, kFormattedChars, format, first, second);
    SetDlgItemTextW(page, id, text);
}

void EnableShortcutScopes(HWND page, BOOL enable) {
    for (int id : kShortcutScopes) EnableWindow(GetDlgItem(page, id), enable);
}

int CALLBACK BrowseInitCallback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
    if (message != BFFM_INITIALIZED) return 0;
    wchar_t start[kPathChars] = {};
    // A local copy, so trimming the backslash leaves the caller's path as it is.
    StringCchCopyW(start, kPathChars, reinterpret_cast<const wchar_t*>(data));
    size_t len = wcslen(start);
    // A root such as "C:\" (length 3) keeps its backslash; "C:\Data\" becomes "C:\Data".
    if (len > 3 && start[len - 1] == L'\\') start[len - 1] = L'\0';
    SendMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(start));
    return 0;
}

// The shell's folder browser; path (kPathChars) holds the start folder and
// gets the chosen one with a final backslash. FALSE when cancelled or when
// the choice is not a file-system folder.
BOOL BrowseForFolder(HWND owner, wchar_t* path) {
    wchar_t title[kBrowseTitleChars] = {};
    LoadResourceString(AfxGetResourceHandle(), IDS_TARGET_FOLDER_COLON, title, kBrowseTitleChars);
    wchar_t displayName[kPathChars] = {};
    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.pidlRoot = nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = &BrowseInitCallback;
    // The start folder reaches BrowseInitCallback as its data argument.
    info.lParam = reinterpret_cast<LPARAM>(path);

    // The browser needs COM on this thread; balanced whatever the outcome.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
    BOOL result = FALSE;
    if (chosen) {
        wchar_t folder[kPathChars] = {};
        // A chosen item without a file-system path returns FALSE and leaves path unchanged.
        if (SHGetPathFromIDListW(chosen, folder)) {
            StringCchCopyW(path, kPathChars, folder);
            AppendBackslash(path, kPathChars);
            result = TRUE;
        }
        CoTaskMemFree(chosen);
    }
    // S_FALSE, a thread already initialized, still counts as success and is balanced; a failure
    // such as a thread in another apartment mode is not.
    if (SUCCEEDED(com)) CoUninitialize();
    return result;
}
}  // namespace

int IsAcceptedTargetFolder(const wchar_t* folder) {
    // "X:\..." or "X:/...": the same folder, once resolved.
    bool driveAbsolute = folder[0] != L'\0' && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/');
    wchar_t resolved[kPathChars] = {};
    // Only success counts; the resolved text is discarded.
    return driveAbsolute && ResolveTargetFolder(folder, resolved, kPathChars) ? 1 : 0;
}

void ApplyProductFolderName(wchar_t* path, size_t pathChars) {
    size_t len = wcslen(path);
    // A missing final backslash is added when it fits: "D:\Apps" (7) becomes "D:\Apps\" (8).
    if (len > 0 && path[len - 1] != L'\\' && len + 1 < pathChars) {
        path[len++] = L'\\';
        path[len] = L'\0';
    }
    // The backslash before the last folder name.
    size_t separator = 0;
    bool found = false;
    // Scans backward from index len - 2, past the final backslash: for "D:\Apps\" it stops at 2,
    // and path + 2 is "\Apps\".
    for (size_t i = len >= 2 ? len - 1 : 0; i-- > 0;) {
        if (path[i] == L'\\') {
            separator = i;
            found = true;
            break;
        }
    }
    // A root "D:\" has no backslash before its final one, so len == 3 covers it; a separator at
    // index 0 appends nothing.
    bool append = (found && separator > 0 && _wcsicmp(path + separator, kProductFolderLevel) != 0) ||
                  len == 3;
    // The name is added only when it and the terminator fit; otherwise the path ends at its final
    // backslash.
    if (append && len + wcslen(kProductFolder) < pathChars)
        StringCchCatW(path, pathChars, kProductFolder);
}

void CWizPropertyPage::WelcomeDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_EULA_LINK, m_pSheet->m_eulaLink);
    m_pSheet->m_eulaLink.SetUnderlineMode(1);
    m_pSheet->m_eulaLink.SetUrl(kEulaUrl);
}

void CWizPropertyPage::WelcomeSetActive() {
    // Back stays disabled on the first page; OnWizardNext enables it again on leaving.
    EnableSheetButton(ID_WIZBACK, FALSE);
    HICON icon = LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_SETUP));
    m_pSheet->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));

    // Set up only once, so returning with Back keeps the user's choices and the already formatted
    // texts.
    if (m_firstActivation) {
        SetSheetButtonText(ID_WIZBACK, kBackText);
        SetSheetButtonText(ID_WIZNEXT, kNextText);
        ApplyHeadingFont(IDC_WELCOME_HEADING);

        wchar_t version[16] = {};
        StringCchPrintfW(version, ARRAYSIZE(version), L"%d.%d", kVersionMajor, kVersionMinor);
        // The heading's format takes only the bitness text; the second argument is null.
        FormatControlText(m_hWnd, IDC_WELCOME_HEADING, kBitnessText, nullptr);
        FormatControlText(m_hWnd, IDC_WELCOME_TEXT, version, kBitnessText);

        for (int id : kShortcutOptions) CheckDlgButton(id, BST_CHECKED);
        CheckDlgButton(IDC_CURRENT_USER, BST_CHECKED);

        wchar_t folder[kPathChars] = {};
        // The default folder is shown, then replaced when FindEarlierInstallation reports an
        // earlier one in folder.
        GetDefaultTargetFolder(folder);
        ::SetDlgItemTextW(m_hWnd, IDC_TARGET_FOLDER, folder);
        if (FindEarlierInstallation(folder)) ::SetDlgItemTextW(m_hWnd, IDC_TARGET_FOLDER, folder);
    }
    // Runs on every activation, including returns with Back.
    WarnIfViewerRuns();
    m_firstActivation = FALSE;
}

LRESULT CWizPropertyPage::WelcomeCheckFolder() {
    wchar_t folder[kPathChars] = {};
    ::GetDlgItemTextW(m_hWnd, IDC_TARGET_FOLDER, folder, kPathChars);
    // Malformed or unresolvable text gets the general message and keeps the page (-1).
    if (!IsAcceptedTargetFolder(folder)) {
        ShowMessage(IDS_INVALID_TARGET, MB_ICONERROR);
        return -1;
    }
    // A drive's root and the Windows folder: the same refusal as the
    // installation's, with its reason.
    wchar_t resolved[kPathChars] = {};
    ResolveTargetFolder(folder, resolved, kPathChars);
    // Checked on the resolved form; 0 accepts the folder.
    int reason = TargetFolderRefusal(resolved);
    if (!reason) return 0;
    wchar_t text[kFormattedChars * 2] = {};
    FormatRefusalMessage(reason, text, ARRAYSIZE(text));
    ::MessageBoxW(m_pSheet->m_hWnd, text, m_pSheet->m_title, MB_ICONERROR);
    return -1;
}

void CWizPropertyPage::OnShortcutOptionClicked() {
    BOOL any = FALSE;
    for (int id : kShortcutOptions)
        if (IsDlgButtonChecked(id) == BST_CHECKED) any = TRUE;
    EnableShortcutScopes(m_hWnd, any);
}

void CWizPropertyPage::OnNoShortcuts() {
    for (int id : kShortcutOptions) CheckDlgButton(id, BST_UNCHECKED);
    EnableShortcutScopes(m_hWnd, FALSE);
}

void CWizPropertyPage::OnBrowseFolder() {
    wchar_t path[kPathChars] = {};
    ::GetDlgItemTextW(m_hWnd, IDC_TARGET_FOLDER, path, kPathChars);
    // A cancelled browse leaves the field untouched; a chosen folder gets the product folder name
    // before it is shown.
    if (!BrowseForFolder(GetActiveWindow(), path)) return;
    ApplyProductFolderName(path, kPathChars);
    ::SetDlgItemTextW(m_hWnd, IDC_TARGET_FOLDER, path);
}
