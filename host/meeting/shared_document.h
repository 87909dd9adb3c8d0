// The meeting's one XML document. It takes a change only where every member would apply it, so that a
// late joiner sees what the others show; what the elements mean is the members' business.
#pragma once

#include <tinyxml.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/meeting/doc_message.h"
#include "host/meeting/file_entries.h"
#include "host/meeting/path_index.h"
#include "zelo/shared_doc_names.h"

class SharedDocument {
public:
    struct Size {
        size_t bytes = 0;  // Printed, with an end tag for every element.
        size_t nodes = 0;  // Elements, attributes and texts.
        // Elements that a path can name, each with its entry in the index. No limit of its own.
        size_t indexed = 0;
    };
    // A module refuses a document of over 64 MB or 6 million nodes, and 32 bits hold hardly that many.
    static constexpr Size kLimit{.bytes = 64 << 20, .nodes = 4'000'000, .indexed = 0};

    enum class Outcome {
        Applied,
        // The members would drop it as well, so nobody misses it.
        Dropped,
        // The members would apply it, but the document has no room left for it.
        Full,
    };

    // What its tree takes for each node, whatever its kind, as measured in both builds: 93 to 109 bytes in
    // 32 bits with the heap's own share, about twice that in 64.
    static constexpr size_t kNodeBytes = 28 * sizeof(void*);
    // What it takes for each byte of its text: a text grows by doubling while it is parsed and keeps what it
    // grew to, and one printed copy.
    static constexpr size_t kBytesPerPrintedByte = 3;

    // Beside its limit, the most that its tree, its index and one printed copy may take in memory.
    explicit SharedDocument(Size limit = kLimit, size_t maxHeldBytes = SIZE_MAX);
    // Its index points into its own tree, which a copy would not share, and a move would carry along
    // only with all that points into it.
    SharedDocument(const SharedDocument&) = delete;
    SharedDocument& operator=(const SharedDocument&) = delete;

    // Leaves the document as it was unless the change was applied.
    Outcome Apply(const DocMessage& change);
    std::string Print() const;
    // The same text cut as it is printed into pieces of that many bytes, the last one shorter, so that it
    // never stands whole beside them.
    std::vector<std::string> Print(size_t pieceBytes) const;

    Size GetSize() const { return m_size; }
    // The bytes of changes that the parser has read so far in this process, for tests that bound what a
    // refused change costs.
    static size_t GetParsedBytes();
    // Its tree and the index of its paths, estimated from its size, and one printed copy.
    size_t GetHeldBytes() const { return HeldBytes(m_size); }
    // The elements that changes have looked at on their way to where they apply, and booked or forgotten
    // there: what a change costs beside its own size, counted so that tests need no clock.
    uint64_t GetElementsWalked() const { return m_index.GetVisited(); }

    // Where and how members apply a change, and where in the document a path leads. Both live with the code.
    struct Rule;
    struct Place;

private:
    Outcome Change(const Rule& rule, const Place& place, const DocMessage& change);
    Outcome Remove(TiXmlElement& element);
    Outcome RemoveFile(std::string_view guid);
    void DropUnusedFiles();
    // Books the change of size, unless it would pass the limit.
    bool Resize(Size added, Size removed);
    static size_t HeldBytes(Size size);

    TiXmlElement m_root{DocElement::Root};
    FileEntries m_files;
    Size m_limit;
    size_t m_maxHeldBytes;
    Size m_size;
    PathIndex m_index;
};
