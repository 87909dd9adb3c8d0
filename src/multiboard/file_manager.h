// Keeps track of the files behind all boards, and moves them through the host's file service.
#pragma once

#include <list>
#include <map>
#include <memory>

#include "board/ports/multi_file_manager.h"
#include "classlib/notify_window.h"
#include "multiboard/file_group_claim.h"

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
    CFileManager();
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
    std::optional<FileTransferRecord> FindFile(const GUID& guid) const override;
    std::optional<std::wstring> GetFilePath(const GUID& guid, const std::wstring& fileName) const override;
    bool IsGroupFolderInUse(const GUID& guid) const override;

private:
    // Shared by all the boards that hold one downloaded group.
    struct Download {
        std::map<uint32_t, SubFileInfo> arrived;  // For a board that joins later.
        bool failed = false;
    };

    struct Entry : FileTransferRecord {
        std::shared_ptr<Download> download{};  // Null for a local record.
    };

    // Only an entry in the list claims its folder; the copies that are handed around do not.
    struct ListedEntry : Entry {
        explicit ListedEntry(const Entry& entry) : Entry(entry), claim(guid, folder) {}
        FileGroupClaim claim;
    };

    bool CanTransfer() const;
    StatusNotifyTarget GetNotifyTarget() const;
    Entry* FindEntry(BoardId board, const GUID& guid);
    bool AddLocalRecord(FileTransferRecord record);
    bool StartDownload(Entry& entry, const FileLink& link);
    bool UploadsAsDocument(const FileTransferRecord& record) const;
    SharedFileInfo DescribeDocument(const FileTransferRecord& record) const;
    template <class Predicate>
    void RemoveRecords(Predicate matches);
    void RemoveRecord(const FileTransferRecord& record);

    void OnFileNotify(FileEventCode event, uint32_t fileId, uint32_t index);
    void OnTransferEnded(const Entry& transfer, bool failed);
    void OnSubFileReady(const Entry& transfer, uint32_t index);
    void OnProgress(const Entry& transfer);
    void OnLinkReady(const Entry& transfer);
    template <class Notify>
    void NotifyBoards(const FileTransferRecord& transfer, Notify notify);

    std::list<ListedEntry> m_entries;
    std::map<GUID, size_t, GuidLess> m_userCounts;
    IWFileService* m_service = nullptr;
    CNotifyWindow m_window;
    IWMultiFileNotify* m_notify = nullptr;
    bool m_localOnly = true;
    GUID m_sessionGuid{};
    const ConversionSetting* m_setting = nullptr;
};
