// A whole meeting on one machine: a relay in this process, and a process for each member.
#pragma once

#include <filesystem>

#include "classlib/handles.h"
#include "host/options.h"

// Runs until the last member has gone. False when a member or the screenshot failed; throws HostFailure.
bool RunMeeting(const Options& options);

// Marks a folder as in use for as long as this lives, or its process does when it is killed.
class FolderClaim {
public:
    // Throws HostFailure when the folder stays held by another claim.
    explicit FolderClaim(std::filesystem::path folder);
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;
    // Removes the folder, and never what a claim that follows at once puts there.
    ~FolderClaim();

    const std::filesystem::path& GetFolder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    KernelHandle m_lock;
};

// Removes the meetings' and members' folders in that folder whose claims have lapsed, so that a process
// that was killed leaves nothing behind for long. Folders that nobody claimed stay.
void RemoveAbandonedFolders(const std::filesystem::path& folder);

// Gives this process a temporary folder of its own, as a member on another machine would have.
class MemberFolders {
public:
    explicit MemberFolders(uint16_t port);
    MemberFolders(const MemberFolders&) = delete;
    MemberFolders& operator=(const MemberFolders&) = delete;

    // The folder that the members of the meeting on that port share.
    const std::filesystem::path& GetStore() const { return m_store; }

private:
    std::filesystem::path m_store;
    FolderClaim m_temp;
};
