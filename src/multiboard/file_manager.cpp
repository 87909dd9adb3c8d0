#include "multiboard/file_manager.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

#include "board/objects/picture_formats/picture_costs.h"
#include "classlib/file.h"
#include "foundation/trace.h"
#include "foundation/wbaselib/folders.h"
#include "zelo/file_entry_rule.h"

namespace {

constexpr uint16_t kUploadedDocumentType = 2;
constexpr uint32_t kDownloadFlags = 1;
constexpr uint32_t kSubFilePriority = 2;
constexpr uint32_t kLinkCapacity = 512;
constexpr uint32_t kFileInfoCapacity = 1024;

uint64_t SizeOfFile(const wchar_t* path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return 0;
    return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// For a trace, whose formats take 32 bits.
uint32_t MegabytesOf(uint64_t bytes) {
    return static_cast<uint32_t>(std::min<uint64_t>(bytes >> 20, UINT32_MAX));
}

// Whether a file of that length holds the bytes asked for. Size 0 is the whole file.
bool HoldsRange(uint64_t length, uint32_t offset, uint64_t size) {
    if (size == 0) size = length;
    return size > 0 && size <= UINT32_MAX && offset + size <= length;
}

// What is read is a picture, and none larger would be decoded. Checked on the file as it is opened, whatever
// its reader knew of it before.
constexpr uint64_t kMaxReadBytes = picture_cost::kMaxMemoryBytes;

// Size 0 is the whole file.
GlobalMemory ReadIntoGlobal(const std::wstring& path, uint32_t offset, uint64_t size) {
    CFile file = CFile::OpenForReading(path);
    const auto length = file ? file.GetLength() : std::nullopt;
    if (!length || !HoldsRange(*length, offset, size)) return {};
    if (size == 0) size = *length;
    if (size > kMaxReadBytes) return {};

    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(size)));
    const LockedGlobal locked(memory);
    const auto bytes = locked.Span();
    if (bytes.empty() || !file.Seek(offset) || !file.Read(bytes.data(), static_cast<size_t>(size))) return {};
    return memory;
}

}  // namespace

CFileManager::CFileManager(size_t maxDownloadFiles)
    : m_maxDownloadFiles(maxDownloadFiles),
      m_window(WM_FILEMANAGER_NOTIFY, [this](WPARAM wParam, LPARAM lParam) {
          OnFileNotify(static_cast<FileEventCode>(wParam), LOWORD(lParam), HIWORD(lParam));
          return LRESULT{0};
      }) {}

bool CFileManager::Init(bool localOnly, IWMultiFileNotify* notify, IWHostContext* context,
                        IWSessionService* sessions, IWFileService* service,
                        const ConversionSetting* setting) {
    m_notify = notify;
    m_localOnly = localOnly;
    m_service = service;
    m_setting = setting;
    if (localOnly) return true;
    if (!context || !sessions || !service) {
        Trace(L"Init File Manager Failed,Invalid Pointer.\n");
        return false;
    }
    if (m_window.Create(L"FileNotify", L"FileManager")) return true;
    Trace(L"Init File Manager Failed, its window could not be made, %s.\n", DescribeWindowFailure().c_str());
    return false;
}

void CFileManager::Uninit() {
    RemoveAllRecords();
    m_downloadedBytes = 0;
    m_reservedBytes = 0;
    m_downloadedFiles = 0;
    m_queued.clear();
    m_service = nullptr;
    m_window.DestroyWindow();
    m_notify = nullptr;
}

bool CFileManager::AddLocalDocFile(BoardId board, const GUID& guid, bool deleteOnRemove, uint16_t fileCount,
                                   const std::wstring& folder, const std::wstring& fileName,
                                   const std::wstring& documentName, const std::wstring& extension) {
    return AddLocalRecord({.boardId = board,
                           .guid = guid,
                           .folder = folder,
                           .fileName = fileName,
                           .extension = extension,
                           .documentName = documentName,
                           .isDocument = true,
                           .deleteOnRemove = deleteOnRemove,
                           .fileCount = fileCount});
}

bool CFileManager::AddLocalFile(BoardId board, const GUID& guid, bool deleteOnRemove,
                                const std::wstring& folder, const std::wstring& fileName) {
    return AddLocalRecord({.boardId = board,
                           .guid = guid,
                           .folder = folder,
                           .fileName = fileName,
                           .deleteOnRemove = deleteOnRemove});
}

