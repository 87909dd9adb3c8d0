// The one way into the meeting's shared document, which the other end of the session holds.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "board/ports/net_doc_processor.h"
#include "foundation/xml.h"
#include "multiboard/shared_doc/doc_path.h"

class CMultiWBControler;
class CWBControler;
struct BoardChild;
class IXMLDocMsgWriter;

class CMultiWBNetDocProcessor final : public IWMultiWBNetDocProcessor {
public:
    // It sends and applies nothing before Init and after Reset. All three are borrowed in between.
    void Init(CMultiWBControler& controler, IXMLDocMsgWriter& writer, IWMultiFileManager& fileManager) {
        m_controler = &controler;
        m_writer = &writer;
        m_fileManager = &fileManager;
    }
    void Reset() {
        m_presenterShows.clear();
        m_presentersBoard.reset();
        m_controler = nullptr;
        m_writer = nullptr;
        m_fileManager = nullptr;
        ++m_resetCount;
    }

    // Local changes: net_doc_sending.cpp

    // A board too large for one message goes out without its objects, which follow one by one.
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
    bool SendCloseBoard(BoardId board);
    bool SendActiveBoard(BoardId board);
    bool SendInitialActiveBoard();
    // For a member who follows again: each board as the presenter last showed it, and the presenter's board.
    void ShowWhatThePresenterShows();

    // The peers' changes: net_doc_applying.cpp

    bool OnClearAll() override;
    bool OnDocument(const char* xml, uint32_t length) override;
    bool OnAddNode(uint8_t firstFlag, uint8_t secondFlag, const char* path, const char* name,
                   const char* xml) override;
    bool OnReplaceNode(const char* path, const char* xml) override;
    bool OnDeleteNode(const char* path) override;

private:
    bool SendBoardInPieces(BoardId board, TiXmlElement& item);
    bool Add(const char* path, const std::string& xml, uint8_t secondFlag = 0);
    bool Replace(const std::string& path, const std::string& xml);
    bool ReplaceBoardChild(BoardId board, const TiXmlElement& child);
    bool Delete(const std::string& path);

    enum class Change { Add, Replace, Delete };

    bool AddToRoot(const char* xml);
    bool AddToBoard(BoardId id, const char* xml);
    void ApplyBelowChild(Change change, BoardId boardId, const DocPathSegment& child, const char* fragment);
    void ApplyBoardChild(BoardId id, CWBControler& board, const BoardChild& child,
                         const TiXmlElement& element);
    void RememberPresenterShows(BoardId id, const TiXmlElement& element);
    void ApplyWBItem(const TiXmlElement& item);
    void ApplyWBSel(const TiXmlElement& selection);
    void ShowThePresentersBoard();
    void ApplyFileList(BoardId id, const TiXmlElement& list);
    void ApplyFile(BoardId id, const TiXmlElement& file);
    void ApplyDeleteFile(std::string_view path);
    bool HasRoomFor(const TiXmlElement& doc, const CWBControler* replaced) const;

    CMultiWBControler* m_controler = nullptr;
    IXMLDocMsgWriter* m_writer = nullptr;
    IWMultiFileManager* m_fileManager = nullptr;
    // Tells a long job that the host has ended its meeting, even if it has begun another.
    uint32_t m_resetCount = 0;
    // The last page and zoom, rotation and colour that each board was given, by element name, whether the
    // member followed then or not.
    std::map<std::pair<BoardId, std::string>, TiXmlElement> m_presenterShows;
    std::optional<BoardId> m_presentersBoard;
};
