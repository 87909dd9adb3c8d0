// The wire layer of a meeting: writes doc messages to the session, and reads those that come from it.
#pragma once

#include "foundation/byte_reader.h"
#include "multiboard/packets/doc_msg.h"
#include "multiboard/packets/doc_msg_framer.h"
#include "multiboard/packets/doc_reassembly.h"
#include "zelo/session_service.h"

class CXMLDocMsgProcessor final : public IXMLDocMsgProcessor, public IXMLDocMsgWriter {
public:
    // All three are borrowed until Reset. False without a send buffer.
    bool Init(IXMLDocMsgReaderCallback& callback, IWSessionService& service, IWBufferAllocator& allocator,
              uint16_t sessionId);
    // Gives the host's buffers back. Nothing is sent or read until the next Init.
    void Reset();

    // The callback may call anything, Reset included: what it is handed does not live in this object.
    bool OnSessionData(std::span<const uint8_t> frame) override;

    bool WriteJoin(uint32_t joinA, uint32_t joinB, const GUID& meeting) override;
    bool WriteLeave() override { return WriteBare(DocMsgType::Leave); }
    bool WriteGetDocument() override { return WriteBare(DocMsgType::GetDocument); }
    bool WriteClearAll() override { return WriteBare(DocMsgType::ClearAll); }
    bool WriteAdd(uint8_t firstFlag, uint8_t secondFlag, const char* path, const char* name,
                  const char* xml) override;
    bool WriteReplace(const char* path, const char* xml) override;
    bool WriteDelete(const char* path) override;

private:
    bool WriteBare(DocMsgType type);
    bool WriteTexts(const ByteWriter& head, std::initializer_list<const char*> texts);
    bool Send(ByteSpan body);

    bool ReadAdd(ByteReader& in);
    bool ReadReplace(ByteReader& in);
    bool ReadDelete(ByteReader& in);
    bool ReadJoinReply(ByteReader& in);
    bool ReadDocumentPart(ByteReader& in);

    IXMLDocMsgReaderCallback* m_callback = nullptr;
    IWSessionService* m_service = nullptr;
    IWBufferAllocator* m_allocator = nullptr;
    uint16_t m_sessionId = 0;
    bool m_accepted = false;
    std::optional<HostBuffer> m_sendBuffer;
    CDocReassembly m_reassembly;
    CDocMsgFramer m_framer;
};
