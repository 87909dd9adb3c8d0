#include "host/meeting/close_tally.h"

#include <iterator>
#include <new>
#include <string>
#include <utility>

#include "host/system.h"

namespace {

// By reason, in its order.
constexpr const wchar_t* kWhy[] = {
    L"joined and did not ask for the document in time",
    L"had not asked for the document when the relay was full",
    L"joined while the relay held as many members as it can",
};
static_assert(std::size(kWhy) == CloseTally::kReasons);

}  // namespace

CloseTally::~CloseTally() {
    try {
        Write();
    } catch (const std::bad_alloc&) {
        // The last counts go unwritten.
    }
}

void CloseTally::Write() {
    for (size_t reason = 0; reason < m_counts.size(); ++reason) {
        const size_t count = std::exchange(m_counts[reason], 0);
        if (count == 0) continue;
        PrintError(L"The relay closed " + std::to_wstring(count) +
                   (count == 1 ? L" connection that " : L" connections that ") + kWhy[reason] + L".\n");
    }
}
