#include "wizard/wiz_property_sheet.h"

#include <wchar.h>
#include <commctrl.h>
#include <shellapi.h>
#include <strsafe.h>

#include "common/load_string.h"
#include "common/path_text.h"
#include "framework/win_app.h"
#include "product/product.h"
#include "product/viewer_path.h"
#include "res/dialog_ids.h"
#include "res/resource_ids.h"
#include "wizard/desktop_shell_launch.h"
#include "wizard/dpi_scale.h"
#include "wizard/wiz_property_page.h"
#include "wizard/wizard_pages.h"

const wchar_t kFaqUrl[] = L"https://www.glimmora.example/faq/";

namespace {
constexpr int kViewerSearchAttempts = 5;
constexpr DWORD kViewerSearchPauseMs = 500;
constexpr DWORD kViewerStartPauseMs = 50;
constexpr size_t kButtonTextChars = 260;
}  // namespace

BEGIN_MESSAGE_MAP(CWizPropertySheet, CPropertySheet)
    ON_WM_SYSCOMMAND()
    ON_MESSAGE(WM_DPICHANGED, OnDpiChanged)
    ON_MESSAGE(WM_CLOSE, OnClose)
END_MESSAGE_MAP()

CWizPropertySheet::CWizPropertySheet(const wchar_t* caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage),
      m_choices{},
      m_title{},
      m_installedFolder{},
      m_leaveConfirmed(FALSE),
      m_runPhase(RunPhase::kNone),
      m_leaveWhileWaiting(FALSE),
      m_askingToLeave(FALSE),
      m_dpi(96),
      m_templateFont{},
      m_templateFontDpi(0),
      m_dialogFontDpi(0),
      m_logo(nullptr),
      m_logoId(0) {
    m_psh.dwFlags |= PSH_WIZARD;
}

CWizPropertySheet::~CWizPropertySheet() {
    if (m_logo) DeleteObject(m_logo);
}

void CWizPropertySheet::AddWizardPage(CWizPropertyPage* page) {
    AddPage(page);
    page->m_pSheet = this;
}

BOOL CWizPropertySheet::OnInitDialog() {
    // First: the welcome page, activated inside the base set-up, may already
    // show a message box with this caption.
    StringCchCopyW(m_title, kTitleChars, kSetupTitle);
    // Before the first page is shown: it fills its controls from them.
    SetInitialChoices(&m_choices, IsVistaOrLater() != FALSE);
    // Before the first page is made: it is laid out for this DPI.
    m_dpi = DialogDpi(m_hWnd);
    KeepDialogScaleToOwner(m_hWnd);
    // The heading font was made for the screen; a sheet that opens on a
    // monitor of another scale gets it at its own.
    int screenDpi = WindowDpi(nullptr);
    HFONT heading = screenDpi > 0 && screenDpi != m_dpi ? ScaledFont(m_headingFont, screenDpi, m_dpi) : nullptr;
    if (heading) m_headingFont.Attach(heading);
    BOOL result = CPropertySheet::OnInitDialog();
    wchar_t cancelText[kButtonTextChars] = {};
    LoadResourceString(AfxGetResourceHandle(), IDS_CANCEL_TEXT, cancelText, kButtonTextChars);
    ::SetDlgItemTextW(m_hWnd, IDCANCEL, cancelText);
    SetTitle(m_title);
    return result;
}

