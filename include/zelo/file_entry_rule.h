// How members keep the file entries of the shared document. The session's other end keeps them by the
// same rule, so that a late joiner holds the files that the others hold.
#pragma once

#include <cstddef>
#include <string_view>

#include "zelo/object_rule.h"
#include "zelo/shared_doc_names.h"

// Far more groups than an honest board names, and few enough that what a meeting's boards may make a
// member keep stays small beside a 32-bit process's reach.
inline constexpr size_t kMaxBoardFileEntries = 512;

// A board holds one entry of a group: members keep the first and ignore the entries that come after it,
// and those that come when the board holds its most. `boardEntries` counts the entries that the board
// took from the session.
constexpr bool TakesFileEntry(bool boardHoldsGroup, size_t boardEntries) {
    return !boardHoldsGroup && boardEntries < kMaxBoardFileEntries;
}

// Members ignore the delete of a group's entry while a picture or a page's background uses the group.
constexpr bool ForgetsFileEntry(bool groupInUse) {
    return !groupInUse;
}

// When the last picture or background that uses a group goes, members forget the group's entries on every
// board, all but those taken as a board's document. Entries that nothing has used yet stay.
constexpr bool DropsUnusedFileEntry(bool isDocumentGroup) {
    return !isDocumentGroup;
}

// The GUID text of the group that members take as a board's document when an entry arrives: its
// background's, else the last page's, or null.
template <class Element>
const char* DocumentGroupOf(const Element& doc) {
    if (const Element* whole = doc.FirstChildElement(DocContent::Background)) {
        if (const char* guid = whole->Attribute(DocAttribute::Guid)) return guid;
    }
    const auto* page = doc.LastChild(DocElement::Page);
    const Element* background = page ? page->FirstChildElement(DocContent::Background) : nullptr;
    return background ? background->Attribute(DocAttribute::Guid) : nullptr;
}

// Calls `visit` with the stream of a picture object that members read, the one part of an object that uses
// a group. Members load no object without an id, so such an object uses nothing.
template <class Element, class Visit>
void ForEachObjectFileGroupUser(const Element& object, Visit visit) {
    if (!IsReadableObject(object)) return;
    const ObjectContentRule* rule =
        FindObjectContentRule(ParseDocNumber(object.Attribute(DocAttribute::Type)));
    if (rule->part == ObjectContentRule::Part::Stream) visit(*object.FirstChildElement(DocContent::Stream));
}

// The GUID text of the group that a document's background names where members read it whole, or null.
// Members make no user of it as the document loads, but one with each page file of the group that arrives
// for the board: for the entry that they took as its document's, and for another of the board's entries
// of the group once something used the group and its download started. Then the background uses the group
// as long as it and the entry stand.
template <class Element>
const char* WholeBackgroundGroupOf(const Element& doc) {
    const Element* whole = doc.FirstChildElement(DocContent::Background);
    return whole && ReadDocBackgroundFields(*whole) ? whole->Attribute(DocAttribute::Guid) : nullptr;
}

// Calls `visit` with each element of a board's document that names a group where members make a user of
// it as the document loads: a page's background that members read, and a picture object's stream.
// `Element` reads as TinyXML's element does.
template <class Element, class Visit>
void ForEachFileGroupUser(const Element& doc, Visit visit) {
    for (const Element* page = doc.FirstChildElement(DocElement::Page); page;
         page = page->NextSiblingElement(DocElement::Page)) {
        const Element* background = page->FirstChildElement(DocContent::Background);
        if (background && ReadPictureSourceFields(*background)) visit(*background);
        for (const Element* object = page->FirstChildElement(DocElement::Obj); object;
             object = object->NextSiblingElement(DocElement::Obj)) {
            ForEachObjectFileGroupUser(*object, visit);
        }
    }
}
