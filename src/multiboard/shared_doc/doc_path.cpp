/*
 * Builds the paths of the shared document and takes them apart. Each builder extends the path of
 * the level above, so an object's path runs through its board and page; a reader peels off one
 * segment at a time and splits the rest again.
 */
#include "multiboard/shared_doc/doc_path.h"

#include "foundation/text.h"
#include "zelo/shared_doc_names.h"

namespace {

// An id with its top bit set comes out negative: 4294967295 is written as -1, and a reader has to
// cast it back.
std::string IdText(uint32_t id) {
    return std::to_string(static_cast<int32_t>(id));
}

// "Element Attribute=value".
std::string Segment(const char* element, const char* attribute, const std::string& value) {
    return std::string(element).append(" ").append(attribute).append("=").append(value);
}

}  // namespace

std::optional<std::string_view> DocPathSegment::ValueOf(std::string_view wantedElement,
                                                        std::string_view wantedAttribute) const {
    // Both names have to match, so a caller tests the kind of segment and reads its value in one
    // step.
    return element == wantedElement && attribute == wantedAttribute ? value : std::nullopt;
}

std::optional<int32_t> DocPathSegment::NumberOf(std::string_view wantedElement,
                                                std::string_view wantedAttribute) const {
    const auto text = ValueOf(wantedElement, wantedAttribute);
    return text ? std::optional(ParseInteger(*text)) : std::nullopt;
}

DocPathSegment SplitDocPath(std::string_view path) {
    return {SplitDocPathParts(path)};
}

std::string BoardPath(BoardId board) {
    return Segment(DocElement::WBItem, DocAttribute::Id, IdText(board));
}

std::string BoardChildPath(BoardId board, std::string_view element) {
    return BoardPath(board).append("/").append(element);
}

std::string FilePath(BoardId board, const GUID& file) {
    return BoardChildPath(board, DocElement::FileList) + "/" +
           Segment(DocElement::File, DocAttribute::Guid, ToUtf8(GuidToText(file)));
}

std::string PagePath(BoardId board, int page) {
    return BoardChildPath(board, DocElement::Doc) + "/" +
           Segment(DocElement::Page, DocAttribute::PageId, std::to_string(page));
}

// For board 7 and page 2 this is the header's example path, then "/" and the object's own segment.
std::string ObjectPath(BoardId board, int page, uint32_t object) {
    return PagePath(board, page) + "/" + Segment(DocElement::Obj, DocAttribute::Id, IdText(object));
}
