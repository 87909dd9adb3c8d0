// The meeting's one XML document. It knows paths and elements, and nothing of what they mean.
#pragma once

#include <tinyxml.h>

#include "host/meeting/doc_message.h"

class SharedDocument {
public:
    SharedDocument();

    // False when the change was refused, which leaves the document as it was.
    bool Apply(const DocMessage& change);
    std::string Print() const;

private:
    bool Add(const DocMessage& change);
    bool Replace(const DocMessage& change);
    bool Delete(const DocMessage& change);
    bool HasRoomFor(size_t bytes) const;
    TiXmlElement* Find(std::string_view path);

    TiXmlElement m_root{"Doc"};
    size_t m_bytes = 0;  // Printed, without the root's own tags.
};
