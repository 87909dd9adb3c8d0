// What the two self-drawn toolbars share: buttons, skin, off-screen painting, hot tracking and the tooltip.
#pragma once

#include "classlib/wnd.h"
#include "window/controls/tool_tip_wnd.h"
#include "window/skin_images.h"

// A click can reach the host, which may destroy the whiteboard, so a toolbar must outlive its window.
// It uses its controller only while it has a window.
class WBToolBar : public CWnd {
public:
    // A visible child of no size, which posts its commands to the parent. False without a parent.
    virtual bool Create(HWND parent);
    // Once, after Create.
    virtual void InitButtons() = 0;
    // After a change of language. The base loads every tooltip again.
    virtual void ReloadTexts();

    const std::vector<std::wstring>& GetImageNames() const { return m_imageNames.GetNames(); }
    virtual void SetImages(const SkinImageMap& images);
    // As 0x00RRGGBB, which is not a COLORREF.
    void SetHighlightColor(uint32_t color);

    // The first that fits, or null.
    WBToolButton* FindButton(int key);
    WBToolButton* HitTest(POINT point);

protected:
    static constexpr const wchar_t* kHotImage = L"wb_hotimage.png";

    explicit WBToolBar(const wchar_t* className) : m_className(className) {}

    // Handles painting, erasing, the mouse and destruction.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Paints the whole client area. The context is off screen and filled with 0xF5F5F5.
    virtual void Draw(HDC dc) const = 0;
    // The same, for erasing.
    virtual void DrawErased(HDC dc) const { Draw(dc); }
    // The left button was released over this button, which is enabled.
    virtual void OnButtonClick(WBToolButton& button) = 0;

    void AddImageName(const std::wstring& name) { m_imageNames.AddName(name); }
    // Loads its tooltip, gives it the hot image, and adds no image name.
    void AddButton(WBToolButton button);

    // These three repaint what they change.
    void SetButtonState(WBToolButton& button, uint32_t bits, bool on) const;
    void SetButtonEnabled(int key, bool enabled);
    // Checks the button and, unless it was checked already, unchecks the rest of the group.
    virtual void SelectInGroup(int group, int key);

    void InvalidateButton(const WBToolButton& button) const { Invalidate(button.rect, false); }
    void HideToolTip() { m_toolTip.ShowTip(false); }
    // The hot button and its tooltip last only while the mouse is on that button of a bar that can be used.
    void EndHover();
    void PostCommand(UINT command) const;

    WBToolButtonList& Buttons() { return m_buttons; }
    const WBToolButtonList& Buttons() const { return m_buttons; }
    const WBSkinImages& Skin() const { return m_skin; }
    COLORREF GetHighlightColor() const { return m_highlightColor; }

private:
    void Paint(HDC dc, void (WBToolBar::*draw)(HDC) const) const;
    void OnLButtonUp(POINT point);
    void OnMouseMove(POINT point);
    bool HoverHolds();
    WBToolButton* FindHotButton();

    const wchar_t* m_className;
    HWND m_commandTarget = nullptr;
    WBToolButtonList m_buttons;
    WBImageNameList m_imageNames;
    WBSkinImages m_skin;
    COLORREF m_highlightColor = RGB(133, 210, 246);
    CToolTipWnd m_toolTip;
};