int CWizPropertySheet::AskToLeave() {
    wchar_t question[kButtonTextChars] = {};
    LoadResourceString(AfxGetResourceHandle(), IDS_LEAVE_QUESTION, question, kButtonTextChars);
    return MessageBox(question, m_title, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
}

void CWizPropertySheet::BeginRun() {
    m_runPhase = RunPhase::kWaiting;
    m_leaveWhileWaiting = FALSE;
}

void CWizPropertySheet::RunInstalling() { m_runPhase = RunPhase::kInstalling; }

void CWizPropertySheet::EndRun() { m_runPhase = RunPhase::kNone; }

void CWizPropertySheet::LeaveAfterGivenUpRun() {
    // Once the page's Next has returned: the command arrives confirmed.
    m_leaveConfirmed = TRUE;
    ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

BOOL CWizPropertySheet::HoldDuringRun() {
    if (m_runPhase == RunPhase::kNone) return FALSE;
    // Asked once: a second way out while the question is open, or after
    // yes, is not asked again.
    if (m_runPhase == RunPhase::kWaiting && !m_leaveWhileWaiting && !m_askingToLeave) {
        m_askingToLeave = TRUE;
        int answer = AskToLeave();
        m_askingToLeave = FALSE;
        // The run may have begun to install while the question was open; it
        // then runs to its end, and the wizard shows what it did.
        if (answer == IDYES && m_runPhase == RunPhase::kWaiting) m_leaveWhileWaiting = TRUE;
    }
    return TRUE;
}

LRESULT CWizPropertySheet::OnClose(WPARAM wParam, LPARAM lParam) {
    if (HoldDuringRun()) return 0;
    return Default();
}

BOOL CWizPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDCANCEL) {
        if (m_leaveConfirmed) {
            // The close command was confirmed already and arrives here.
            m_leaveConfirmed = FALSE;
        } else if (HoldDuringRun()) {
            return TRUE;
        } else if (GetActiveIndex() != kFinishPosition) {
            // Only yes leaves: Escape in the question answers IDCANCEL on
            // some systems, and that must keep the wizard as well.
            if (AskToLeave() != IDYES) return TRUE;
        } else {
            RunFinishActions();
        }
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}

void CWizPropertySheet::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == SC_CLOSE && HoldDuringRun()) return;
    if ((id & 0xFFF0) == SC_CLOSE && GetActiveIndex() != kFinishPosition) {
        if (AskToLeave() != IDYES) return;
        // The standard processing of the close command posts IDCANCEL
        // (when the Cancel button is enabled), which must not ask again.
        HWND cancel = GetDlgItem(IDCANCEL);
        m_leaveConfirmed = cancel && ::IsWindowEnabled(cancel);
    }
    CPropertySheet::OnSysCommand(id, lParam);
}

void CWizPropertySheet::RunFinishActions() {
    CPropertyPage* finish = GetPage(kFinishPosition);
    if (!finish || !finish->m_hWnd) return;

    // Both start as the signed-in user through the desktop shell where the
    // system offers that, not with the setup's administrator rights.
    if (finish->IsDlgButtonChecked(IDC_SHOW_FAQ) && !OpenThroughDesktopShell(kFaqUrl, nullptr, SW_SHOW))
        ShellExecuteW(GetDesktopWindow(), L"open", kFaqUrl, nullptr, L"", SW_SHOW);

    // The viewer lies in the folder that the run resolved and installed
    // into, whatever the welcome page's field holds.
    if (finish->IsDlgButtonChecked(IDC_START_VIEWER) && m_installedFolder[0]) {
        wchar_t viewer[kPathChars] = {};
        // A folder too long for the viewer's path starts nothing.
        if (BuildViewerPath(m_installedFolder, viewer, kPathChars)) {
            if (!OpenThroughDesktopShell(viewer, m_installedFolder, SW_SHOW))
                ShellExecuteW(GetActiveWindow(), L"open", viewer, L"", nullptr, SW_SHOW);
            Sleep(kViewerStartPauseMs);
            ActivateViewerWindow();
        }
    }
}

BOOL CWizPropertySheet::ActivateViewerWindow() {
    for (int attempt = 0; attempt < kViewerSearchAttempts; ++attempt) {
        HWND viewer = FindWindowExW(nullptr, nullptr, kViewerWindowClass, nullptr);
        if (viewer) {
            SetForegroundWindow(viewer);
            return TRUE;
        }
        Sleep(kViewerSearchPauseMs);
    }
    return FALSE;
}

HFONT CWizPropertySheet::DialogFont() {
    if (!m_templateFontDpi) return nullptr;
    if (m_dialogFont.GetSafeHandle() && m_dialogFontDpi == m_dpi) return m_dialogFont;
    // The font being replaced stays until every control has the new one.
    m_retiredDialogFont.Attach(m_dialogFont.Detach());
    m_dialogFont.Attach(ScaledFont(m_templateFont, m_templateFontDpi, m_dpi));
    m_dialogFontDpi = m_dpi;
    return m_dialogFont;
}

void CWizPropertySheet::ApplyLogo(HWND window) {
    UINT id = LogoBitmapIdForDpi(m_dpi);
    if (m_logo && m_logoId == id) {
        ShowLogoIn(window, nullptr);
        return;
    }
    HBITMAP logo = static_cast<HBITMAP>(
        LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    if (!logo) return;
    HBITMAP previous = m_logo;
    m_logo = logo;
    m_logoId = id;
    // Every page that shows the old one gets the new one before it goes.
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        if (page && page->m_hWnd && page->m_hWnd != window) ShowLogoIn(page->m_hWnd, previous);
    }
    ShowLogoIn(window, previous);
    if (previous) DeleteObject(previous);
}

