#include "host/meeting/doc_message.h"

#include <zlib.h>

namespace {

constexpr char kStored = 0;
constexpr char kPacked = 1;
constexpr size_t kMaxBodyBytes = 0x10000;
constexpr size_t kJoinFieldBytes = 26;
// A join reply's result: a module reports any other than 0 to its host as a join refused.
constexpr uint16_t kJoinAccepted = 0;
constexpr uint16_t kJoinRefused = 1;

// Once a field is missing, every later one reads as empty.
class Fields {
public:
    explicit Fields(std::string_view body) : m_rest(body) {}

    std::string_view Bytes(size_t count) {
        m_whole = m_whole && count <= m_rest.size();
        if (!m_whole) return {};
        const std::string_view bytes = m_rest.substr(0, count);
        m_rest.remove_prefix(count);
        return bytes;
    }

    uint16_t Word() {
        const std::string_view bytes = Bytes(2);
        return m_whole ? static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8 : 0;
    }

    // The last byte is the terminator, whatever it holds. Absent reads as empty.
    std::string Text() { return OptionalText().value_or(""); }

    std::optional<std::string> OptionalText() {
        std::string_view text = Bytes(Word());
        if (text.empty()) return std::nullopt;
        text.remove_suffix(1);
        return std::string(text.substr(0, text.find('\0')));
    }

    uint8_t Byte() {
        const std::string_view bytes = Bytes(1);
        return m_whole ? static_cast<uint8_t>(bytes[0]) : 0;
    }

    bool AreExact() const { return m_whole && m_rest.empty(); }

private:
    std::string_view m_rest;
    bool m_whole = true;
};

std::string Unpack(std::string_view frame) {
    if (frame.starts_with(kStored)) return std::string(frame.substr(1));
    if (!frame.starts_with(kPacked)) return {};
    std::string body(kMaxBodyBytes, '\0');
    uLongf size = kMaxBodyBytes;
    const int result = uncompress(reinterpret_cast<Bytef*>(body.data()), &size,
                                  reinterpret_cast<const Bytef*>(frame.data() + 1), frame.size() - 1);
    body.resize(result == Z_OK ? size : 0);
    return body;
}

template <class... Numbers>
std::string StoredFrame(Numbers... numbers) {
    std::string frame(1, kStored);
    (frame.append(reinterpret_cast<const char*>(&numbers), sizeof(numbers)), ...);
    return frame;
}

}  // namespace

std::optional<DocMessage> DocMessage::Parse(std::string_view frame) {
    const std::string body = Unpack(frame);
    Fields fields(body);
    DocMessage message{.type = static_cast<Type>(fields.Word())};
    switch (message.type) {
    case Type::Join: fields.Bytes(kJoinFieldBytes); break;
    case Type::Leave:
    case Type::GetDocument: fields.Word(); break;
    case Type::Clear:
    case Type::JoinReply:
    case Type::DocumentPart: return message;
    case Type::Add:
        message.firstFlag = fields.Byte();
        message.secondFlag = fields.Byte();
        message.path = fields.Text();
        message.name = fields.OptionalText();
        message.xml = fields.Text();
        break;
    case Type::Replace:
        message.path = fields.Text();
        message.xml = fields.Text();
        break;
    case Type::Delete: message.path = fields.Text(); break;
    default: return std::nullopt;
    }
    if (!fields.AreExact()) return std::nullopt;
    return message;
}

std::string MakeJoinAcceptedFrame() {
    return StoredFrame(DocMessage::Type::JoinReply, kJoinAccepted, uint16_t{0});
}

std::string MakeJoinRefusedFrame() {
    return StoredFrame(DocMessage::Type::JoinReply, kJoinRefused, uint16_t{0});
}

std::string MakeDocumentPartFrame(size_t totalBytes, size_t number, std::string_view part) {
    return StoredFrame(DocMessage::Type::DocumentPart, static_cast<uint32_t>(totalBytes),
                       static_cast<uint16_t>(number), static_cast<uint16_t>(part.size()))
        .append(part);
}
