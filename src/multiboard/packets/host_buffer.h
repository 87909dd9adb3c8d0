// A block from the host's allocator, checked once so that its bytes can be written freely.
#pragma once

#include <optional>
#include <span>

#include "classlib/handles.h"
#include "zelo/host_context.h"

struct HostBuffer {
    ComPtr<IWBuffer> buffer;
    std::span<uint8_t> bytes;

    static std::optional<HostBuffer> Create(IWBufferAllocator& allocator, uint32_t capacity) {
        ComPtr<IWBuffer> buffer;
        uint8_t* data = nullptr;
        if (FAILED(allocator.CreateBuffer(capacity, &buffer)) || !buffer) return std::nullopt;
        if (FAILED(buffer->GetPointer(&data)) || !data) return std::nullopt;
        return HostBuffer{std::move(buffer), {data, capacity}};
    }
};
