// An open file whose reads and writes are whole or fail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "classlib/handles.h"

// Of the file at the path. Nothing when there is none, or it cannot be asked about.
std::optional<uint64_t> SizeOnDisk(const std::wstring& path);

// What tells one state of a file from another without reading it: the same file, written at the same time
// to the same size, holds the same bytes.
struct FileStamp {
    uint32_t volume = 0;
    uint64_t index = 0;  // Of the file on its volume, which a file renamed over it does not keep.
    uint64_t size = 0;
    uint64_t written = 0;  // In the units of FILETIME.

    bool operator==(const FileStamp&) const = default;
};
// Also of a file that another holds shut. Nothing when there is none.
std::optional<FileStamp> StampOf(const std::wstring& path);
// Whether the file was written long enough ago that a write from now on changes its stamp. One written
// within the resolution of its time may be written again to the same size and keep it.
bool IsSettled(const FileStamp& file);

class CFile {
public:
    CFile() = default;
    CFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
          DWORD attributes = FILE_ATTRIBUTE_NORMAL);

    // Others may read meanwhile, in all three.
    static CFile OpenForReading(const std::wstring& path);
    static CFile CreateAlways(const std::wstring& path);
    static CFile CreateNew(const std::wstring& path);

    explicit operator bool() const { return m_handle.Get() != nullptr; }

    std::optional<uint64_t> GetLength() const;
    std::optional<FileStamp> GetStamp() const;
    [[nodiscard]] bool Seek(uint64_t offset);
    [[nodiscard]] bool Read(void* buffer, size_t size);
    [[nodiscard]] bool Write(const void* data, size_t size);
    [[nodiscard]] bool Flush();
    // Ends the file at the current position, dropping what lay beyond it.
    [[nodiscard]] bool EndHere();
    void Close() { m_handle.Reset(); }

private:
    KernelHandle m_handle;
};
