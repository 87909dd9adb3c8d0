/*
 * Copies files into the store for an upload and out of it for a download, both as the same kind of
 * transfer. Start files the transfer under an id and posts a message; each message makes
 * CopyNextPiece copy at most one piece and post the next, until every file is whole or one fails.
 * Progress and results are posted to the caller's target. A transfer that has finished or failed
 * stays in the map until CloseFile, because the link, the file paths and the progress are read
 * from it.
 */
#include "host/meeting/file_service.h"

#include <objbase.h>

#include <algorithm>
#include <vector>

#include "classlib/file.h"
#include "host/system.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT WM_COPY_NEXT_FILE = WM_APP;
// Two digits for each of a GUID's 16 bytes.
constexpr size_t kLinkLength = 32;
constexpr std::string_view kLinkDigits = "0123456789abcdef";
// Far more than a picture or a page needs, and far less than would fill the disk of each member.
constexpr uint64_t kMaxFileBytes = uint64_t{256} << 20;
// What one message copies at most, and so how long the window may wait for its turn.
constexpr size_t kCopyPieceBytes = 1 << 20;
// Its events name a file of a group by 16 bits. A group of more is refused whole, rather than cut short where
// it would pass for whole.
constexpr size_t kMaxGroupFiles = size_t{1} << 16;

std::string NewLink() {
    GUID random{};
    CoCreateGuid(&random);
    std::string link;
    // The bytes are taken as they lie in memory, high half first: 0x3a becomes "3a".
    for (const std::byte byte : std::as_bytes(std::span(&random, 1))) {
        link += kLinkDigits[static_cast<size_t>(byte) >> 4];
        link += kLinkDigits[static_cast<size_t>(byte) & 15];
    }
    return link;
}

// Made of digits alone, a link can only name a folder directly in the store.
bool IsLink(std::string_view text) {
    return text.size() == kLinkLength && text.find_first_not_of(kLinkDigits) == std::string_view::npos;
}

// Converters number their pages, so the order of the names is the order of the pages.
std::vector<fs::path> FilesAt(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) ? std::vector{path} : FilesIn(path, kMaxGroupFiles);
}

// The file may be replaced while a group is on its way, so its size counts as it is opened, and no more than
// that is copied.
bool OpenCopy(const fs::path& from, const fs::path& to, CFile& source, CFile& target, uint64_t& left) {
    source = CFile::OpenForReading(from);
    const std::optional<uint64_t> length = source ? source.GetLength() : std::nullopt;
    // Checked before the target is created, so a file that is refused leaves nothing at the
    // destination.
    if (!length || *length > kMaxFileBytes) return false;
    target = CFile::CreateAlways(to);
    left = *length;
    return static_cast<bool>(target);
}

}  // namespace

FileService::FileService(fs::path store)
    : m_store(std::move(store)), m_steps(WM_COPY_NEXT_FILE, [this](WPARAM fileId, LPARAM) {
          CopyNextPiece(static_cast<uint16_t>(fileId));
          return 0;
      }) {
    // Start posts to this window, so it has to exist before the first transfer.
    m_steps.Create(L"ZeloHostFiles", L"");
}

uint32_t FileService::UploadFile(const GUID* /*guid*/, const wchar_t* path, uint32_t /*reserved*/,
                                 const StatusNotifyTarget* target) {
    if (!path || !target) return 0;
    return Start(
        {.target = *target, .sources = FilesAt(path), .destination = m_store / NewLink(), .isUpload = true});
}

uint32_t FileService::UploadDocument(const SharedFileInfo* info, const wchar_t* path, uint32_t reserved,
                                     const StatusNotifyTarget* target) {
    return info ? UploadFile(&info->groupGuid, path, reserved, target) : 0;
}

HRESULT FileService::GetFileLink(uint32_t fileId, uint32_t* checkCode, uint16_t* appId, char* link,
                                 uint32_t capacity) {
    const Transfer* transfer = Find(fileId);
    // The link needs 33 characters with its terminator, so a capacity of 32 is refused. The
    // folder's name is settled when the upload starts, so the link can be had before the files are
    // copied.
    if (!transfer || !transfer->isUpload || capacity <= kLinkLength) return E_INVALIDARG;
    *checkCode = 0;
    *appId = 0;
    // copy returns the number of characters written, which is where the terminator goes.
    link[transfer->destination.filename().string().copy(link, kLinkLength)] = '\0';
    return S_OK;
}

uint32_t FileService::DownloadFile(const GUID* /*guid*/, uint32_t /*checkCode*/, uint16_t /*appId*/,
                                   const char* link, const wchar_t* folder, uint32_t /*reserved*/,
                                   uint32_t /*flags*/, const StatusNotifyTarget* target) {
    if (!link || !folder || !target || !IsLink(link)) return 0;
    return Start(
        {.target = *target, .sources = FilesAt(m_store / link), .destination = folder, .isUpload = false});
}

HRESULT FileService::GetSubFileInfo(uint32_t fileId, uint32_t index, SubFileInfo* out) {
    const Transfer* transfer = Find(fileId);
    // Only files that are whole have a path to give. It is put together just as CopyNextPiece does
    // it.
    if (!transfer || index >= transfer->copied) return E_INVALIDARG;
    const std::wstring path = transfer->destination / transfer->sources[index].filename();
    // A path that fills the array exactly is refused too, as the terminator needs the last place.
    if (path.size() >= std::size(out->path)) return E_FAIL;
    out->path[path.copy(out->path, path.size())] = L'\0';
    return S_OK;
}

