// The frames of a session, as the other end reads and writes them. docs/formats.md has the layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct DocMessage {
    enum class Type : uint16_t {
        Join = 0x1500,
        Leave = 0x1501,
        GetDocument = 0x1503,
        Clear = 0x1504,
        Add = 0x1505,
        Replace = 0x1506,
        Delete = 0x1507,
        JoinReply = 0x1510,
        DocumentPart = 0x1513,
    };

    Type type{};
    // The two flag bytes of an add. A module sends 2 first, and 1 second in the one add that counts only
    // when the document has no such element yet: its "WBSel", as soon as it has taken the document.
    uint8_t firstFlag = 0;
    uint8_t secondFlag = 0;
    // An add's name, which nobody acts on. A module leaves it out, which is not the same as empty.
    std::optional<std::string> name;
    std::string path;
    std::string xml;

    bool IsOnlyIfAbsent() const { return type == Type::Add && secondFlag == 1; }
    // A member that sends one of these is not playing by the rules: the document is the relay's to clear.
    bool IsRelayOnly() const {
        return type == Type::Clear || type == Type::JoinReply || type == Type::DocumentPart;
    }

    // What a member may send, and, whatever their fields, the frames that only the relay may send.
    // Nothing for any other frame.
    static std::optional<DocMessage> Parse(std::string_view frame);
};

std::string MakeJoinAcceptedFrame();
std::string MakeJoinRefusedFrame();
std::string MakeDocumentPartFrame(size_t totalBytes, size_t number, std::string_view part);
