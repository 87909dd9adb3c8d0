// The whiteboard component: a window with any number of boards, alone or shared in a meeting.
//
// Its life is SetContext, Create, SetSkinImages and SetPosition, then use, then Destroy and Release.
#pragma once

#include "zelo/file_service.h"

// The wParam of the message that the whiteboard sends to its parent window. The send is synchronous,
// and the host may call any operation from inside it. A record lives only as long as the call.
enum class HostNotification : uint32_t {
    BoardAdded = 1,      // lParam: const BoardAddedNotice*
    BoardRemoved = 2,    // lParam: BoardId. The board can still be saved, and still counts.
    BoardActivated = 3,  // lParam: BoardId, 0 for none
    MessageRequest = 4,  // lParam: MessageBoxRequest*
    FollowChanged = 5,   // lParam: 0 off, anything else on
    Destroyed = 6,
};

struct BoardAddedNotice {
    BoardId boardId;
    wchar_t title[260];
};
static_assert(sizeof(BoardAddedNotice) == 524 && offsetof(BoardAddedNotice, title) == 4);

struct MessageBoxRequest {
    wchar_t caption[64];
    wchar_t text[256];
    uint32_t type;   // MB_ flags.
    int32_t result;  // -1 when sent; the host writes its answer here.
};
static_assert(sizeof(MessageBoxRequest) == 648 && offsetof(MessageBoxRequest, text) == 128 &&
              offsetof(MessageBoxRequest, type) == 640 && offsetof(MessageBoxRequest, result) == 644);

// WM_COMMAND ids that a host may send to the whiteboard's window. All but the first ask for a file.
struct WhiteBoardCommand {
    static constexpr UINT NewBoard = 32820;
    static constexpr UINT OpenDocument = 32821;
    static constexpr UINT SaveBoard = 32822;
    static constexpr UINT SharePresentation = 32823;
};

using SkinImageName = wchar_t[256];

inline constexpr CLSID CLSID_MultiWhiteBoard = {
    0xDEEB95A4, 0x4E68, 0x4968, {0x9C, 0xFE, 0x90, 0xC3, 0xFC, 0xE6, 0xFA, 0xF4}};
inline constexpr IID IID_IWMultiWhiteBoard = {
    0x175FF232, 0xB605, 0x4B66, {0x97, 0x04, 0x57, 0x0B, 0xE7, 0x4D, 0xAF, 0x64}};

struct IWMultiWhiteBoard : IUnknown {
    // The providers are asked for IWSessionService and IWFileService; stand-alone, both may be null.
    // `status` is required, and is told each SessionStatusCode.
    virtual HRESULT __stdcall SetContext(IUnknown* sessionProvider, IUnknown* fileProvider,
                                         const StatusNotifyTarget* status) = 0;
    // `parent` gets each HostNotification as `hostMessage`. `meeting` to `link` count only in a meeting:
    // the two join values go into the join request unread, `port` and `link` to the session service.
    // Fails, and changes nothing, between a Create that succeeded and its Destroy.
    virtual HRESULT __stdcall Create(HWND parent, WBMode mode, const GUID* meeting, uint32_t joinA,
                                     uint32_t joinB, uint16_t port, const char* link, UINT hostMessage) = 0;
    virtual HRESULT __stdcall Destroy() = 0;

    // Limits the boards that this member opens, not those of peers. 20 at first.
    virtual HRESULT __stdcall SetMaxBoardCount(int32_t count) = 0;
    // Tells neither the host nor the meeting.
    virtual HRESULT __stdcall CloseAllBoards() = 0;
    virtual HRESULT __stdcall NewBoard() = 0;
    // Opens a document that the file service already holds. Answers 0 on failure.
    virtual BoardId __stdcall OpenSharedDoc(const SharedFileInfo* info) = 0;
    // Opens a picture or a qrb file; anything else goes to the converter. Answers 0 on failure.
    virtual BoardId __stdcall OpenDocument(const wchar_t* path) = 0;
    virtual HRESULT __stdcall SaveBoard(BoardId board, BoardSaveFormat format, const wchar_t* path) = 0;
    virtual HRESULT __stdcall CloseBoard(BoardId board) = 0;

    virtual HWND __stdcall GetWindowHandle() = 0;
    // A set of BoardRights.
    virtual HRESULT __stdcall SetRights(uint32_t rights) = 0;
    // By Windows code page: 1252 is English, 936 Chinese.
    virtual HRESULT __stdcall SetLanguage(int32_t codePage) = 0;
    // Goes into the SharedFileInfo of uploaded documents.
    virtual HRESULT __stdcall SetFileSessionGuid(const GUID* guid) = 0;
    // For an open dialog, with "|" between the parts. The module owns the text.
    virtual const wchar_t* __stdcall GetFileFilter() = 0;
    // Whether files of this extension (without the dot) open with no converter.
    virtual BOOL __stdcall IsPictureFile(const wchar_t* extension) = 0;
    virtual HRESULT __stdcall SetConversionSetting(const ConversionSetting* setting) = 0;
    // Keeps the module's file dialogs inside this folder. Empty gives the common dialogs.
    virtual HRESULT __stdcall SetFolder(const wchar_t* folder) = 0;
    virtual HRESULT __stdcall SetActiveBoard(BoardId board) = 0;
    // In the parent's client coordinates.
    virtual HRESULT __stdcall SetPosition(const RECT* rect, BOOL hide) = 0;
    virtual int32_t __stdcall GetBoardCount() = 0;

    // As 0x00RRGGBB, which is not a COLORREF.
    virtual HRESULT __stdcall SetHighlightColor(uint32_t color) = 0;
    // The toolbars have no pictures of their own: ask for the names (some repeat) and hand back a 32-bit
    // bitmap for each. The bitmaps stay the host's and must outlive Destroy. Their colours are taken as
    // premultiplied when the process has msimg32.dll loaded, and as straight when it has not.
    virtual int32_t __stdcall GetSkinImageCount() = 0;
    virtual int32_t __stdcall GetSkinImageNames(SkinImageName* names, int32_t count) = 0;
    virtual HRESULT __stdcall SetSkinImages(const SkinImageName* names, const HBITMAP* images,
                                            int32_t count) = 0;

    // Non-zero while this member follows the presenter's board, page, zoom and rotation.
    virtual BOOL __stdcall IsFollowing() = 0;
};

inline constexpr IID IID_IImageGetter = {
    0x3DB4DF30, 0x4513, 0x416A, {0xA5, 0x23, 0x88, 0x78, 0xC8, 0x2A, 0x72, 0xF6}};

struct IImageGetter : IUnknown {
    // What is visible of the active board, or null. The caller deletes the bitmap.
    virtual HBITMAP __stdcall GetImage() = 0;
};
