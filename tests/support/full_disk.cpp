/*
 * Simulates full disks by swapping function addresses in the program's own import table: while an
 * object lives, calls through that table reach a replacement here, and its destructor swaps the
 * system's address back. The replacements look the system functions up by export instead of
 * calling through the table, or they would call themselves.
 */
#include "support/full_disk.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "classlib/handles.h"

namespace {

using WriteFunction = decltype(&WriteFile);
using FreeSpaceFunction = decltype(&GetDiskFreeSpaceExW);

// The replacements must keep the system's signatures, so their settings lie here, and objects of
// one kind share a single value.
uint32_t roomPerFile = 0;
uint64_t reportedFreeBytes = 0;

WriteFunction SystemWrite() {
    return FindExport<WriteFunction>(GetModuleHandleW(L"kernel32"), "WriteFile");
}

FreeSpaceFunction SystemFreeSpace() {
    return FindExport<FreeSpaceFunction>(GetModuleHandleW(L"kernel32"), "GetDiskFreeSpaceExW");
}

BOOL WINAPI WriteWhatFits(HANDLE file, const void* data, DWORD size, DWORD* written, OVERLAPPED* overlapped) {
    if (GetFileType(file) == FILE_TYPE_DISK) {
        // Moving by 0 only reads the position. With room for 100 bytes and the position at 90, a
        // write of 20 is cut to 10, and the caller can see the short count in written.
        const DWORD position = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
        size = std::min<DWORD>(size, position < roomPerFile ? roomPerFile - position : 0);
    }
    return SystemWrite()(file, data, size, written, overlapped);
}

BOOL WINAPI ReportFreeSpace(const wchar_t* folder, ULARGE_INTEGER* available, ULARGE_INTEGER* total,
                            ULARGE_INTEGER* free) {
    // The system still judges the folder and fills in the real total.
    if (!SystemFreeSpace()(folder, nullptr, total, nullptr)) return FALSE;
    for (ULARGE_INTEGER* field : {available, free}) {
        if (field) field->QuadPart = reportedFreeBytes;
    }
    return TRUE;
}

// In the program's import table, which libtiff calls through as well.
template <class Function>
void Redirect(Function from, Function to) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* headers =
        reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& table = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IAT];
    auto* slots = reinterpret_cast<Function*>(base + table.VirtualAddress);
    DWORD protection = 0;
    // Import slots can lie in read-only pages, where the replacement below would fault.
    ASSERT_TRUE(VirtualProtect(slots, table.Size, PAGE_READWRITE, &protection));
    std::replace(slots, slots + table.Size / sizeof(Function), from, to);
    VirtualProtect(slots, table.Size, protection, &protection);
}

}  // namespace

FullDisk::FullDisk(uint32_t room) {
    roomPerFile = room;
    Redirect(SystemWrite(), WriteWhatFits);
}

FullDisk::~FullDisk() {
    Redirect(WriteWhatFits, SystemWrite());
}

ReportedFreeSpace::ReportedFreeSpace(uint64_t bytes) {
    reportedFreeBytes = bytes;
    Redirect(SystemFreeSpace(), ReportFreeSpace);
}

ReportedFreeSpace::~ReportedFreeSpace() {
    Redirect(ReportFreeSpace, SystemFreeSpace());
}
