// A crowd at the relay's door: connections from a program of the machine, which the relay's system does not
// slow down, each closed a while after it was opened. Each may say a few bytes first.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "support/temp_folder.h"

class ConnectFlood {
public:
    // Aims at that many connections a second until it is stopped. A machine under load makes fewer, so the
    // rate is measured.
    ConnectFlood(uint16_t port, int perSecond, std::string said = {}, int lifeSeconds = 1);
    ConnectFlood(const ConnectFlood&) = delete;
    ConnectFlood& operator=(const ConnectFlood&) = delete;
    ~ConnectFlood() { Stop(); }

    // Once its first hundred connections are on their way.
    bool HasStarted() const { return Exists(m_startedFile); }
    // Once it has ended, and closed all its connections: how many it opened a second.
    int Stop();

private:
    const TempFolder m_folder;
    const std::wstring m_startedFile = m_folder.Path(L"started");
    const std::wstring m_stopFile = m_folder.Path(L"stop");
    std::string m_output;
    std::thread m_thread;
};
