// One board: its document, its current tool and how it is shown. The owner holds it in a DeferredPtr, and
// may detach it under any call that pumps messages or notifies the host.
#pragma once

#include <optional>

#include "board/controller/board_state.h"
#include "board/controller/document_conversion.h"
#include "board/controller/page_layer.h"
#include "board/controller/pending_view.h"
#include "board/controller/wb_controler_interface.h"
#include "board/document/wb_doc.h"
#include "board/ports/net_doc_processor.h"
#include "board/tools/indicator.h"
#include "classlib/call_scope.h"
#include "window/base/multi_wb_view.h"
#include "zelo/host_context.h"

class CWBControler final : public IWBControler {
public:
    CWBControler() = default;
    CWBControler(const CWBControler&) = delete;
    CWBControler& operator=(const CWBControler&) = delete;
    ~CWBControler() override = default;

    // Life cycle and tools: wb_controler.cpp

    // Needs the view and the file manager, and in a meeting the shared document. All are borrowed.
    bool Attach(BoardId board, IWHostContext* hostContext, IWMultiWBView* view,
                IWMultiWBNetDocProcessor* netDoc, IWMultiFileManager* fileManager,
                const ConversionSetting* conversionSetting, WBMode mode);
    // Closes the board and lets go of all that it borrowed. Every operation is harmless afterwards.
    void Detach();

    bool Open(const std::wstring& title, const wchar_t* path, BoardKind kind) override;
    // Also takes its title from the record.
    bool OpenFromFileInfo(const SharedFileInfo& info);
    void Close() override;
    SaveResult SaveBoard(BoardSaveFormat format, const std::wstring& path);
    void SetActive(bool active);
    // After a change of language.
    void ReloadTexts();
    void SetRights(uint32_t rights);
    bool SetTool(WBToolId tool) override;

    bool IsReady() const { return m_ready; }
    CWBDoc& GetDoc() { return m_doc; }
    const CWBDoc& GetDoc() const { return m_doc; }
    const std::wstring& GetTitle() const { return m_title; }
    void SetTitle(const std::wstring& title) { m_title = title; }
    void SetFolder(const std::wstring& folder) { m_state.folder = folder; }
    WBToolId GetTool() const override { return m_state.tool; }
    int GetPageCount() const override { return m_doc.GetPageCount(); }
    GUID GetDocGuid() const override { return m_doc.GetGuid(); }
    std::wstring GetPageFileName(int page) const override;
    bool IsDrawable() const override { return m_doc.GetKind() != BoardKind::Presentation; }

    // What new objects are drawn with

    const ToolAttributes& GetToolAttributes() const override { return m_state.attributes; }
    void SetToolAttributes(const ToolAttributes& attributes) override { m_state.attributes = attributes; }

    // Page, zoom, scroll, rotation and colour: wb_controler_view_state.cpp

    int GetCurPage() const override { return m_state.page; }
    void GotoPage(int page) override;
    int GetZoom() const override { return m_state.zoom; }
    void SetZoom(int zoom) override;
    void OnViewResized() override;
    POINT GetScroll() const override { return m_state.scroll; }
    void SetScroll(POINT percent) override;
    int GetRotation() const override { return m_state.rotation; }
    void Rotate90(RotateDirection direction);
    // Sends nothing, so it also serves for a peer's angle. False where the angle stays.
    bool SetRotation(int degrees, ViewChange change = ViewChange::Imposed);
    int GetBkColorIndex() const;
    void SetBkColor(int presetIndex);
    void NextAnimation() override;

    // Painting: wb_controler_paint.cpp

    void Draw(HDC dc, const RECT& clip) override;
    // The object's repaint rectangle in the display frame at scale 1, as InvalidateDocRect takes it.
    RECT GetRepaintRectOf(CWBObject& object) const;
    void InvalidateDocRect(const RECT& rect);

    // Mouse and keys: wb_controler_input.cpp

    void OnKeyDown(const KeyPress& press) override;
    void OnLButtonDown(POINT point) override;
    void OnLButtonUp(POINT point) override;
    void OnRButtonDown(POINT point) override;
    void OnRButtonUp(POINT point) override;
    void OnMouseMove(POINT point) override;
    // The view no longer holds the mouse. A gesture that was running ends as a release where it had got to.
    void OnCaptureLost();

    // The peers' changes, none of which is sent back: wb_controler_remote.cpp

    // Replaces the document with a "Doc" element and makes the board ready. A refusal changes nothing.
    bool ApplyRemoteDoc(const TiXmlElement& element);
    void ApplyRemoteTool(PageAndZoom shown);
    void ApplyRemoteScroll(POINT percent);
    void ApplyRemoteIndicator(POINT position);
    void ApplyRemoteBkColor(int presetIndex);
    void ApplyRemoteRotation(int degrees);
    void OnAction(std::string_view name) override;
    // From here on the peer's page, zoom, scroll, rotation, colour and pointer only change the state, and
    // ShowRemoteView shows the outcome, as the same changes one by one would have left it.
    void DeferRemoteView();
    void ShowRemoteView();
    void DeleteObjectById(int page, uint32_t objectId);
    // In page units.
    POINT GetIndicatorPosition() const { return m_indicator.GetPosition(); }

