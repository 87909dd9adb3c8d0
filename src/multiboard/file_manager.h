// Keeps track of the files behind all boards, and moves them through the host's file service.
#pragma once

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "board/ports/multi_file_manager.h"
#include "classlib/notify_window.h"
#include "foundation/file_group_claim.h"

struct IWHostContext;
struct IWSessionService;

// What happens to transfers. The receiver may remove boards, or shut the file manager down, from any of
// these.
class IWMultiFileNotify {
public:
    virtual ~IWMultiFileNotify() = default;

    virtual void OnSubFileReady(BoardId board, const GUID& guid, uint32_t index, const SubFileInfo& info) = 0;
    // `local` tells an upload from a download.
    virtual void OnFileFailed(BoardId board, const GUID& guid, bool local) = 0;
    virtual void OnFileFinished(BoardId board, const GUID& guid, bool local) = 0;
    virtual void OnFileProgress(BoardId board, const GUID& guid, bool local, uint32_t total,
                                uint32_t done) = 0;
    virtual void OnFileLinkReady(BoardId board, const GUID& guid, const FileLink& link) = 0;
};

// Until Init says otherwise it is local only: it keeps records and transfers nothing.
class CFileManager final : public IWMultiFileManager {
public:
    // A test may bound the files lower, so that it need not make as many.
    explicit CFileManager(size_t maxDownloadFiles = kMaxDownloadFiles);
    CFileManager(const CFileManager&) = delete;
    CFileManager& operator=(const CFileManager&) = delete;
    ~CFileManager() override = default;

    // Everything is borrowed until Uninit. Local only, any of it may be null.
    bool Init(bool localOnly, IWMultiFileNotify* notify, IWHostContext* context, IWSessionService* sessions,
              IWFileService* service, const ConversionSetting* setting);
    void Uninit();
    void SetSessionGuid(const GUID& guid) { m_sessionGuid = guid; }

    bool AddLocalDocFile(BoardId board, const GUID& guid, bool deleteOnRemove, uint16_t fileCount,
                         const std::wstring& folder, const std::wstring& fileName,
                         const std::wstring& documentName, const std::wstring& extension) override;
    bool AddLocalFile(BoardId board, const GUID& guid, bool deleteOnRemove, const std::wstring& folder,
                      const std::wstring& fileName) override;
    bool AddRemoteFile(BoardId board, const GUID& guid, bool isDocument, uint32_t subFileValue,
                       const FileLink& link) override;
    bool SendFile(BoardId board, const GUID& guid) override;
    void RemoveBoardFiles(BoardId board) override;
    void RemoveFile(const GUID& guid) override;
    void AddFileUser(const GUID& guid) override;
    void RemoveFileUser(const GUID& guid) noexcept override;
    void RequestSubFile(const GUID& guid, uint32_t index) override;
    std::vector<FileTransferRecord> GetBoardFiles(BoardId board) const override;
    GlobalMemory LoadFileData(const GUID& guid, const std::wstring& fileName, uint32_t offset,
                              uint32_t size) const override;
    std::optional<FileStamp> GetFileStamp(const GUID& guid, const std::wstring& fileName, uint32_t offset,
                                          uint32_t size) const override;
    std::optional<FileTransferRecord> FindFile(const GUID& guid) const override;
    std::optional<std::wstring> GetFilePath(const GUID& guid, const std::wstring& fileName) const override;
    bool IsGroupFolderInUse(const GUID& guid) const override;

public:
    // What one meeting may ask of this machine: the peers' file entries that hold a download at once, each
    // of which every event of its transfer reaches, and the bytes that their downloads hold on its disk at
    // once. Past either, further entries wait for room, in the order in which they came.
    // Entries that no board uses cost neither, and only the shared document's own bound limits them.
    static constexpr size_t kMaxDownloadingEntries = 20'000;
    static constexpr uint64_t kMaxDownloadBytes = uint64_t{1} << 30;
    // The file service writes a download's file before we hear of it, so a download in flight counts as
    // at least this much, the largest file it may bring, until it ends.
    static constexpr uint64_t kMaxDownloadFileBytes = uint64_t{256} << 20;
    // An empty file still takes a cluster of the disk.
    static constexpr uint64_t kMinDownloadFileBytes = 4096;
    // And a record of its arrival here, for the entries that come later: the files of ten documents of as
    // many pages as a converter makes, about 11 MB of records. Past them a download stops, as past the
    // bytes.
    static constexpr size_t kMaxDownloadFiles = 20'000;

    // The records that its walks have visited so far, for tests that bound the work of an operation.
    size_t GetRecordsWalked() const { return m_walked; }

private:
    // Which board holds which group.
    using EntryKey = std::pair<BoardId, GUID>;
    struct EntryKeyLess {
        bool operator()(const EntryKey& a, const EntryKey& b) const {
            return a.first != b.first ? a.first < b.first : GuidLess()(a.second, b.second);
        }
    };

    using Holders = std::set<EntryKey, EntryKeyLess>;

    // One upload of a peer, copied here once for all the entries that name it, whatever their GUIDs.
    struct Download {
        std::string identity;  // Of the upload, as its link names it.
        // Names the folder in the temporary folder, and so the claim of every entry that holds it, which the
        // sweep of old folders finds by that name alone.
        GUID folderGroup{};
        std::wstring folder;
        uint32_t hostFileId = 0;
        std::map<uint32_t, SubFileInfo> arrived;  // For an entry that comes later.
        bool failed = false;
        bool inFlight = false;  // Started and not ended: it may still write up to a whole file.
        uint64_t bytes = 0;     // Of its files on disk, counted against the meeting's bound.
        size_t files = 0;       // Likewise.
        Holders holders;
    };

