/*
 * Part 0 opens a document and fixes its total, later parts are appended in the order they come,
 * and the finished block is moved out once the held bytes reach the total.
 */
#include "multiboard/packets/doc_reassembly.h"

#include "foundation/trace.h"

bool CDocReassembly::Append(const DocumentPart& part, IWBufferAllocator& allocator) {
    if (part.number == 0) return !m_document && Begin(part, allocator);

    const auto length = static_cast<uint32_t>(part.bytes.size());
    // Subtracting cannot wrap, as m_held never passes m_total. With 100 of 120 bytes held, a part
    // of 30 is refused.
    if (!m_document || part.total != m_total || length > m_total - m_held) return false;
    if (FAILED(m_document->buffer->Append(part.bytes.data(), length))) return false;
    m_held += length;
    return true;
}

bool CDocReassembly::Begin(const DocumentPart& first, IWBufferAllocator& allocator) {
    const auto length = static_cast<uint32_t>(first.bytes.size());
    if (length > first.total) return false;
    if (first.total > kMaxDocumentBytes) {
        Trace(L"Shared Document Too Large,Length = %u.\n", first.total);
        return false;
    }

    // One byte more than the document, for the closing zero that TakeIfComplete writes into the
    // last place.
    auto document = HostBuffer::Create(allocator, first.total + 1);
    if (!document || FAILED(document->buffer->SetLength(0))) return false;
    if (FAILED(document->buffer->Append(first.bytes.data(), length))) return false;
    m_document = std::move(document);
    m_total = first.total;
    m_held = length;
    return true;
}

std::optional<HostBuffer> CDocReassembly::TakeIfComplete() {
    if (!m_document || m_held < m_total) return std::nullopt;
    m_document->bytes.back() = 0;
    return std::exchange(m_document, std::nullopt);
}
