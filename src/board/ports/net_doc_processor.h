// The meeting's shared document: local changes go out through it, and the peers' come in.
#pragma once

#include <string_view>

#include "board/ports/multi_file_manager.h"
#include "window/base/board_types.h"

class CWBObject;

// Outside a meeting every sender answers false and does nothing. Pages count from 1.
class IWMultiWBNetDocProcessor {
public:
    virtual ~IWMultiWBNetDocProcessor() = default;

    virtual bool SendWBItem(BoardId board, bool withFiles) = 0;
    virtual bool SendAddFile(BoardId board, const GUID& guid, const FileLink& link) = 0;
    virtual bool SendRemoveFile(BoardId board, const GUID& guid) = 0;
    virtual bool SendAddObject(BoardId board, int page, const CWBObject& object) = 0;
    virtual bool SendDeleteObject(BoardId board, int page, const CWBObject& object) = 0;
    virtual bool SendModifyObject(BoardId board, int page, const CWBObject& object) = 0;
    virtual bool SendTool(BoardId board, PageAndZoom shown) = 0;
    virtual bool SendScroll(BoardId board, int page, POINT percent) = 0;
    virtual bool SendIndicator(BoardId board, POINT position) = 0;
    virtual bool SendAction(BoardId board, std::string_view name) = 0;
    virtual bool SendRotate(BoardId board, int degrees) = 0;
    virtual bool SendBkColor(BoardId board, int presetIndex) = 0;

    // Whether the object can be added, and later replaced, in one message. Always true outside a meeting.
    virtual bool FitsOneMessage(BoardId board, int page, const CWBObject& object) const = 0;

    // Texts are zero-terminated, or null when the message has none.
    virtual bool OnClearAll() = 0;
    virtual bool OnDocument(const char* xml, uint32_t length) = 0;
    virtual bool OnAddNode(uint8_t firstFlag, uint8_t secondFlag, const char* path, const char* name,
                           const char* xml) = 0;
    virtual bool OnReplaceNode(const char* path, const char* xml) = 0;
    virtual bool OnDeleteNode(const char* path) = 0;
};
