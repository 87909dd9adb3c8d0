// A whole meeting on one machine: a relay in this process, and a process for each member.
#pragma once

#include <filesystem>

#include "host/options.h"

// Runs until the last member has gone. False when a member or the screenshot failed; throws HostFailure.
bool RunMeeting(const Options& options);

// Gives this process a temporary folder of its own, as a member on another machine would have.
class MemberFolders {
public:
    explicit MemberFolders(uint16_t port);
    MemberFolders(const MemberFolders&) = delete;
    MemberFolders& operator=(const MemberFolders&) = delete;
    ~MemberFolders();

    // The folder that the members of the meeting on that port share.
    const std::filesystem::path& GetStore() const { return m_store; }

private:
    std::filesystem::path m_store;
    std::filesystem::path m_temp;
};
