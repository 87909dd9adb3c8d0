/*
 * Turns calls into messages for the session, and frames from the session into calls on the
 * callback. An outgoing body begins with its 16-bit type and passes through the framer to the
 * service; an incoming frame is unpacked and handed by type to a reader, which checks the fields
 * before it calls back. Init has to come first. Everything but the join then waits for a reply
 * that accepts it, and the parts of a document collect in the reassembly until the whole can be
 * handed on.
 */
#include "multiboard/packets/xml_doc_msg_processor.h"

namespace {

// The messages that say nothing but their type still carry one unused word.
constexpr size_t kBareFieldBytes = 2;

ByteWriter Body(DocMsgType type) {
    ByteWriter body;
    body.U16(static_cast<uint16_t>(type));
    return body;
}

// Besides a good read, no byte may be left over. Add and replace messages are tested with Ok
// alone, so they may have a tail.
bool ReadExactly(const ByteReader& in) {
    return in.Ok() && in.Remaining() == 0;
}

const char* TextOrNull(const std::optional<std::string>& text) {
    return text ? text->c_str() : nullptr;
}

}  // namespace

bool CXMLDocMsgProcessor::Init(IXMLDocMsgReaderCallback& callback, IWSessionService& service,
                               IWBufferAllocator& allocator, uint16_t sessionId) {
    // The pointers are set only once the buffer exists, so a failed Init leaves the state of a
    // Reset and OnSessionData refuses every frame.
    Reset();
    m_sendBuffer = HostBuffer::Create(allocator, kMaxBodyBytes);
    if (!m_sendBuffer) return false;
    m_framer.Init();
    m_callback = &callback;
    m_service = &service;
    m_allocator = &allocator;
    m_sessionId = sessionId;
    return true;
}

void CXMLDocMsgProcessor::Reset() {
    m_callback = nullptr;
    m_service = nullptr;
    m_allocator = nullptr;
    m_accepted = false;
    m_sendBuffer.reset();
    m_reassembly.Reset();
    m_framer.Reset();
}

bool CXMLDocMsgProcessor::WriteJoin(uint32_t joinA, uint32_t joinB, const GUID& meeting) {
    // Does not ask for m_accepted, since the reply to this message is what sets it.
    return Send(Body(DocMsgType::Join).U16(0).U32(joinA).U32(joinB).Guid(meeting).Data());
}

bool CXMLDocMsgProcessor::WriteBare(DocMsgType type) {
    return m_accepted && Send(Body(type).U16(0).Data());
}

bool CXMLDocMsgProcessor::WriteAdd(uint8_t firstFlag, uint8_t secondFlag, const char* path, const char* name,
                                   const char* xml) {
    return WriteTexts(Body(DocMsgType::Add).U8(firstFlag).U8(secondFlag), {path, name, xml});
}

bool CXMLDocMsgProcessor::WriteReplace(const char* path, const char* xml) {
    return WriteTexts(Body(DocMsgType::Replace), {path, xml});
}

bool CXMLDocMsgProcessor::WriteDelete(const char* path) {
    return WriteTexts(Body(DocMsgType::Delete), {path});
}

// The texts go straight into the host's buffer.
bool CXMLDocMsgProcessor::WriteTexts(const ByteWriter& head, std::initializer_list<const char*> texts) {
    if (!m_accepted || !m_sendBuffer) return false;
    // The length is added up first, so a message that is too long is refused before a byte is
    // written. The loop below does no check of its own.
    size_t length = head.Data().size();
    for (const char* text : texts) length += TextFieldBytes(text);
    if (length > kMaxBodyBytes) return false;

    const std::span body = m_sendBuffer->bytes.first(length);
    auto out = std::ranges::copy(head.Data(), body.begin()).out;
    for (const char* text : texts) {
        // The count goes out low byte first: 300 becomes 0x2C, 0x01.
        const size_t count = TextCount(text);
        *out++ = LOBYTE(count);
        *out++ = HIBYTE(count);
        out = std::ranges::copy(AsBytes({text, count}), out).out;
    }
    return Send(body);
}

bool CXMLDocMsgProcessor::Send(ByteSpan body) {
    const ByteSpan frame = m_framer.Pack(body);
    // After a Reset the framer packs nothing, so the test for an empty frame also keeps the null
    // m_service from being used.
    return !frame.empty() &&
           m_service->Send(m_sessionId, frame.data(), static_cast<uint32_t>(frame.size())) == S_OK;
}

bool CXMLDocMsgProcessor::OnSessionData(std::span<const uint8_t> frame) {
    if (!m_callback) return false;
    ByteReader in(m_framer.Unpack(frame));
    switch (static_cast<DocMsgType>(in.U16())) {
    case DocMsgType::Leave: return in.Remaining() == kBareFieldBytes && m_callback->OnLeaveMsg();
    case DocMsgType::ClearAll: return in.Remaining() == kBareFieldBytes && m_callback->OnClearAllMsg();
    case DocMsgType::Add: return ReadAdd(in);
    case DocMsgType::Replace: return ReadReplace(in);
    case DocMsgType::Delete: return ReadDelete(in);
    case DocMsgType::JoinReply: return ReadJoinReply(in);
    case DocMsgType::DocumentPart: return ReadDocumentPart(in);
    // Join and GetDocument are only written here, so receiving one ends like an unknown type.
    default: return false;
    }
}

bool CXMLDocMsgProcessor::ReadAdd(ByteReader& in) {
    const uint8_t firstFlag = in.U8();
    const uint8_t secondFlag = in.U8();
    const auto path = in.Text();
    const auto name = in.Text();
    const auto xml = in.Text();
    return in.Ok() &&
           m_callback->OnAddMsg(firstFlag, secondFlag, TextOrNull(path), TextOrNull(name), TextOrNull(xml));
}

bool CXMLDocMsgProcessor::ReadReplace(ByteReader& in) {
    const auto path = in.Text();
    const auto xml = in.Text();
    return in.Ok() && m_callback->OnReplaceMsg(TextOrNull(path), TextOrNull(xml));
}

bool CXMLDocMsgProcessor::ReadDelete(ByteReader& in) {
    const auto path = in.Text();
    return ReadExactly(in) && m_callback->OnDeleteMsg(TextOrNull(path));
}

bool CXMLDocMsgProcessor::ReadJoinReply(ByteReader& in) {
    const uint16_t result = in.U16();
    in.U16();  // Unused.
    if (!ReadExactly(in)) return false;
    // Set before the callback, which may then write messages from inside OnJoinReply. A refusal
    // clears it again.
    m_accepted = result == kJoinAccepted;
    return m_callback->OnJoinReply(result);
}

bool CXMLDocMsgProcessor::ReadDocumentPart(ByteReader& in) {
    // Braces are evaluated from left to right, so the order of the fields here is their order on
    // the wire.
    const DocumentPart part{.total = in.U32(), .number = in.U16(), .bytes = in.Bytes(in.U16())};
    if (!ReadExactly(in) || part.bytes.empty() || !m_reassembly.Append(part, *m_allocator)) return false;
    // By now the document has left the reassembly, so it outlives a Reset made by the callback.
    // The length passed on leaves out the closing zero.
    if (const auto document = m_reassembly.TakeIfComplete())
        m_callback->OnDocumentMsg(AsText(document->bytes).data(), part.total);
    return true;
}
