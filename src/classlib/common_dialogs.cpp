#include "classlib/common_dialogs.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <array>

#include "classlib/dialog.h"

namespace {

// A hook, even one that does nothing, gives the file dialog its classic look.
UINT_PTR CALLBACK ClassicLookHook(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

}  // namespace

std::optional<std::wstring> CFileDialog::DoModal(HWND owner) const {
    std::wstring filter = m_options.filter;
    std::ranges::replace(filter, L'|', L'\0');
    std::array<wchar_t, MAX_PATH> path{};
    m_options.fileName.copy(path.data(), path.size() - 1);

    OPENFILENAMEW dialog{
        .lStructSize = sizeof(dialog),
        .hwndOwner = ModalOwnerFor(owner),
        .lpstrFilter = filter.empty() ? nullptr : filter.c_str(),
        .lpstrFile = path.data(),
        .nMaxFile = static_cast<DWORD>(path.size()),
        // The current folder is the host's.
        .Flags = m_options.flags | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_NOCHANGEDIR,
        .lpstrDefExt = m_options.defaultExtension.empty() ? nullptr : m_options.defaultExtension.c_str(),
        .lpfnHook = ClassicLookHook,
    };
    const auto show = m_options.open ? GetOpenFileNameW : GetSaveFileNameW;
    if (show(&dialog)) return path.data();
    // The dialog refuses to open on a suggested name that no file can have.
    if (CommDlgExtendedError() != FNERR_INVALIDFILENAME) return std::nullopt;
    path.fill(L'\0');
    if (show(&dialog)) return path.data();
    return std::nullopt;
}

void CCommonDialog::Cancel() const {
    if (m_window) PostMessageW(m_window, WM_COMMAND, IDCANCEL, 0);
}

template <class Record>
UINT_PTR CALLBACK CCommonDialog::NoteWindowHook(HWND window, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    *reinterpret_cast<HWND*>(reinterpret_cast<const Record*>(lParam)->lCustData) = window;
    return TRUE;  // Leaves the focus to the system.
}

std::optional<COLORREF> CColorDialog::DoModal(HWND owner) {
    static std::array<COLORREF, 16> customColors = [] {
        std::array<COLORREF, 16> white{};
        white.fill(RGB(255, 255, 255));
        return white;
    }();
    CHOOSECOLORW dialog{
        .lStructSize = sizeof(dialog),
        .hwndOwner = ModalOwnerFor(owner),
        .rgbResult = m_initial,
        .lpCustColors = customColors.data(),
        .Flags = m_flags | CC_RGBINIT | CC_ENABLEHOOK,
        .lCustData = reinterpret_cast<LPARAM>(&m_window),
        .lpfnHook = NoteWindowHook<CHOOSECOLORW>,
    };
    const bool accepted = ChooseColorW(&dialog);
    m_window = nullptr;
    if (!accepted) return std::nullopt;
    return dialog.rgbResult;
}

std::optional<CFontDialog::Choice> CFontDialog::DoModal(HWND owner) {
    Choice choice = m_initial;
    CHOOSEFONTW dialog{
        .lStructSize = sizeof(dialog),
        .hwndOwner = ModalOwnerFor(owner),
        .lpLogFont = &choice.font,
        .Flags = CF_EFFECTS | CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK,
        .rgbColors = choice.color,
        .lCustData = reinterpret_cast<LPARAM>(&m_window),
        .lpfnHook = NoteWindowHook<CHOOSEFONTW>,
    };
    const bool accepted = ChooseFontW(&dialog);
    m_window = nullptr;
    if (!accepted) return std::nullopt;
    choice.color = dialog.rgbColors;
    return choice;
}
