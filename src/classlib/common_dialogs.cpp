/*
 * Shows the system's file, colour and font dialogs and hands back the answer as an optional, empty
 * when the user cancels or the dialog fails. Each call keeps a local window handle that starts out
 * null, binds it to the owner through a DialogTie, and passes its address in the dialog's record.
 * The hook fills the handle in once the dialog is initialised, and only from then on can the tie
 * cancel the dialog.
 */
#include "classlib/common_dialogs.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <array>

#include "classlib/dialog.h"

namespace {

// The record's custom data says where to keep the dialog's handle.
template <class Record>
UINT_PTR CALLBACK NoteWindowHook(HWND window, UINT message, WPARAM, LPARAM lParam) {
    // Only with this message does lParam point to the record, so nothing may be read through it
    // for another.
    if (message != WM_INITDIALOG) return FALSE;
    // The file dialog's hook has a child window of its own.
    *reinterpret_cast<HWND*>(reinterpret_cast<const Record*>(lParam)->lCustData) =
        GetAncestor(window, GA_ROOT);
    return TRUE;  // Leaves the focus to the system.
}

}  // namespace

std::optional<std::wstring> CFileDialog::DoModal(HWND owner) const {
    std::wstring filter = m_options.filter;
    // The system wants null characters between the entries and two at the end: "Text|*.txt||"
    // becomes "Text", null, "*.txt", null, null.
    std::ranges::replace(filter, L'|', L'\0');
    std::array<wchar_t, MAX_PATH> path{};
    // Copies at most MAX_PATH - 1 characters, so the zeroed array keeps its terminator.
    m_options.fileName.copy(path.data(), path.size() - 1);

    HWND window = nullptr;
    // The tie holds a reference to `window`, which is therefore declared first and outlives it.
    const DialogTie tie(owner, window);
    OPENFILENAMEW dialog{
        .lStructSize = sizeof(dialog),
        .hwndOwner = ModalOwnerFor(owner),
        .lpstrFilter = filter.empty() ? nullptr : filter.c_str(),
        .lpstrFile = path.data(),
        .nMaxFile = static_cast<DWORD>(path.size()),
        // The current folder is the host's. Having a hook also gives the dialog its classic look.
        .Flags = m_options.flags | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_NOCHANGEDIR,
        .lpstrDefExt = m_options.defaultExtension.empty() ? nullptr : m_options.defaultExtension.c_str(),
        .lCustData = reinterpret_cast<LPARAM>(&window),
        .lpfnHook = NoteWindowHook<OPENFILENAMEW>,
    };
    const auto show = m_options.open ? GetOpenFileNameW : GetSaveFileNameW;
    if (show(&dialog)) return path.data();
    // The dialog refuses to open on a suggested name that no file can have.
    if (CommDlgExtendedError() != FNERR_INVALIDFILENAME) return std::nullopt;
    // The record still points to this buffer, so clearing it makes the second attempt open with no
    // name.
    path.fill(L'\0');
    if (show(&dialog)) return path.data();
    return std::nullopt;
}

std::optional<COLORREF> CColorDialog::DoModal(HWND owner) const {
    // Static because the dialog writes the user's custom colours back here, where the next call
    // finds them.
    static std::array<COLORREF, 16> customColors = [] {
        std::array<COLORREF, 16> white{};
        white.fill(RGB(255, 255, 255));
        return white;
    }();
    HWND window = nullptr;
    const DialogTie tie(owner, window);
    CHOOSECOLORW dialog{
        .lStructSize = sizeof(dialog),
        .hwndOwner = ModalOwnerFor(owner),
        .rgbResult = m_initial,
        .lpCustColors = customColors.data(),
        .Flags = CC_RGBINIT | CC_ENABLEHOOK,
        .lCustData = reinterpret_cast<LPARAM>(&window),
        .lpfnHook = NoteWindowHook<CHOOSECOLORW>,
    };
    if (!ChooseColorW(&dialog)) return std::nullopt;
    return dialog.rgbResult;
}

std::optional<CFontDialog::Choice> CFontDialog::DoModal(HWND owner) const {
    // The dialog edits the font in place, so it gets a copy and m_initial stays as it was.
    Choice choice = m_initial;
    HWND window = nullptr;
    const DialogTie tie(owner, window);
    CHOOSEFONTW dialog{
        .lStructSize = sizeof(dialog),
        .hwndOwner = ModalOwnerFor(owner),
        .lpLogFont = &choice.font,
        .Flags = CF_EFFECTS | CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK,
        .rgbColors = choice.color,
        .lCustData = reinterpret_cast<LPARAM>(&window),
        .lpfnHook = NoteWindowHook<CHOOSEFONTW>,
    };
    if (!ChooseFontW(&dialog)) return std::nullopt;
    // The font has already arrived through lpLogFont, but the colour comes back only in the
    // record.
    choice.color = dialog.rgbColors;
    return choice;
}
