// The file entries of the shared document by group, and how many pictures and backgrounds use each group,
// kept as elements come and go so that neither a new entry nor a delete costs a walk of the document.
#pragma once

#include <tinyxml.h>

#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class FileEntries {
public:
    bool Holds(const TiXmlElement& list, std::string_view guid) const;
    // The entries that a board's list holds.
    size_t CountOn(const TiXmlElement& list) const;
    // Every entry of the group, on whichever board.
    std::vector<TiXmlElement*> Of(std::string_view guid) const;
    bool IsInUse(std::string_view guid) const;

    // What a board, a board's document, an object or a list's entry brings once it stands in the document,
    // and takes away while it still stands there. Other elements hold neither entries nor users.
    void Added(TiXmlElement& element);
    void Removed(TiXmlElement& element);
    // The entries that members forget because the last user of their group went during the change.
    std::vector<TiXmlElement*> TakeUnused();

private:
    void Count(TiXmlElement& element, int change);
    void CountEntry(TiXmlElement& entry, int change);
    void CountUsers(const TiXmlElement& element, int change);
    void CountUsers(const std::string& group, int change);
    // Members download a group for an entry that they took as its board's document, and for every entry of
    // a group from the moment that something uses it.
    void StartDownloads(const std::string& group);
    // Whether the board's document's background uses its group now, booked as it changes.
    void RecountWholeBackground(const TiXmlNode* board);
    void ForgetWholeBackground(const TiXmlNode* board);

    // By group, in lower case, then list.
    using Key = std::tuple<std::string, const TiXmlNode*, TiXmlElement*>;
    std::set<Key> m_entries;
    std::unordered_map<std::string, int64_t> m_users;
    std::unordered_map<const TiXmlNode*, size_t> m_listSizes;
    std::unordered_set<const TiXmlElement*> m_documentEntries;
    std::unordered_set<const TiXmlElement*> m_downloading;
    // By board, the group that its document's whole background uses.
    std::unordered_map<const TiXmlNode*, std::string> m_wholeBackgrounds;
    std::vector<std::string> m_unusedGroups;  // Since the last take.
};
