// The component ZELO: the host's one handle on the whiteboard.
#pragma once

#include "foundation/frame_unknown.h"
#include "multiboard/multi_wb_controler.h"
#include "window/multi_wb_frame.h"
#include "zelo/whiteboard.h"

class CMultiWhiteBoard final : public FRAMEWORKSDK::CFrameComponent<IWMultiWhiteBoard, IImageGetter> {
public:
    CMultiWhiteBoard(IUnknown* outer, IWHostContext* context);
    // Ends a whiteboard that was never destroyed, without a word to the host.
    ~CMultiWhiteBoard() override;

    HRESULT __stdcall NonDelegatingQueryInterface(REFIID iid, void** out) override;

    HRESULT __stdcall SetContext(IUnknown* sessionProvider, IUnknown* fileProvider,
                                 const StatusNotifyTarget* status) override;
    HRESULT __stdcall Create(HWND parent, WBMode mode, const GUID* meeting, uint32_t joinA, uint32_t joinB,
                             uint16_t port, const char* link, UINT hostMessage) override;
    HRESULT __stdcall Destroy() override;
    HRESULT __stdcall SetMaxBoardCount(int32_t count) override;
    HRESULT __stdcall CloseAllBoards() override;
    HRESULT __stdcall NewBoard() override;
    BoardId __stdcall OpenSharedDoc(const SharedFileInfo* info) override;
    BoardId __stdcall OpenDocument(const wchar_t* path) override;
    HRESULT __stdcall SaveBoard(BoardId board, BoardSaveFormat format, const wchar_t* path) override;
    HRESULT __stdcall CloseBoard(BoardId board) override;
    HWND __stdcall GetWindowHandle() override;
    HRESULT __stdcall SetRights(uint32_t rights) override;
    HRESULT __stdcall SetLanguage(int32_t codePage) override;
    HRESULT __stdcall SetFileSessionGuid(const GUID* guid) override;
    const wchar_t* __stdcall GetFileFilter() override;
    BOOL __stdcall IsPictureFile(const wchar_t* extension) override;
    HRESULT __stdcall SetConversionSetting(const ConversionSetting* setting) override;
    HRESULT __stdcall SetFolder(const wchar_t* folder) override;
    HRESULT __stdcall SetActiveBoard(BoardId board) override;
    HRESULT __stdcall SetPosition(const RECT* rect, BOOL hide) override;
    int32_t __stdcall GetBoardCount() override;
    HRESULT __stdcall SetHighlightColor(uint32_t color) override;
    int32_t __stdcall GetSkinImageCount() override;
    int32_t __stdcall GetSkinImageNames(SkinImageName* names, int32_t count) override;
    HRESULT __stdcall SetSkinImages(const SkinImageName* names, const HBITMAP* images,
                                    int32_t count) override;
    BOOL __stdcall IsFollowing() override;

    HBITMAP __stdcall GetImage() override;

private:
    bool Open(WBMode mode, const MeetingAddress& address);
    void ReportBoardsRemoved();
    void ShutDown();
    void NotifyHost(HostNotification code, LPARAM datum) const;

    ComPtr<IWSessionService> m_sessionService;
    ComPtr<IWFileService> m_fileService;
    CMultiWBControler m_controler;
    DeferredPtr<CMultiWBFrame> m_frame;  // From Create to Destroy.
    HWND m_parent = nullptr;
    UINT m_hostMessage = 0;
    bool m_destroying = false;
};

inline constexpr ComponentCreator CreateMultiWhiteBoard = FRAMEWORKSDK::CreateComponent<CMultiWhiteBoard>;
