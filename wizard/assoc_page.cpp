// The associations page (position 2): the formats of the format table in a
// list with check boxes, switched on by check box 3311.
#include "wizard/assoc_page.h"

#include <windows.h>
#include <commctrl.h>

#include "framework/wnd.h"
#include "res/dialog_ids.h"
#include "shell/format_table.h"
#include "wizard/wiz_property_page.h"
#include "wizard/wiz_property_sheet.h"

namespace {
// The check boxes are the rows' state images; the assertion fixes the combined style value at
// 0x24.
constexpr DWORD kListExtendedStyles = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
static_assert(kListExtendedStyles == 0x24, "check boxes and full-row selection");
// INDEXTOSTATEIMAGEMASK moves a state-image index into bits 12 to 15: index 2, the checked box,
// becomes 0x2000, and index 1, the unchecked one, becomes 0x1000.
constexpr UINT kCheckedState = INDEXTOSTATEIMAGEMASK(2);
constexpr UINT kUncheckedState = INDEXTOSTATEIMAGEMASK(1);
// The unchecked index as RowImage returns it after shifting the bits back down.
constexpr UINT kUncheckedImage = 1;
constexpr int kColumnMarginAt96Dpi = 25;
const int kSelectionButtons[] = {IDC_IMAGES_ONLY, IDC_CHECK_ALL_FORMATS, IDC_UNCHECK_ALL_FORMATS};

// Only the state-image bits change, as stateMask says, so the row's selection and focus stay as
// they are.
void SetRowState(HWND list, int row, UINT state) {
    LVITEMW item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = state;
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

// Rows first to last (exclusive) get the state; first may be past the end.
void SetRowStates(HWND list, int first, int last, UINT state) {
    // The loop does nothing when first is not below last, so OnImagesOnly works even when
    // ImageRowCount exceeds the number of rows.
    for (int row = first; row < last; ++row) SetRowState(list, row, state);
}

// The row's state image: 1 the unchecked box, 2 the checked one.
UINT RowImage(HWND list, int row) {
    // Masks bits 12 to 15 and shifts them down; a row without a state image gives 0.
    return static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12;
}

// Before the list exists, every loop bounded by RowCount runs zero times.
int RowCount(HWND list) { return list ? static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0; }

void InsertColumn(HWND list, int index, int width) {
    wchar_t empty[] = L"";
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    column.pszText = empty;
    // Column index and subitem match, so column 1 shows the text InsertFormatRow sets on subitem
    // 1.
    column.iSubItem = index;
    SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

// Two columns from the list's width at the moment: a third, and two thirds
// less a margin scaled to the list's resolution.
void InsertColumns(HWND list) {
    RECT rect = {};
    GetWindowRect(list, &rect);
    // Example: an outer width of 300 pixels at 96 DPI gives columns of 100 and 200 - 25 = 175; at
    // 144 DPI the margin is MulDiv(25, 144, 96) = 38 (MulDiv rounds 37.5 up), so the second column
    // is 162.
    int width = rect.right - rect.left;
    InsertColumn(list, 0, width / 3);
    InsertColumn(list, 1, (2 * width) / 3 - MulDiv(kColumnMarginAt96Dpi, WindowDpi(list), 96));
}
}  // namespace

void EnableAssocList(CWizPropertyPage* page, HWND list, BOOL enable, COLORREF bkColor,
                     COLORREF textColor) {
    // Without a list, the selection buttons also keep their state.
    if (!list) return;
    EnableWindow(list, enable);
    SendMessageW(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(bkColor));
    SendMessageW(list, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(textColor));
    // Repaints the whole list so the new colours show at once.
    InvalidateRect(list, nullptr, TRUE);
    for (int id : kSelectionButtons) EnableWindow(page->GetDlgItem(id), enable);
}

void InsertFormatRow(HWND list, const wchar_t* label, const wchar_t* description, BOOL checked,
                     int row) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(label);
    // Inserts the row at iItem; the description then goes to subitem 1 of that row, whose index
    // LVM_SETITEMTEXTW takes in wParam.
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    LVITEMW text = {};
    text.iSubItem = 1;
    text.pszText = const_cast<wchar_t*>(description);
    SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&text));
    // An unchecked row keeps the box that the check-box style gives new rows.
    if (checked) SetRowState(list, row, kCheckedState);
}

