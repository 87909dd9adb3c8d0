// Every whiteboard of the user, in this process or another, keeps a file group in the same folder. A claim
// tells the others to leave it alone, and does not outlast a crash.
#pragma once

#include <string>

#include "classlib/handles.h"

class FileGroupClaim {
public:
    FileGroupClaim(const GUID& group, const std::wstring& folder);

    // Whoever holds it.
    static bool Exists(const GUID& group, const std::wstring& folder);

private:
    KernelHandle m_event;
};
