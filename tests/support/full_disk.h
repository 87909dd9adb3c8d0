// While it lives, no file that this program writes grows beyond a size.
#pragma once

#include <cstdint>

class FullDisk {
public:
    explicit FullDisk(uint32_t room);
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk();
};
