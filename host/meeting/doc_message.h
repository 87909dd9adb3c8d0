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
    // An add that counts only when the document has no such element yet. A module sends one, its
    // "WBSel", as soon as it has taken the document.
    bool onlyIfAbsent = false;
    std::string path;
    std::string xml;

    // What a member may send. Nothing for any other frame.
    static std::optional<DocMessage> Parse(std::string_view frame);
};

std::string MakeJoinAcceptedFrame();
std::string MakeDocumentPartFrame(size_t totalBytes, size_t number, std::string_view part);