    struct Entry : FileTransferRecord {
        // Null for a local record, and for a peer's that no board uses yet: that one has no folder either.
        std::shared_ptr<Download> download{};
        FileLink link{};  // Of a peer's upload.
    };

    // Only an entry in the list claims its folder; the copies that are handed around do not.
    struct ListedEntry : Entry {
        ListedEntry(const Entry& entry, uint64_t inserted) : Entry(entry), order(inserted) {}
        uint64_t order;  // Of insertion: the first record of a GUID is the one that counts.
        std::optional<FileGroupClaim> claim;
        bool queued = false;  // Waits for room among the meeting's downloads.
    };
    using Entries = std::list<ListedEntry>;

    struct GuidOrderLess {
        bool operator()(const std::pair<GUID, uint64_t>& a, const std::pair<GUID, uint64_t>& b) const {
            return a.first != b.first ? GuidLess()(a.first, b.first) : a.second < b.second;
        }
    };

    bool CanTransfer() const;
    StatusNotifyTarget GetNotifyTarget() const;
    Entry* FindEntry(BoardId board, const GUID& guid);
    Entry* FindEntry(const EntryKey& key) { return FindEntry(key.first, key.second); }
    // The entry that events of the file service's transfer go to first.
    const Entry* FindTransfer(uint32_t fileId);
    bool AddLocalRecord(FileTransferRecord record);
    // None, with a trace, when the folder could not be claimed.
    static std::optional<FileGroupClaim> ClaimFolder(const GUID& guid, const std::wstring& folder);
    // The claim is that of the entry's folder; an entry without one has none.
    Entries::iterator Insert(const Entry& entry, std::optional<FileGroupClaim> claim = std::nullopt);
    Entries::iterator Erase(Entries::iterator entry);
    const ListedEntry* FindFirst(const GUID& guid) const;
    // What `use` makes of the first of the group's paths for that name that it makes something of.
    template <class Use>
    auto UseFirstPath(const GUID& guid, const std::wstring& fileName, Use use) const -> decltype(use(L""));
    std::shared_ptr<Download> FindDownload(const std::string& identity) const;
    enum class Attachment { Attached, WaitsForRoom, Refused };
    Attachment AttachDownload(Entry& entry, std::optional<FileGroupClaim>& claim);
    // Where an entry that finds no room waits: a turn that comes too early keeps its place.
    enum class QueuePlace { Last, First };
    Attachment StartHeldDownload(ListedEntry& listed, QueuePlace place = QueuePlace::Last);
    void StartWaitingDownloads(const GUID& guid);
    void Queue(ListedEntry& listed, QueuePlace place = QueuePlace::Last);
    void StartQueuedDownloads();
    uint64_t Headroom(const Download& download) const;
    void EndFlight(Download& download);
    void Hold(ListedEntry& listed, std::optional<FileGroupClaim> claim);
    bool StartDownload(const std::shared_ptr<Download>& download, const GUID& guid, const FileLink& link);
    uint64_t CommittedBytes() const { return m_downloadedBytes + m_reservedBytes; }
    bool HasRoomForDownloads() const;
    bool UploadsAsDocument(const FileTransferRecord& record) const;
    SharedFileInfo DescribeDocument(const FileTransferRecord& record) const;
    void RemoveAllRecords();
    // The group's records, documents' with them or not.
    void RemoveGroup(const GUID& guid, bool documentsToo);
    void RemoveListed(const std::vector<Entries::iterator>& doomed);
    void RemoveRecord(const Entry& record, std::optional<FileGroupClaim> claim);

    void OnFileNotify(FileEventCode event, uint32_t fileId, uint32_t index);
    void OnTransferEnded(const Entry& transfer, bool failed);
    void OnSubFileReady(const Entry& transfer, uint32_t index);
    void OnProgress(const Entry& transfer);
    void OnLinkReady(const Entry& transfer);
    template <class Notify>
    void NotifyBoards(const Entry& transfer, Notify notify);

    using KeyIndex = std::map<EntryKey, Entries::iterator, EntryKeyLess>;
    using GuidIndex = std::map<std::pair<GUID, uint64_t>, Entries::iterator, GuidOrderLess>;
    using Counts = std::map<BoardId, size_t>;

    Entries m_entries;
    KeyIndex m_byKey;
    // By GUID and then order, so that the first record of a GUID is found at once.
    GuidIndex m_byGuid;
    Counts m_remoteEntries;  // By board, the peers' entries that it took.
    mutable size_t m_walked = 0;
    std::map<std::string, std::weak_ptr<Download>> m_downloads;  // By identity.
    std::map<uint32_t, std::weak_ptr<Download>> m_downloadsById;
    std::map<uint32_t, EntryKey> m_uploadsById;
    uint64_t m_nextOrder = 0;
    size_t m_downloadingEntries = 0;
    uint64_t m_downloadedBytes = 0;  // On disk now, for the downloads that are held.
    uint64_t m_reservedBytes = 0;    // What the downloads in flight may still write, a file each.
    size_t m_downloadedFiles = 0;    // On disk now, for the downloads that are held.
    size_t m_maxDownloadFiles;
    std::deque<EntryKey> m_queued;  // In the order in which they found no room.
    std::map<GUID, size_t, GuidLess> m_userCounts;
    IWFileService* m_service = nullptr;
    CNotifyWindow m_window;
    IWMultiFileNotify* m_notify = nullptr;
    bool m_localOnly = true;
    GUID m_sessionGuid{};
    const ConversionSetting* m_setting = nullptr;
};
