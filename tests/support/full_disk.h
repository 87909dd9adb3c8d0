// Disks that are fuller than this machine's.
#pragma once

#include <cstdint>

// While it lives, no file that this program writes grows beyond a size.
class FullDisk {
public:
    explicit FullDisk(uint32_t room);
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk();
};

// While it lives, every disk tells this program that it has so many bytes free.
class ReportedFreeSpace {
public:
    explicit ReportedFreeSpace(uint64_t bytes);
    ReportedFreeSpace(const ReportedFreeSpace&) = delete;
    ReportedFreeSpace& operator=(const ReportedFreeSpace&) = delete;
    ~ReportedFreeSpace();
};
