// The multi-board controller's part for a single board: whatever the id, a call goes to that board.
#pragma once

#include "board/controller/wb_controler.h"
#include "board/ports/multi_wb_controler.h"

// Adapts one CWBControler to the interface for several boards, so that code written against
// IWMultiWBControler can run on a single board. Calls about tools, pages, zoom, scrolling, drawing
// and input are forwarded to it. Questions about the set of boards get fixed answers, and requests
// to open, close or activate a board change nothing. The board and the file manager are held by
// reference, so both must outlive this object.
class OneBoardControler final : public IWMultiWBControler {
public:
    OneBoardControler(BoardId id, CWBControler& board, IWMultiFileManager& files)
        : m_id(id), m_board(board), m_files(files) {}

    bool SetTool(BoardId, WBToolId tool) override { return m_board.SetTool(tool); }
    WBToolId GetTool(BoardId) const override { return m_board.GetTool(); }

    ToolAttributes GetBoardAttributes(BoardId) const override { return m_board.GetToolAttributes(); }
    // The callback works on a copy, which then goes to the board as a whole, so fields it leaves
    // alone keep the board's values. m_attributes takes no part: GetToolAttributes goes on
    // returning it unchanged.
    void ChangeAttributes(const std::function<void(ToolAttributes&)>& change) override {
        ToolAttributes changed = m_board.GetToolAttributes();
        change(changed);
        m_board.SetToolAttributes(changed);
    }

    int GetPageCount(BoardId) const override { return m_board.GetPageCount(); }
    int GetCurPage(BoardId) const override { return m_board.GetCurPage(); }
    void GotoPage(BoardId, int page) override { m_board.GotoPage(page); }
    GUID GetDocGuid(BoardId) const override { return m_board.GetDocGuid(); }
    std::wstring GetPageFileName(BoardId, int page) const override { return m_board.GetPageFileName(page); }
    int GetZoom(BoardId) const override { return m_board.GetZoom(); }
    void SetZoom(BoardId, int zoom) override { m_board.SetZoom(zoom); }
    bool IsDrawable(BoardId) const override { return m_board.IsDrawable(); }
    void NextAnimation(BoardId) override { m_board.NextAnimation(); }
    void Rotate90(BoardId, RotateDirection direction) override { m_board.Rotate90(direction); }
    void SetBkColor(BoardId, int presetIndex) override { m_board.SetBkColor(presetIndex); }
    POINT GetScroll(BoardId) const override { return m_board.GetScroll(); }
    void SetScroll(BoardId, POINT percent) override { m_board.SetScroll(percent); }

    void Draw(BoardId, HDC dc, const RECT& clip) override {
        // Recorded before the board draws, so the clip is kept even if drawing throws.
        painted.push_back(clip);
        m_board.Draw(dc, clip);
    }
    void OnKeyDown(BoardId, const KeyPress& press) override { m_board.OnKeyDown(press); }
    void OnLButtonDown(BoardId, POINT point) override { m_board.OnLButtonDown(point); }
    void OnLButtonUp(BoardId, POINT point) override { m_board.OnLButtonUp(point); }
    void OnRButtonDown(BoardId, POINT point) override { m_board.OnRButtonDown(point); }
    void OnRButtonUp(BoardId, POINT point) override { m_board.OnRButtonUp(point); }
    void OnMouseMove(BoardId, POINT point) override { m_board.OnMouseMove(point); }
    void OnCaptureLost(BoardId) override { m_board.OnCaptureLost(); }
    void OnViewResized(BoardId) override { m_board.OnViewResized(); }

    BoardId GetActiveBoard() const override { return m_id; }
    int GetMaxBoardCount() const override { return 1; }
    int GetBoardCount() const override { return 1; }
    // The index is not looked at, so a loop up to GetBoardCount meets m_id exactly once.
    BoardId GetBoardIdAt(int) const override { return m_id; }
    void SetActiveBoard(BoardId, bool) override {}
    void CloseBoard(BoardId) override {}
    void CloseAllBoards() override {}
    BoardId OpenSharedDoc(const SharedFileInfo&) override { return 0; }
    BoardId NewBoard(const wchar_t*, BoardKind) override { return 0; }
    SaveResult SaveBoard(BoardId, BoardSaveFormat format, const std::wstring& path) override {
        return m_board.SaveBoard(format, path);
    }

    LRESULT SetFollow(int) override { return 0; }
    // Stays 1 whatever SetFollow was given, since that keeps nothing.
    int GetFollow() const override { return 1; }
    const ConversionSetting& GetConversionSetting() const override { return conversionSetting; }
    IWMultiFileManager& GetFileManager() override { return m_files; }
    // The assignment inside the call stores the folder for GetFolder and hands the same text to
    // the board. Until the first call, GetFolder returns an empty string.
    void SetFolder(const std::wstring& folder) override { m_board.SetFolder(m_folder = folder); }
    const std::wstring& GetFolder() const override { return m_folder; }
    const ToolAttributes& GetToolAttributes() const override { return m_attributes; }

    // Public, so a test can change what GetConversionSetting returns. That is a reference to this
    // field, so a change also shows through a reference taken earlier.
    ConversionSetting conversionSetting;
    std::vector<RECT> painted;  // The clip of every Draw.

private:
    BoardId m_id;
    CWBControler& m_board;
    IWMultiFileManager& m_files;
    std::wstring m_folder;
    ToolAttributes m_attributes;
};
