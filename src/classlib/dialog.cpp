#include "classlib/dialog.h"

#include "classlib/win_app.h"

HWND ModalOwnerFor(HWND window) {
    return window ? GetAncestor(window, GA_ROOT) : GetActiveWindow();
}

INT_PTR CDialog::DoModal(HWND owner) {
    const INT_PTR result = DialogBoxParamW(GetModuleInstance(), MAKEINTRESOURCEW(m_templateId),
                                           ModalOwnerFor(owner), DialogProc, reinterpret_cast<LPARAM>(this));
    return result == IDOK ? IDOK : IDCANCEL;
}

bool CDialog::Create(HWND parent) {
    return CreateDialogParamW(GetModuleInstance(), MAKEINTRESOURCEW(m_templateId), parent, DialogProc,
                              reinterpret_cast<LPARAM>(this)) != nullptr;
}

void CDialog::EndDialog(INT_PTR result) const {
    if (m_hWnd) ::EndDialog(m_hWnd, result);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        case IDOK: OnOK(); return 0;
        case IDCANCEL: OnCancel(); return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Only hands the window over to the shared procedure, which sees every later message.
INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM, LPARAM lParam) noexcept {
    if (message != WM_INITDIALOG) return FALSE;
    try {
        auto* self = reinterpret_cast<CDialog*>(lParam);
        if (self->AdoptWindow(window)) return self->OnInitDialog();
    } catch (...) {
        // A dialog that is half set up must not be shown.
    }
    ::EndDialog(window, IDCANCEL);
    return FALSE;
}