bool CFileManager::AddLocalRecord(FileTransferRecord record) {
    if (record.folder.empty() || FindEntry(record.boardId, record.guid)) return false;
    record.folder = WithTrailingBackslash(record.folder);
    std::optional<FileGroupClaim> claim = ClaimFolder(record.guid, record.folder);
    if (!claim) return false;
    Insert(Entry{std::move(record)}, std::move(claim));
    return true;
}

// Unclaimed, another whiteboard would take the folder for one that nobody uses, and sweep it.
std::optional<FileGroupClaim> CFileManager::ClaimFolder(const GUID& guid, const std::wstring& folder) {
    std::optional<FileGroupClaim> claim = FileGroupClaim::Make(guid, folder);
    if (!claim) {
        Trace(L"A file group is refused: its folder could not be claimed, error %lu.\n", GetLastError());
    }
    return claim;
}

bool CFileManager::AddRemoteFile(BoardId board, const GUID& guid, bool isDocument, uint32_t subFileValue,
                                 const FileLink& link) {
    const auto taken = m_remoteEntries.find(board);
    const size_t boardEntries = taken == m_remoteEntries.end() ? 0 : taken->second;
    if (!CanTransfer() || !TakesFileEntry(FindEntry(board, guid) != nullptr, boardEntries)) return false;
    Entry entry{{.boardId = board,
                 .guid = guid,
                 .isDocument = isDocument,
                 .deleteOnRemove = true,
                 .subFileValue = subFileValue,
                 .local = false},
                nullptr,
                link};
    // A peer may name any number of groups: one that no board uses costs no disk until a picture names it.
    if (!isDocument && !m_userCounts.contains(guid)) {
        Insert(entry);
        return true;
    }
    std::optional<FileGroupClaim> claim;
    const Attachment attached = AttachDownload(entry, claim);
    if (attached == Attachment::Refused) return false;
    const Entries::iterator listed = Insert(entry, std::move(claim));
    if (attached == Attachment::WaitsForRoom) {
        Queue(*listed);
        return true;
    }
    RequestSubFile(guid, 0);
    const auto arrived = entry.download->arrived;
    for (const auto& [index, info] : arrived) {
        if (m_notify && FindEntry(board, guid)) m_notify->OnSubFileReady(board, guid, index, info);
    }
    return true;
}

// The file service knows an upload by its link: entries that name one share its copy. The folder is
// claimed before anything is written there.
CFileManager::Attachment CFileManager::AttachDownload(Entry& entry, std::optional<FileGroupClaim>& claim) {
    // A refused entry would be lost for good on this member, while the others and late joiners show it.
    if (m_downloadingEntries >= kMaxDownloadingEntries) {
        Trace(L"A download waits: %u file entries hold one here.\n",
              static_cast<uint32_t>(m_downloadingEntries));
        return Attachment::WaitsForRoom;
    }
    const FileLink& link = entry.link;
    std::shared_ptr<Download> download = FindDownload(link.link);
    const bool starts = !download || download->failed;
    if (starts && !HasRoomForDownloads()) return Attachment::WaitsForRoom;
    if (!download) {
        download = std::make_shared<Download>();
        download->identity = link.link;
        download->folderGroup = entry.guid;
        // A download must not write over the files of a board that was opened here, or in another whiteboard.
        if (FileGroupClaim::Exists(entry.guid, GetFileGroupFolder(entry.guid)))
            download->folderGroup = NewGuid();
        download->folder = GetFileGroupFolder(download->folderGroup);
    }
    claim = ClaimFolder(download->folderGroup, download->folder);
    if (!claim) return Attachment::Refused;
    if (starts && !StartDownload(download, entry.guid, link)) {
        FileGroupClaim::GiveUp(claim, download->folderGroup, download->folder, [&] {
            if (download->holders.empty()) WBASELIB::DeleteDirectoryTree(download->folder);
        });
        return Attachment::Refused;
    }
    m_downloads[link.link] = download;
    entry.download = download;
    entry.folder = download->folder;
    entry.hostFileId = download->hostFileId;
    return Attachment::Attached;
}

