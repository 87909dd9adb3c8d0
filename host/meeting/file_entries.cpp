#include "host/meeting/file_entries.h"

#include <algorithm>
#include <cctype>

#include "zelo/file_entry_rule.h"
#include "zelo/shared_doc_names.h"

namespace {

std::string Lower(std::string_view guid) {
    std::string lower(guid);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

}  // namespace

bool FileEntries::Holds(const TiXmlElement& list, std::string_view guid) const {
    const std::string group = Lower(guid);
    const auto at = m_entries.lower_bound({group, &list, nullptr});
    return at != m_entries.end() && std::get<0>(*at) == group && std::get<1>(*at) == &list;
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
    } else if (name == DocElement::WBItem) {
        if (TiXmlElement* list = element.FirstChildElement(DocElement::FileList)) {
            for (TiXmlElement* entry = list->FirstChildElement(DocElement::File); entry;
                 entry = entry->NextSiblingElement(DocElement::File)) {
                CountEntry(*entry, change);
            }
        }
        if (TiXmlElement* doc = element.FirstChildElement(DocElement::Doc)) Count(*doc, change);
    }
}

void FileEntries::CountEntry(TiXmlElement& entry, int change) {
    const char* guid = entry.Attribute(DocAttribute::Guid);
    if (!guid) return;
    Key key{Lower(guid), entry.Parent(), &entry};
    if (change < 0) {
        m_entries.erase(key);
        m_documentEntries.erase(&entry);
        return;
    }
    // Members take an entry for the board's document by the document that stands when it arrives.
    const TiXmlNode* board = entry.Parent() ? entry.Parent()->Parent() : nullptr;
    const TiXmlElement* doc = board ? board->FirstChildElement(DocElement::Doc) : nullptr;
    const char* documentGroup = doc ? DocumentGroupOf(*doc) : nullptr;
    if (documentGroup && Lower(documentGroup) == std::get<0>(key)) m_documentEntries.insert(&entry);
    m_entries.insert(std::move(key));
}

void FileEntries::CountUsers(const TiXmlElement& element, int change) {
    const char* guid = element.Attribute(DocAttribute::Guid);
    if (!guid) return;
    const std::string group = Lower(guid);
    auto& users = m_users[group];
    users += change;
    if (users > 0) return;
    m_users.erase(group);
    if (change < 0) m_unusedGroups.push_back(group);
}
