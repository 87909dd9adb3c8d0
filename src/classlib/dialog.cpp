/*
 * Runs dialogs from templates and connects their windows to CDialog objects. Modal or not, the
 * object's address travels as the creation parameter to DialogProc, which adopts the window on
 * WM_INITDIALOG; OK and Cancel then reach the virtual handlers through WindowProc. A DialogTie
 * sits as a child window in the asker, and its own destruction is the signal to cancel the dialog.
 */
#include "classlib/dialog.h"

#include "classlib/win_app.h"

namespace {

BOOL CALLBACK DeclineIfOwnedBy(HWND window, LPARAM owner) {
    if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner)) {
        // A question with a No button is answered with No, and one without it is cancelled.
        PostMessageW(window, WM_COMMAND, GetDlgItem(window, IDNO) ? IDNO : IDCANCEL, 0);
    }
    // Goes on with the enumeration, so that each window the dialog owns is answered.
    return TRUE;
}

}  // namespace

HWND ModalOwnerFor(HWND window) {
    return window ? GetAncestor(window, GA_ROOT) : GetActiveWindow();
}

DialogTie::DialogTie(HWND asker, const HWND& dialog) : m_dialog(dialog) {
    if (!asker) return;
    CreateEx({L"ZeloDialogTie"}, {.exStyle = WS_EX_NOPARENTNOTIFY, .style = WS_CHILD, .parent = asker});
}

LRESULT DialogTie::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY && m_dialog) {
        // The dialog cannot end under a question of its own, such as whether to overwrite a file.
        EnumThreadWindows(GetCurrentThreadId(), DeclineIfOwnedBy, reinterpret_cast<LPARAM>(m_dialog));
        // Posted after the answers above, so the dialog's thread gets to those first.
        PostMessageW(m_dialog, WM_COMMAND, IDCANCEL, 0);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

INT_PTR CDialog::DoModal(HWND owner) {
    // m_hWnd is still null here; the tie looks at it again when the asker is destroyed.
    const DialogTie tie(owner, m_hWnd);
    const INT_PTR result = DialogBoxParamW(GetModuleInstance(), MAKEINTRESOURCEW(m_templateId),
                                           ModalOwnerFor(owner), DialogProc, reinterpret_cast<LPARAM>(this));
    // Also turns the system's failure results, 0 and -1, into IDCANCEL.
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
    // An exception that left this noexcept callback would end the process.
    try {
        auto* self = reinterpret_cast<CDialog*>(lParam);
        if (self->AdoptWindow(window)) return self->OnInitDialog();
    } catch (...) {
        // A dialog that is half set up must not be shown.
    }
    ::EndDialog(window, IDCANCEL);
    return FALSE;
}