// Nothing is told to the boards here: a picture is being bound, and finds its file when it is drawn.
CFileManager::Attachment CFileManager::StartHeldDownload(ListedEntry& listed, QueuePlace place) {
    std::optional<FileGroupClaim> claim;
    const Attachment attached = AttachDownload(listed, claim);
    if (attached == Attachment::WaitsForRoom) Queue(listed, place);
    if (attached != Attachment::Attached) return attached;
    Hold(listed, std::move(claim));
    RequestSubFile(listed.guid, 0);
    return attached;
}

void CFileManager::StartWaitingDownloads(const GUID& guid) {
    if (!CanTransfer()) return;
    std::vector<Entries::iterator> waiting;
    for (auto at = m_byGuid.lower_bound({guid, 0}); at != m_byGuid.end() && at->first.first == guid; ++at) {
        ++m_walked;
        if (!at->second->local && !at->second->download) waiting.push_back(at->second);
    }
    for (const Entries::iterator entry : waiting) StartHeldDownload(*entry);
}

void CFileManager::Queue(ListedEntry& listed, QueuePlace place) {
    if (std::exchange(listed.queued, true)) return;
    if (place == QueuePlace::First) {
        m_queued.emplace_front(listed.boardId, listed.guid);
    } else {
        m_queued.emplace_back(listed.boardId, listed.guid);
    }
}

// Honest meetings with many pictures get them all, a few at a time, in the order in which they asked.
void CFileManager::StartQueuedDownloads() {
    while (!m_queued.empty() && CanTransfer()) {
        const EntryKey key = m_queued.front();
        m_queued.pop_front();
        const auto found = m_byKey.find(key);
        if (found == m_byKey.end()) continue;
        ListedEntry& listed = *found->second;
        listed.queued = false;
        // One that no board uses any more waits again for a picture.
        if (listed.download || (!listed.isDocument && !m_userCounts.contains(listed.guid))) continue;
        if (StartHeldDownload(listed, QueuePlace::First) == Attachment::WaitsForRoom) return;
    }
}

uint64_t CFileManager::Headroom(const Download& download) const {
    return download.inFlight ? kMaxDownloadFileBytes - std::min(download.bytes, kMaxDownloadFileBytes) : 0;
}

void CFileManager::EndFlight(Download& download) {
    m_reservedBytes -= Headroom(download);
    download.inFlight = false;
}

std::shared_ptr<CFileManager::Download> CFileManager::FindDownload(const std::string& identity) const {
    const auto found = m_downloads.find(identity);
    return found == m_downloads.end() ? nullptr : found->second.lock();
}

bool CFileManager::HasRoomForDownloads() const {
    if (CommittedBytes() + kMaxDownloadFileBytes <= kMaxDownloadBytes &&
        m_downloadedFiles < m_maxDownloadFiles)
        return true;
    Trace(
        L"No download starts yet: the meeting's downloads hold %u files and %u MB here, or may as they "
        L"arrive.\n",
        static_cast<uint32_t>(m_downloadedFiles), MegabytesOf(CommittedBytes()));
    return false;
}

bool CFileManager::StartDownload(const std::shared_ptr<Download>& download, const GUID& guid,
                                 const FileLink& link) {
    if (download->folder.empty()) return false;
    WBASELIB::CreateDirectoryTree(download->folder);
    const StatusNotifyTarget target = GetNotifyTarget();
    const uint32_t fileId = m_service->DownloadFile(&guid, link.checkCode, link.appId, link.link.c_str(),
                                                    download->folder.c_str(), 0, kDownloadFlags, &target);
    if (fileId == 0) return false;
    // Entries whose download of this upload failed get another chance with it.
    download->failed = false;
    download->hostFileId = fileId;
    EndFlight(*download);
    download->inFlight = true;
    m_reservedBytes += Headroom(*download);
    m_downloadsById[fileId] = download;
    for (const EntryKey& holder : download->holders) m_byKey.at(holder)->hostFileId = fileId;
    return true;
}

bool CFileManager::SendFile(BoardId board, const GUID& guid) {
    Entry* entry = FindEntry(board, guid);
    if (!CanTransfer() || !entry || entry->hostFileId != 0) return false;

    entry->converted = UploadsAsDocument(*entry);
    const std::wstring path = entry->folder + entry->fileName;
    const StatusNotifyTarget target = GetNotifyTarget();
    if (entry->converted) {
        const SharedFileInfo info = DescribeDocument(*entry);
        entry->hostFileId = m_service->UploadDocument(&info, path.c_str(), 0, &target);
    } else {
        entry->hostFileId = m_service->UploadFile(&guid, path.c_str(), 0, &target);
    }
    if (entry->hostFileId == 0) return false;
    m_uploadsById[entry->hostFileId] = {board, guid};
    return true;
}

