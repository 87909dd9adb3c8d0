// Addresses in the shared document, such as "WBItem ID=7/Doc/Page Id=2".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "zelo/shared_doc_names.h"
#include "zelo/types.h"

// A path's first segment, and what follows its "/". All point into the path.
struct DocPathSegment : DocPathParts {
    // The value, when the segment is "element attribute=value" with these names.
    std::optional<std::string_view> ValueOf(std::string_view wantedElement,
                                            std::string_view wantedAttribute) const;
    std::optional<int32_t> NumberOf(std::string_view wantedElement, std::string_view wantedAttribute) const;
};

DocPathSegment SplitDocPath(std::string_view path);

// Ids are written as signed numbers.
std::string BoardPath(BoardId board);
std::string BoardChildPath(BoardId board, std::string_view element);
std::string FilePath(BoardId board, const GUID& file);
std::string PagePath(BoardId board, int page);
std::string ObjectPath(BoardId board, int page, uint32_t object);
