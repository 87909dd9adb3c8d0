/*
 * Turns each send into a short line of text in `sent`, so a test can compare what a board sent,
 * and in which order, with plain strings. Objects are also kept in a list for their kind of
 * change, with page, id and XML. Nothing is transmitted, and every send reports success.
 */
#include "support/recording_net_doc.h"

#include "board/objects/wb_object.h"

using std::to_string;

bool RecordingNetDoc::SendWBItem(BoardId, bool withFiles) {
    return Note(withFiles ? "WBItem 1" : "WBItem 0");
}

bool RecordingNetDoc::SendAddFile(BoardId, const GUID&, const FileLink&) {
    return Note("AddFile");
}

bool RecordingNetDoc::SendRemoveFile(BoardId, const GUID&) {
    return Note("RemoveFile");
}

bool RecordingNetDoc::SendAddObject(BoardId, int page, const CWBObject& object) {
    // The XML is made now, so later changes to the object do not alter what was recorded.
    added.push_back({page, object.GetId(), object.ToXmlString()});
    return Note("AddObject");
}

bool RecordingNetDoc::SendDeleteObject(BoardId, int page, const CWBObject& object) {
    deleted.push_back({page, object.GetId(), object.ToXmlString()});
    return Note("DeleteObject");
}

bool RecordingNetDoc::SendModifyObject(BoardId, int page, const CWBObject& object) {
    modified.push_back({page, object.GetId(), object.ToXmlString()});
    return Note("ModifyObject");
}

bool RecordingNetDoc::SendTool(BoardId, PageAndZoom shown) {
    // Zoom comes before page: zoom 150 on page 2 gives "Tool 150 2".
    return Note("Tool " + to_string(shown.zoom) + ' ' + to_string(shown.page));
}

bool RecordingNetDoc::SendScroll(BoardId, int, POINT percent) {
    // The page is left out of the text.
    return Note("Scroll " + to_string(percent.x) + ' ' + to_string(percent.y));
}

bool RecordingNetDoc::SendIndicator(BoardId, POINT position) {
    indicator.push_back(position);
    return true;
}

bool RecordingNetDoc::SendAction(BoardId, std::string_view name) {
    return Note("Action " + std::string(name));
}

bool RecordingNetDoc::SendRotate(BoardId, int degrees) {
    return Note("Rotate " + to_string(degrees));
}

bool RecordingNetDoc::SendBkColor(BoardId, int presetIndex) {
    return Note("BkColor " + to_string(presetIndex));
}

bool RecordingNetDoc::FitsOneMessage(BoardId, int, const CWBObject& object) const {
    // Without a limit the object is not turned into XML at all. The limit itself still fits: at
    // 100, an XML of 100 bytes passes and one of 101 does not.
    return maxObjectXmlLength == SIZE_MAX || object.ToXmlString().size() <= maxObjectXmlLength;
}

bool RecordingNetDoc::Note(std::string message) {
    sent.push_back(std::move(message));
    return true;
}