bool CFileManager::UploadsAsDocument(const FileTransferRecord& record) const {
    return record.isDocument && m_service->CheckDocumentUpload() && m_setting && !m_setting->plainUpload &&
           m_setting->asDocument;
}

SharedFileInfo CFileManager::DescribeDocument(const FileTransferRecord& record) const {
    SharedFileInfo info{};
    info.groupGuid = record.guid;
    info.sessionGuid = m_sessionGuid;
    CopyToField(info.documentName, record.documentName);
    CopyToField(info.extension, record.extension);
    info.type = kUploadedDocumentType;
    info.fileCount = record.fileCount;
    return info;
}

// Every node is made before the record joins the list, so that a failed allocation leaves no record
// that an index misses: a repeated add would make a second one.
CFileManager::Entries::iterator CFileManager::Insert(const Entry& entry,
                                                     std::optional<FileGroupClaim> claim) {
    Entries record;
    const Entries::iterator listed = record.emplace(record.end(), entry, m_nextOrder);
    const EntryKey key{entry.boardId, entry.guid};
    KeyIndex byKey{{key, listed}};
    GuidIndex byGuid{{{entry.guid, listed->order}, listed}};
    Counts remote;
    if (!entry.local) remote.emplace(entry.boardId, 0);
    Holders holder;
    if (entry.download) holder.insert(key);

    m_entries.splice(m_entries.end(), record);
    m_byKey.insert(byKey.extract(byKey.begin()));
    m_byGuid.insert(byGuid.extract(byGuid.begin()));
    if (!entry.local) {
        if (!remote.empty()) m_remoteEntries.insert(remote.extract(remote.begin()));
        ++m_remoteEntries.find(entry.boardId)->second;
    }
    if (entry.download && entry.download->holders.insert(holder.extract(holder.begin())).inserted)
        ++m_downloadingEntries;
    listed->claim = std::move(claim);
    ++m_nextOrder;
    return listed;
}

void CFileManager::Hold(ListedEntry& listed, std::optional<FileGroupClaim> claim) {
    if (listed.download && listed.download->holders.emplace(listed.boardId, listed.guid).second)
        ++m_downloadingEntries;
    listed.claim = std::move(claim);
}

CFileManager::Entries::iterator CFileManager::Erase(Entries::iterator entry) {
    m_byKey.erase({entry->boardId, entry->guid});
    m_byGuid.erase({entry->guid, entry->order});
    if (!entry->local) {
        const auto remote = m_remoteEntries.find(entry->boardId);
        if (remote != m_remoteEntries.end() && --remote->second == 0) m_remoteEntries.erase(remote);
    }
    if (entry->download && entry->download->holders.erase({entry->boardId, entry->guid}) != 0)
        --m_downloadingEntries;
    return m_entries.erase(entry);
}

void CFileManager::RemoveAllRecords() {
    std::vector<Entries::iterator> doomed;
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        ++m_walked;
        doomed.push_back(entry);
    }
    RemoveListed(doomed);
}

void CFileManager::RemoveGroup(const GUID& guid, bool documentsToo) {
    std::vector<Entries::iterator> doomed;
    for (auto at = m_byGuid.lower_bound({guid, 0}); at != m_byGuid.end() && at->first.first == guid; ++at) {
        ++m_walked;
        if (documentsToo || !at->second->isDocument) doomed.push_back(at->second);
    }
    RemoveListed(doomed);
}

void CFileManager::RemoveListed(const std::vector<Entries::iterator>& doomed) {
    for (const Entries::iterator entry : doomed) {
        const Entry removed = static_cast<const Entry&>(*entry);
        std::optional<FileGroupClaim> claim = std::move(entry->claim);
        Erase(entry);
        RemoveRecord(removed, std::move(claim));
    }
    StartQueuedDownloads();
}

