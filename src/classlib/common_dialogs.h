// The system's file, colour and font dialogs. Each pumps messages until the user has answered.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

struct FileDialogOptions {
    bool open = true;
    std::wstring defaultExtension;
    std::wstring fileName;
    std::wstring filter;  // Names and patterns, each followed by "|", and one more "|" at the end.
    DWORD flags = 0x6;    // OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT
};

class CFileDialog {
public:
    explicit CFileDialog(FileDialogOptions options) : m_options(std::move(options)) {}
    // The chosen path.
    std::optional<std::wstring> DoModal(HWND owner) const;

private:
    FileDialogOptions m_options;
};

// A dialog that can be ended from inside its own message loop, when whoever asked is going away.
class CCommonDialog {
public:
    // Nothing unless the dialog is open.
    void Cancel() const;

protected:
    template <class Record>
    static UINT_PTR CALLBACK NoteWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
};

class CColorDialog : public CCommonDialog {
public:
    // `flags` are CC_ values.
    explicit CColorDialog(COLORREF initial, DWORD flags = 0) : m_initial(initial), m_flags(flags) {}
    std::optional<COLORREF> DoModal(HWND owner);

private:
    COLORREF m_initial;
    DWORD m_flags;
};

class CFontDialog : public CCommonDialog {
public:
    struct Choice {
        LOGFONTW font;
        COLORREF color;
    };

    explicit CFontDialog(const Choice& initial) : m_initial(initial) {}
    std::optional<Choice> DoModal(HWND owner);

private:
    Choice m_initial;
};
