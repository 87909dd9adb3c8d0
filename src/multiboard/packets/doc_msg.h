// The messages that keep the meeting's shared document, and the two sides that write and read them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <span>

enum class DocMsgType : uint16_t {
    Join = 0x1500,
    Leave = 0x1501,
    GetDocument = 0x1503,
    ClearAll = 0x1504,
    Add = 0x1505,
    Replace = 0x1506,
    Delete = 0x1507,
    JoinReply = 0x1510,
    DocumentPart = 0x1513,
};

inline constexpr uint16_t kJoinAccepted = 0;

// No longer body is sent, before packing.
inline constexpr size_t kMaxBodyBytes = 65000;

// A text is a 16-bit count, then that many bytes with the terminator. An absent one has a count of 0.
inline size_t TextCount(const char* text) {
    return text ? std::strlen(text) + 1 : 0;
}

inline size_t TextFieldBytes(const char* text) {
    return sizeof(uint16_t) + TextCount(text);
}

inline size_t AddBodyBytes(const char* path, const char* name, const char* xml) {
    constexpr size_t kFlagBytes = 2;
    return sizeof(DocMsgType) + kFlagBytes + TextFieldBytes(path) + TextFieldBytes(name) +
           TextFieldBytes(xml);
}

inline size_t ReplaceBodyBytes(const char* path, const char* xml) {
    return sizeof(DocMsgType) + TextFieldBytes(path) + TextFieldBytes(xml);
}

class IXMLDocMsgProcessor {
public:
    virtual ~IXMLDocMsgProcessor() = default;

    // One received frame. False when it was dropped.
    virtual bool OnSessionData(std::span<const uint8_t> frame) = 0;
};

// True when the session took the frame. Until a join is accepted only WriteJoin sends. Null is an absent
// text.
class IXMLDocMsgWriter {
public:
    virtual bool WriteJoin(uint32_t joinA, uint32_t joinB, const GUID& meeting) = 0;
    virtual bool WriteLeave() = 0;
    virtual bool WriteGetDocument() = 0;
    virtual bool WriteClearAll() = 0;
    virtual bool WriteAdd(uint8_t firstFlag, uint8_t secondFlag, const char* path, const char* name,
                          const char* xml) = 0;
    virtual bool WriteReplace(const char* path, const char* xml) = 0;
    virtual bool WriteDelete(const char* path) = 0;

protected:
    ~IXMLDocMsgWriter() = default;
};

// Texts are zero-terminated, or null when absent, and last only as long as the call.
class IXMLDocMsgReaderCallback {
public:
    virtual bool OnJoinReply(uint16_t result) = 0;
    virtual bool OnLeaveMsg() = 0;
    virtual bool OnDocumentMsg(const char* xml, uint32_t length) = 0;
    virtual bool OnClearAllMsg() = 0;
    virtual bool OnAddMsg(uint8_t firstFlag, uint8_t secondFlag, const char* path, const char* name,
                          const char* xml) = 0;
    virtual bool OnReplaceMsg(const char* path, const char* xml) = 0;
    virtual bool OnDeleteMsg(const char* path) = 0;

protected:
    ~IXMLDocMsgReaderCallback() = default;
};
