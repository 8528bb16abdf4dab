// A static text control that paints itself in its own text colour,
// background colour and font (bold or not, any face and height). The
// window keeps the font the dialog gave it; the control's own font is used
// only for painting. It keeps its own colours on every standard scheme;
// under high contrast, or where the scheme's window colour or button face is
// dark, it paints on the scheme's button face in the scheme's window text
// colour.
#pragma once
#include <windows.h>

#include "framework/font.h"
#include "framework/static_ctrl.h"

class CXColorStatic : public CStatic {
public:
    static constexpr size_t kFaceChars = 32;  // LF_FACESIZE: 31 and a terminator

    CXColorStatic();
    ~CXColorStatic() override;

    void SetTextColor(COLORREF color, BOOL redraw);
    // Builds the font anew from the window's font with the weight of the
    // flag.
    void SetBold(BOOL bold, BOOL redraw);
    // Builds the font anew with the face (at most 31 characters; null: the
    // window's font) and the cell height in pixels, antialiased.
    void SetFontFaceAndHeight(const wchar_t* face, int height, BOOL redraw);
    // The colours it paints in now.
    COLORREF TextColor() const;
    COLORREF BackColor() const;

    CFont m_textFont;
    COLORREF m_textColor;
    COLORREF m_backColor;
    HBRUSH m_backBrush;  // owned
    BOOL m_bold;

protected:
    void PreSubclassWindow() override;
    void OnPaint();
    BOOL OnEraseBkgnd(HDC dc);
    // Screen readers find it as static text with its text.
    LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()

private:
    void RebuildFont(const LOGFONTW* description, BOOL redraw);
    // The description of the window's font (or of the stock fonts standing
    // in for it).
    void ReadWindowFont(LOGFONTW* description) const;
    void RedrawNow();
    // The brush of the background it paints on now.
    HBRUSH BackBrush() const;

    // COM was set up on this thread for the accessible object.
    bool m_comReady = false;
};
