// The clipboard, open for reading for as long as this lives.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// While another program has it open, it looks empty.
class CClipboard {
public:
    explicit CClipboard(HWND owner) : m_open(OpenClipboard(owner)) {}
    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;
    ~CClipboard();

    // In the order in which their source placed them.
    std::vector<UINT> GetFormats() const;
    // The Unicode form where there is one, so that no character depends on the system's code page.
    std::optional<std::wstring> GetText() const;
    std::vector<std::wstring> GetDroppedFiles() const;
    // Writes CF_BITMAP or CF_METAFILEPICT as a picture file. On failure no file is left.
    bool SaveClipboardPicture(UINT format, const std::wstring& path) const;

private:
    HANDLE GetData(UINT format) const { return m_open ? GetClipboardData(format) : nullptr; }

    bool m_open;
};
