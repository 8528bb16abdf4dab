// One page of a property sheet, made from a dialog template. The sheet
// creates the page's window when it first shows the page; the page's dialog
// procedure turns the sheet's notifications into the virtual operations
// below.
#pragma once
#include <windows.h>
#include <prsht.h>

#include "framework/wnd.h"

class CPropertySheet;

// The direction and the window of one data exchange.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Binds control to the dialog's control id by subclassing it, once: a
// control that is already bound is left as it is.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CPropertyPage : public CWnd {
public:
    CPropertyPage();
    // Sets the page's dialog template; captionId 0 keeps the template's
    // caption (none).
    void Construct(UINT templateId, UINT captionId = 0);
    UINT GetTemplateId() const { return m_templateId; }

    // Runs DoDataExchange in the given direction.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    virtual void DoDataExchange(CDataExchange* dx) {}
    // When the page's window has been created: the first data exchange.
    virtual BOOL OnInitDialog();
    // Each time the page is shown; from the second time on it runs the data
    // exchange again. FALSE refuses the page.
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnQueryCancel();
    // -1 keeps the current page; 0 moves to the adjacent page; another value
    // is the template id of the page to show.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();

    // For the sheet: describes the page to the common controls.
    void FillPageHeader(PROPSHEETPAGEW* header);
    void SetOwnerSheet(CPropertySheet* sheet) { m_ownerSheet = sheet; }

private:
    static INT_PTR CALLBACK PageDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleNotify(const NMHDR* header);

    UINT m_templateId;
    UINT m_captionId;
    BOOL m_firstSetActive;
    CPropertySheet* m_ownerSheet;
};
