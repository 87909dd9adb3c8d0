// Saving over a file that the user may already have, without ever leaving half of one.
#pragma once

#include <functional>
#include <string>

// `write` fills and closes a draft beside the target, which is then flushed and renamed over the target.
// Any failure removes the draft and leaves the target as it was.
[[nodiscard]] bool SaveSafely(const std::wstring& target,
                              const std::function<bool(const std::wstring& draft)>& write);
