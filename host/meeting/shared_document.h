// The meeting's one XML document. It knows paths and elements, and nothing of what they mean.
#pragma once

#include <tinyxml.h>

#include "host/meeting/doc_message.h"

class SharedDocument {
public:
    struct Size {
        size_t bytes = 0;  // Printed, with an end tag for every element.
        size_t nodes = 0;  // Elements, attributes and texts.
    };
    // A module refuses a document of over 64 MB or 6 million nodes, and 32 bits hold hardly that many.
    static constexpr Size kLimit{.bytes = 64 << 20, .nodes = 4'000'000};

    explicit SharedDocument(Size limit = kLimit);

    // False when the change was refused, which leaves the document as it was.
    bool Apply(const DocMessage& change);
    std::string Print() const;

private:
    bool Add(const DocMessage& change);
    bool Replace(const DocMessage& change);
    bool Delete(const DocMessage& change);
    // Books the change of size, unless it would pass the limit.
    bool Resize(Size added, Size removed);
    TiXmlElement* Find(std::string_view path);

    TiXmlElement m_root{"Doc"};
    Size m_limit;
    Size m_size;
};
