// A property sheet run modally through the common controls. The sheet
// window is bound to the object as it is created, so that the object sees
// every message from WM_INITDIALOG on: OnInitDialog runs around the common
// controls' own set-up, in which the first page is created and shown.
#pragma once
#include <windows.h>
#include <prsht.h>

#include "framework/property_page.h"
#include "framework/wnd.h"

// The ids of a wizard sheet's buttons.
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 0x3025;

class CPropertySheet : public CWnd {
public:
    static constexpr int kMaxPages = 8;
    static constexpr size_t kCaptionChars = 260;

    CPropertySheet(const wchar_t* caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    // Adds a page at the end; ignored when the sheet is full.
    void AddPage(CPropertyPage* page);
    // Runs the sheet modally; returns the common controls' result, or -1
    // when the library or the window could not be had.
    INT_PTR DoModal();

    // The position of the page shown or being shown.
    int GetActiveIndex() const;
    CPropertyPage* GetPage(int index) const;
    int GetPageCount() const { return m_pageCount; }
    int GetPageIndex(const CPropertyPage* page) const;

    // Sets the window title and keeps it: the common controls may replace
    // the title with a page's caption whenever they show a page.
    void SetTitle(const wchar_t* title);

    virtual BOOL OnInitDialog();

    // For the pages: the page that is created or activated now.
    void NotePageShowing(const CPropertyPage* page);

    PROPSHEETHEADERW m_psh;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);
    void RestoreTitle();

    CPropertyPage* m_pages[kMaxPages];
    int m_pageCount;
    int m_activeIndex;
    wchar_t m_caption[kCaptionChars];
    wchar_t m_keptTitle[kCaptionChars];
};
