// The relay's trace of the connections that it closes before they have taken the document: under a crowd
// there are thousands a second, so they are summed up rather than written one by one.
#pragma once

#include <array>
#include <cstddef>

class CloseTally {
public:
    enum class Reason { NotAskedInTime, NotAskedAtAFullRelay, TurnedAway };
    static constexpr size_t kReasons = static_cast<size_t>(Reason::TurnedAway) + 1;

    CloseTally() = default;
    CloseTally(const CloseTally&) = delete;
    CloseTally& operator=(const CloseTally&) = delete;
    ~CloseTally();

    void Count(Reason reason) { ++m_counts[static_cast<size_t>(reason)]; }
    // A line for each reason counted since the last write, with how many it closed.
    void Write();

private:
    std::array<size_t, kReasons> m_counts{};
};
