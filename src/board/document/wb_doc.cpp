#include "board/document/wb_doc.h"

#include <algorithm>

#include "board/document/picture_file.h"
#include "board/document/ppt_mht_file.h"
#include "board/document/wb_page.h"
#include "board/objects/picture_size.h"
#include "classlib/file.h"
#include "foundation/xml.h"
#include "zelo/object_rule.h"
#include "zelo/shared_doc_names.h"

namespace {

constexpr SIZE kBlankPageSize = {800, 1024};

bool IsWebPage(const std::wstring& extension) {
    return extension == L"mht" || extension == L"htm" || extension == L"html";
}

uint32_t LengthOf(const std::wstring& path) {
    return static_cast<uint32_t>(SizeOnDisk(path).value_or(0));
}

void WriteNameIfReadable(TiXmlElement& element, const char* attribute, const std::wstring& name) {
    if (name.size() <= kMaxFileNameLength) WriteText(element, attribute, name);
}

}  // namespace

CWBDoc::CWBDoc() = default;
CWBDoc::~CWBDoc() = default;

void CWBDoc::Init(BoardId board, IWMultiFileManager* files) {
    m_boardId = board;
    m_files = files;
}

bool CWBDoc::Open(const DocSource& source) {
    m_name = source.name;
    m_extension = source.extension;
    m_sourceRefused = false;
    if (source.paths.empty()) return CreateBlank(1);

    // The file is read again long after the open, when the current folder may be another.
    DocSource located = source;
    std::ranges::transform(source.paths, located.paths.begin(), FullPathOf);
    if (OpenPictures(located)) return true;
    const std::wstring extension = ToLower(ExtensionOf(located.paths.front()));
    if (extension == L"qrb") return LoadQrb(located.paths.front());
    if (IsWebPage(extension) && OpenWebPage(located)) return true;
    // Only a picture that is there to be read was refused; a missing file or another kind was never one.
    const DWORD attributes = GetFileAttributesW(located.paths.front().c_str());
    m_sourceRefused = IsPictureFile(extension) && attributes != INVALID_FILE_ATTRIBUTES &&
                      !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    return CreateBlank(1);
}

bool CWBDoc::CreateBlank(int pageCount) {
    m_size = kBlankPageSize;
    for (int i = 0; i < pageCount && GetPageCount() < kMaxPageCount; ++i) AppendPage();
    if (m_pages.empty()) return false;
    m_kind = BoardKind::Ordinary;
    return true;
}

bool CWBDoc::OpenPictures(const DocSource& source) {
    const auto size = GetPictureFileSize(source.paths.front());
    if (!size) return false;

    m_size = *size;
    m_kind = BoardKind::Ordinary;
    StartBackgroundGroup(source);
    for (const std::wstring& path : source.paths) {
        if (GetPageCount() == kMaxPageCount) break;
        AppendPage().SetBackground(m_background.guid, FileNameOf(path), 0, LengthOf(path), false);
    }
    RegisterBackgroundGroup(source);
    return true;
}

bool CWBDoc::OpenWebPage(const DocSource& source) {
    const std::wstring& path = source.paths.front();
    CPPTMHTFile file;
    const int slideCount = file.PatchAndCountSlides(path) ? std::min(file.GetSlideCount(), kMaxPageCount) : 1;
    if (slideCount == 0) return false;

    m_size = {};
    m_kind = BoardKind::Presentation;
    StartBackgroundGroup(source);
    const std::wstring name = FileNameOf(path);
    const uint32_t length = LengthOf(path);
    for (int i = 0; i < slideCount; ++i)
        AppendPage().SetBackground(m_background.guid, name, 0, length, false);
    RegisterBackgroundGroup(source);
    return true;
}

void CWBDoc::StartBackgroundGroup(const DocSource& source) {
    const std::wstring fileName = FileNameOf(source.paths.front());
    m_background = {.guid = source.group ? *source.group : NewGuid(), .name = fileName};
    // A leading dot is part of the name.
    if (!StemOf(fileName).empty()) {
        m_background.name = StemOf(fileName);
        m_background.extension = ExtensionOf(fileName);
    }
}

void CWBDoc::RegisterBackgroundGroup(const DocSource& source) {
    if (!m_files) return;
    const std::wstring& last = source.paths.back();
    m_files->AddLocalDocFile(
        m_boardId, m_background.guid, source.deleteFiles, static_cast<uint16_t>(GetPageCount()),
        FolderOf(last), source.paths.size() == 1 ? FileNameOf(last) : std::wstring(), m_name, m_extension);
}

bool CWBDoc::InitFromInfo(const SharedFileInfo& info) {
    if (info.fileCount < 1) return false;
    m_name = FieldText(info.name);
    m_size = {info.width, info.height};
    m_kind = info.width != 0 && info.height != 0 ? BoardKind::Ordinary : BoardKind::Presentation;
    m_background = {info.groupGuid, FieldText(info.documentName), FieldText(info.extension)};
    for (int i = 0; i < info.fileCount; ++i) AppendPage();
    return true;
}

void CWBDoc::Clear() {
    m_pages.clear();
}