HRESULT FileService::CloseFile(uint32_t fileId) {
    Transfer* transfer = Find(fileId);
    if (!transfer) return E_INVALIDARG;
    Abandon(*transfer);
    // A copy message still in the queue finds no transfer under this id and does nothing.
    m_transfers.erase(fileId);
    return S_OK;
}

// Counts files, not bytes, so a single large file stays at 0 of 1 until it is whole.
HRESULT FileService::GetProgress(uint32_t fileId, uint32_t* total, uint32_t* done) {
    const Transfer* transfer = Find(fileId);
    if (!transfer) return E_INVALIDARG;
    *total = static_cast<uint32_t>(transfer->sources.size());
    *done = static_cast<uint32_t>(transfer->copied);
    return S_OK;
}

uint32_t FileService::Start(Transfer transfer) {
    // There are 65535 ids that fit 16 bits and are not zero, and zero tells the caller of failure.
    // With fewer transfers than that, the loop below must find a free id; after 65535 it wraps to
    // 0, skips it and tries 1.
    if (m_transfers.size() >= UINT16_MAX) return 0;
    do {
        ++m_lastId;
    } while (m_lastId == 0 || Find(m_lastId));
    m_transfers.emplace(m_lastId, std::move(transfer));
    // Nothing is copied here, so the caller has its id before any event is posted for it.
    PostMessageW(m_steps.GetSafeHwnd(), WM_COPY_NEXT_FILE, m_lastId, 0);
    return m_lastId;
}

void FileService::CopyNextPiece(uint16_t fileId) {
    Transfer* transfer = Find(fileId);
    if (!transfer) return;
    const size_t index = transfer->copied;
    const auto report = [&](FileEventCode code, size_t subFile = 0) {
        // The id goes in the low word and the file's index in the high one, which is why both must
        // fit 16 bits.
        PostToTarget(transfer->target, static_cast<WPARAM>(code), MAKELPARAM(fileId, subFile));
    };
    const auto next = [&] { PostMessageW(m_steps.GetSafeHwnd(), WM_COPY_NEXT_FILE, fileId, 0); };

    // No open target means that the next file is still to be begun; otherwise this turn goes on
    // with the one under way.
    if (!transfer->to) {
        std::error_code ignored;
        fs::create_directories(transfer->destination, ignored);
        // Reached only when there were no files at all, since a further turn is posted only while
        // some are left. It counts as a failure, not as an empty success.
        if (index >= transfer->sources.size()) {
            report(FileEventCode::Failed);
            return;
        }
        transfer->toPath = transfer->destination / transfer->sources[index].filename();
        if (!OpenCopy(transfer->sources[index], transfer->toPath, transfer->from, transfer->to,
                      transfer->left)) {
            // No further message is posted, so the transfer stops here. Files that were already
            // whole stay at the destination.
            Abandon(*transfer);
            report(FileEventCode::Failed);
            return;
        }
    }
    if (!CopyPiece(*transfer)) {
        Abandon(*transfer);
        report(FileEventCode::Failed);
        return;
    }
    // An empty file has nothing left from the start and is finished in the turn that opened it.
    if (transfer->left > 0) {
        next();
        return;
    }

    transfer->from.Close();
    // Closed before the events go out, so that whoever receives them can open the file, and so
    // that the next turn begins another.
    transfer->to.Close();
    // Raised before SubFileReady is posted, because GetSubFileInfo refuses an index that is not
    // below it.
    ++transfer->copied;
    report(FileEventCode::Progress);
    if (!transfer->isUpload) report(FileEventCode::SubFileReady, index);
    if (transfer->copied < transfer->sources.size()) {
        next();
        return;
    }
    if (transfer->isUpload) report(FileEventCode::LinkReady);
    // Comes last. A download of two files posts Progress and SubFileReady for 0, the same for 1,
    // then this; an upload posts LinkReady just before it.
    report(FileEventCode::Finished);
}

bool FileService::CopyPiece(Transfer& transfer) {
    // A file of 2.5 MiB takes three turns: 1 MiB, 1 MiB and the last half. The minimum is taken in
    // 64 bits, before the cast to a size_t that may be narrower.
    const size_t size = static_cast<size_t>(std::min<uint64_t>(transfer.left, kCopyPieceBytes));
    m_piece.resize(kCopyPieceBytes);
    if (size > 0 && !(transfer.from.Read(m_piece.data(), size) && transfer.to.Write(m_piece.data(), size)))
        return false;
    transfer.left -= size;
    return true;
}

// A file that did not come whole is not left where it would pass for one.
void FileService::Abandon(Transfer& transfer) {
    transfer.from.Close();
    // With no target open there is no partial file, and toPath may still name an earlier one that
    // is whole.
    if (!transfer.to) return;
    // Closed first, since Windows may refuse to delete a file that is still open.
    transfer.to.Close();
    DeleteFileW(transfer.toPath.c_str());
}

FileService::Transfer* FileService::Find(uint32_t fileId) {
    const auto found = m_transfers.find(fileId);
    return found == m_transfers.end() ? nullptr : &found->second;
}
