/*
 * Keeps a single GDI font handle per object: Attach and CreateFontIndirect replace it, deleting
 * the font held before, while Detach hands it out without deleting it.
 */
#include "framework/font.h"

BOOL CFont::Attach(HFONT font) {
    // Attaching the handle already held keeps it instead of deleting it.
    if (font == m_hObject) return font != nullptr;
    DeleteObject();
    m_hObject = font;
    return font != nullptr;
}

HFONT CFont::Detach() {
    HFONT font = m_hObject;
    m_hObject = nullptr;
    return font;
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* description) {
    if (!description) return FALSE;
    return Attach(::CreateFontIndirectW(description));
}

BOOL CFont::DeleteObject() {
    if (!m_hObject) return FALSE;
    ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return TRUE;
}

int CFont::GetLogFont(LOGFONTW* description) const {
    if (!m_hObject) return 0;
    return ::GetObjectW(m_hObject, sizeof(LOGFONTW), description);
}
