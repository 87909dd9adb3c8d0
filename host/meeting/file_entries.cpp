/*
 * Indexes file entries in a set ordered by group, list and entry, and counts the users of each
 * group. Added and Removed both run Count, with 1 or -1, which sorts an element by its name into
 * entries, users or both. A document's whole background is itself a user, but only while its
 * board's list has an entry of that group that is being downloaded, so entries and counts feed
 * each other through StartDownloads and RecountWholeBackground. Groups whose count falls to zero
 * gather until TakeUnused turns them into entries.
 */
#include "host/meeting/file_entries.h"

#include <algorithm>
#include <cctype>

#include "zelo/file_entry_rule.h"
#include "zelo/shared_doc_names.h"

namespace {

std::string Lower(std::string_view guid) {
    std::string lower(guid);
    // Taken as unsigned char, since tolower is undefined for the negative values that a plain char
    // can hold.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

}  // namespace

bool FileEntries::Holds(const TiXmlElement& list, std::string_view guid) const {
    const std::string group = Lower(guid);
    // A null entry sorts before the real ones, so this lands on the first entry of the group in
    // this list, or on something else if there is none.
    const auto at = m_entries.lower_bound({group, &list, nullptr});
    return at != m_entries.end() && std::get<0>(*at) == group && std::get<1>(*at) == &list;
}

size_t FileEntries::CountOn(const TiXmlElement& list) const {
    const auto size = m_listSizes.find(&list);
    return size == m_listSizes.end() ? 0 : size->second;
}

std::vector<TiXmlElement*> FileEntries::Of(std::string_view guid) const {
    const std::string group = Lower(guid);
    std::vector<TiXmlElement*> entries;
    for (auto at = m_entries.lower_bound({group, nullptr, nullptr});
         at != m_entries.end() && std::get<0>(*at) == group; ++at) {
        entries.push_back(std::get<2>(*at));
    }
    return entries;
}

bool FileEntries::IsInUse(std::string_view guid) const {
    // CountUsers erases a group when its count reaches zero, so being in the map is enough.
    return m_users.contains(Lower(guid));
}

void FileEntries::Added(TiXmlElement& element) {
    Count(element, 1);
}

void FileEntries::Removed(TiXmlElement& element) {
    Count(element, -1);
}

std::vector<TiXmlElement*> FileEntries::TakeUnused() {
    // A group named twice would hand its entries out twice, to be removed twice.
    std::sort(m_unusedGroups.begin(), m_unusedGroups.end());
    m_unusedGroups.erase(std::unique(m_unusedGroups.begin(), m_unusedGroups.end()), m_unusedGroups.end());
    std::vector<TiXmlElement*> unused;
    for (const std::string& group : m_unusedGroups) {
        // A replace may have brought a user back.
        if (m_users.contains(group)) continue;
        for (TiXmlElement* entry : Of(group)) {
            // The entries stay in the index here; they leave it when the caller passes them to
            // Removed.
            if (DropsUnusedFileEntry(m_documentEntries.contains(entry))) unused.push_back(entry);
        }
    }
    m_unusedGroups.clear();
    return unused;
}

void FileEntries::Count(TiXmlElement& element, int change) {
    const std::string& name = element.ValueStr();
    if (name == DocElement::File) {
        CountEntry(element, change);
    } else if (name == DocElement::Obj) {
        ForEachObjectFileGroupUser(element, [&](const TiXmlElement& user) { CountUsers(user, change); });
    } else if (name == DocElement::Doc) {
        ForEachFileGroupUser(element, [&](const TiXmlElement& user) { CountUsers(user, change); });
        // The document still stands while it goes.
        if (change < 0) {
            ForgetWholeBackground(element.Parent());
        } else {
            RecountWholeBackground(element.Parent());
        }
    } else if (name == DocElement::WBItem) {
        if (TiXmlElement* list = element.FirstChildElement(DocElement::FileList)) {
            for (TiXmlElement* entry = list->FirstChildElement(DocElement::File); entry;
                 entry = entry->NextSiblingElement(DocElement::File)) {
                CountEntry(*entry, change);
            }
        }
        // Last, so that on arrival the list's entries are already indexed when the document's
        // background is recounted.
        if (TiXmlElement* doc = element.FirstChildElement(DocElement::Doc)) Count(*doc, change);
    }
}

void FileEntries::CountEntry(TiXmlElement& entry, int change) {
    const char* guid = entry.Attribute(DocAttribute::Guid);
    if (!guid) return;
    // The key is built from the guid and the parent, so an entry must still have both unchanged
    // when it is removed, or it would not be found.
    Key key{Lower(guid), entry.Parent(), &entry};
    const TiXmlNode* board = entry.Parent() ? entry.Parent()->Parent() : nullptr;
    if (change < 0) {
        const auto size = m_listSizes.find(entry.Parent());
        // The size drops only if the entry was really indexed. A list of two goes 2, 1, 0 and is
        // then forgotten, so no pointer to a list that may be deleted stays behind.
        if (m_entries.erase(key) != 0 && size != m_listSizes.end() && --size->second == 0)
            m_listSizes.erase(size);
        m_documentEntries.erase(&entry);
        m_downloading.erase(&entry);
        RecountWholeBackground(board);
        return;
    }
    // Members take an entry for the board's document by the document that stands when it arrives.
    const TiXmlElement* doc = board ? board->FirstChildElement(DocElement::Doc) : nullptr;
    const char* documentGroup = doc ? DocumentGroupOf(*doc) : nullptr;
    const bool isDocument = documentGroup && Lower(documentGroup) == std::get<0>(key);
    if (isDocument) m_documentEntries.insert(&entry);
    // Marked before the recount below, which looks for the entry among the downloads.
    if (isDocument || m_users.contains(std::get<0>(key))) m_downloading.insert(&entry);
    if (m_entries.insert(std::move(key)).second) ++m_listSizes[entry.Parent()];
    RecountWholeBackground(board);
}

void FileEntries::CountUsers(const TiXmlElement& element, int change) {
    if (const char* guid = element.Attribute(DocAttribute::Guid)) CountUsers(Lower(guid), change);
}

void FileEntries::CountUsers(const std::string& group, int change) {
    auto& users = m_users[group];
    users += change;
    // The count equals the change only if it was zero before: 0 + 1 starts the downloads, 1 + 1
    // does not. The calls beneath may raise this same count or add other groups, and a reference
    // into an unordered_map outlives such insertions.
    if (users == change && change > 0) StartDownloads(group);
    if (users > 0) return;
    m_users.erase(group);
    if (change < 0) m_unusedGroups.push_back(group);
}

void FileEntries::StartDownloads(const std::string& group) {
    for (auto at = m_entries.lower_bound({group, nullptr, nullptr});
         at != m_entries.end() && std::get<0>(*at) == group; ++at) {
        TiXmlElement* entry = std::get<2>(*at);
        // Only an entry newly marked leads to a recount, which ends the recursion. With a group's
        // first user, board B's entry of it is marked here, and if B's whole background names the
        // group, the count goes on from 1 to 2.
        if (m_downloading.insert(entry).second) RecountWholeBackground(entry->Parent()->Parent());
    }
}

void FileEntries::RecountWholeBackground(const TiXmlNode* board) {
    if (!board) return;
    const TiXmlElement* doc = board->FirstChildElement(DocElement::Doc);
    const char* named = doc ? WholeBackgroundGroupOf(*doc) : nullptr;
    std::string group = named ? Lower(named) : std::string();
    const TiXmlNode* list = board->FirstChildElement(DocElement::FileList);
    const auto entry = m_entries.lower_bound({group, list, nullptr});
    const bool used = named && list && entry != m_entries.end() && std::get<0>(*entry) == group &&
                      std::get<1>(*entry) == list && m_downloading.contains(std::get<2>(*entry));
    const auto counted = m_wholeBackgrounds.find(board);
    // A use that has not changed is left alone. Dropping and booking it again could take the count
    // through zero, which would list the group as unused and start its downloads anew.
    if (counted != m_wholeBackgrounds.end() && used && counted->second == group) return;
    ForgetWholeBackground(board);
    if (!used) return;
    // Booked before it is counted, because CountUsers may come back here for the same board
    // through StartDownloads and must then find the use already there.
    m_wholeBackgrounds.emplace(board, group);
    CountUsers(group, 1);
}

void FileEntries::ForgetWholeBackground(const TiXmlNode* board) {
    const auto counted = m_wholeBackgrounds.find(board);
    if (counted == m_wholeBackgrounds.end()) return;
    // Moved out first, since the erase destroys the string and CountUsers still needs it.
    const std::string group = std::move(counted->second);
    m_wholeBackgrounds.erase(counted);
    CountUsers(group, -1);
}
