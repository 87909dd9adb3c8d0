/*
 * Plays the file service from memory, with one Transfer for each accepted upload or download. The
 * upload and download calls fill in a Transfer and hand it to Start, which gives it an id, and
 * later calls look it up by that id. Nothing moves by itself: a test calls Deliver or Report,
 * which post to the window that the transfer was started with.
 */
#include "support/recording_file_service.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "classlib/file.h"
#include "foundation/text.h"
#include "support/pump.h"

int RecordingFileService::OpenTransfers() const {
    // A transfer is open while it has never been closed.
    return static_cast<int>(std::ranges::count(transfers, 0, &Transfer::closeCount));
}

void RecordingFileService::Report(uint32_t id, FileEventCode event, uint32_t index) {
    // A copy, because the handler that runs while pumping may start another transfer, and the
    // growing vector would move the original.
    const StatusNotifyTarget target = At(id).target;
    // The low word carries the id and the high word the index: id 3 with index 2 arrives as
    // 0x00020003. Both must fit in 16 bits.
    PostMessageW(target.window, target.message, static_cast<WPARAM>(event), MAKELPARAM(id, index));
    PumpMessages();
}

void RecordingFileService::Deliver(uint32_t id, uint32_t index, const std::wstring& name,
                                   std::string_view bytes) {
    // Joined without a separator, so the download folder has to end in one.
    const std::wstring path = At(id).path + name;
    EXPECT_TRUE(CFile::CreateAlways(path).Write(bytes.data(), bytes.size())) << path;
    // Has to be in place before the report, since its handler may ask GetSubFileInfo for the path
    // at once.
    At(id).subFiles[index] = path;
    Report(id, FileEventCode::SubFileReady, index);
}

uint32_t RecordingFileService::Start(Transfer transfer) {
    EXPECT_EQ(transfer.target.kind, StatusNotifyTarget::Kind::Window);
    EXPECT_EQ(transfer.target.message, 1125U);
    // 0 is the answer for a refusal. Nothing is recorded, but the target has been checked already.
    if (refuses) return 0;
    // One more than the index it will have, which At undoes: the first transfer gets id 1 and sits
    // at index 0. Entries must therefore never be removed.
    transfer.id = static_cast<uint32_t>(transfers.size() + 1);
    if (transfer.upload) {
        transfer.link = "link-" + std::to_string(transfer.id);
        transfer.appId = 7;
        transfer.checkCode = 99;
    }
    return transfers.emplace_back(std::move(transfer)).id;
}

uint32_t RecordingFileService::UploadFile(const GUID* guid, const wchar_t* path, uint32_t reserved,
                                          const StatusNotifyTarget* target) {
    EXPECT_EQ(reserved, 0U);
    return Start({.upload = true, .guid = *guid, .path = path, .target = *target});
}

uint32_t RecordingFileService::UploadDocument(const SharedFileInfo* info, const wchar_t* path,
                                              uint32_t reserved, const StatusNotifyTarget* target) {
    EXPECT_EQ(reserved, 0U);
    // Keeps a copy of the whole description, and takes the group's GUID as the transfer's own.
    return Start(
        {.upload = true, .guid = info->groupGuid, .path = path, .document = *info, .target = *target});
}

uint32_t RecordingFileService::DownloadFile(const GUID* guid, uint32_t checkCode, uint16_t appId,
                                            const char* link, const wchar_t* folder, uint32_t reserved,
                                            uint32_t flags, const StatusNotifyTarget* target) {
    EXPECT_EQ(reserved, 0U);
    EXPECT_EQ(flags, 1U);
    return Start({.guid = *guid,
                  .path = folder,
                  .link = link,
                  .appId = appId,
                  .checkCode = checkCode,
                  .target = *target});
}

HRESULT RecordingFileService::GetFileLink(uint32_t fileId, uint32_t* checkCode, uint16_t* appId, char* link,
                                          uint32_t capacity) {
    const Transfer& transfer = At(fileId);
    *checkCode = transfer.checkCode;
    *appId = transfer.appId;
    // The copy returns how many characters it wrote, which is where the terminator goes. With a
    // capacity of 4, "link-2" becomes "lin". The capacity must be at least 1.
    link[transfer.link.copy(link, capacity - 1)] = 0;
    return S_OK;
}

HRESULT RecordingFileService::GetSubFileInfo(uint32_t fileId, uint32_t index, SubFileInfo* out) {
    const auto& files = At(fileId).subFiles;
    // An index not delivered yet fails and leaves the output as it was. An unknown file id throws
    // instead, in At.
    if (!files.contains(index)) return E_FAIL;
    CopyToField(out->path, files.at(index));
    return S_OK;
}

HRESULT RecordingFileService::RequestSubFile(uint32_t fileId, uint32_t index, uint32_t priority,
                                             uint32_t value) {
    // Only noted, with no check of the id. The file comes when the test calls Deliver.
    subFileRequests.push_back({fileId, index, priority, value});
    return S_OK;
}

HRESULT RecordingFileService::CloseFile(uint32_t fileId) {
    // A second close fails the test, yet the caller still gets S_OK.
    EXPECT_EQ(++At(fileId).closeCount, 1) << "Transfer " << fileId << " was closed before";
    return S_OK;
}

HRESULT RecordingFileService::GetProgress(uint32_t fileId, uint32_t* total, uint32_t* done) {
    *total = At(fileId).total;
    *done = At(fileId).done;
    return S_OK;
}

HRESULT RecordingFileService::GetFileInfo(uint32_t fileId, void* buffer, uint32_t capacity) {
    ++At(fileId).infoRequests;
    // Fills the whole buffer with a recognizable letter and adds no terminator.
    std::fill_n(static_cast<char*>(buffer), capacity, 'i');
    return S_OK;
}