// The record is out of the list already, and its claim is given up here. What it shares with another board
// is left to that one.
void CFileManager::RemoveRecord(const Entry& record, std::optional<FileGroupClaim> claim) {
    if (record.download) {
        Download& download = *record.download;
        if (!download.holders.empty()) return;
        m_downloads.erase(download.identity);
        EndFlight(download);
        if (download.hostFileId != 0) {
            m_downloadsById.erase(download.hostFileId);
            if (m_service) m_service->CloseFile(download.hostFileId);
            download.hostFileId = 0;
        }
    } else if (record.hostFileId != 0) {
        m_uploadsById.erase(record.hostFileId);
        if (m_service) m_service->CloseFile(record.hostFileId);
    }

    const bool keptOnDisk = record.isDocument && (!record.local || record.converted);
    if (record.folder.empty() || keptOnDisk || !record.deleteOnRemove) return;
    const GUID& claimed = record.download ? record.download->folderGroup : record.guid;
    FileGroupClaim::GiveUp(claim, claimed, record.folder, [&] {
        if (record.download) {
            m_downloadedBytes -= std::min(m_downloadedBytes, record.download->bytes);
            record.download->bytes = 0;
            m_downloadedFiles -= std::min(m_downloadedFiles, record.download->files);
            record.download->files = 0;
        }
        if (record.fileName.empty()) {
            WBASELIB::DeleteDirectoryTree(record.folder);
        } else {
            DeleteFileW((record.folder + record.fileName).c_str());
            // A copy made for its group alone leaves the group's folder empty; one that still holds files
            // stays.
            if (record.folder == GetFileGroupFolder(record.guid)) RemoveDirectoryW(record.folder.c_str());
        }
    });
}

// The board's records alone, in the order in which they came.
void CFileManager::RemoveBoardFiles(BoardId board) {
    std::vector<Entries::iterator> doomed;
    for (auto at = m_byKey.lower_bound({board, GUID{}}); at != m_byKey.end() && at->first.first == board;
         ++at) {
        ++m_walked;
        doomed.push_back(at->second);
    }
    std::ranges::sort(doomed, {}, [](Entries::iterator entry) { return entry->order; });
    RemoveListed(doomed);
}

void CFileManager::RemoveFile(const GUID& guid) {
    if (ForgetsFileEntry(m_userCounts.contains(guid))) RemoveGroup(guid, true);
}

void CFileManager::AddFileUser(const GUID& guid) {
    ++m_userCounts[guid];
    StartWaitingDownloads(guid);
}

void CFileManager::RemoveFileUser(const GUID& guid) noexcept {
    const auto users = m_userCounts.find(guid);
    if (users == m_userCounts.end() || --users->second > 0) return;
    m_userCounts.erase(users);
    try {
        RemoveGroup(guid, false);
    } catch (const std::bad_alloc&) {
        return;  // The files stay until the temporary folder is next cleaned.
    }
}

void CFileManager::RequestSubFile(const GUID& guid, uint32_t index) {
    const Entry* transfer = nullptr;
    for (auto at = m_byGuid.lower_bound({guid, 0}); at != m_byGuid.end() && at->first.first == guid; ++at) {
        ++m_walked;
        const Entry& entry = *at->second;
        // When the group travels both ways, it is the download that someone waits for.
        if (entry.hostFileId != 0 && (!transfer || (transfer->local && !entry.local))) transfer = &entry;
    }
    if (transfer && m_service) {
        m_service->RequestSubFile(transfer->hostFileId, index, kSubFilePriority, transfer->subFileValue);
    }
}

std::vector<FileTransferRecord> CFileManager::GetBoardFiles(BoardId board) const {
    std::vector<const ListedEntry*> listed;
    for (auto at = m_byKey.lower_bound({board, GUID{}}); at != m_byKey.end() && at->first.first == board;
         ++at) {
        ++m_walked;
        listed.push_back(&*at->second);
    }
    std::ranges::sort(listed, {}, &ListedEntry::order);
    std::vector<FileTransferRecord> records;
    records.reserve(listed.size());
    for (const ListedEntry* entry : listed) records.push_back(*entry);
    return records;
}

template <class Use>
auto CFileManager::UseFirstPath(const GUID& guid, const std::wstring& fileName, Use use) const
    -> decltype(use(L"")) {
    for (auto at = m_byGuid.lower_bound({guid, 0}); at != m_byGuid.end() && at->first.first == guid; ++at) {
        ++m_walked;
        const auto path = at->second->PathOf(fileName);
        if (!path) continue;
        if (auto made = use(*path)) return made;
    }
    return {};
}

GlobalMemory CFileManager::LoadFileData(const GUID& guid, const std::wstring& fileName, uint32_t offset,
                                        uint32_t size) const {
    return UseFirstPath(guid, fileName,
                        [&](const std::wstring& path) { return ReadIntoGlobal(path, offset, size); });
}

