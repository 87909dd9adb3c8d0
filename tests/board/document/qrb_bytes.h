// Board files built by hand, byte by byte, as the format lays them out.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/doc_frames.h"

namespace qrb_bytes {

using wire::U16;
using wire::U32;

// A file's record in its group's table.
inline std::string Record(size_t offset, size_t size, const std::wstring& name) {
    // The length counts the closing zero unit: `1.png` gives 6, and a record of 12 + 12 = 24
    // bytes. Offset and size are written as given, so a test can describe bytes that the file does
    // not hold.
    std::string bytes = U32(offset) + U32(size) + U16(name.size() + 1) + U16(0);
    for (const wchar_t unit : name) bytes += U16(unit);
    return bytes + U16(0);
}

struct Group {
    GUID guid;
    std::string data;
    std::vector<std::string> records;
};

inline std::string Qrb(const std::string& xml, const std::vector<Group>& groups = {}) {
    std::string body = xml;
    std::string table;
    for (const Group& group : groups) {
        body += group.data;
        const size_t start = body.size();
        for (const std::string& record : group.records) body += record;
        table.append(reinterpret_cast<const char*>(&group.guid), 16);
        // An entry takes 28 bytes, as the header does. Offsets count from the start of the file,
        // so the header's 28 is added to a position in `body`.
        table += U32(group.records.size()) + U32(28 + start) + U32(body.size() - start);
    }
    return "QRB " + U32(0) + U32(28 + body.size() + table.size()) + U32(28) + U32(xml.size()) +
           U32(groups.empty() ? 0 : 28 + body.size()) + U32(groups.size()) + body + table;
}

}  // namespace qrb_bytes
