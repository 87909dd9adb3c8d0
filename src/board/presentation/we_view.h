// The window of a presentation board: a slide show in the browser control, kept on the board's page.
#pragma once

#include <optional>
#include <vector>

#include "board/view/wb_view_interface.h"
#include "classlib/html_view.h"
#include "classlib/variant.h"

class CWEView;

// Takes the mouse and the keys away from the browser, so that every step goes through the board.
class CIESubclassWnd : public CWnd {
public:
    explicit CIESubclassWnd(const CWEView& view) : m_view(view) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnKeyDown(WPARAM wParam, LPARAM lParam) const;
    void Step() const;

    const CWEView& m_view;
};

class CWEView : public CHtmlView, public IWBView {
public:
    ~CWEView() override;

    bool Create(HWND parent, const RECT& rect) override;
    CWnd& GetWnd() override { return *this; }
    CBitmap GetImage() override;
    SIZE GetClientSize() const override { return SizeOf(GetClientRect()); }
    void SetControler(IWMultiWBControler* controler) override { m_controler = controler; }
    void SetBoardId(BoardId board) override { m_boardId = board; }
    bool IsDrawable() const override { return false; }
    // Loads the slide show once its file is there, and later moves it to the current page.
    void Update() override;
    void NextAnimation() override;

    // The browser paints and scrolls by itself.
    void InvalidateRect(const RECT&, bool) override {}
    void SetDocSize(SIZE) override {}
    SIZE GetDocSize() const override { return {}; }
    POINT GetScrollOrigin() const override { return {}; }
    void ReportScroll() override {}
    void ScrollToPercent(POINT) override {}
    void ScrollTo(POINT) override {}
    POINT GetScrollPosition() const override { return {}; }

protected:
    void OnDocumentComplete() override { SubclassBrowserWindow(); }
    bool OnNewWindow2() override { return true; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CIESubclassWnd;

    void LoadSlideShow();
    // False while the page's script does not answer.
    bool GoToSlide(int slide);
    std::optional<CVariant> CallJScript(const wchar_t* function,
                                        const std::vector<std::wstring>& arguments = {}) const;
    std::optional<int> AskJScript(const wchar_t* function) const;
    void SubclassBrowserWindow();
    void SetRetrying(bool retrying);

    IWMultiWBControler* m_controler = nullptr;
    BoardId m_boardId = 0;
    CIESubclassWnd m_browserWindow{*this};
    std::wstring m_loadedFile;
    int m_slideCount = 0;  // 0 until the script has told.
    bool m_retrying = false;
};
