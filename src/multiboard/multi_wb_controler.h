// All boards of one whiteboard, and its side of a meeting.
//
// The view notifies the host, which may call any operation from there, Uninit included. Callers hold a
// CallScope, and each operation looks again after every such call, through CallOut.
#pragma once

#include <functional>
#include <map>

#include "board/controller/wb_controler.h"
#include "board/ports/multi_wb_controler.h"
#include "multiboard/file_manager.h"
#include "multiboard/packets/xml_doc_msg_processor.h"
#include "multiboard/session_pump.h"
#include "multiboard/shared_doc/net_doc_processor.h"

// Which meeting to join, and where. The two join values are the host's, and go out unread.
struct MeetingAddress {
    const GUID* meeting = nullptr;
    uint32_t joinA = 0;
    uint32_t joinB = 0;
    uint16_t port = 0;
    const char* link = nullptr;
};

class CMultiWBControler final : public IWMultiWBControler,
                                private IXMLDocMsgReaderCallback,
                                private IWMultiFileNotify,
                                private ISessionListener {
public:
    // The tool attributes are read from `configFile` now and written to it at the end. Empty keeps none.
    explicit CMultiWBControler(std::wstring configFile = {});
    CMultiWBControler(const CMultiWBControler&) = delete;
    CMultiWBControler& operator=(const CMultiWBControler&) = delete;
    ~CMultiWBControler() override;

    // Life cycle, settings and the session: multi_wb_controler.cpp

    // The services count from the next Init on. False when the context has no buffer allocator.
    bool SetHostInterfaces(IWSessionService* sessions, IWHostContext* context, IWFileService* files,
                           const StatusNotifyTarget& status);
    // Fails while it is in service already. The view is borrowed until Uninit.
    bool Init(IWMultiWBView* view, WBMode mode, const MeetingAddress& address = {});
    // The view is not told.
    void Uninit();

    void SetRights(uint32_t rights);
    LRESULT SetFollow(int flag) override;
    int GetFollow() const override { return m_follow; }
    void SetMaxBoardCount(int count) { m_maxBoardCount = count; }
    int GetMaxBoardCount() const override { return m_maxBoardCount; }
    void SetConversionSetting(const ConversionSetting& setting) { m_conversionSetting = setting; }
    const ConversionSetting& GetConversionSetting() const override { return m_conversionSetting; }
    void SetFolder(const std::wstring& folder) override;
    const std::wstring& GetFolder() const override { return m_folder; }
    void SetFileSessionGuid(const GUID& guid) { m_fileManager.SetSessionGuid(guid); }
    IWMultiFileManager& GetFileManager() override { return m_fileManager; }
    IWMultiWBNetDocProcessor& GetNetDocProcessor() { return m_netDoc; }

    // Opening, closing and choosing boards: multi_wb_controler_boards.cpp

    BoardId NewBoard(const wchar_t* path, BoardKind kind) override;
    BoardId OpenSharedDoc(const SharedFileInfo& info) override;
    void CloseBoard(BoardId board) override;
    void CloseAllBoards() override;
    void SetActiveBoard(BoardId board, bool notifyHost) override;

    // These carry out a peer's change, and send nothing. The new board has no document yet.
    CWBControler* CreateRemoteBoard(BoardId board, const std::wstring& title, BoardKind kind);
    void CloseRemoteBoard(BoardId board);
    // Unlike the host's own CloseAllBoards, it tells the host of each board, in the view's order.
    void CloseAllRemoteBoards();
    void ActivateBoard(BoardId board, bool notifyHost);
    // Does nothing for an unknown board.
    void DownloadFile(BoardId board, const GUID& guid, const FileLink& link);

    CWBControler* FindBoard(BoardId board) const;
    // False too for one whose removal the host is just being told of.
    bool IsBoardOpen(BoardId board) const { return m_view && FindBoard(board) && !m_closing.contains(board); }
    BoardId GetActiveBoard() const override { return m_activeBoard; }
    int GetBoardCount() const override { return static_cast<int>(m_boards.size()); }
    BoardId GetBoardIdAt(int index) const override;
    int64_t GetTotalPageCount() const;

    // Handed on to one board, or to all: multi_wb_controler_forwarding.cpp

    const ToolAttributes& GetToolAttributes() const override { return m_attributes; }
    ToolAttributes GetBoardAttributes(BoardId board) const override;
    void ChangeAttributes(const std::function<void(ToolAttributes&)>& change) override;

    bool SetTool(BoardId board, WBToolId tool) override;
    WBToolId GetTool(BoardId board) const override;
    int GetPageCount(BoardId board) const override;
    int GetCurPage(BoardId board) const override;
    void GotoPage(BoardId board, int page) override;
    GUID GetDocGuid(BoardId board) const override;
    std::wstring GetPageFileName(BoardId board, int page) const override;
    int GetZoom(BoardId board) const override;
    void SetZoom(BoardId board, int zoom) override;
    bool IsDrawable(BoardId board) const override;
    void NextAnimation(BoardId board) override;
    void Rotate90(BoardId board, RotateDirection direction) override;
    void SetBkColor(BoardId board, int presetIndex) override;
    POINT GetScroll(BoardId board) const override;
    void SetScroll(BoardId board, POINT percent) override;
    SaveResult SaveBoard(BoardId board, BoardSaveFormat format, const std::wstring& path) override;

    void Draw(BoardId board, HDC dc, const RECT& clip) override;
    void OnKeyDown(BoardId board, const KeyPress& press) override;
    void OnLButtonDown(BoardId board, POINT point) override;
    void OnLButtonUp(BoardId board, POINT point) override;
    void OnRButtonDown(BoardId board, POINT point) override;
    void OnRButtonUp(BoardId board, POINT point) override;
    void OnMouseMove(BoardId board, POINT point) override;
    void OnCaptureLost(BoardId board) override;
    void OnViewResized(BoardId board) override;

private:
    struct HostServices {
        ComPtr<IWSessionService> sessions;
        ComPtr<IWFileService> files;
        ComPtr<IWBufferAllocator> allocator;
    };

    enum class ClosedBy { ThisMember, Peer };

    bool OpenMeeting(const MeetingAddress& address);
    bool CreateSession(uint16_t port, const char* link);
    void OnSessionCreated() override;
    void OnSessionFrame(std::span<const uint8_t> frame) override;
    void OnSessionDrained() override;
    void PostStatus(SessionStatusCode code) override;

    bool OnJoinReply(uint16_t result) override;
    bool OnLeaveMsg() override;
    bool OnDocumentMsg(const char* xml, uint32_t length) override;
    bool OnClearAllMsg() override;
    bool OnAddMsg(uint8_t firstFlag, uint8_t secondFlag, const char* path, const char* name,
                  const char* xml) override;
    bool OnReplaceMsg(const char* path, const char* xml) override;
    bool OnDeleteMsg(const char* path) override;

    void OnSubFileReady(BoardId board, const GUID& guid, uint32_t index, const SubFileInfo& info) override;
    void OnFileFailed(BoardId board, const GUID& guid, bool local) override;
    void OnFileFinished(BoardId board, const GUID& guid, bool local) override;
    void OnFileProgress(BoardId board, const GUID& guid, bool local, uint32_t total, uint32_t done) override;
    void OnFileLinkReady(BoardId board, const GUID& guid, const FileLink& link) override;

    bool MayControl() const { return (m_rights & BoardRights::Control) != 0; }
    bool CheckMayOpenBoard();
    void Warn(uint32_t textId);
    BoardId NewBoardId() const;
    std::wstring NextUntitledName();
    DeferredPtr<CWBControler> AttachBoard(BoardId id);
    CWBControler* AddBoard(BoardId id, DeferredPtr<CWBControler> board, BoardKind kind);
    BoardId OpenLocalBoard(const std::function<bool(CWBControler&)>& open);
    BoardId ShowBoard(BoardId id);
    void RemoveBoard(BoardId id, ClosedBy closer);
    void FinishClosing(BoardId id);
    void FinishAllClosing();
    void DropBoard(BoardId id);
    void DropAllBoards();

    IWHostContext* m_context = nullptr;
    HostServices m_offered;
    HostServices m_inUse;  // From Init to Uninit, whatever the host offers meanwhile.
    StatusNotifyTarget m_statusTarget{};
    IWMultiWBView* m_view = nullptr;  // Null unless in service.

    WBMode m_mode = WBMode::StandAlone;
    uint32_t m_rights = BoardRights::All;
    int m_follow = 1;
    int m_maxBoardCount = 20;
    ConversionSetting m_conversionSetting;
    std::wstring m_folder;
    std::wstring m_configFile;
    ToolAttributes m_attributes;

    CFileManager m_fileManager;
    CXMLDocMsgProcessor m_messages;
    CMultiWBNetDocProcessor m_netDoc;
    DeferredPtr<CSessionPump> m_session;
    GUID m_meeting{};
    uint32_t m_joinA = 0;
    uint32_t m_joinB = 0;
    bool m_joined = false;
    bool m_receiving = false;  // Frames are arriving, and the boards show their views once at the end.

    std::map<BoardId, DeferredPtr<CWBControler>> m_boards;
    std::map<BoardId, ClosedBy> m_closing;  // Those of them that have left the view.
    BoardId m_activeBoard = 0;
    int m_untitledNumber = 1;
};