    // Conversion and transfers: wb_controler_files.cpp

    // The index counts from 0.
    void OnPageFileArrived(const GUID& group, uint32_t index, const SubFileInfo& file);
    void OnFileProgress(const GUID& guid, bool upload, uint32_t total, uint32_t done);
    void OnFileFinished(const GUID& guid, bool upload);
    void OnFileFailed(const GUID& guid, bool upload);

private:
    static constexpr std::string_view kNextAnimationAction = "pptNext";

    // What the status bar says about the board.
    // Text ids, where a word fills the text's placeholder; 0 for none.
    struct Status {
        uint32_t textId = 0;
        uint32_t wordId = 0;
        int progress = 0;
    };

    bool HasRight(uint32_t right) const { return (m_rights & right) != 0; }
    // The shared document, when this member leads the others' view of the board.
    IWMultiWBNetDocProcessor* LedMeeting() const {
        return HasRight(BoardRights::Control) ? m_netDoc : nullptr;
    }
    CWBPage* GetCurrentPage() { return m_doc.GetPage(m_state.page); }
    Scale GetScale() const { return {m_state.scaleNumerator, m_state.scaleDenominator}; }
    // After rotation and scaling.
    SIZE GetShownSize() const { return Scaled(m_doc.GetRotatedSize(m_state.rotation), GetScale()); }

    bool OpenBoardSource(const wchar_t* path, BoardKind kind);
    ToolBindings GetToolBindings();
    DeferredPtr<CWBTool> CreateTool(WBToolId id);
    bool BeginTool(CWBTool& tool);
    void ResetTool();
    void ReleasePictures();

    bool ViewMayChange(ViewChange change);
    bool SetCurrentPage(int page, ViewChange change = ViewChange::Imposed);
    void RequestPageFile();
    bool ApplyZoom(int zoom);
    int CalcZoomScale() const { return ScaleOfZoom(m_state.zoom); }
    int ScaleOfZoom(int zoom) const;
    bool UpdateScale();
    void FitAfterLoad();
    void RefreshBoardView();
    bool ApplyBkColor(int presetIndex);
    void ShowBkColorIndex();

    void DrawOverShapes(HDC dc, const CWBPage* page);
    void InvalidateView();

    CWBTool* GetToolForMouse() const;
    void TurnPage(UINT key);

    void OnDocumentLoaded();
    bool IsDeferring() const { return m_pending.deferring && m_view; }
    // Anything that reads or changes the view itself has to come after what is pending.
    void ShowPendingView();
    void ShowPendingLayout();
    void ShowPendingZooms();
    void TurnPageLater(int page);
    int GetLayoutZoom(int zoom) const;
    void LayOutLater(PendingView::Layout layout);
    void LayOut(PendingView::Layout layout);

    bool StartConversion(const std::wstring& path, BoardKind kind);
    void OnConvertNotify();
    void FinishConversion(const std::vector<std::wstring>& pageFiles);
    void EndConversion();
    uint32_t GetTransferWord(const GUID& guid) const;
    // Whether every picture that names the group finds its file.
    bool ArePicturesStored(const GUID& guid) const;
    void ShowStatus(const Status& status);
    void ShowOngoing(const Status& status);
    void ShowOutcome(const Status& status);

    BoardId m_board = 0;
    WBMode m_mode = WBMode::StandAlone;
    IWHostContext* m_hostContext = nullptr;
    IWMultiWBView* m_view = nullptr;  // This and the file manager are there from Attach to Detach.
    IWMultiFileManager* m_fileManager = nullptr;
    IWMultiWBNetDocProcessor* m_netDoc = nullptr;
    const ConversionSetting* m_conversionSetting = nullptr;

    uint32_t m_rights = BoardRights::All;
    bool m_ready = false;  // The document is loaded, and the board takes input.
    bool m_active = false;
    std::wstring m_title;
    std::wstring m_extension;  // Of the opened file, in lower case.
    COLORREF m_bkColor = RGB(255, 255, 255);
    Status m_status;  // Of what is still going on, to be shown again when the board is.
    Status m_shownStatus;

    BoardState m_state;
    CWBDoc m_doc;
    CPageLayer m_layer;
    CIndicator m_indicator;
    PendingView m_pending;
    DeferredPtr<CWBTool> m_tool;
    // Where the left button's gesture has got to, from its press until its release.
    std::optional<POINT> m_gestureEnd;
    DeferredPtr<DocumentConversion> m_conversion;
};
