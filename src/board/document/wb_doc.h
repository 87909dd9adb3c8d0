// The content of one board: its pages, their size, and the file group behind their backgrounds.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/ports/multi_file_manager.h"
#include "window/base/board_types.h"

class CWBPage;
class TiXmlElement;

// What a board is opened from.
struct DocSource {
    std::wstring name = L"NoName";
    // Pictures, one per page; or one qrb file; or one web page; or nothing.
    std::vector<std::wstring> paths{};
    bool deleteFiles = false;     // The files are ours, and go when the board does.
    std::optional<GUID> group{};  // A new one when absent.
    std::wstring extension{};     // Of the document that the files were made from.
};

class CWBDoc {
public:
    static constexpr int kMaxPageCount = 65535;

    CWBDoc();
    CWBDoc(const CWBDoc&) = delete;
    CWBDoc& operator=(const CWBDoc&) = delete;
    ~CWBDoc();

    // The file manager has to outlive the pages.
    void Init(BoardId board, IWMultiFileManager* files);

    // Falls back to one blank page. Only a qrb file can fail.
    bool Open(const DocSource& source);
    // Whether the last Open fell back to a blank page for a file that it could not show.
    bool WasSourceRefused() const { return m_sourceRefused; }
    // The pages get their backgrounds as the files arrive.
    bool InitFromInfo(const SharedFileInfo& info);
    // Appends the pages.
    bool CreateBlank(int pageCount);
    void Clear();

    // The "Doc" element. One that is refused leaves the document as it was; any other replaces every page.
    bool LoadXml(const TiXmlElement& element);
    void SaveXml(TiXmlElement& element) const;
    bool FromXmlString(const char* xml);
    std::string ToXmlString() const;

    // An unknown format saves a qrb file. A failure leaves the files that were there, and adds none.
    SaveResult Export(BoardSaveFormat format, const std::wstring& path, int rotation);
    bool SaveQrb(const std::wstring& path) const;
    bool LoadQrb(const std::wstring& path);
    SaveResult ExportBmp(std::wstring path, int rotation);
    SaveResult ExportTiff(const std::wstring& path, int rotation);

    // Pages count from 1. Null for any other number.
    CWBPage* GetPage(int number);
    const CWBPage* GetPage(int number) const;
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    SIZE GetSize() const { return m_size; }
    SIZE GetRotatedSize(int rotation) const;
    BoardKind GetKind() const { return m_kind; }
    void SetKind(BoardKind kind) { m_kind = kind; }
    // Of the backgrounds' file group.
    const GUID& GetGuid() const { return m_background.guid; }

    void SetBkColor(COLORREF color);
    // A file of the background group has arrived. The index counts from 0.
    void SetPageBackgroundFile(const GUID& group, uint32_t index, const std::wstring& path);

private:
    using Pages = std::vector<std::unique_ptr<CWBPage>>;

    struct BackgroundGroup {
        GUID guid{};
        std::wstring name;
        std::wstring extension;
        bool perPage = false;  // Each page names its own background, and "Doc" names no group.
    };

    CWBPage& AppendPage();
    bool OpenPictures(const DocSource& source);
    bool OpenWebPage(const DocSource& source);
    void StartBackgroundGroup(const DocSource& source);
    void RegisterBackgroundGroup(const DocSource& source);
    void LoadPagesXml(const TiXmlElement& element);
    void LoadBgXml(const TiXmlElement& element);
    void InheritBackgrounds(const Pages& previous);
    void AdoptFileGroup(const GUID& group, const std::vector<std::wstring>& fileNames);

    IWMultiFileManager* m_files = nullptr;
    BoardId m_boardId = 0;
    std::wstring m_name;
    std::wstring m_extension;
    Pages m_pages;
    SIZE m_size = {800, 600};
    BoardKind m_kind = BoardKind::Presentation;
    BackgroundGroup m_background;
    COLORREF m_bkColor = RGB(255, 255, 255);
    bool m_sourceRefused = false;
};
