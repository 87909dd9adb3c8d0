// Every whiteboard of the user, in this process or another, keeps a file group in the same folder. A claim
// tells the others to leave it alone, and does not outlast a crash.
#pragma once

#include <optional>
#include <string>

#include "classlib/handles.h"

// Held, by whichever whiteboard it is, while a claim is made, and while a folder that no claim may hold any
// longer is looked at and removed: no claim then starts between the look and the removal.
class FileGroupTurn {
public:
    // A removal takes as long as its folder's files; a whiteboard that waits longer than this gives up.
    static constexpr DWORD kWaitMs = 10'000;

    FileGroupTurn(const GUID& group, const std::wstring& folder, DWORD waitMs = kWaitMs);
    FileGroupTurn(const FileGroupTurn&) = delete;
    FileGroupTurn& operator=(const FileGroupTurn&) = delete;
    ~FileGroupTurn();

    // False when the turn did not come: then nothing may be claimed or removed.
    explicit operator bool() const { return m_taken; }

private:
    KernelHandle m_mutex;
    bool m_taken = false;
};

class FileGroupClaim {
public:
    // None when the others could not be told: the folder is then not this one's to use.
    static std::optional<FileGroupClaim> Make(const GUID& group, const std::wstring& folder);

    // Gives the claim up and, when no other claim on the folder remains, has `remove` run before any claim
    // on it can start again.
    template <class Remove>
    static void GiveUp(std::optional<FileGroupClaim>& claim, const GUID& group, const std::wstring& folder,
                       Remove remove) {
        const FileGroupTurn turn(group, folder);
        claim.reset();
        if (turn && !Exists(group, folder)) remove();
    }

    // Whoever holds it.
    static bool Exists(const GUID& group, const std::wstring& folder);

    // Removes a folder of the temporary folder unless it is claimed, by the group whose GUID names it. A
    // folder that no GUID names is no group's, and goes. It waits for no one: it runs as the module unloads,
    // and a folder in another's turn now is in use.
    static void RemoveUnclaimedFolder(const std::wstring& path);

    // The same in 32 and 64 bits and in every version, so that whiteboards of different builds see one
    // another's claims.
    static std::wstring NameOf(const GUID& group, const std::wstring& folder);

private:
    explicit FileGroupClaim(KernelHandle event) : m_event(std::move(event)) {}

    KernelHandle m_event;
};
