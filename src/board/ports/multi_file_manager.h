// What a board needs for the files behind its pictures and pages. A file group is named by a GUID.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "classlib/file.h"
#include "classlib/handles.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "zelo/file_service.h"

// One file, or the group of a document's page files, as one board holds it.
struct FileTransferRecord {
    BoardId boardId = 0;
    GUID guid{};
    std::wstring folder;    // Ends with a backslash.
    std::wstring fileName;  // Empty when the record stands for the whole folder.
    std::wstring extension;
    std::wstring documentName;
    bool isDocument = false;
    bool deleteOnRemove = false;
    bool converted = false;  // Uploaded as a document.
    uint16_t fileCount = 0;
    uint32_t subFileValue = 0;
    bool local = true;        // Ours to upload; else a peer's, downloaded.
    uint32_t hostFileId = 0;  // Of the open transfer.

    // Nothing for a name that is not plain, or not this record's one file.
    std::optional<std::wstring> PathOf(const std::wstring& name) const {
        // A peer's group that nothing uses yet has no folder.
        if (folder.empty() || !IsPlainFileName(name)) return std::nullopt;
        if (!fileName.empty() && !EqualsIgnoringCase(name, fileName)) return std::nullopt;
        return folder + name;
    }
};

// What the file service needs to download a group.
struct FileLink {
    std::string link;
    uint16_t appId = 0;
    uint32_t checkCode = 0;
};

// Several boards may hold one group, each through a record of its own; a board cannot hold it twice.
class IWMultiFileManager {
public:
    virtual ~IWMultiFileManager() = default;

    // An empty file name stands for the whole folder.
    virtual bool AddLocalDocFile(BoardId board, const GUID& guid, bool deleteOnRemove, uint16_t fileCount,
                                 const std::wstring& folder, const std::wstring& fileName,
                                 const std::wstring& documentName, const std::wstring& extension) = 0;
    virtual bool AddLocalFile(BoardId board, const GUID& guid, bool deleteOnRemove,
                              const std::wstring& folder, const std::wstring& fileName) = 0;
    // Starts the download of a document's group at once, and of any other when a picture names the group.
    virtual bool AddRemoteFile(BoardId board, const GUID& guid, bool isDocument, uint32_t subFileValue,
                               const FileLink& link) = 0;
    // Starts the upload. Its link is announced for this board.
    virtual bool SendFile(BoardId board, const GUID& guid) = 0;

    virtual void RemoveBoardFiles(BoardId board) = 0;
    // Leaves a group alone while a picture uses it.
    virtual void RemoveFile(const GUID& guid) = 0;

    // Every picture object counts as a user of the group that it names, registered yet or not. The last
    // user to go removes the group, unless it is a document's: that lasts as long as its board.
    virtual void AddFileUser(const GUID& guid) = 0;
    virtual void RemoveFileUser(const GUID& guid) noexcept = 0;

    // Asks for a file of a running download ahead of the others. The index counts from 0.
    virtual void RequestSubFile(const GUID& guid, uint32_t index) = 0;
    virtual std::vector<FileTransferRecord> GetBoardFiles(BoardId board) const = 0;
    // Size 0 is the whole file. Null when the bytes are not there (yet).
    virtual GlobalMemory LoadFileData(const GUID& guid, const std::wstring& fileName, uint32_t offset,
                                      uint32_t size) const = 0;
    // Of the file that LoadFileData would read now, found without reading it.
    virtual std::optional<FileStamp> GetFileStamp(const GUID& guid, const std::wstring& fileName,
                                                  uint32_t offset, uint32_t size) const = 0;
    virtual std::optional<FileTransferRecord> FindFile(const GUID& guid) const = 0;
    virtual std::optional<std::wstring> GetFilePath(const GUID& guid, const std::wstring& fileName) const = 0;
    // Whether an open board, of any whiteboard, has files in the group's temporary folder.
    virtual bool IsGroupFolderInUse(const GUID& guid) const = 0;
};
