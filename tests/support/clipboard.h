// What tests put on the clipboard, in the global blocks that it takes over.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "classlib/handles.h"
#include "support/pump.h"

inline GlobalMemory BlockOf(const void* data, size_t size) {
    GlobalMemory block(GlobalAlloc(GMEM_MOVEABLE, size));
    std::memcpy(LockedGlobal(block).Span().data(), data, size);
    return block;
}

template <class Char>
HANDLE TextBlock(const Char* text) {
    return BlockOf(text, (std::char_traits<Char>::length(text) + 1) * sizeof(Char)).Detach();
}

// Files as the shell drops them.
inline HANDLE DropOf(const std::vector<std::wstring>& paths) {
    const DROPFILES header = {.pFiles = sizeof(DROPFILES), .fWide = TRUE};
    std::wstring block(reinterpret_cast<const wchar_t*>(&header), sizeof header / sizeof(wchar_t));
    for (const std::wstring& path : paths) block += path + L'\0';
    return BlockOf(block.c_str(), (block.size() + 1) * sizeof(wchar_t)).Detach();
}

// Another program may hold the clipboard a moment. The clipboard takes the handles over. False when it
// could not be opened or refused a format.
inline bool PutOnClipboard(HWND owner, const std::vector<std::pair<UINT, HANDLE>>& formats) {
    if (!PumpUntil([&] { return OpenClipboard(owner); })) return false;
    EmptyClipboard();
    bool taken = true;
    for (const auto& [format, data] : formats) taken = SetClipboardData(format, data) && taken;
    CloseClipboard();
    return taken;
}
