// A dialog made from one of the module's templates, modal or not.
#pragma once

#include "classlib/wnd.h"

// The top-level window that a modal dialog must disable: that of `window`, or for null the active one.
HWND ModalOwnerFor(HWND window);

// Cancels a modal dialog when the window that asked for it is destroyed. The system does that only for a
// top-level window, so this is a hidden child of the asker that goes with it.
class DialogTie : private CWnd {
public:
    // `asker` may be null. `dialog` is where the dialog's handle will be kept once it has one.
    DialogTie(HWND asker, const HWND& dialog);

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const HWND& m_dialog;
};

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId) : m_templateId(templateId) {}

    // IDOK or IDCANCEL. Messages are pumped meanwhile, so anything may have been closed by its return.
    // The dialog is cancelled when `owner` is destroyed.
    INT_PTR DoModal(HWND owner);
    bool Create(HWND parent);

protected:
    // True leaves the focus to the system.
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    void EndDialog(INT_PTR result) const;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    UINT m_templateId;
};
