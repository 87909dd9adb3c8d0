// The system's combo box. Rows count from 0, and -1 is no row.
#pragma once

#include "classlib/wnd.h"

class CComboBox : public CWnd {
public:
    int GetCount() const { return static_cast<int>(Send(CB_GETCOUNT)); }
    int GetCurSel() const { return m_hWnd ? static_cast<int>(Send(CB_GETCURSEL)) : -1; }
    // A row that does not exist clears the selection.
    void SetCurSel(int row) const { Send(CB_SETCURSEL, row); }
    LPARAM GetItemData(int row) const { return Send(CB_GETITEMDATA, row); }

    std::wstring GetLBText(int row) const {
        const LRESULT length = Send(CB_GETLBTEXTLEN, row);
        if (length <= 0) return {};
        std::wstring text(length, L'\0');
        Send(CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text.data()));
        return text;
    }

    // False when there is no room for it.
    bool AddString(const std::wstring& text, LPARAM data = 0) const {
        const LRESULT row = Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (row >= 0 && data != 0) Send(CB_SETITEMDATA, row, data);
        return m_hWnd && row >= 0;
    }

    void ResetContent() const { Send(CB_RESETCONTENT); }
    bool GetDroppedState() const { return Send(CB_GETDROPPEDSTATE) != 0; }
    void ShowDropDown(bool show) const { Send(CB_SHOWDROPDOWN, show); }
};
