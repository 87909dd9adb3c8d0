// A system-wide hot key, with the global atom that is its id.
#pragma once

#include <windows.h>

class CHotKey {
public:
    // The id is held even when another program has the key already.
    CHotKey(HWND window, const wchar_t* atomName, UINT virtualKey)
        : m_window(window), m_id(GlobalAddAtomW(atomName)) {
        if (m_id) RegisterHotKey(window, m_id, 0, virtualKey);
    }
    CHotKey(const CHotKey&) = delete;
    CHotKey& operator=(const CHotKey&) = delete;
    ~CHotKey() {
        if (!m_id) return;
        UnregisterHotKey(m_window, m_id);
        GlobalDeleteAtom(m_id);
    }

    // The wParam of its WM_HOTKEY.
    WPARAM GetId() const { return m_id; }

private:
    HWND m_window;
    ATOM m_id;
};
