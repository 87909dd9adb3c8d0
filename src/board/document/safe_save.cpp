#include "board/document/safe_save.h"

#include "classlib/file.h"
#include "foundation/text.h"

namespace {

// Removes the draft on every way out; after the rename there is none left to remove.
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

private:
    std::wstring m_path;
    bool m_created;
};

bool FlushToDisk(const std::wstring& path) {
    CFile file(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    return file && file.Flush();
}

}  // namespace

bool SaveSafely(const std::wstring& target, const std::function<bool(const std::wstring& draft)>& write) {
    if (target.empty()) return false;
    const Draft draft(target);
    return draft && write(draft.Path()) && FlushToDisk(draft.Path()) &&
           MoveFileExW(draft.Path().c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}
