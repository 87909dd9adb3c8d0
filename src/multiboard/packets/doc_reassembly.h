// Collects the parts in which the shared document arrives after a join.
#pragma once

#include "multiboard/packets/host_buffer.h"

struct DocumentPart {
    uint32_t total;   // The whole document's length.
    uint16_t number;  // 0 for the first part; the others are not checked for order.
    std::span<const uint8_t> bytes;
};

class CDocReassembly {
public:
    // Parsed, a longer document would not fit a 32-bit process.
    static constexpr uint32_t kMaxDocumentBytes = 64 << 20;

    // False when the part is dropped; what was collected before it stays.
    bool Append(const DocumentPart& part, IWBufferAllocator& allocator);
    // Once every byte is there: the document, followed by a zero. The next part then starts another.
    std::optional<HostBuffer> TakeIfComplete();
    void Reset() { m_document.reset(); }

private:
    bool Begin(const DocumentPart& first, IWBufferAllocator& allocator);

    std::optional<HostBuffer> m_document;
    uint32_t m_total = 0;
    uint32_t m_held = 0;
};
