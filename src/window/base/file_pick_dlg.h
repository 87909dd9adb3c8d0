// An open and save dialog that keeps the user inside one folder and those below it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "classlib/common_dialogs.h"
#include "classlib/dialog.h"

class CFilePickDlg : public CDialog {
public:
    explicit CFilePickDlg(FileDialogOptions options);

    // Before the dialog is shown.
    void SetFolder(std::wstring folder);
    // After it ended with IDOK. The extension comes without its dot.
    const std::wstring& GetPathName() const { return m_path; }
    std::wstring GetFileExt() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct FileTypeEntry {
        std::wstring name;
        std::wstring pattern;  // Masks, separated by ";".
    };

    struct FolderEntry {
        std::wstring name;
        bool isFolder;
    };

    static std::vector<FileTypeEntry> ParseFilter(std::wstring_view filter);
    // Appends the folders, or the files, that the mask finds in the current folder.
    void FindEntries(std::wstring_view mask, bool folders, std::vector<FolderEntry>& entries) const;
    void ListFolder();
    void FillList() const;

    void OnTypeChange();
    void OnListNotify(const NMHDR& header);
    void OnDblClkList(int item);
    void OnClickList(int item) const;
    void OnSelChanged() const;

    std::vector<FolderEntry> GetSelection() const;
    // Empty when the user has made no usable choice.
    std::wstring GetChosenName() const;
    std::wstring WithDefaultExtension(const std::wstring& path) const;
    bool IsInsideStartFolder(const std::wstring& path) const;
    bool MayWrite(const std::wstring& path) const;
    void ShowFileName(const std::wstring& name) const;

    const FileDialogOptions m_options;
    const std::vector<FileTypeEntry> m_types;
    size_t m_typeIndex = 0;
    std::wstring m_defaultExtension;
    // Both end with a backslash.
    std::wstring m_startFolder = L"C:\\";
    std::wstring m_currentFolder = m_startFolder;
    std::vector<FolderEntry> m_entries;  // One for each item of the list, in its order.
    std::wstring m_path;
    HWND m_list = nullptr;
};
