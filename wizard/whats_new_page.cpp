// The what's new page (position 1): the notes of this version.
#include "wizard/whats_new_page.h"

#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "framework/win_app.h"
#include "res/dialog_ids.h"
#include "res/resource_ids.h"
#include "wizard/wiz_property_page.h"
#include "wizard/wiz_property_sheet.h"

namespace {
const wchar_t kNotesType[] = L"TXT";

// Shows the notes resource in the edit control; a missing or unloadable
// resource leaves the control as it is.
void LoadWhatsNewText(HWND page) {
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDR_WHATS_NEW_TXT), kNotesType);
    if (!found) return;
    DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = size ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return;
    wchar_t notes[kNotesChars];
    PrepareNotesText(bytes, size, notes, kNotesChars);
    SetDlgItemTextW(page, IDC_WHATS_NEW_TEXT, notes);
}
}  // namespace

void PrepareNotesText(const void* bytes, size_t byteCount, wchar_t* buffer, size_t bufferChars) {
    if (!buffer || bufferChars == 0) return;
    memset(buffer, 0, bufferChars * sizeof(wchar_t));
    size_t room = (bufferChars - 1) * sizeof(wchar_t);
    memcpy(buffer, bytes, byteCount < room ? byteCount : room);
    for (size_t len = wcslen(buffer); len > 0 && !IsCharAlphaNumericW(buffer[len - 1]); --len)
        buffer[len - 1] = L'\0';
}

void CWizPropertyPage::WhatsNewDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_WHATS_NEW_TEXT, m_whatsNewText);
}

void CWizPropertyPage::WhatsNewSetActive() { LoadWhatsNewText(m_hWnd); }
