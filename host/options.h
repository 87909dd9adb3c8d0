// The host's command line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct Options {
    bool help = false;
    bool chinese = false;
    std::wstring screenshot;
    std::vector<std::wstring> files;  // In full, and perhaps missing.

    int meetingSize = 0;    // Members to start beside a relay; 0 starts no meeting.
    uint16_t port = 0;      // Of that relay; 0 takes a free one.
    uint16_t joinPort = 0;  // Of the relay to join; 0 is stand-alone.
    bool presenter = false;

    // What a meeting tells the members that it starts.
    int seat = 0;  // The column of the screen, from 1.
    int seatCount = 0;
    bool unattended = false;  // Nobody is there to answer a message box.
};

// The text that scripts/run prints for --help, too.
std::wstring Usage();

// Throws HostFailure for what it does not understand. Files may be missing; the window names them.
Options ParseOptions(std::span<const std::wstring> arguments);
