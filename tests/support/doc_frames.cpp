/*
 * Builds and parses session frames: a marker byte, 0 for a stored body or 1 for a zlib-packed one,
 * then a body that opens with a 16-bit message type. Numbers are little-endian, and a text's
 * length counts its terminating zero. The builders join fields and pass them through Frame.
 * Message::Read undoes that with BodyOf, then takes fields off the front of a view, so it must
 * take them in the order they were written.
 */
#include "support/doc_frames.h"

#include <zlib.h>

#include <stdexcept>

namespace wire {
namespace {

// The room given to zlib for unpacking: a packed body that needs more than 65,536 bytes is refused
// as malformed.
constexpr size_t kLongestBody = 0x10000;

std::string Frame(std::string_view body) {
    // A body of 256 bytes is still stored; one of 257 is packed.
    return body.size() > 256 ? Packed(body) : Stored(body);
}

// These two throw when the body is too short.

uint32_t TakeU16(std::string_view& body) {
    // The casts keep a char of 0x80 or more from sign-extending into the high bits. Bytes 0x10
    // 0x15 give 0x1510.
    const uint32_t value = static_cast<uint8_t>(body.at(0)) | static_cast<uint8_t>(body.at(1)) << 8;
    body.remove_prefix(2);
    return value;
}

// Nothing for an absent text, which differs from an empty one.
std::optional<std::string> TakeOptionalText(std::string_view& body) {
    const uint32_t count = TakeU16(body);
    if (count == 0) return std::nullopt;
    // at() also throws when the count runs past the end of the body, so the substr below stays
    // within it.
    if (body.at(count - 1) != 0) throw std::out_of_range("unterminated");
    std::string text(body.substr(0, count - 1));
    body.remove_prefix(count);
    return text;
}

std::string TakeText(std::string_view& body) {
    return TakeOptionalText(body).value_or("");
}

}  // namespace

std::string U16(uint32_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

std::string U32(uint32_t value) {
    return U16(value) + U16(value >> 16);
}

std::string Text(std::string_view text) {
    // The count includes the terminator: "ab" becomes the bytes 3, 0, 'a', 'b', 0.
    return text.empty() ? U16(0) : U16(text.size() + 1).append(text) + '\0';
}

std::string Stored(std::string_view body) {
    return std::string(1, '\0').append(body);
}

std::string Packed(std::string_view body) {
    uLongf length = compressBound(body.size());
    std::string frame(1 + length, '\1');
    compress(reinterpret_cast<Bytef*>(&frame[1]), &length, reinterpret_cast<const Bytef*>(body.data()),
             body.size());
    frame.resize(1 + length);
    return frame;
}

std::optional<std::string> BodyOf(std::string_view frame) {
    if (frame.starts_with('\0')) return std::string(frame.substr(1));
    if (!frame.starts_with('\1')) return std::nullopt;
    frame.remove_prefix(1);

    std::string body(kLongestBody, '\0');
    uLongf length = body.size();
    const auto* packed = reinterpret_cast<const Bytef*>(frame.data());
    if (uncompress(reinterpret_cast<Bytef*>(body.data()), &length, packed, frame.size()) != Z_OK)
        return std::nullopt;
    return body.substr(0, length);
}

std::string JoinReply(uint16_t result) {
    return Frame(U16(0x1510) + U16(result) + U16(0));
}

std::string Leave() {
    return Frame(U16(0x1501) + U16(0));
}

std::string ClearAll() {
    return Frame(U16(0x1504) + U16(0));
}

std::string Add(std::string_view path, std::string_view xml) {
    // The 2 fills both flag bytes, so Read gives firstFlag 2 and secondFlag 0. Text({}) is the
    // absent name.
    return Frame(U16(0x1505) + U16(2) + Text(path) + Text({}) + Text(xml));
}

std::string Replace(std::string_view path, std::string_view xml) {
    return Frame(U16(0x1506) + Text(path) + Text(xml));
}

std::string Delete(std::string_view path) {
    return Frame(U16(0x1507) + Text(path));
}

std::string DocumentPart(uint32_t total, uint16_t number, std::string_view bytes) {
    return Frame(U16(0x1513) + U32(total) + U16(number) + U16(bytes.size()).append(bytes));
}

std::vector<std::string> DocumentParts(std::string_view xml, size_t partBytes) {
    std::vector<std::string> parts;
    // Parts are numbered from 0 and the last may be short: 10 bytes by 4 make parts of 4, 4 and 2.
    // An empty document makes none. partBytes must not be 0, or the loop would never advance.
    for (size_t at = 0; at < xml.size(); at += partBytes)
        parts.push_back(DocumentPart(xml.size(), parts.size(), xml.substr(at, partBytes)));
    return parts;
}

Message Message::Read(std::string_view frame) try {
    // A frame that BodyOf refuses becomes an empty body, on which the first TakeU16 throws, so it
    // ends in the handler below like a truncated one.
    const std::string bytes = BodyOf(frame).value_or("");
    std::string_view body = bytes;
    Message message{static_cast<Type>(TakeU16(body))};
    switch (message.type) {
    case Type::Add: {
        const uint32_t flags = TakeU16(body);
        message.firstFlag = static_cast<uint8_t>(flags);
        message.secondFlag = static_cast<uint8_t>(flags >> 8);
        message.path = TakeText(body);
        message.name = TakeOptionalText(body);
        message.xml = TakeText(body);
        break;
    }
    case Type::Replace:
        message.path = TakeText(body);
        message.xml = TakeText(body);
        break;
    case Type::Delete: message.path = TakeText(body); break;
    default: break;
    }
    return message;
} catch (const std::out_of_range&) {
    return {};
}

void PrintTo(const Message& message, std::ostream* out) {
    *out << std::hex << static_cast<int>(message.type) << std::dec << '/' << int{message.firstFlag} << '/'
         << int{message.secondFlag} << " \"" << message.path << "\" ";
    if (message.name) *out << "name \"" << *message.name << "\" ";
    *out << message.xml.substr(0, 600);
}

}  // namespace wire
