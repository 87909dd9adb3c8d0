// The whiteboard's texts in the current language.
#pragma once

#include <string>
#include <string_view>

#include "foundation/text_ids.h"

// Empty when the language lacks the text.
std::wstring LanText(uint32_t id);

// A text comes from a file, so it is never a printf format. This fills in its first "%d" or "%s", turns
// "%%" into "%", and leaves anything else as it stands.
std::wstring FillPlaceholder(std::wstring_view text, std::wstring_view value);
std::wstring FillPlaceholder(std::wstring_view text, int value);
