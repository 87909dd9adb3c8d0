#include "multiboard/file_manager.h"

#include <algorithm>
#include <array>
#include <new>

#include "classlib/file.h"
#include "foundation/trace.h"
#include "foundation/wbaselib/folders.h"

namespace {

constexpr uint16_t kUploadedDocumentType = 2;
constexpr uint32_t kDownloadFlags = 1;
constexpr uint32_t kSubFilePriority = 2;
constexpr uint32_t kLinkCapacity = 512;
constexpr uint32_t kFileInfoCapacity = 1024;

bool IsSameTransfer(const FileTransferRecord& a, const FileTransferRecord& b) {
    return a.hostFileId == b.hostFileId && a.guid == b.guid;
}

// Whether any board keeps the same group in the same folder.
bool IsFolderHeld(const FileTransferRecord& record) {
    return FileGroupClaim::Exists(record.guid, record.folder);
}

// Size 0 is the whole file.
GlobalMemory ReadIntoGlobal(const std::wstring& path, uint32_t offset, uint64_t size) {
    CFile file = CFile::OpenForReading(path);
    const auto length = file ? file.GetLength() : std::nullopt;
    if (!length) return {};
    if (size == 0) size = *length;
    if (size == 0 || size > UINT32_MAX || offset + size > *length) return {};

    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(size)));
    const LockedGlobal locked(memory);
    const auto bytes = locked.Span();
    if (bytes.empty() || !file.Seek(offset) || !file.Read(bytes.data(), static_cast<size_t>(size))) return {};
    return memory;
}

}  // namespace