CWBPage& CWBDoc::AppendPage() {
    CWBPage& page = *m_pages.emplace_back(std::make_unique<CWBPage>(m_files));
    page.SetId(GetPageCount());
    page.SetSize(m_size);
    page.SetBkColor(m_bkColor);
    return page;
}

bool CWBDoc::LoadXml(const TiXmlElement& element) {
    const int count = ReadInt(element, DocContent::PageCount).value_or(0);
    const SIZE size = {ReadInt(element, DocContent::Width).value_or(-1),
                       ReadInt(element, DocContent::Height).value_or(-1)};
    if (count < 1 || count > kMaxPageCount || size.cx < 0 || size.cy < 0) return false;

    // The old pages go last, so that the files which the new ones use too are not released in between.
    const Pages previous = std::exchange(m_pages, {});
    m_size = size;
    const auto kind = ReadInt(element, DocAttribute::Type);
    m_kind = kind ? static_cast<BoardKind>(*kind) : BoardKind::Ordinary;
    for (int i = 0; i < count; ++i) AppendPage();
    LoadPagesXml(element);

    m_background.perPage = true;
    if (const TiXmlElement* background = element.FirstChildElement(DocContent::Background))
        LoadBgXml(*background);
    InheritBackgrounds(previous);
    return true;
}

void CWBDoc::LoadPagesXml(const TiXmlElement& element) {
    for (const TiXmlElement* child = element.FirstChildElement(DocElement::Page); child;
         child = child->NextSiblingElement()) {
        CWBPage* page = GetPage(ReadInt(*child, DocAttribute::PageId).value_or(kNoPage));
        if (!page || !page->LoadXml(*child)) return;
        m_background.guid = page->GetBgGuid();
    }
}

void CWBDoc::LoadBgXml(const TiXmlElement& element) {
    // A qrb file's background group is known by its GUID, whatever else the element lacks.
    const auto guid = ReadGuid(element, DocAttribute::Guid);
    if (!guid) return;
    m_background.guid = *guid;
    auto fields = ReadDocBackgroundFields(element);
    if (!fields) return;
    m_background.name = std::move(fields->name);
    m_background.extension = std::move(fields->extension);
    m_background.perPage = false;
}

// The XML does not name the group's files, and those that have arrived are not reported a second time.
void CWBDoc::InheritBackgrounds(const Pages& previous) {
    for (size_t i = 0; i < std::min(previous.size(), m_pages.size()); ++i) {
        const CWBPage& old = *previous[i];
        if (old.GetBackground() && !old.IsBgShared() && !m_pages[i]->GetBackground()) {
            SetPageBackgroundFile(old.GetBgGuid(), static_cast<uint32_t>(i), old.GetBgName());
        }
    }
}

void CWBDoc::SaveXml(TiXmlElement& element) const {
    WriteInt(element, DocContent::PageCount, GetPageCount());
    WriteInt(element, DocContent::Width, m_size.cx);
    WriteInt(element, DocContent::Height, m_size.cy);
    WriteInt(element, DocAttribute::Type, static_cast<int32_t>(m_kind));
    if (!m_background.perPage) {
        TiXmlElement& background = AppendChild(element, DocContent::Background);
        WriteGuid(background, DocAttribute::Guid, m_background.guid);
        WriteNameIfReadable(background, DocContent::FileName, m_background.name);
        WriteNameIfReadable(background, DocContent::Extension, m_background.extension);
    }
    for (const auto& page : m_pages) page->SaveXml(AppendChild(element, DocElement::Page));
}

bool CWBDoc::FromXmlString(const char* xml) {
    TiXmlElement element(DocElement::Doc);
    return ParseXmlElement(xml, element) && LoadXml(element);
}

std::string CWBDoc::ToXmlString() const {
    TiXmlElement element(DocElement::Doc);
    SaveXml(element);
    return PrintXml(element);
}

SaveResult CWBDoc::Export(BoardSaveFormat format, const std::wstring& path, int rotation) {
    switch (format) {
    case BoardSaveFormat::Bmp: return ExportBmp(path, rotation);
    case BoardSaveFormat::Tiff: return ExportTiff(path, rotation);
    default: return SaveQrb(path) ? SaveResult::Saved : SaveResult::Failed;
    }
}

CWBPage* CWBDoc::GetPage(int number) {
    return const_cast<CWBPage*>(std::as_const(*this).GetPage(number));
}

const CWBPage* CWBDoc::GetPage(int number) const {
    return number >= 1 && number <= GetPageCount() ? m_pages[number - 1].get() : nullptr;
}

SIZE CWBDoc::GetRotatedSize(int rotation) const {
    return RotateSize(rotation, m_size);
}

void CWBDoc::SetBkColor(COLORREF color) {
    m_bkColor = color;
    for (const auto& page : m_pages) page->SetBkColor(color);
}

void CWBDoc::SetPageBackgroundFile(const GUID& group, uint32_t index, const std::wstring& path) {
    if (group != m_background.guid || m_background.perPage || index >= m_pages.size()) return;
    const std::wstring name = FileNameOf(path);
    if (IsPlainFileName(name)) m_pages[index]->SetBackground(group, name, 0, 0, false);
}
