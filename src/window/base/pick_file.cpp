#include "window/base/pick_file.h"

#include "window/base/file_pick_dlg.h"

std::optional<std::wstring> PickFile(const FileDialogOptions& options, const std::wstring& folder,
                                     HWND owner) {
    if (folder.empty()) return CFileDialog(options).DoModal(owner);

    CFilePickDlg dialog(options);
    dialog.SetFolder(folder);
    if (dialog.DoModal(owner) != IDOK) return std::nullopt;
    return dialog.GetPathName();
}
