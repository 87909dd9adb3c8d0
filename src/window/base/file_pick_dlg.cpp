#include "window/base/file_pick_dlg.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>

#include "classlib/call_scope.h"
#include "classlib/handles.h"
#include "resources/resource_ids.h"

namespace {

constexpr const wchar_t* kAllFilesFilter = L"All Files(*.*)|*.*||";
constexpr std::wstring_view kParentFolder = L"..";
constexpr size_t kMaxPathLength = 1023;
constexpr int kColumnPadding = 35;

std::vector<std::wstring> Split(std::wstring_view text, wchar_t separator) {
    std::vector<std::wstring> pieces(1);
    for (const wchar_t c : text) {
        if (c == separator) {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

std::wstring LowerCased(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') c += L'a' - L'A';
    }
    return text;
}

// "my notes.DOC" is shown as "My Notes.doc".
std::wstring NormalizeNameCase(const std::wstring& name) {
    std::wstring shown = LowerCased(name);
    bool startsWord = true;
    for (wchar_t& c : shown) {
        if (startsWord && c >= L'a' && c <= L'z') c -= L'a' - L'A';
        startsWord = c == L' ';
    }
    return shown;
}

// With ".." and device names resolved as the file system would. Empty when it is too long.
std::wstring FullPathOf(const std::wstring& path) {
    std::wstring full(kMaxPathLength + 1, L'\0');
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    full.resize(length <= kMaxPathLength ? length : 0);
    return full;
}

struct SystemIcon {
    HIMAGELIST list;  // The system's own, and never destroyed.
    int index;
};

// Goes by the name alone, so that no file is opened.
SystemIcon GetSystemIcon(const wchar_t* name, DWORD attributes) {
    SHFILEINFOW info{};
    const DWORD_PTR list = SHGetFileInfoW(name, attributes, &info, sizeof(info),
                                          SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    return {reinterpret_cast<HIMAGELIST>(list), info.iIcon};
}

SystemIcon GetFolderIcon() {
    wchar_t windowsFolder[MAX_PATH]{};
    GetWindowsDirectoryW(windowsFolder, MAX_PATH);
    return GetSystemIcon(windowsFolder, FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CFilePickDlg::CFilePickDlg(FileDialogOptions options)
    : CDialog(IDD_FILE_PICK),
      m_options(std::move(options)),
      m_types(ParseFilter(m_options.filter.empty() ? kAllFilesFilter : m_options.filter.c_str())),
      m_defaultExtension(m_options.defaultExtension) {
    // The host may never have used a list view.
    const INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
}

void CFilePickDlg::SetFolder(std::wstring folder) {
    if (!folder.ends_with(L'\\')) folder += L'\\';
    m_startFolder = m_currentFolder = std::move(folder);
}

std::wstring CFilePickDlg::GetFileExt() const {
    const size_t dot = m_path.find_last_of(L".\\");
    return dot != std::wstring::npos && m_path[dot] == L'.' ? m_path.substr(dot + 1) : L"";
}

LRESULT CFilePickDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_FILE_SAVE) OnOK();
        if (wParam == MAKEWPARAM(IDC_FILE_TYPE, CBN_SELCHANGE)) OnTypeChange();
        break;
    case WM_NOTIFY:
        if (wParam == IDC_FILE_LIST) OnListNotify(*reinterpret_cast<const NMHDR*>(lParam));
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

std::vector<CFilePickDlg::FileTypeEntry> CFilePickDlg::ParseFilter(std::wstring_view filter) {
    const std::vector<std::wstring> pieces = Split(filter, L'|');
    std::vector<FileTypeEntry> types;
    // The last piece has no "|" after it, and so does not count.
    for (size_t i = 0; i + 2 < pieces.size() && !pieces[i].empty() && !pieces[i + 1].empty(); i += 2) {
        types.push_back({pieces[i], pieces[i + 1]});
    }
    return types;
}

bool CFilePickDlg::OnInitDialog() {
    for (const FileTypeEntry& type : m_types) {
        SendDlgItemMessageW(m_hWnd, IDC_FILE_TYPE, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(type.name.c_str()));
    }
    SendDlgItemMessageW(m_hWnd, IDC_FILE_TYPE, CB_SETCURSEL, m_typeIndex, 0);
    ::ShowWindow(GetDlgItem(m_hWnd, m_options.open ? IDC_FILE_SAVE : IDOK), SW_HIDE);

    m_list = GetDlgItem(m_hWnd, IDC_FILE_LIST);
    ListView_SetImageList(m_list, GetFolderIcon().list, LVSIL_SMALL);
    if (m_options.open && (m_options.flags & OFN_ALLOWMULTISELECT)) {
        SetWindowLongW(m_list, GWL_STYLE, GetWindowLongW(m_list, GWL_STYLE) & ~LVS_SINGLESEL);
    }
    ListFolder();
    ShowFileName(m_options.fileName);
    return true;
}

void CFilePickDlg::FindEntries(std::wstring_view mask, bool folders,
                               std::vector<FolderEntry>& entries) const {
    WIN32_FIND_DATAW found;
    const FindHandle search(FindFirstFileW((m_currentFolder + std::wstring(mask)).c_str(), &found));
    if (!search) return;
    do {
        const bool isFolder = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        if (isFolder != folders || (isFolder && found.cFileName[0] == L'.')) continue;
        entries.push_back({NormalizeNameCase(found.cFileName), isFolder});
    } while (FindNextFileW(search, &found));
}

void CFilePickDlg::ListFolder() {
    ListView_DeleteAllItems(m_list);
    std::vector<FolderEntry> entries;
    FindEntries(L"*", true, entries);
    if (m_typeIndex < m_types.size()) {
        for (const std::wstring& mask : Split(m_types[m_typeIndex].pattern, L';')) {
            FindEntries(mask, false, entries);
        }
    }
    std::ranges::sort(entries, [](const FolderEntry& a, const FolderEntry& b) {
        return a.isFolder != b.isFolder ? a.isFolder : a.name < b.name;
    });
    if (m_currentFolder != m_startFolder)
        entries.insert(entries.begin(), {std::wstring(kParentFolder), true});
    m_entries = std::move(entries);
    FillList();
}

void CFilePickDlg::FillList() const {
    // The column is set first, because items take their places as they are inserted.
    int widest = 0;
    for (const FolderEntry& entry : m_entries) {
        widest = std::max(widest, ListView_GetStringWidth(m_list, entry.name.c_str()));
    }
    ListView_SetColumnWidth(m_list, 0, widest + kColumnPadding);

    const int folderIcon = GetFolderIcon().index;
    int index = 0;
    for (const FolderEntry& entry : m_entries) {
        const LVITEMW item{
            .mask = LVIF_TEXT | LVIF_IMAGE,
            .iItem = index++,
            .pszText = const_cast<wchar_t*>(entry.name.c_str()),
            .iImage =
                entry.isFolder ? folderIcon : GetSystemIcon(entry.name.c_str(), FILE_ATTRIBUTE_NORMAL).index,
        };
        ListView_InsertItem(m_list, &item);
    }
}

void CFilePickDlg::OnTypeChange() {
    const auto index = static_cast<size_t>(SendDlgItemMessageW(m_hWnd, IDC_FILE_TYPE, CB_GETCURSEL, 0, 0));
    if (index >= m_types.size()) return;
    m_typeIndex = index;

    const std::wstring& pattern = m_types[index].pattern;
    const std::wstring extension = Split(pattern.substr(pattern.find(L'.') + 1), L';').front();
    m_defaultExtension = extension.empty() || extension == L"*" ? m_options.defaultExtension : extension;
    ListFolder();
}

void CFilePickDlg::OnListNotify(const NMHDR& header) {
    switch (header.code) {
    case NM_DBLCLK: OnDblClkList(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem); break;
    case NM_CLICK: OnClickList(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem); break;
    case LVN_ITEMCHANGED: {
        // An item that only gets the focus must not wipe out the name in the box.
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) OnSelChanged();
        break;
    }
    }
}

void CFilePickDlg::OnDblClkList(int item) {
    if (static_cast<size_t>(item) >= m_entries.size() || !m_entries[item].isFolder) return;
    const std::wstring& name = m_entries[item].name;
    if (name == kParentFolder) {
        m_currentFolder.resize(m_currentFolder.rfind(L'\\', m_currentFolder.size() - 2) + 1);
    } else if (m_currentFolder.size() + name.size() < kMaxPathLength) {
        m_currentFolder += name + L'\\';
    }
    ListFolder();
    // The first click put the folder's name there, which is no name to save under.
    ShowFileName(m_options.fileName);
}

void CFilePickDlg::OnClickList(int item) const {
    if (static_cast<size_t>(item) < m_entries.size() && !m_entries[item].isFolder) {
        ShowFileName(m_entries[item].name);
    }
}

void CFilePickDlg::OnSelChanged() const {
    const std::vector<FolderEntry> selection = GetSelection();
    if (selection.size() == 1) {
        ShowFileName(selection.front().name);
        return;
    }
    std::wstring names;
    for (const FolderEntry& entry : selection) {
        if (!entry.isFolder) names += L'"' + entry.name + L"\" ";
    }
    ShowFileName(names);
}

void CFilePickDlg::OnOK() {
    const std::wstring name = GetChosenName();
    if (name.empty()) return;
    const std::wstring path = WithDefaultExtension(m_currentFolder + name);
    if (name.find_first_of(L":*?\"<>|") != std::wstring::npos || !IsInsideStartFolder(path)) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    if (!m_options.open && !MayWrite(path)) return;
    m_path = path;
    EndDialog(IDOK);
}

std::vector<CFilePickDlg::FolderEntry> CFilePickDlg::GetSelection() const {
    std::vector<FolderEntry> selection;
    for (int item = ListView_GetNextItem(m_list, -1, LVNI_SELECTED); item >= 0;
         item = ListView_GetNextItem(m_list, item, LVNI_SELECTED)) {
        selection.push_back(m_entries.at(item));
    }
    return selection;
}

std::wstring CFilePickDlg::GetChosenName() const {
    const std::vector<FolderEntry> selection = GetSelection();
    if (!selection.empty()) return selection.front().isFolder ? L"" : selection.front().name;
    if (m_options.open) return {};

    // A text that fills the buffer makes too long a path, so a cut one is refused later.
    std::wstring typed(kMaxPathLength + 1, L'\0');
    typed.resize(GetDlgItemTextW(m_hWnd, IDC_FILE_NAME, typed.data(), static_cast<int>(typed.size())));
    return typed;
}

std::wstring CFilePickDlg::WithDefaultExtension(const std::wstring& path) const {
    if (m_options.open || m_defaultExtension.empty()) return path;
    if (path.find(L'.') == std::wstring::npos) return path + L'.' + m_defaultExtension;

    const std::wstring lower = LowerCased(path);
    const std::wstring suffix = L'.' + LowerCased(m_defaultExtension);
    return lower.ends_with(suffix) ? lower : lower + suffix;
}

bool CFilePickDlg::IsInsideStartFolder(const std::wstring& path) const {
    const std::wstring start = LowerCased(FullPathOf(m_startFolder));
    return !start.empty() && LowerCased(FullPathOf(path)).starts_with(start);
}

bool CFilePickDlg::MayWrite(const std::wstring& path) const {
    if (!(m_options.flags & OFN_OVERWRITEPROMPT) || !PathFileExistsW(path.c_str())) return true;
    // In the language of the dialog's other texts.
    const std::wstring question =
        L"已有同名文件：" + std::wstring(PathFindFileNameW(path.c_str())) + L"\n是否覆盖？";
    // The box pumps messages: the dialog may be gone when it returns, and then nothing is written.
    return CallOut(StillOpen(), [&] {
               return MessageBoxW(m_hWnd, question.c_str(), GetText().c_str(),
                                  MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
           }) == IDYES;
}

void CFilePickDlg::ShowFileName(const std::wstring& name) const {
    SetDlgItemTextW(m_hWnd, IDC_FILE_NAME, name.c_str());
}
