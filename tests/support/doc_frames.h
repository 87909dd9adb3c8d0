// Session frames as the other end of a meeting writes and reads them. Shares no code with the module's.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace wire {

std::string U16(uint32_t value);
std::string U32(uint32_t value);
// An empty text is written as an absent one.
std::string Text(std::string_view text);

std::string Stored(std::string_view body);
std::string Packed(std::string_view body);
// Nothing for a frame that is malformed.
std::optional<std::string> BodyOf(std::string_view frame);

// Whole frames, packed when they are long.
std::string JoinReply(uint16_t result);
std::string Leave();
std::string ClearAll();
std::string Add(std::string_view path, std::string_view xml);
std::string Replace(std::string_view path, std::string_view xml);
std::string Delete(std::string_view path);
std::string DocumentPart(uint32_t total, uint16_t number, std::string_view bytes);
std::vector<std::string> DocumentParts(std::string_view xml, size_t partBytes);

enum class Type : uint16_t {
    Malformed = 0,
    Join = 0x1500,
    Leave = 0x1501,
    GetDocument = 0x1503,
    ClearAll = 0x1504,
    Add = 0x1505,
    Replace = 0x1506,
    Delete = 0x1507,
};

// What a member sent.
struct Message {
    Type type = Type::Malformed;
    std::string path{};
    std::string xml{};
    uint8_t secondFlag = 0;
    // Only an add has these. Their defaults are what a member puts in every add, so that a comparison with an
    // expected message sees any other value.
    uint8_t firstFlag = 2;
    std::optional<std::string> name{};

    static Message Read(std::string_view frame);
    bool operator==(const Message&) const = default;
};

void PrintTo(const Message& message, std::ostream* out);

}  // namespace wire
