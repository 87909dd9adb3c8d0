// The strip across the top of the frame: save, follow and rotate on the left; background, zoom and page on
// the right.
#pragma once

#include "board/ports/multi_wb_controler.h"
#include "window/controls/combo_boxes.h"
#include "window/tool_bar.h"

struct MainToolButtonKey {
    static constexpr int Save = 2;
    static constexpr int Follow = 3;
    static constexpr int RotateClockwise = 4;
    static constexpr int RotateCounterClockwise = 5;
    static constexpr int PreviousPage = 6;
    static constexpr int NextPage = 7;
};

// The save button posts its command to the frame. Everything else calls the controller itself.
class CWBMainToolBarEx : public WBToolBar {
public:
    struct State {
        BoardId board;  // 0 when none is shown.
        bool mayControl;
        bool following;
        bool maySave;
    };

    explicit CWBMainToolBarEx(IWMultiWBControler& controler);

    bool Create(HWND parent) override;
    void InitButtons() override;
    void ReloadTexts() override;
    void SetImages(const SkinImageMap& images) override;

    void UpdateState(const State& state);
    // A zoom that has no row, or a page past the last, leaves the selection as it is.
    void SelectZoom(int zoom);
    void SelectPage(int page);
    void SetPageCount(int count);
    void SetBkColorIndex(int index);
    void ShowFollowButton(bool show);
    void RecalcRight();

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Draw(HDC dc) const override;
    void OnButtonClick(WBToolButton& button) override;

    void RecalcLeft();
    void FillZoomBox();
    void UpdatePageButtons();

    void OnBoxNotify(UINT box, UINT notification);
    void GotoRow(int row);
    void OnZoomSelected();
    void OnBkColorSelected();
    void ShowCurrentPage();

    IWMultiWBControler& m_controler;
    bool m_maySteer = true;  // Page, zoom, rotation and background may be changed here.
    CColorComboxEx m_colorBox;
    CComboBoxBase m_zoomBox;
    CComboBoxBase m_pageBox;
    // What the boxes go back to when a list is closed without a choice.
    int m_colorRow = 0;
    int m_zoomRow = -1;
};
