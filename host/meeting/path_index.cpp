/*
 * Maps a parent's address, an element name and a key value to a bucket of elements sorted by
 * place, so that one hash lookup answers Find. Added books an element and what is below it through
 * Book, and Removed takes both out and returns the place, which passed to Added puts a replacement
 * in the same position. Both work out keys and depth from the live tree, so the element must be
 * linked to its parent during either call, and its key attribute must not change while it is
 * booked.
 */
#include "host/meeting/path_index.h"

#include <algorithm>
#include <functional>

namespace {

constexpr PathStep kKeyedSteps[] = {kAtBoard, kAtFile, kAtPage, kAtObject};

const PathStep* KeyedStepOf(std::string_view element) {
    const auto step = std::ranges::find(kKeyedSteps, element, &PathStep::element);
    return step == std::end(kKeyedSteps) ? nullptr : step;
}

// The key's number, or its GUID's digits, as two words; nothing where no element could match it.
std::optional<std::pair<uint64_t, uint64_t>> KeyValue(PathKey kind, std::string_view text) {
    if (kind == PathKey::None) return std::pair<uint64_t, uint64_t>{};
    // The cast keeps a negative number within 32 bits: -1 becomes 0xFFFFFFFF, not 64 set bits.
    if (kind == PathKey::Number)
        return std::pair<uint64_t, uint64_t>{0, static_cast<uint32_t>(ParseDocNumber(text))};
    if (!HasGuidShape(text)) return std::nullopt;
    std::pair<uint64_t, uint64_t> bits;
    int digits = 0;
    for (const char c : text) {
        const int value = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (value < 0) continue;
        // Digits 0 to 15 fill the first word and later ones the second; separators were skipped
        // uncounted. Each shifts in four bits: "3F" gives 3, then 3 * 16 + 15 = 63.
        uint64_t& word = digits++ < 16 ? bits.first : bits.second;
        word = word << 4 | static_cast<uint64_t>(value);
    }
    return bits;
}

}  // namespace

size_t PathIndex::KeyHash::operator()(const Key& key) const {
    size_t hash = std::hash<const void*>{}(key.parent);
    for (const size_t part : {std::hash<std::string>{}(key.element), std::hash<uint64_t>{}(key.high),
                              std::hash<uint64_t>{}(key.low)}) {
        hash = hash * 31 + part;
    }
    return hash;
}

std::optional<PathIndex::Key> PathIndex::KeyOf(const TiXmlElement& element) {
    const PathStep* step = KeyedStepOf(element.ValueStr());
    // An element without a keyed step gets an empty text, not null, so only a missing attribute
    // ends here.
    const char* text = step ? element.Attribute(std::string(step->attribute).c_str()) : "";
    if (!text) return std::nullopt;
    const auto value = KeyValue(step ? step->key : PathKey::None, text);
    if (!value) return std::nullopt;
    return Key{.parent = element.Parent(),
               .element = element.ValueStr(),
               .high = value->first,
               .low = value->second};
}

TiXmlElement* PathIndex::Find(const TiXmlElement& parent, const PathStep& step, std::string_view key) {
    const auto value = KeyValue(step.key, key);
    if (!value) return nullptr;
    ++m_visited;
    const auto bucket = m_buckets.find({.parent = &parent,
                                        .element = std::string(step.element),
                                        .high = value->first,
                                        .low = value->second});
    // The front has the lowest place. It exists because Removed erases a bucket along with its
    // last entry.
    return bucket == m_buckets.end() ? nullptr : bucket->second.front().second;
}

int PathIndex::DepthOf(const TiXmlNode& element) const {
    int depth = 0;
    // The root counts 0, its child 1, an object on a page 4.
    for (const TiXmlNode* above = &element; above && above != &m_root; above = above->Parent()) ++depth;
    return depth;
}

void PathIndex::Added(TiXmlElement& element, std::optional<Place> place) {
    // The counter advances even when a place is given; gaps do no harm, since only the order
    // counts.
    Book(element, DepthOf(element), place.value_or(m_next++));
}

void PathIndex::Book(TiXmlElement& element, int depth, Place place) {
    if (depth > kDepth) return;
    ++m_visited;
    if (const std::optional<Key> key = KeyOf(element)) {
        Bucket& bucket = m_buckets[*key];
        // A fresh place lands at the end, a reused one back in the middle: 7 goes between 3 and 9.
        const auto at = std::ranges::lower_bound(bucket, place, {}, &Bucket::value_type::first);
        bucket.insert(at, {place, &element});
    }
    if (depth == kDepth) return;
    for (TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        Book(*child, depth + 1, m_next++);
}

PathIndex::Place PathIndex::Removed(TiXmlElement& element) {
    const int depth = DepthOf(element);
    ForgetBelow(element, depth);
    ++m_visited;
    const std::optional<Key> key = KeyOf(element);
    const auto bucket = key ? m_buckets.find(*key) : m_buckets.end();
    // An element that was not booked has no place to hand on, so it yields a fresh, last one.
    if (depth > kDepth || bucket == m_buckets.end()) return m_next++;
    const auto at = std::ranges::find(bucket->second, &element, &Bucket::value_type::second);
    const Place place = at == bucket->second.end() ? m_next++ : at->first;
    if (at != bucket->second.end()) bucket->second.erase(at);
    if (bucket->second.empty()) m_buckets.erase(bucket);
    return place;
}

// A parent's buckets go with it, so that an element that later takes its address finds none of them.
void PathIndex::ForgetBelow(TiXmlElement& element, int depth) {
    if (depth >= kDepth) return;
    for (TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        ++m_visited;
        ForgetBelow(*child, depth + 1);
        // Entries of one bucket share their parent, so the whole bucket can go; a sibling with the
        // same key then finds nothing to erase.
        if (const std::optional<Key> key = KeyOf(*child)) m_buckets.erase(*key);
    }
}
