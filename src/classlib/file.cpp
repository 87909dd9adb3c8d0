/*
 * Wraps the system's file calls so that a result is either complete or absent. Sizes, indexes and
 * times arrive as two 32-bit halves and are joined into 64-bit values. A stamp is read from an
 * open handle by GetStamp, which StampOf uses on a file it opens briefly, and IsSettled then
 * judges it by its write time.
 */
#include "classlib/file.h"

std::optional<uint64_t> SizeOnDisk(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    // The high half counts units of 4 GiB: high 1 and low 5 make 4'294'967'301 bytes.
    return uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
}

namespace {

// FAT keeps times to two seconds.
constexpr uint64_t kUnsettledFileTime = 3 * 10'000'000;  // In the units of FILETIME.

}  // namespace

bool IsSettled(const FileStamp& file) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // The values are unsigned, so the first test below keeps the subtraction from wrapping. A file
    // written two seconds ago, 20'000'000 units, is not settled; one written four seconds ago is.
    const uint64_t at = uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime;
    // Also one dated ahead of this clock is unsettled.
    return at >= kUnsettledFileTime && file.written <= at - kUnsettledFileTime;
}

std::optional<FileStamp> StampOf(const std::wstring& path) {
    // Asking for no access at all is not refused by a holder that shares nothing.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // When the open fails the handle is empty, and GetStamp answers that with nothing.
    return CFile(path, 0, kShareAll, OPEN_EXISTING).GetStamp();
}

CFile::CFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD attributes)
    : m_handle(CreateFileW(path.c_str(), access, share, nullptr, disposition, attributes, nullptr)) {}

CFile CFile::OpenForReading(const std::wstring& path) {
    return {path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING};
}

// Empties a file that already exists, where CreateNew fails instead.
CFile CFile::CreateAlways(const std::wstring& path) {
    return {path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS};
}

CFile CFile::CreateNew(const std::wstring& path) {
    return {path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW};
}

std::optional<FileStamp> CFile::GetStamp() const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!m_handle.Get() || !GetFileInformationByHandle(m_handle, &info)) return std::nullopt;
    const auto wide = [](DWORD high, DWORD low) { return uint64_t{high} << 32 | low; };
    return FileStamp{
        .volume = info.dwVolumeSerialNumber,
        .index = wide(info.nFileIndexHigh, info.nFileIndexLow),
        .size = wide(info.nFileSizeHigh, info.nFileSizeLow),
        .written = wide(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)};
}

std::optional<uint64_t> CFile::GetLength() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_handle, &size)) return std::nullopt;
    return size.QuadPart;
}

bool CFile::Seek(uint64_t offset) {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(m_handle, position, nullptr, FILE_BEGIN);
}

bool CFile::Read(void* buffer, size_t size) {
    DWORD done = 0;
    // ReadFile also succeeds when it meets the end of the file early: with 10 bytes left, a
    // request for 16 sets `done` to 10 and the answer is false.
    return ReadFile(m_handle, buffer, static_cast<DWORD>(size), &done, nullptr) && done == size;
}

bool CFile::Write(const void* data, size_t size) {
    DWORD done = 0;
    // After a false answer, part of the data may have been written and the position moved.
    return WriteFile(m_handle, data, static_cast<DWORD>(size), &done, nullptr) && done == size;
}

bool CFile::Flush() {
    return FlushFileBuffers(m_handle);
}

bool CFile::EndHere() {
    // Needs write access, and a Seek to the wanted length first.
    return SetEndOfFile(m_handle);
}
