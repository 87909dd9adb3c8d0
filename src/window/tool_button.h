// A toolbar's buttons, which are records and not windows, and the names of the images that they show.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct ToolButtonState {
    static constexpr uint32_t Normal = 1;
    static constexpr uint32_t Hot = 2;
    static constexpr uint32_t Checked = 4;
    static constexpr uint32_t Disabled = 8;
};

struct WBToolButton {
    int key = -1;  // The toolbar's own number for the button.
    bool visible = true;
    bool separator = false;  // Painted, but never hit.
    int group = -1;          // At most one button of a group is checked.
    uint32_t state = ToolButtonState::Normal;
    uint32_t tooltipId = 0;  // Of the language text.
    std::wstring tooltip;
    std::wstring normalImage;
    std::wstring hotImage;      // Under the icon.
    std::wstring checkedImage;  // Under the icon.
    std::wstring disabledImage;
    RECT rect{};

    bool IsHot() const { return state & ToolButtonState::Hot; }
    bool IsChecked() const { return state & ToolButtonState::Checked; }
    bool IsDisabled() const { return state & ToolButtonState::Disabled; }
    void SetState(uint32_t bits, bool on) { state = on ? state | bits : state & ~bits; }
};

// A list that is this long ignores what is added.
inline constexpr size_t kToolBarListCapacity = 255;

// In the order of layout, painting and hit testing. Adding may move the buttons in memory.
class WBToolButtonList {
public:
    void AddButton(WBToolButton button) {
        if (m_buttons.size() < kToolBarListCapacity) m_buttons.push_back(std::move(button));
    }

    auto begin() { return m_buttons.begin(); }
    auto end() { return m_buttons.end(); }
    auto begin() const { return m_buttons.begin(); }
    auto end() const { return m_buttons.end(); }

private:
    std::vector<WBToolButton> m_buttons;
};

// Names may repeat. An empty one is no image, and is left out.
class WBImageNameList {
public:
    void AddName(std::wstring name) {
        if (!name.empty() && m_names.size() < kToolBarListCapacity) m_names.push_back(std::move(name));
    }

    const std::vector<std::wstring>& GetNames() const { return m_names; }

private:
    std::vector<std::wstring> m_names;
};
