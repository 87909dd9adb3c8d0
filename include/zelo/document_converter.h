// The host's component that turns a document into page pictures, or a presentation into a web page.
#pragma once

#include "zelo/types.h"

// Posted to a conversion's target at every change of its state. The parameters are not read.
inline constexpr UINT WM_CONVERT_NOTIFY = WM_USER + 102;

// The mode that asks for a single-file slide show. Every other mode is ConversionSetting::mode.
inline constexpr uint32_t kPresentationConversionMode = 10;

enum class ConversionState : int32_t { Failed = -1, Running = 0, Done = 1 };

struct ConvertedFileEntry {
    wchar_t name[260];  // Inside the output folder.
    uint8_t reserved[8];
};
static_assert(sizeof(ConvertedFileEntry) == 528 && offsetof(ConvertedFileEntry, reserved) == 520);

inline constexpr CLSID CLSID_DocumentConverter = {
    0x6DF1A539, 0xD217, 0x4E21, {0xB5, 0x29, 0x4D, 0x8D, 0xED, 0x99, 0x57, 0x99}};
inline constexpr IID IID_IWDocumentConverter = {
    0xD2857633, 0x752F, 0x45CE, {0xB6, 0x81, 0xF5, 0xB2, 0xFC, 0x21, 0x94, 0x6A}};

// One object serves one conversion. It never calls into the module: it only posts WM_CONVERT_NOTIFY.
struct IWDocumentConverter : IUnknown {
    virtual HRESULT __stdcall Start(const wchar_t* source, const wchar_t* folder, uint32_t mode,
                                    const StatusNotifyTarget* target) = 0;
    // `percent` counts while Running, `fileCount` when Done.
    virtual HRESULT __stdcall GetStatus(ConversionState* state, uint32_t* percent, uint32_t* fileCount) = 0;
    // In page order. `count` brings the room and takes the number filled. S_OK on success.
    virtual HRESULT __stdcall GetFiles(ConvertedFileEntry* entries, uint32_t* count) = 0;
    // Called before the release of every conversion that started.
    virtual HRESULT __stdcall Stop() = 0;
};
