// The shared document, for tests of what a board sends.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "board/ports/net_doc_processor.h"

class RecordingNetDoc : public IWMultiWBNetDocProcessor {
public:
    struct SentObject {
        int page;
        uint32_t id;
        std::string xml;
    };

    bool SendWBItem(BoardId board, bool withFiles) override;
    bool SendAddFile(BoardId board, const GUID& guid, const FileLink& link) override;
    bool SendRemoveFile(BoardId board, const GUID& guid) override;
    bool SendAddObject(BoardId board, int page, const CWBObject& object) override;
    bool SendDeleteObject(BoardId board, int page, const CWBObject& object) override;
    bool SendModifyObject(BoardId board, int page, const CWBObject& object) override;
    bool SendTool(BoardId board, PageAndZoom shown) override;
    bool SendScroll(BoardId board, int page, POINT percent) override;
    bool SendIndicator(BoardId board, POINT position) override;
    bool SendAction(BoardId board, std::string_view name) override;
    bool SendRotate(BoardId board, int degrees) override;
    bool SendBkColor(BoardId board, int presetIndex) override;
    bool FitsOneMessage(BoardId board, int page, const CWBObject& object) const override;

    bool OnClearAll() override { return false; }
    bool OnDocument(const char*, uint32_t) override { return false; }
    bool OnAddNode(uint8_t, uint8_t, const char*, const char*, const char*) override { return false; }
    bool OnReplaceNode(const char*, const char*) override { return false; }
    bool OnDeleteNode(const char*) override { return false; }

    // Hands `sent` over and starts it afresh.
    std::vector<std::string> TakeSent() { return std::exchange(sent, {}); }

    // In order, as in "AddObject", "WBItem 1", "Tool <zoom> <page>", "Scroll <x> <y>" or "Rotate 90".
    std::vector<std::string> sent;
    std::vector<SentObject> added;
    std::vector<SentObject> modified;
    std::vector<SentObject> deleted;
    std::vector<POINT> indicator;  // Not in `sent`, because the clock decides when these go.
    size_t maxObjectXmlLength = SIZE_MAX;

private:
    bool Note(std::string message);
};
