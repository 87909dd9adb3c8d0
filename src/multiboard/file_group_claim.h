// Every whiteboard of the user, in this process or another, keeps a file group in the same folder. A claim
// tells the others to leave it alone, and does not outlast a crash.
#pragma once

#include <optional>
#include <string>

#include "classlib/handles.h"

class FileGroupClaim {
public:
    // None when the others could not be told: the folder is then not this one's to use.
    static std::optional<FileGroupClaim> Make(const GUID& group, const std::wstring& folder);

    // Whoever holds it.
    static bool Exists(const GUID& group, const std::wstring& folder);

    // The same in 32 and 64 bits and in every version, so that whiteboards of different builds see one
    // another's claims.
    static std::wstring NameOf(const GUID& group, const std::wstring& folder);

private:
    explicit FileGroupClaim(KernelHandle event) : m_event(std::move(event)) {}

    KernelHandle m_event;
};