void CWizPropertyPage::AssocSetActive() {
    // The hidden box is still set below and read in AssocLeave.
    if (IsVistaOrLater()) ::ShowWindow(GetDlgItem(IDC_ASSOC_ALL_USERS), SW_HIDE);

    // The list is built on the first activation only; later activations just restore the states
    // from the choices.
    if (!m_hAssocList) {
        HWND list = GetDlgItem(IDC_ASSOC_LIST);
        m_hAssocList = list;
        // A text colour of -1 marks colours not yet saved. The list's own colours are taken once,
        // before any disabling recolours it, so OnWriteAssocClicked can restore them.
        if (m_savedListTextColor == static_cast<COLORREF>(-1)) {
            m_savedListBkColor = static_cast<COLORREF>(::SendMessageW(list, LVM_GETBKCOLOR, 0, 0));
            m_savedListTextColor = static_cast<COLORREF>(::SendMessageW(list, LVM_GETTEXTCOLOR, 0, 0));
        }
        ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, kListExtendedStyles);
        InsertColumns(list);
        for (int row = 0; row < FormatRowCount; ++row)
            InsertFormatRow(list, FormatTable[row].label, FormatTable[row].description, FALSE, row);
    }
    // The controls as the choices say.
    const WizardChoices& choices = m_pSheet->m_choices;
    HWND list = m_hAssocList;
    // The loop is bounded by both the row count and AssocSelectionSize, so Rows is never indexed
    // past its end.
    for (int row = 0; row < RowCount(list) && row < AssocSelectionSize; ++row)
        SetRowState(list, row, choices.Rows[row] ? kCheckedState : kUncheckedState);
    CheckDlgButton(IDC_ASSOC_ALL_USERS, choices.AssocAllUsers ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_WRITE_ASSOC, choices.WriteAssociations ? BST_CHECKED : BST_UNCHECKED);
    // Enables or greys out the list to match the box just set.
    OnWriteAssocClicked();
}

void CWizPropertyPage::AssocLeave() {
    WizardChoices& choices = m_pSheet->m_choices;
    HWND list = m_hAssocList;
    choices.WriteAssociations = IsDlgButtonChecked(IDC_WRITE_ASSOC) == BST_CHECKED ? 1 : 0;
    choices.AssocAllUsers = Checked(m_hWnd, IDC_ASSOC_ALL_USERS);
    // A row counts as chosen unless it shows the unchecked box.
    int rows = RowCount(list);
    // Entries past the list's rows become 0: with 8 rows, entries 8 and up are cleared.
    for (int row = 0; row < AssocSelectionSize; ++row)
        choices.Rows[row] = row < rows && RowImage(list, row) != kUncheckedImage ? 1 : 0;
}

void CWizPropertyPage::OnWriteAssocClicked() {
    // When enabled, the list gets back the colours saved on first activation; when disabled, it
    // gets the fixed grey background and orange text from the header.
    if (IsDlgButtonChecked(IDC_WRITE_ASSOC) == BST_CHECKED)
        EnableAssocList(this, m_hAssocList, TRUE, m_savedListBkColor, m_savedListTextColor);
    else
        EnableAssocList(this, m_hAssocList, FALSE, kDisabledListBkColor,
                        kDisabledListTextColor);
}

void CWizPropertyPage::OnCheckAllFormats() {
    HWND list = m_hAssocList;
    SetRowStates(list, 0, RowCount(list), kCheckedState);
}

void CWizPropertyPage::OnUncheckAllFormats() {
    HWND list = m_hAssocList;
    SetRowStates(list, 0, RowCount(list), kUncheckedState);
}

void CWizPropertyPage::OnImagesOnly() {
    HWND list = m_hAssocList;
    // Example: ImageRowCount 5 in a list of 9 rows checks rows 0 to 4 and unchecks rows 5 to 8.
    SetRowStates(list, 0, ImageRowCount, kCheckedState);
    SetRowStates(list, ImageRowCount, RowCount(list), kUncheckedState);
}
