// A document to and from a board file.
#include <map>
#include <set>

#include "board/document/qrb_reader.h"
#include "board/document/qrb_writer.h"
#include "board/document/safe_save.h"
#include "board/document/wb_doc.h"
#include "board/document/wb_page.h"
#include "classlib/file.h"
#include "foundation/wbaselib/folders.h"

namespace {

std::vector<const PictureSource*> CollectPictureSources(const CWBDoc& doc) {
    std::vector<const PictureSource*> sources;
    for (int number = 1; number <= doc.GetPageCount(); ++number) {
        for (const CPicObject* picture : doc.GetPage(number)->GetPictures()) {
            sources.push_back(&picture->GetSource());
        }
    }
    return sources;
}

// The background group starts with one name per page: a reader knows the pages' files by their places only.
std::vector<std::wstring> ListGroupFiles(const CWBDoc& doc, const FileTransferRecord& record,
                                         const std::vector<const PictureSource*>& sources) {
    std::vector<std::wstring> names;
    if (record.guid == doc.GetGuid()) {
        for (int number = 1; number <= doc.GetPageCount(); ++number) {
            const CWBPage& page = *doc.GetPage(number);
            names.push_back(page.GetBgGuid() == record.guid ? page.GetBgName() : std::wstring());
        }
    } else if (!record.fileName.empty()) {
        names.push_back(record.fileName);
    }

    // The record of a group that came from a peer or a board file names no file; only the pictures do.
    std::set<std::wstring> listed(names.begin(), names.end());
    for (const PictureSource* source : sources) {
        if (source->guid == record.guid && record.PathOf(source->name) &&
            listed.insert(source->name).second) {
            names.push_back(source->name);
        }
    }
    return names;
}

// By group, the files that the pages and pictures name. A file may hold any number of groups that nothing
// uses, and each would cost a folder; the background group's files are known by their places instead.
using NamedFiles = std::map<GUID, std::set<std::wstring>, GuidLess>;

NamedFiles CollectNamedFiles(const CWBDoc& doc) {
    NamedFiles named;
    for (int number = 1; number <= doc.GetPageCount(); ++number) {
        const CWBPage& page = *doc.GetPage(number);
        if (!page.GetBgName().empty()) named[page.GetBgGuid()].insert(page.GetBgName());
    }
    for (const PictureSource* source : CollectPictureSources(doc)) named[source->guid].insert(source->name);
    return named;
}

}  // namespace

bool CWBDoc::SaveQrb(const std::wstring& path) const {
    if (m_pages.empty()) return false;
    std::vector<QrbGroupSource> groups;
    if (m_files) {
        const auto sources = CollectPictureSources(*this);
        for (const FileTransferRecord& record : m_files->GetBoardFiles(m_boardId)) {
            groups.push_back({record, ListGroupFiles(*this, record, sources)});
        }
    }
    const std::string xml = ToXmlString();
    return SaveSafely(path, [&](const std::wstring& draft) { return WriteQrbFile(draft, xml, groups); });
}

bool CWBDoc::LoadQrb(const std::wstring& path) {
    QrbReader reader;
    if (!m_files || !reader.Open(path)) return false;
    const auto xml = reader.ReadXml();
    if (!xml || !FromXmlString(xml->c_str())) return false;

    NamedFiles named = CollectNamedFiles(*this);
    bool backgroundsToCome = true;
    for (const QrbFileGroup& group : reader.ReadFileGroups()) {
        const bool isBackground = backgroundsToCome && group.guid == m_background.guid;
        const auto uses = named.find(group.guid);
        if (group.fileCount == 0 || (!isBackground && uses == named.end())) continue;
        const auto wanted = [&](size_t index, const std::wstring& name) {
            return (isBackground && index < m_pages.size()) ||
                   (uses != named.end() && uses->second.contains(name));
        };
        // Always into the group's own folder, wherever another board may keep files under this GUID.
        const bool inUse = m_files->IsGroupFolderInUse(group.guid);
        const std::wstring folder = GetFileGroupFolder(group.guid);
        const auto names = reader.Extract(
            group, folder, inUse ? QrbReader::Existing::Keep : QrbReader::Existing::Replace, wanted);
        if (!names) break;
        // A group that holds none of the files named needs neither a folder nor a record. The pages keep
        // theirs, which says how many there are.
        if (!SizeOnDisk(folder) && (!isBackground || !WBASELIB::CreateDirectoryTree(folder))) continue;
        AdoptFileGroup(group.guid, *names);
        // A group that the table names twice is the first one's.
        if (uses != named.end()) named.erase(uses);
        if (isBackground) backgroundsToCome = false;
    }
    return true;
}

void CWBDoc::AdoptFileGroup(const GUID& group, const std::vector<std::wstring>& fileNames) {
    const std::wstring folder = GetFileGroupFolder(group);
    if (group != m_background.guid) {
        m_files->AddLocalFile(m_boardId, group, true, folder, {});
        return;
    }
    for (size_t i = 0; i < std::min(fileNames.size(), m_pages.size()); ++i) {
        if (!m_pages[i]->IsBgShared()) SetPageBackgroundFile(group, static_cast<uint32_t>(i), fileNames[i]);
    }
    m_files->AddLocalDocFile(m_boardId, group, true, static_cast<uint16_t>(GetPageCount()), folder, {},
                             m_name, L"qrb");
}
