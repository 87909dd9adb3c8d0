// Documents over a real file manager, as the boards of one whiteboard have them.
#pragma once

#include <gmock/gmock.h>

#include <list>

#include "board/document/wb_doc.h"
#include "board/document/wb_page.h"
#include "foundation/xml.h"
#include "multiboard/file_manager.h"
#include "support/canvas.h"
#include "support/temp_folder.h"

// Builds whiteboard documents that share one file manager and one temporary folder, and renders
// them so that tests can compare pixels. Opened and loaded documents start in NewDoc, and a
// document's place in the list gives its board id, which IdOf works out again when files are added
// or removed. Objects go in as XML pieced together by the string helpers, and pages come back
// through a BMP export read from disk.
class DocFixture : public testing::Test {
protected:
    // Board ids count from 1.
    CWBDoc& NewDoc() {
        CWBDoc& doc = m_docs.emplace_back();
        // The size is taken after the append, so the first document gets 1 and the third 3.
        doc.Init(static_cast<BoardId>(m_docs.size()), &files);
        return doc;
    }

    CWBDoc& OpenDoc(const std::vector<std::wstring>& paths) {
        CWBDoc& doc = NewDoc();
        // ASSERT_TRUE needs a function returning void, so a failure is recorded here and the
        // document is returned all the same.
        EXPECT_TRUE(doc.Open({.paths = paths}));
        return doc;
    }

    CWBDoc& LoadDoc(const std::string& xml) {
        CWBDoc& doc = NewDoc();
        EXPECT_TRUE(doc.FromXmlString(xml.c_str()));
        return doc;
    }

    BoardId IdOf(const CWBDoc& doc) const {
        // Compares addresses, not contents: the third document is at distance 2, which gives id 3.
        const auto found = std::ranges::find_if(m_docs, [&](const CWBDoc& other) { return &other == &doc; });
        return static_cast<BoardId>(std::distance(m_docs.begin(), found) + 1);
    }

    // The emptied document stays in the list, so the ids of the others hold and its own is not
    // given out again.
    void Close(CWBDoc& doc) {
        files.RemoveBoardFiles(IdOf(doc));
        doc.Clear();
    }

    std::wstring WritePicture(const std::wstring& name, COLORREF color, SIZE size = {40, 30}) const {
        std::wstring path = temp.Write(name, "");
        EXPECT_TRUE(Canvas(size, color).Save(path));
        return path;
    }

    static void AddObject(CWBDoc& doc, int page, const std::string& xml) {
        TiXmlElement element("Obj");
        ASSERT_TRUE(ParseXmlElement(xml.c_str(), element));
        ASSERT_TRUE(doc.GetPage(page)->LoadObjectXml(element)) << xml;
    }

    static std::string Corners(const RECT& frame) {
        return "<Pt Id='1' X='" + std::to_string(frame.left) + "' Y='" + std::to_string(frame.top) +
               "'/><Pt Id='2' X='" + std::to_string(frame.right) + "' Y='" + std::to_string(frame.bottom) +
               "'/>";
    }

    // The attributes of "Stream" and of a page's "BG".
    static std::string Source(const GUID& group, const std::wstring& name) {
        return "Guid='" + ToUtf8(GuidToText(group)) + "' Name='" + ToUtf8(name) + "' Pos='0' Len='0'";
    }

    static std::string PictureXml(const GUID& group, const std::wstring& name,
                                  const RECT& frame = {10, 10, 30, 20}) {
        return "<Obj ID='10' Type='10'><Stream " + Source(group, name) + "/>" + Corners(frame) + "</Obj>";
    }

    // As the picture tool does it.
    GUID InsertPicture(CWBDoc& doc, int page, const std::wstring& path,
                       const RECT& frame = {10, 10, 30, 20}) {
        // A new group for each call lets one file be inserted twice; the XML must name the same
        // group and file name as the registration.
        const GUID group = NewGuid();
        EXPECT_TRUE(files.AddLocalFile(IdOf(doc), group, false, FolderOf(path), FileNameOf(path)));
        AddObject(doc, page, PictureXml(group, FileNameOf(path), frame));
        return group;
    }

    static std::vector<Canvas> Render(CWBDoc& doc, int rotation = 0) {
        const TempFolder out;
        EXPECT_TRUE(doc.Export(BoardSaveFormat::Bmp, out.Path(L"p.bmp"), rotation));
        std::vector<Canvas> pages;
        pages.reserve(doc.GetPageCount());
        for (int i = 0; i < doc.GetPageCount(); ++i) {
            // Exported files count from 0, in a folder named after the target, while GetPage
            // counts from 1.
            pages.push_back(Canvas::OfFile(out.Path(L"p\\p" + std::to_wstring(i) + L".bmp")));
        }
        return pages;
    }

    // One pixel of every page.
    static std::vector<COLORREF> ColorsAt(CWBDoc& doc, int x, int y) {
        std::vector<COLORREF> colors;
        for (const Canvas& page : Render(doc)) colors.push_back(page.At(x, y));
        return colors;
    }

    TempFolder temp;
    CFileManager files;

private:
    // A list keeps the references handed out valid as documents are added. Declared after the file
    // manager, it is destroyed first, while the manager its documents were given still exists.
    std::list<CWBDoc> m_docs;
};
