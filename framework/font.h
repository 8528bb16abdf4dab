// A GDI font owned by an object: deleted when replaced, deleted or destroyed.
#pragma once
#include <windows.h>

class CFont {
public:
    CFont() : m_hObject(nullptr) {}
    ~CFont() { DeleteObject(); }
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Takes ownership of the font; a font held before is deleted first.
    BOOL Attach(HFONT font);
    // Gives up ownership without deleting.
    HFONT Detach();
    // Creates a font from the description, replacing the one held.
    BOOL CreateFontIndirect(const LOGFONTW* description);
    // Deletes the font held; FALSE when there was none.
    BOOL DeleteObject();
    // Reads the description of the font held.
    int GetLogFont(LOGFONTW* description) const;

    HFONT GetSafeHandle() const { return m_hObject; }
    operator HFONT() const { return m_hObject; }

    HFONT m_hObject;
};