CFileManager::CFileManager()
    : m_window(WM_FILEMANAGER_NOTIFY, [this](WPARAM wParam, LPARAM lParam) {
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
    return m_window.Create(L"FileNotify", L"FileManager");
}

void CFileManager::Uninit() {
    RemoveRecords([](const Entry&) { return true; });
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
    m_entries.emplace_back(Entry{std::move(record)});
    return true;
}

bool CFileManager::AddRemoteFile(BoardId board, const GUID& guid, bool isDocument, uint32_t subFileValue,
                                 const FileLink& link) {
    if (!CanTransfer() || FindEntry(board, guid)) return false;
    Entry entry{{.boardId = board,
                 .guid = guid,
                 .folder = GetFileGroupFolder(guid),
                 .isDocument = isDocument,
                 .deleteOnRemove = true,
                 .subFileValue = subFileValue,
                 .local = false}};

    const auto sibling = std::ranges::find_if(
        m_entries, [&](const Entry& other) { return other.guid == guid && !other.local; });
    if (sibling != m_entries.end()) {
        entry.folder = sibling->folder;
        entry.hostFileId = sibling->hostFileId;
        entry.download = sibling->download;
    } else {
        // A download must not write over the files of a board that was opened here, or in another whiteboard.
        if (IsFolderHeld(entry)) entry.folder = GetFileGroupFolder(NewGuid());
        entry.download = std::make_shared<Download>();
    }
    if ((sibling == m_entries.end() || entry.download->failed) && !StartDownload(entry, link)) return false;

    m_entries.emplace_back(entry);
    RequestSubFile(guid, 0);
    const auto arrived = entry.download->arrived;
    for (const auto& [index, info] : arrived) {
        if (m_notify && FindEntry(board, guid)) m_notify->OnSubFileReady(board, guid, index, info);
    }
    return true;
}

bool CFileManager::StartDownload(Entry& entry, const FileLink& link) {
    if (entry.folder.empty()) return false;
    WBASELIB::CreateDirectoryTree(entry.folder);
    const StatusNotifyTarget target = GetNotifyTarget();
    entry.hostFileId = m_service->DownloadFile(&entry.guid, link.checkCode, link.appId, link.link.c_str(),
                                               entry.folder.c_str(), 0, kDownloadFlags, &target);
    if (entry.hostFileId == 0) {
        if (!IsFolderHeld(entry)) WBASELIB::DeleteDirectoryTree(entry.folder);
        return false;
    }
    // Boards whose download of this group failed get another chance with it.
    entry.download->failed = false;
    for (Entry& other : m_entries) {
        if (other.download == entry.download) other.hostFileId = entry.hostFileId;
    }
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
    return entry->hostFileId != 0;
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

template <class Predicate>
void CFileManager::RemoveRecords(Predicate matches) {
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        if (!matches(*entry)) {
            ++entry;
            continue;
        }
        const FileTransferRecord removed = static_cast<const FileTransferRecord&>(*entry);
        entry = m_entries.erase(entry);
        RemoveRecord(removed);
    }
}

// The record is out of the list already. What it shares with another board is left to that one.
void CFileManager::RemoveRecord(const FileTransferRecord& record) {
    const auto sharesTransfer = [&](const Entry& other) { return IsSameTransfer(other, record); };
    if (record.hostFileId != 0 && m_service && std::ranges::none_of(m_entries, sharesTransfer)) {
        m_service->CloseFile(record.hostFileId);
    }

    const bool keptOnDisk = record.isDocument && (!record.local || record.converted);
    if (keptOnDisk || !record.deleteOnRemove || IsFolderHeld(record)) return;
    if (record.fileName.empty()) {
        WBASELIB::DeleteDirectoryTree(record.folder);
    } else {
        DeleteFileW((record.folder + record.fileName).c_str());
        // A copy made for its group alone leaves the group's folder empty; one that still holds files stays.
        if (record.folder == GetFileGroupFolder(record.guid)) RemoveDirectoryW(record.folder.c_str());
    }
}

void CFileManager::RemoveBoardFiles(BoardId board) {
    RemoveRecords([&](const Entry& entry) { return entry.boardId == board; });
}

void CFileManager::RemoveFile(const GUID& guid) {
    if (!m_userCounts.contains(guid)) RemoveRecords([&](const Entry& entry) { return entry.guid == guid; });
}

void CFileManager::AddFileUser(const GUID& guid) {
    ++m_userCounts[guid];
}

void CFileManager::RemoveFileUser(const GUID& guid) noexcept {
    const auto users = m_userCounts.find(guid);
    if (users == m_userCounts.end() || --users->second > 0) return;
    m_userCounts.erase(users);
    try {
        RemoveRecords([&](const Entry& entry) { return entry.guid == guid && !entry.isDocument; });
    } catch (const std::bad_alloc&) {
        return;  // The files stay until the temporary folder is next cleaned.
    }
}

void CFileManager::RequestSubFile(const GUID& guid, uint32_t index) {
    const Entry* transfer = nullptr;
    for (const Entry& entry : m_entries) {
        // When the group travels both ways, it is the download that someone waits for.
        if (entry.guid == guid && entry.hostFileId != 0 && (!transfer || (transfer->local && !entry.local))) {
            transfer = &entry;
        }
    }
    if (transfer && m_service) {
        m_service->RequestSubFile(transfer->hostFileId, index, kSubFilePriority, transfer->subFileValue);
    }
}

std::vector<FileTransferRecord> CFileManager::GetBoardFiles(BoardId board) const {
    std::vector<FileTransferRecord> records;
    for (const FileTransferRecord& record : m_entries) {
        if (record.boardId == board) records.push_back(record);
    }
    return records;
}

GlobalMemory CFileManager::LoadFileData(const GUID& guid, const std::wstring& fileName, uint32_t offset,
                                        uint32_t size) const {
    for (const Entry& entry : m_entries) {
        const auto path = entry.guid == guid ? entry.PathOf(fileName) : std::nullopt;
        if (!path) continue;
        if (GlobalMemory data = ReadIntoGlobal(*path, offset, size)) return data;
    }
    return {};
}

std::optional<FileTransferRecord> CFileManager::FindFile(const GUID& guid) const {
    for (const FileTransferRecord& record : m_entries) {
        if (record.guid == guid) return record;
    }
    return std::nullopt;
}

std::optional<std::wstring> CFileManager::GetFilePath(const GUID& guid, const std::wstring& fileName) const {
    for (const Entry& entry : m_entries) {
        if (entry.guid != guid) continue;
        if (auto path = entry.PathOf(fileName)) return path;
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
    const auto found = std::ranges::find_if(
        m_entries, [&](const Entry& entry) { return entry.boardId == board && entry.guid == guid; });
    return found == m_entries.end() ? nullptr : &*found;
}

// Any notification may change the list, so each board is looked up when its turn comes and gets a copy.
template <class Notify>
void CFileManager::NotifyBoards(const FileTransferRecord& transfer, Notify notify) {
    std::vector<BoardId> boards;
    for (const Entry& entry : m_entries) {
        if (IsSameTransfer(entry, transfer)) boards.push_back(entry.boardId);
    }
    for (const BoardId board : boards) {
        const FileTransferRecord* record = FindEntry(board, transfer.guid);
        if (record && m_notify) notify(FileTransferRecord(*record));
    }
}

void CFileManager::OnFileNotify(FileEventCode event, uint32_t fileId, uint32_t index) {
    const auto found = std::ranges::find(m_entries, fileId, &Entry::hostFileId);
    if (fileId == 0 || found == m_entries.end()) {
        Trace(L"Invalid File Event,FileID = %d,Event = %d.\n", fileId, static_cast<uint32_t>(event));
        return;
    }
    const Entry transfer = static_cast<const Entry&>(*found);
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
    for (Entry& entry : m_entries) {
        if (!IsSameTransfer(entry, transfer)) continue;
        entry.hostFileId = 0;
        open = true;
    }
    if (transfer.download) transfer.download->failed = failed;
    if (open) m_service->CloseFile(transfer.hostFileId);
}

void CFileManager::OnSubFileReady(const Entry& transfer, uint32_t index) {
    if (transfer.local) return;
    Trace(L"OnGetSubFile,FileID = %d,FileIndex = %d,WBID = %d.\n", transfer.hostFileId, index,
          transfer.boardId);
    SubFileInfo info{};
    if (FAILED(m_service->GetSubFileInfo(transfer.hostFileId, index, &info))) return;
    transfer.download->arrived[index] = info;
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
