// How much of the shared document a member opens. The session's other end keeps to the same bounds, so
// that a late joiner opens what the others have open.
#pragma once

#include <cstdint>

// A few bytes from a peer make a window, or 65,535 pages. These bounds lie far beyond any real meeting,
// and keep the host from running out of handles or memory.
inline constexpr int kMaxSharedBoards = 500;
inline constexpr int64_t kMaxSharedPages = 200'000;
