// Saving over files that the user may already have, without ever leaving half of one.
#pragma once

#include <functional>
#include <string>
#include <vector>

// `write` fills and closes a draft beside the target, which is then flushed and renamed over the target.
// Any failure removes the draft and leaves the target as it was.
[[nodiscard]] bool SaveSafely(const std::wstring& target,
                              const std::function<bool(const std::wstring& draft)>& write);

// The same for files that appear together or not at all. Every draft is written before the first target is
// touched, and a target that cannot be replaced puts back those replaced before it.
[[nodiscard]] bool SaveAllSafely(const std::vector<std::wstring>& targets,
                                 const std::function<bool(size_t index, const std::wstring& draft)>& write);
