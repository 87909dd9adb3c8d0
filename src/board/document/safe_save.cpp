#include "board/document/safe_save.h"

#include <deque>
#include <optional>

#include "classlib/file.h"
#include "foundation/text.h"

namespace {

// A file beside the target that is removed on every way out.
class Draft {
public:
    // Its name is short, so that it fits wherever the target's does.
    explicit Draft(const std::wstring& target)
        : m_path(target.substr(0, target.find_last_of(L"\\/") + 1) + L'~' + std::to_wstring(NewGuid().Data1) +
                 L".tmp"),
          m_created(CFile::CreateNew(m_path)) {}
    Draft(const Draft&) = delete;
    Draft& operator=(const Draft&) = delete;
    ~Draft() {
        if (m_created) DeleteFileW(m_path.c_str());
    }

    explicit operator bool() const { return m_created; }
    const std::wstring& Path() const { return m_path; }
    // What the destructor removes afterwards is gone already.
    bool MoveTo(const std::wstring& path, DWORD flags) const {
        return MoveFileExW(m_path.c_str(), path.c_str(), flags | MOVEFILE_WRITE_THROUGH);
    }
    // The name stays taken, for a file that is moved over it.
    std::wstring Keep() {
        m_created = false;
        return m_path;
    }

private:
    std::wstring m_path;
    bool m_created;
};

bool FlushToDisk(const std::wstring& path) {
    CFile file(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    return file && file.Flush();
}

// Only a draft that takes the place of a file must be on the disk first: a new one puts nothing at risk, and
// a flush for each of many pages costs more than writing them.
bool Replaces(const std::wstring& target) {
    return GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A target that was there waits beside it until every draft is in place.
struct Replaced {
    const std::wstring& target;
    std::optional<std::wstring> old;
};

bool ReplaceOne(const std::wstring& target, const Draft& draft, std::deque<Replaced>& replaced) {
    std::optional<std::wstring> old;
    if (Replaces(target)) {
        Draft aside(target);
        if (!aside) return false;
        old = aside.Keep();
        if (!MoveFileExW(target.c_str(), old->c_str(), MOVEFILE_REPLACE_EXISTING)) {
            DeleteFileW(old->c_str());
            return false;
        }
    }
    if (!draft.MoveTo(target, 0)) {
        if (old) MoveFileExW(old->c_str(), target.c_str(), 0);
        return false;
    }
    replaced.push_back({target, std::move(old)});
    return true;
}

void PutBack(const std::deque<Replaced>& replaced) {
    for (size_t i = replaced.size(); i-- > 0;) {
        DeleteFileW(replaced[i].target.c_str());
        if (replaced[i].old) MoveFileExW(replaced[i].old->c_str(), replaced[i].target.c_str(), 0);
    }
}

}  // namespace

bool SaveSafely(const std::wstring& target, const std::function<bool(const std::wstring& draft)>& write) {
    if (target.empty()) return false;
    const Draft draft(target);
    return draft && write(draft.Path()) && FlushToDisk(draft.Path()) &&
           draft.MoveTo(target, MOVEFILE_REPLACE_EXISTING);
}

bool SaveAllSafely(const std::vector<std::wstring>& targets,
                   const std::function<bool(size_t index, const std::wstring& draft)>& write) {
    std::deque<Draft> drafts;
    for (size_t i = 0; i < targets.size(); ++i) {
        const Draft& draft = drafts.emplace_back(targets[i]);
        if (targets[i].empty() || !draft || !write(i, draft.Path())) return false;
        if (Replaces(targets[i]) && !FlushToDisk(draft.Path())) return false;
    }
    std::deque<Replaced> replaced;
    for (size_t i = 0; i < targets.size(); ++i) {
        if (!ReplaceOne(targets[i], drafts[i], replaced)) {
            PutBack(replaced);
            return false;
        }
    }
    for (const Replaced& one : replaced) {
        if (one.old) DeleteFileW(one.old->c_str());
    }
    return true;
}
