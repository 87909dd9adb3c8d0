// The system's file, colour and font dialogs. Each pumps messages until the user has answered, or until
// the owner is destroyed, which cancels it.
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

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial) : m_initial(initial) {}
    std::optional<COLORREF> DoModal(HWND owner) const;

private:
    COLORREF m_initial;
};

class CFontDialog {
public:
    struct Choice {
        LOGFONTW font;
        COLORREF color;
    };

    explicit CFontDialog(const Choice& initial) : m_initial(initial) {}
    std::optional<Choice> DoModal(HWND owner) const;

private:
    Choice m_initial;
};
