// The host's service that uploads and downloads the pictures and page files behind the boards.
#pragma once

#include "zelo/types.h"

// Posted to a transfer's target: wParam is a FileEventCode, lParam is MAKELPARAM(file id, file index).
inline constexpr UINT WM_FILEMANAGER_NOTIFY = WM_USER + 101;

enum class FileEventCode : uint32_t {
    Failed = 4097,
    Finished = 4098,
    SubFileReady = 4099,  // One file of a download has arrived; indexes follow the page order.
    Information = 4100,
    Progress = 4101,
    LinkReady = 4112,  // An upload has its link: send this before Finished.
};

// A document whose page files the file service holds as one group.
struct SharedFileInfo {
    GUID groupGuid;
    GUID sessionGuid;
    wchar_t name[64];
    wchar_t documentName[64];
    wchar_t extension[18];
    uint32_t checkCode;
    uint32_t reserved1;
    uint16_t type;   // 2 on upload.
    uint16_t width;  // Of a page. 0 by 0 is a presentation.
    uint16_t height;
    uint16_t fileCount;
    uint8_t reserved2[512];
    uint16_t appId;
    char link[518];
};
static_assert(sizeof(SharedFileInfo) == 1372 && offsetof(SharedFileInfo, sessionGuid) == 16 &&
              offsetof(SharedFileInfo, name) == 32 && offsetof(SharedFileInfo, documentName) == 160 &&
              offsetof(SharedFileInfo, extension) == 288 && offsetof(SharedFileInfo, checkCode) == 324 &&
              offsetof(SharedFileInfo, type) == 332 && offsetof(SharedFileInfo, width) == 334 &&
              offsetof(SharedFileInfo, height) == 336 && offsetof(SharedFileInfo, fileCount) == 338 &&
              offsetof(SharedFileInfo, appId) == 852 && offsetof(SharedFileInfo, link) == 854);

// One file of a downloaded group.
struct SubFileInfo {
    wchar_t path[260];  // In full.
    uint8_t reserved[12];
};
static_assert(sizeof(SubFileInfo) == 532 && offsetof(SubFileInfo, reserved) == 520);

inline constexpr IID IID_IWFileService = {
    0x4057514F, 0x9AB9, 0x4ED8, {0xB5, 0x93, 0xDF, 0xC8, 0x70, 0x98, 0x76, 0x97}};

// Never calls into the module: it only posts WM_FILEMANAGER_NOTIFY, from any thread. The operations that
// start a transfer answer its file id, which lies below 65,536, or 0 when they fail.
struct IWFileService : IUnknown {
    // `path` is one file, or a folder (ending in a backslash) that holds a group of them.
    virtual uint32_t __stdcall UploadFile(const GUID* guid, const wchar_t* path, uint32_t reserved,
                                          const StatusNotifyTarget* target) = 0;
    virtual uint32_t __stdcall UploadDocument(const SharedFileInfo* info, const wchar_t* path,
                                              uint32_t reserved, const StatusNotifyTarget* target) = 0;
    // What the other members need for DownloadFile. The link is zero-terminated within `capacity`.
    virtual HRESULT __stdcall GetFileLink(uint32_t fileId, uint32_t* checkCode, uint16_t* appId, char* link,
                                          uint32_t capacity) = 0;
    // The link comes from a peer: do not trust it. `folder` ends in a backslash; `flags` is 1.
    virtual uint32_t __stdcall DownloadFile(const GUID* guid, uint32_t checkCode, uint16_t appId,
                                            const char* link, const wchar_t* folder, uint32_t reserved,
                                            uint32_t flags, const StatusNotifyTarget* target) = 0;
    virtual HRESULT __stdcall GetSubFileInfo(uint32_t fileId, uint32_t index, SubFileInfo* out) = 0;
    // The user is looking at this page. `priority` is 2; `value` is 0 for a presentation, else 1.
    virtual HRESULT __stdcall RequestSubFile(uint32_t fileId, uint32_t index, uint32_t priority,
                                             uint32_t value) = 0;
    virtual HRESULT __stdcall CloseFile(uint32_t fileId) = 0;
    virtual HRESULT __stdcall GetProgress(uint32_t fileId, uint32_t* total, uint32_t* done) = 0;
    // Called on Information. The module reads nothing from the buffer.
    virtual HRESULT __stdcall GetFileInfo(uint32_t fileId, void* buffer, uint32_t capacity) = 0;
    // Whether UploadDocument may be used.
    virtual BOOL __stdcall CheckDocumentUpload() = 0;
};
