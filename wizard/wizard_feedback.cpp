/*
 * Shows an installation run's messages in boxes captioned with the sheet's title and owned by the
 * thread's active window. It also ties the run to this object's lifetime: construction starts the
 * sheet's run and destruction ends it, so the sheet cannot be closed in between. The first
 * progress report moves the sheet to installing, after which leaving is no longer asked. Until
 * then, KeepWaiting tells the run whether the user gave it up.
 */
#include "wizard/wizard_feedback.h"

#include <windows.h>
#include <strsafe.h>

#include "common/load_string.h"
#include "framework/win_app.h"
#include "res/resource_ids.h"
#include "wizard/wiz_property_sheet.h"

namespace {
constexpr size_t kMessageChars = 1024;
}  // namespace

void FormatRefusalMessage(int reasonId, wchar_t* text, size_t textChars) {
    wchar_t message[kMessageChars] = {};
    wchar_t reason[kMessageChars] = {};
    LoadResourceString(AfxGetResourceHandle(), IDS_INVALID_TARGET, message, kMessageChars);
    LoadResourceString(AfxGetResourceHandle(), reasonId, reason, kMessageChars);
    // Text longer than textChars is cut off by StringCchPrintfW rather than overflowing.
    StringCchPrintfW(text, textChars, L"%s\n\n%s", message, reason);
}

// Pairing BeginRun here with EndRun in the destructor ends the run on any return path.
WizardFeedback::WizardFeedback(CWizPropertySheet* sheet) : m_sheet(sheet) { m_sheet->BeginRun(); }

WizardFeedback::~WizardFeedback() { m_sheet->EndRun(); }

int WizardFeedback::Show(const wchar_t* text, unsigned int type) {
    return MessageBoxW(GetActiveWindow(), text, m_sheet->m_title, type);
}

void WizardFeedback::ReportError(int messageId, const wchar_t* folder) {
    wchar_t message[kMessageChars] = {};
    LoadResourceString(AfxGetResourceHandle(), messageId, message, kMessageChars);
    Show(message, MB_ICONERROR);
}

void WizardFeedback::ReportRefusedFolder(const wchar_t* folder, int reasonId) {
    wchar_t text[2 * kMessageChars] = {};
    FormatRefusalMessage(reasonId, text, ARRAYSIZE(text));
    Show(text, MB_ICONERROR);
}

void WizardFeedback::ReportLinkInTarget(const wchar_t*, const wchar_t* link) {
    wchar_t message[kMessageChars] = {};
    wchar_t reason[kMessageChars] = {};
    LoadResourceString(AfxGetResourceHandle(), IDS_INSTALL_FAILED, message, kMessageChars);
    LoadResourceString(AfxGetResourceHandle(), IDS_TARGET_HOLDS_LINK, reason, kMessageChars);
    // Sized for both loaded strings plus the link; anything longer is cut off.
    wchar_t text[3 * kMessageChars] = {};
    StringCchPrintfW(text, ARRAYSIZE(text), L"%s\n\n%s\n%s", message, reason, link);
    Show(text, MB_ICONERROR);
}

bool WizardFeedback::ConfirmAssociations() {
    wchar_t question[kMessageChars] = {};
    LoadResourceString(AfxGetResourceHandle(), IDS_ASSOC_QUESTION, question, kMessageChars);
    // Escape or a closed box (IDCANCEL on some systems) is no yes.
    return Show(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Each report calls RunInstalling, not just the first, and the step and counts are ignored.
void WizardFeedback::ReportProgress(InstallStep, int, int) { m_sheet->RunInstalling(); }

// This turns false once the user answers yes to the leave question while the run waits.
bool WizardFeedback::KeepWaiting() { return !m_sheet->RunGivenUp(); }
