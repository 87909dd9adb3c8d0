#include "multiboard/file_group_claim.h"

#include "foundation/text.h"

namespace {

// A path is too long for an object's name, and has backslashes.
std::wstring NameOf(const GUID& group, const std::wstring& folder) {
    const size_t hash = std::hash<std::wstring>()(ToLower(folder));
    return L"Local\\ZELO.Files." + GuidToText(group) + std::to_wstring(hash);
}

}  // namespace

FileGroupClaim::FileGroupClaim(const GUID& group, const std::wstring& folder)
    : m_event(CreateEventW(nullptr, TRUE, FALSE, NameOf(group, folder).c_str())) {}

bool FileGroupClaim::Exists(const GUID& group, const std::wstring& folder) {
    return KernelHandle(OpenEventW(SYNCHRONIZE, FALSE, NameOf(group, folder).c_str())).Get() != nullptr;
}
