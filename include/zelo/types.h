// Ids, codes and records that more than one of the interfaces use.
#pragma once

#include <windows.h>

#include <unknwn.h>

#include <cstddef>
#include <cstdint>

// Picks an offset or size by word size. Only fields that hold a pointer or a handle widen.
constexpr size_t ZeloByWordSize(size_t in32Bits, size_t in64Bits) {
    return sizeof(void*) == 4 ? in32Bits : in64Bits;
}

// Names a board on every member's machine. 0 is no board.
using BoardId = uint32_t;

// What a member may do, as a set of bits.
struct BoardRights {
    static constexpr uint32_t None = 0;
    static constexpr uint32_t Draw = 1;     // Use the tools.
    static constexpr uint32_t Control = 2;  // Open, close and save boards; lead page, zoom and pointer.
    static constexpr uint32_t Save = 4;
    static constexpr uint32_t All = 0xFFFF;
};

enum class WBMode : uint32_t {
    StandAlone = 1,  // No session, all rights.
    Meeting = 2,     // Starts with no rights.
};

enum class BoardSaveFormat : uint32_t {
    Qrb = 1,   // The whole board with its pictures; it can be opened again.
    Bmp = 2,   // One file per page, in a folder named like the path without its extension.
    Tiff = 3,  // One file of many pages.
};

enum class WBToolId : int32_t {
    None = 0,
    Select = 1,
    Delete = 2,
    Line = 5,
    Arrow = 6,
    Pen = 7,
    Highlighter = 8,
    Rectangle = 9,
    RoundRectangle = 10,
    Ellipse = 11,
    Text = 12,
    HandStamp = 13,
    PictureFile = 14,
    CaptureArea = 15,
    CaptureWindow = 16,
    Paste = 17,
    DragView = 19,
};

// How documents are converted and uploaded.
struct ConversionSetting {
    uint32_t mode = 2;         // Handed to IWDocumentConverter::Start.
    uint32_t plainUpload = 1;  // Non-zero: documents always go through IWFileService::UploadFile.
    uint32_t asDocument = 0;   // Else non-zero: through UploadDocument, where the service allows it.
};
static_assert(sizeof(ConversionSetting) == 12 && offsetof(ConversionSetting, plainUpload) == 4 &&
              offsetof(ConversionSetting, asDocument) == 8);

// Where an asynchronous party reports. The module's own targets are always windows.
struct StatusNotifyTarget {
    enum class Kind : uint32_t { None = 0, Event = 1, Thread = 2, Window = 3 };

    Kind kind;
    union {
        HWND window;
        HANDLE event;
        DWORD threadId;
    };
    uint32_t message;
    uint32_t reserved;
};
static_assert(sizeof(StatusNotifyTarget) == ZeloByWordSize(16, 24) &&
              offsetof(StatusNotifyTarget, window) == ZeloByWordSize(4, 8) &&
              offsetof(StatusNotifyTarget, message) == ZeloByWordSize(8, 16) &&
              offsetof(StatusNotifyTarget, reserved) == ZeloByWordSize(12, 20));
