// The column of tools and drawing attributes down the left side of the frame.
#pragma once

#include "board/ports/multi_wb_controler.h"
#include "window/tool_bar.h"

class CMenuBase;

struct DrawToolButtonKey {
    static constexpr int Select = 0;
    static constexpr int DragView = 1;
    static constexpr int Delete = 2;
    static constexpr int Separator = 3;
    static constexpr int Line = 4;
    static constexpr int Arrow = 5;
    static constexpr int Pen = 6;
    static constexpr int Highlighter = 7;
    static constexpr int Rectangle = 8;
    static constexpr int RoundRectangle = 9;
    static constexpr int Ellipse = 10;
    static constexpr int LineSettings = 11;
    static constexpr int FillSettings = 12;
    static constexpr int Colors = 13;
    static constexpr int Text = 14;
    static constexpr int Font = 15;
    static constexpr int PictureFile = 16;
    static constexpr int Capture = 17;
};

// A tool button posts its command to the frame, which answers with UpdateState. The menus and dialogs call
// the controller themselves.
class CWBDrawToolBarEx : public WBToolBar {
public:
    explicit CWBDrawToolBarEx(IWMultiWBControler& controler);
    ~CWBDrawToolBarEx() override;

    void InitButtons() override;
    // Also reads the active board's attributes again.
    void UpdateState(bool enabled, WBToolId tool);
    // A tool without a button of its own leaves the previous one checked.
    void SetCurTool(WBToolId tool);

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Draw(HDC dc) const override;
    void DrawErased(HDC dc) const override;
    void OnButtonClick(WBToolButton& button) override;
    void SelectInGroup(int group, int key) override;

    void RecalcLayout();
    void ReadAttributes();
    void ShowCaptureTool(const wchar_t* icon, UINT textId);
    void DrawButton(HDC dc, const WBToolButton& button) const;
    void DrawTextColorBar(HDC dc, const WBToolButton& button) const;
    void DrawColorSwatch(HDC dc, const WBToolButton& button) const;

    // In draw_tool_bar_popups.cpp.
    void OnCommand(WPARAM command);
    void ShowLineSetMenu(const WBToolButton& anchor);
    void ShowFillSetMenu(const WBToolButton& anchor);
    void ShowColorMenu(const WBToolButton& anchor);
    void ShowCaptureMenu(const WBToolButton& anchor);
    void ShowMenu(DeferredPtr<CMenuBase> menu, const WBToolButton& anchor);
    void CloseMenu();
    void ShowColorDialog(COLORREF current, COLORREF ToolAttributes::*attribute);
    void ShowFontDialog(const WBToolButton& button);

    IWMultiWBControler& m_controler;
    ToolAttributes m_shown;  // What the buttons show and the menus check; the font is not used.
    DeferredPtr<CMenuBase> m_menu;
};
