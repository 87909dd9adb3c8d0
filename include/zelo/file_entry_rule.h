// How members keep the file entries of the shared document. The session's other end keeps them by the
// same rule, so that a late joiner holds the files that the others hold.
#pragma once

#include <string_view>

#include "zelo/shared_doc_names.h"

// A board holds one entry of a group: members keep the first and ignore the entries that come after it.
constexpr bool TakesFileEntry(bool boardHoldsGroup) {
    return !boardHoldsGroup;
}

// Members ignore the delete of a group's entry while a picture or a page's background uses the group.
constexpr bool ForgetsFileEntry(bool groupInUse) {
    return !groupInUse;
}

// Whether a board's document names the group where members make a user of it: a picture object's stream,
// a page's background or the document's own. `Element` reads as TinyXML's element does; `names` is asked of
// each element that holds a group's GUID.
template <class Element, class Names>
bool UsesFileGroup(const Element& doc, Names names) {
    constexpr int kPictureType = 10;
    constexpr const char* kBackground = "BG";
    if (const Element* background = doc.FirstChildElement(kBackground); background && names(*background))
        return true;
    for (const Element* page = doc.FirstChildElement(DocElement::Page); page;
         page = page->NextSiblingElement(DocElement::Page)) {
        if (const Element* background = page->FirstChildElement(kBackground);
            background && names(*background))
            return true;
        for (const Element* object = page->FirstChildElement(DocElement::Obj); object;
             object = object->NextSiblingElement(DocElement::Obj)) {
            const char* type = object->Attribute(DocAttribute::Type);
            const Element* stream = object->FirstChildElement(DocContent::Stream);
            if (type && ParseDocNumber(type) == kPictureType && stream && names(*stream)) return true;
        }
    }
    return false;
}
