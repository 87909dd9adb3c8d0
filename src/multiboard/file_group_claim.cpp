#include "multiboard/file_group_claim.h"

#include <string_view>
#include <vector>

#include "foundation/text.h"
#include "foundation/wbaselib/fnv_hash.h"

std::optional<FileGroupClaim> FileGroupClaim::Make(const GUID& group, const std::wstring& folder) {
    KernelHandle event(CreateEventW(nullptr, TRUE, FALSE, NameOf(group, folder).c_str()));
    if (!event.Get()) return std::nullopt;
    return FileGroupClaim(std::move(event));
}

bool FileGroupClaim::Exists(const GUID& group, const std::wstring& folder) {
    return KernelHandle(OpenEventW(SYNCHRONIZE, FALSE, NameOf(group, folder).c_str())).Get() != nullptr;
}

// A path is too long for an object's name, and has backslashes. It is hashed as UTF-16LE, whatever the
// width of wchar_t.
std::wstring FileGroupClaim::NameOf(const GUID& group, const std::wstring& folder) {
    std::vector<uint8_t> bytes;
    bytes.reserve(folder.size() * 2);
    for (const wchar_t c : ToLower(folder)) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
    }
    constexpr std::wstring_view kDigits = L"0123456789ABCDEF";
    std::wstring name = L"Local\\ZELO.Files." + GuidToText(group);
    const uint64_t hash = WBASELIB::FnvHash(bytes);
    for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
    return name;
}
