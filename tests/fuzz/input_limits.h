// What one input may take and touch.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

// Of all of this process's threads, in seconds.
double ProcessorSeconds();

// While it lives, a fault, or too much time or memory, ends the process with a line that says which. Time is
// the processor's, so that a busy machine fails no input. It is bounded for the whole input, and for each
// bounded step.
class Watchdog {
public:
    Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog();

    void Grant(double seconds) { m_grantedSeconds += seconds; }
    // Names what is going on, for that line.
    static void Step(const char* name);
    // The same, for what a user waits on, such as a paint: it may take a second of processor time of its own.
    static void BoundedStep(const char* name);

private:
    void* m_faultHandler;
    std::atomic<bool> m_done = false;
    std::atomic<double> m_grantedSeconds = 0;
    std::thread m_thread;
};

// Puts the temporary folder some levels down, with a file on each. At its end, it fails the test if anything
// has changed outside the module's part of that folder and the folder for the input's own files.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();

    std::wstring Path(const std::wstring& name) const;
    std::wstring Write(const std::wstring& name, std::string_view bytes) const;

private:
    std::vector<std::string> ListOutside() const;

    TempFolder m_root;
    std::vector<std::string> m_outside;
};
