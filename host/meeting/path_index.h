// Where a change's path leads in the shared document, found by key rather than by a walk of a parent's
// children, so that a change beside ten thousand objects costs what it costs beside ten.
#pragma once

#include <tinyxml.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelo/shared_doc_names.h"

enum class PathKey { None, Number, Guid };

// One segment of a path, such as "Page Id=2", or "Tool" for an element that stands once in its parent.
struct PathStep {
    std::string_view element;
    std::string_view attribute = {};
    PathKey key = PathKey::None;
};

// The children that a path names by an attribute. It names all others by their element alone.
inline constexpr PathStep kAtBoard{DocElement::WBItem, DocAttribute::Id, PathKey::Number};
inline constexpr PathStep kAtFile{DocElement::File, DocAttribute::Guid, PathKey::Guid};
inline constexpr PathStep kAtPage{DocElement::Page, DocAttribute::PageId, PathKey::Number};
inline constexpr PathStep kAtObject{DocElement::Obj, DocAttribute::Id, PathKey::Number};

class PathIndex {
public:
    // An element's place among the children of its parent that share its name and key: the first of them
    // is the one that a path names, as members look for it.
    using Place = uint64_t;
    // A path leads no further than an object on a page: board, its document, page, object. Elements at
    // these depths below the root are booked, one entry each.
    static constexpr int kDepth = 4;
    // What an entry takes in memory: its key's node, its bucket's block and its share of the table, with
    // the heap's own share. Measured at 124 bytes in 32 bits, and about twice that in 64.
    static constexpr size_t kEntryBytes = 32 * sizeof(void*);

    explicit PathIndex(const TiXmlElement& root) : m_root(root) {}

    // The first child of the parent that the step names with that key, as a path's segment gives it.
    TiXmlElement* Find(const TiXmlElement& parent, const PathStep& step, std::string_view key);

    // What an element that now stands in the document brings, down to where paths end. An element put over
    // another takes that one's place.
    void Added(TiXmlElement& element, std::optional<Place> place = std::nullopt);
    // Forgets the element and all below it, while it still stands in the document.
    Place Removed(TiXmlElement& element);

    // How far below the root the element stands.
    int DepthOf(const TiXmlNode& element) const;

    // The elements looked at, booked and forgotten so far: what a change costs beside its own size,
    // counted so that tests need no clock.
    uint64_t GetVisited() const { return m_visited; }

private:
    struct Key {
        const TiXmlNode* parent;
        std::string element;
        // A number as members read it, or a GUID's 128 bits whatever the case of its digits.
        uint64_t high = 0;
        uint64_t low = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    // In document order.
    using Bucket = std::vector<std::pair<Place, TiXmlElement*>>;

    // Nothing for an element that no path can name.
    static std::optional<Key> KeyOf(const TiXmlElement& element);
    void Book(TiXmlElement& element, int depth, Place place);
    void ForgetBelow(TiXmlElement& element, int depth);

    const TiXmlElement& m_root;
    std::unordered_map<Key, Bucket, KeyHash> m_buckets;
    Place m_next = 0;
    uint64_t m_visited = 0;
};