std::optional<FileStamp> CFileManager::GetFileStamp(const GUID& guid, const std::wstring& fileName,
                                                    uint32_t offset, uint32_t size) const {
    return UseFirstPath(guid, fileName, [&](const std::wstring& path) -> std::optional<FileStamp> {
        const auto stamp = StampOf(path);
        if (!stamp || !HoldsRange(stamp->size, offset, size)) return std::nullopt;
        return stamp;
    });
}

const CFileManager::ListedEntry* CFileManager::FindFirst(const GUID& guid) const {
    const auto first = m_byGuid.lower_bound({guid, 0});
    return first != m_byGuid.end() && first->first.first == guid ? &*first->second : nullptr;
}

std::optional<FileTransferRecord> CFileManager::FindFile(const GUID& guid) const {
    const ListedEntry* first = FindFirst(guid);
    return first ? std::optional<FileTransferRecord>(*first) : std::nullopt;
}

std::optional<std::wstring> CFileManager::GetFilePath(const GUID& guid, const std::wstring& fileName) const {
    for (auto at = m_byGuid.lower_bound({guid, 0}); at != m_byGuid.end() && at->first.first == guid; ++at) {
        ++m_walked;
        if (auto path = at->second->PathOf(fileName)) return path;
    }
    return std::nullopt;
}

bool CFileManager::IsGroupFolderInUse(const GUID& guid) const {
    return FileGroupClaim::Exists(guid, GetFileGroupFolder(guid));
}

bool CFileManager::CanTransfer() const {
    return !m_localOnly && m_service && m_window.GetSafeHwnd();
}

StatusNotifyTarget CFileManager::GetNotifyTarget() const {
    StatusNotifyTarget target{};
    target.kind = StatusNotifyTarget::Kind::Window;
    target.window = m_window.GetSafeHwnd();
    target.message = WM_FILEMANAGER_NOTIFY;
    return target;
}

CFileManager::Entry* CFileManager::FindEntry(BoardId board, const GUID& guid) {
    const auto found = m_byKey.find({board, guid});
    return found == m_byKey.end() ? nullptr : &*found->second;
}

const CFileManager::Entry* CFileManager::FindTransfer(uint32_t fileId) {
    if (fileId == 0) return nullptr;
    if (const auto download = m_downloadsById.find(fileId); download != m_downloadsById.end()) {
        const std::shared_ptr<Download> shared = download->second.lock();
        return shared && !shared->holders.empty() ? FindEntry(*shared->holders.begin()) : nullptr;
    }
    const auto upload = m_uploadsById.find(fileId);
    return upload == m_uploadsById.end() ? nullptr : FindEntry(upload->second);
}

// Any notification may change the list, so each board is looked up when its turn comes and gets a copy.
template <class Notify>
void CFileManager::NotifyBoards(const Entry& transfer, Notify notify) {
    std::vector<EntryKey> holders{{transfer.boardId, transfer.guid}};
    if (transfer.download)
        holders.assign(transfer.download->holders.begin(), transfer.download->holders.end());
    for (const EntryKey& holder : holders) {
        const FileTransferRecord* record = FindEntry(holder);
        if (record && m_notify) notify(FileTransferRecord(*record));
    }
}

void CFileManager::OnFileNotify(FileEventCode event, uint32_t fileId, uint32_t index) {
    const Entry* found = FindTransfer(fileId);
    if (!found) {
        Trace(L"Invalid File Event,FileID = %d,Event = %d.\n", fileId, static_cast<uint32_t>(event));
        return;
    }
    const Entry transfer = *found;
    switch (event) {
    case FileEventCode::Failed:
        Trace(L"%s, OnFileFailed, FileID=%d, WBID=%d, DocName=%s.\n", L"CFileManager::OnFileNotify", fileId,
              transfer.boardId, transfer.documentName.c_str());
        OnTransferEnded(transfer, true);
        break;
    case FileEventCode::Finished:
        Trace(L"OnFileFinished,FileID = %d,WBID = %d, DocName=%s.\n", fileId, transfer.boardId,
              transfer.documentName.c_str());
        OnTransferEnded(transfer, false);
        break;
    case FileEventCode::SubFileReady: OnSubFileReady(transfer, index); break;
    case FileEventCode::Information: {
        std::array<std::byte, kFileInfoCapacity> info{};
        m_service->GetFileInfo(fileId, info.data(), kFileInfoCapacity);
        break;
    }
    case FileEventCode::Progress: OnProgress(transfer); break;
    case FileEventCode::LinkReady: OnLinkReady(transfer); break;
    }
}

