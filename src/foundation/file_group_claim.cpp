#include "foundation/file_group_claim.h"

#include <string_view>
#include <vector>

#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/wbaselib/fnv_hash.h"
#include "foundation/wbaselib/folders.h"

FileGroupTurn::FileGroupTurn(const GUID& group, const std::wstring& folder, DWORD waitMs)
    : m_mutex(CreateMutexW(nullptr, FALSE, (FileGroupClaim::NameOf(group, folder) + L".Turn").c_str())) {
    // A whiteboard that ended in its turn has left nothing half done that a claim could lose.
    const DWORD waited = m_mutex.Get() ? WaitForSingleObject(m_mutex, waitMs) : WAIT_FAILED;
    m_taken = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

FileGroupTurn::~FileGroupTurn() {
    if (m_taken) ReleaseMutex(m_mutex);
}

std::optional<FileGroupClaim> FileGroupClaim::Make(const GUID& group, const std::wstring& folder) {
    const FileGroupTurn turn(group, folder);
    if (!turn) return std::nullopt;
    KernelHandle event(CreateEventW(nullptr, TRUE, FALSE, NameOf(group, folder).c_str()));
    if (!event.Get()) return std::nullopt;
    return FileGroupClaim(std::move(event));
}

bool FileGroupClaim::Exists(const GUID& group, const std::wstring& folder) {
    return KernelHandle(OpenEventW(SYNCHRONIZE, FALSE, NameOf(group, folder).c_str())).Get() != nullptr;
}

void FileGroupClaim::RemoveUnclaimedFolder(const std::wstring& path) {
    const std::wstring folder = WithTrailingBackslash(path);
    const std::optional<GUID> group = GuidFromText(FileNameOf(path));
    if (!group) {
        WBASELIB::DeleteDirectoryTree(path);
        return;
    }
    // Looked at and removed in the group's turn, so that no claim starts in between.
    const FileGroupTurn turn(*group, folder, 0);
    if (turn && !Exists(*group, folder)) WBASELIB::DeleteDirectoryTree(path);
}

// A path is too long for an object's name, and has backslashes. It is hashed as UTF-16LE, whatever the
// width of wchar_t.
std::wstring FileGroupClaim::NameOf(const GUID& group, const std::wstring& folder) {
    std::vector<uint8_t> bytes;
    bytes.reserve(folder.size() * 2);
    for (const wchar_t c : ToLower(folder)) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
    }
    constexpr std::wstring_view kDigits = L"0123456789ABCDEF";
    std::wstring name = L"Local\\ZELO.Files." + GuidToText(group);
    const uint64_t hash = WBASELIB::FnvHash(bytes);
    for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
    return name;
}
