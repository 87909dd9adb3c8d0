// A document to and from a board file.
#include <map>
#include <set>

#include "board/document/qrb_reader.h"
#include "board/document/qrb_writer.h"
#include "board/document/safe_save.h"
#include "board/document/wb_doc.h"
#include "board/document/wb_page.h"
#include "classlib/file.h"
#include "foundation/file_group_claim.h"
#include "foundation/trace.h"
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

// A group that the board takes from the file, with the table of its files.
struct GroupToExtract {
    QrbFileGroup group;
    bool isBackground = false;
    std::set<std::wstring> names;  // Those that the pictures and pages name in it.
    QrbReader::FileTable files;
    size_t filesTaken = SIZE_MAX;  // Of the table, from its start: those past the bound are left.

    bool Wants(size_t index, const std::wstring& name, size_t pageCount) const {
        return index < filesTaken && ((isBackground && index < pageCount) || names.contains(name));
    }
};

struct ExtractionPlan {
    std::vector<GroupToExtract> groups;
    size_t files = 0;  // Those that would be written.
};

// Each file and folder made costs more the more there are beside it, and each is removed again at the close.
// A board of a document's pages and of hundreds of pictures stays well inside.
constexpr size_t kMaxExtractedFiles = 1000;
constexpr size_t kMaxExtractedGroups = 500;

// Takes the group's wanted files up to the room left, in table order. Answers how many it takes.
size_t TakeWithin(GroupToExtract& planned, size_t pageCount, size_t room) {
    size_t wanted = 0;
    for (size_t i = 0; i < planned.files.size(); ++i) {
        const std::wstring& name = planned.files[i].name;
        if (name.empty() || !planned.Wants(i, name, pageCount)) continue;
        if (wanted == room) {
            planned.filesTaken = i;
            break;
        }
        ++wanted;
    }
    return wanted;
}

// The groups in table order, as they will be extracted: a group that the table names twice is the first
// one's that holds any of the files named, and the first background group is the one. A broken group ends
// the plan, as it ends the extraction, and so does what an open may cost: the board still opens, with
// what came before, and with the files of the group that crosses the bound up to it, so that a document of
// more pages than that still shows its first pages.
ExtractionPlan PlanExtraction(const CWBDoc& doc, QrbReader& reader) {
    const NamedFiles named = CollectNamedFiles(doc);
    std::set<GUID, GuidLess> taken;
    bool backgroundsToCome = true;
    ExtractionPlan plan;
    for (const QrbFileGroup& group : reader.ReadFileGroups()) {
        const bool isBackground = backgroundsToCome && group.guid == doc.GetGuid();
        const auto uses = named.find(group.guid);
        const bool isNamed = uses != named.end() && !taken.contains(group.guid);
        if (group.fileCount == 0 || (!isBackground && !isNamed)) continue;
        auto files = reader.ReadFileTable(group);
        if (!files) break;
        GroupToExtract planned{group, isBackground, isNamed ? uses->second : std::set<std::wstring>(),
                               std::move(*files)};
        const size_t pageCount = static_cast<size_t>(doc.GetPageCount());
        const size_t wanted = TakeWithin(planned, pageCount, kMaxExtractedFiles - plan.files);
        const bool cut = planned.filesTaken != SIZE_MAX;
        const bool takesSome = wanted > 0 || (isBackground && !cut);
        if (!takesSome && !cut) continue;
        const bool full = plan.groups.size() >= kMaxExtractedGroups;
        if (takesSome && !full) {
            plan.files += wanted;
            plan.groups.push_back(std::move(planned));
            if (isNamed) taken.insert(group.guid);
            if (isBackground) backgroundsToCome = false;
        }
        if (cut || full) {
            Trace(
                L"A board file asks for more than %u files or %u folders: its files are taken only up to "
                L"those.\n",
                static_cast<unsigned>(kMaxExtractedFiles), static_cast<unsigned>(kMaxExtractedGroups));
            break;
        }
    }
    return plan;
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

    // Weighed before anything is written, so that what a board asks beyond the bounds is never written.
    const ExtractionPlan plan = PlanExtraction(*this, reader);
    for (const GroupToExtract& planned : plan.groups) {
        const GUID& guid = planned.group.guid;
        const auto wanted = [&](size_t index, const std::wstring& name) {
            return planned.Wants(index, name, m_pages.size());
        };
        // Always into the group's own folder, wherever another board may keep files under this GUID.
        const bool inUse = m_files->IsGroupFolderInUse(guid);
        const std::wstring folder = GetFileGroupFolder(guid);
        // Claimed before a file is written, so that another whiteboard's sweep cannot take them before the
        // group's record holds the folder.
        const std::optional<FileGroupClaim> claim = FileGroupClaim::Make(guid, folder);
        if (!claim) {
            Trace(L"A board file's files are taken only up to a folder that could not be claimed.\n");
            break;
        }
        auto names = reader.Extract(planned.files, folder,
                                    inUse ? QrbReader::Existing::Keep : QrbReader::Existing::Replace, wanted);
        if (!names) break;
        // The pages past the bound name no file, rather than one that is not there.
        names->resize(std::min(names->size(), planned.filesTaken));
        // A group that holds none of the files named needs neither a folder nor a record. The pages keep
        // theirs, which says how many there are.
        if (!SizeOnDisk(folder) && (!planned.isBackground || !WBASELIB::CreateDirectoryTree(folder)))
            continue;
        AdoptFileGroup(guid, *names);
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