void CFileManager::OnTransferEnded(const Entry& transfer, bool failed) {
    NotifyBoards(transfer, [&](const FileTransferRecord& record) {
        if (failed) {
            m_notify->OnFileFailed(record.boardId, record.guid, record.local);
        } else {
            m_notify->OnFileFinished(record.boardId, record.guid, record.local);
        }
    });

    // When every record went meanwhile, the last of them has closed the transfer.
    bool open = false;
    if (Download* download = transfer.download.get()) {
        download->failed = failed;
        // Empty folders of uploads that a peer named and nobody had would pile up; a retry makes one anew.
        if (failed && download->arrived.empty()) RemoveDirectoryW(download->folder.c_str());
        open = download->hostFileId == transfer.hostFileId && !download->holders.empty();
        if (open) {
            EndFlight(*download);
            m_downloadsById.erase(download->hostFileId);
            download->hostFileId = 0;
            for (const EntryKey& holder : download->holders) FindEntry(holder)->hostFileId = 0;
        }
    } else if (Entry* upload = FindEntry(transfer.boardId, transfer.guid);
               upload && upload->hostFileId == transfer.hostFileId) {
        open = true;
        m_uploadsById.erase(upload->hostFileId);
        upload->hostFileId = 0;
    }
    if (open) m_service->CloseFile(transfer.hostFileId);
    StartQueuedDownloads();
}

void CFileManager::OnSubFileReady(const Entry& transfer, uint32_t index) {
    if (transfer.local) return;
    Trace(L"OnGetSubFile,FileID = %d,FileIndex = %d,WBID = %d.\n", transfer.hostFileId, index,
          transfer.boardId);
    SubFileInfo info{};
    if (FAILED(m_service->GetSubFileInfo(transfer.hostFileId, index, &info))) return;
    // What the meeting has asked of this disk, counted as it arrives; past the bound the copy stops. A
    // sub-file that comes again, as a retry brings it, lies over its first copy.
    Download& download = *transfer.download;
    const bool isNew = !download.arrived.contains(index);
    if (isNew && m_downloadedFiles >= m_maxDownloadFiles) {
        Trace(L"A download stops: the meeting's downloads hold %u files here.\n",
              static_cast<uint32_t>(m_downloadedFiles));
        OnTransferEnded(transfer, true);
        return;
    }
    if (isNew) {
        const uint64_t size = std::max(SizeOfFile(info.path), kMinDownloadFileBytes);
        m_reservedBytes -= Headroom(download);
        m_downloadedBytes += size;
        download.bytes += size;
        m_reservedBytes += Headroom(download);
        ++m_downloadedFiles;
        ++download.files;
    }
    if (CommittedBytes() > kMaxDownloadBytes) {
        Trace(L"A download stops: the meeting's downloads hold %u MB here.\n", MegabytesOf(CommittedBytes()));
        OnTransferEnded(transfer, true);
        return;
    }
    download.arrived[index] = info;
    NotifyBoards(transfer, [&](const FileTransferRecord& record) {
        m_notify->OnSubFileReady(record.boardId, record.guid, index, info);
    });
}

void CFileManager::OnProgress(const Entry& transfer) {
    uint32_t total = 0;
    uint32_t done = 0;
    m_service->GetProgress(transfer.hostFileId, &total, &done);
    NotifyBoards(transfer, [&](const FileTransferRecord& record) {
        // A peer's document can be used while its pages come in, so it always counts as complete.
        const bool complete = record.isDocument && !record.local;
        m_notify->OnFileProgress(record.boardId, record.guid, record.local, total, complete ? total : done);
    });
}

void CFileManager::OnLinkReady(const Entry& transfer) {
    FileLink link;
    char text[kLinkCapacity]{};
    m_service->GetFileLink(transfer.hostFileId, &link.checkCode, &link.appId, text, kLinkCapacity);
    link.link = FieldText(text);
    NotifyBoards(transfer, [&](const FileTransferRecord& record) {
        m_notify->OnFileLinkReady(record.boardId, record.guid, link);
    });
}