void CWizPropertySheet::ShowLogoIn(HWND window, HBITMAP previous) {
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!IsBitmapStatic(child)) continue;
        if (reinterpret_cast<HBITMAP>(::SendMessageW(child, STM_GETIMAGE, IMAGE_BITMAP, 0)) == m_logo)
            continue;
        HBITMAP before = reinterpret_cast<HBITMAP>(
            ::SendMessageW(child, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_logo)));
        // The image the template had loaded is no longer shown anywhere;
        // the sheet's own previous one it deletes itself.
        if (before && before != m_logo && before != previous) DeleteObject(before);
        // The window text is the template's resource name, which screen
        // readers would read out; the logo goes without a name. (The
        // static itself would take a text as the name of an image.)
        ::DefWindowProcW(child, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    }
}

void CWizPropertySheet::ScaleWindowContents(HWND window, CWizPropertyPage* page, int fromDpi, int toDpi,
                                            HFONT oldHeading) {
    ScaleChildRects(window, fromDpi, toDpi);
    HFONT dialogFont = DialogFont();
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (page && child == page->m_eulaLink.m_hWnd) continue;  // builds its own fonts below
        HFONT font = reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0));
        if (!font) continue;
        bool heading = font == oldHeading || font == m_headingFont.GetSafeHandle();
        HFONT replacement = heading ? m_headingFont.GetSafeHandle() : dialogFont;
        if (replacement && replacement != font)
            ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(replacement), TRUE);
    }
    if (page && page->m_eulaLink.m_hWnd) page->m_eulaLink.RebuildFonts(dialogFont);
    if (page && page->m_installingLabel.m_hWnd) SetInstallingLabelFont(page->m_installingLabel, m_dpi);
    if (page && page->m_hAssocList) {
        for (int column = 0; column < 2; ++column) {
            int width = static_cast<int>(::SendMessageW(page->m_hAssocList, LVM_GETCOLUMNWIDTH, column, 0));
            ::SendMessageW(page->m_hAssocList, LVM_SETCOLUMNWIDTH, column, MulDiv(width, toDpi, fromDpi));
        }
    }
    ::InvalidateRect(window, nullptr, TRUE);
}

void CWizPropertySheet::FitPageToScale(CWizPropertyPage* page) {
    HWND window = page ? page->m_hWnd : nullptr;
    if (!window) return;
    if (!page->m_layoutDpi) {
        page->m_layoutDpi = DialogDpi(window);
        KeepDialogScaleToOwner(window);
        if (!m_templateFontDpi) {
            HFONT font = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
            if (font && GetObjectW(font, sizeof(m_templateFont), &m_templateFont))
                m_templateFontDpi = page->m_layoutDpi;
        }
    }
    if (page->m_layoutDpi != m_dpi) {
        ScaleWindowContents(window, page, page->m_layoutDpi, m_dpi, nullptr);
        page->m_layoutDpi = m_dpi;
        m_retiredDialogFont.DeleteObject();
    }
    // The common controls size a new page as the sheet was first laid out.
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* other = GetPage(i);
        if (!other || other == page || !other->m_hWnd) continue;
        RECT rect = {};
        ::GetWindowRect(other->m_hWnd, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        ::SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left,
                       rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    ApplyLogo(window);
}

LRESULT CWizPropertySheet::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
    int newDpi = LOWORD(wParam);
    int oldDpi = m_dpi;
    if (newDpi > 0 && newDpi != oldDpi) {
        m_dpi = newDpi;
        // The old heading font stays until no control shows it any more.
        CFont oldHeading;
        HFONT heading = ScaledFont(m_headingFont, oldDpi, newDpi);
        if (heading) {
            oldHeading.Attach(m_headingFont.Detach());
            m_headingFont.Attach(heading);
        }
        ScaleWindowContents(m_hWnd, nullptr, oldDpi, newDpi, oldHeading);
        for (int i = 0; i < GetPageCount(); ++i) {
            CWizPropertyPage* page = static_cast<CWizPropertyPage*>(GetPage(i));
            if (!page->m_hWnd) continue;
            ScaleWindowContents(page->m_hWnd, page, page->m_layoutDpi ? page->m_layoutDpi : oldDpi, newDpi,
                                oldHeading);
            page->m_layoutDpi = newDpi;
        }
        CPropertyPage* shown = GetPage(GetActiveIndex());
        if (shown && shown->m_hWnd) ApplyLogo(shown->m_hWnd);
        m_retiredDialogFont.DeleteObject();
    }
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    RECT rect = {};
    if (suggested) {
        rect = *suggested;
    } else if (newDpi > 0 && oldDpi != newDpi) {
        // No rectangle offered: the client area scaled, the frame kept.
        RECT client = {};
        ::GetWindowRect(m_hWnd, &rect);
        ::GetClientRect(m_hWnd, &client);
        rect.right += MulDiv(client.right, newDpi, oldDpi) - client.right;
        rect.bottom += MulDiv(client.bottom, newDpi, oldDpi) - client.bottom;
    }
    if (rect.right > rect.left)
        ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}
