#include "board/tools/pic_file_tool.h"

#include "board/document/wb_doc.h"
#include "board/objects/object_id.h"
#include "board/objects/pic_object.h"
#include "board/objects/picture_size.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/text_ids.h"
#include "foundation/trace.h"
#include "foundation/wbaselib/folders.h"
#include "window/base/pick_file.h"

namespace {

constexpr wchar_t kPictureFilter[] =
    L"Picture Files(*.bmp,*.gif,*.jpg,*.jpeg,*.ico,*.emf,*.png,*.tif,*.tiff)|"
    L"*.bmp;*.gif;*.jpg;*.jpeg;*.ico;*.emf;*.png;*.tif;*.tiff|All Files (*.*)|*.*||";

// Any member has to be able to store the file in a group folder of its own, however deep its temporary
// folder lies.
constexpr size_t kMaxSharedFileNameLength = 64;

// Never enlarges, and never shrinks a side to nothing.
SIZE ShrinkToFit(SIZE picture, SIZE page) {
    const double factor = std::clamp(
        std::min(static_cast<double>(page.cx) / picture.cx, static_cast<double>(page.cy) / picture.cy), 0.0,
        1.0);
    const auto shrink = [&](LONG side) { return std::max<LONG>(static_cast<LONG>(side * factor), 1); };
    return {shrink(picture.cx), shrink(picture.cy)};
}

// The path of a copy, or of the file itself when it is ours to move, in the group's own folder. Nothing when
// it cannot be placed there.
std::optional<std::wstring> PlaceUnderShortName(const std::wstring& path, bool temporary, const GUID& group) {
    const std::wstring folder = GetFileGroupFolder(group);
    if (folder.empty() || !WBASELIB::CreateDirectoryTree(folder)) return std::nullopt;
    std::wstring placed = folder + ShortenedFileName(FileNameOf(path), kMaxSharedFileNameLength);
    const bool done =
        temporary ? MoveFileW(path.c_str(), placed.c_str()) : CopyFileW(path.c_str(), placed.c_str(), TRUE);
    if (!done) {
        Trace(L"A picture could not be placed in its group folder, error %lu.\n", GetLastError());
        RemoveDirectoryW(folder.c_str());
        return std::nullopt;
    }
    return placed;
}

}  // namespace

bool CPicFileTool::Begin(bool active) {
    if (!active) return false;
    // A copy, because the host may set another while the dialog is open.
    const std::wstring folder = m_state->folder;
    if (const auto path = PickFile({.filter = kPictureFilter}, folder, GetBoardWindow()))
        InsertPicture(*path, false, {0, 0});
    return false;
}

void CPicFileTool::InsertPicture(const std::wstring& path, bool temporary, POINT corner) const {
    // The board may have been closed under a dialog, and its files released for good.
    std::unique_ptr<CWBObject> picture =
        GetCurrentPage() ? RegisterPicture(path, temporary, corner) : nullptr;
    if (picture)
        CommitObject(std::move(picture));
    else if (temporary)
        DeleteFileW(path.c_str());
}

std::unique_ptr<CWBObject> CPicFileTool::RegisterPicture(const std::wstring& path, bool temporary,
                                                         POINT corner) const {
    std::wstring folder = FolderOf(path);
    std::wstring name = FileNameOf(path);
    WIN32_FILE_ATTRIBUTE_DATA file;
    if (folder.size() < 2 || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &file))
        return nullptr;
    const std::optional<SIZE> size = GetPictureFileSize(path);
    if (!size || size->cx < 1 || size->cy < 1) {
        Warn(TextId::PictureRefused);
        return nullptr;
    }

    const GUID guid = NewGuid();
    // Ours alone, moved or copied in, and so taken back with its folder if the picture goes no further.
    std::optional<std::wstring> placed;
    if (name.size() > kMaxSharedFileNameLength) {
        placed = PlaceUnderShortName(path, temporary, guid);
        if (!placed) return nullptr;
        folder = FolderOf(*placed);
        name = FileNameOf(*placed);
    }
    if (!m_fileManager->AddLocalFile(m_board, guid, temporary || placed, folder, name)) {
        if (placed) {
            DeleteFileW(placed->c_str());
            RemoveDirectoryW(folder.c_str());
        }
        return nullptr;
    }
    m_fileManager->SendFile(m_board, guid);

    auto picture = std::make_unique<CPicObject>(m_fileManager);
    picture->SetSource(guid, name, 0, file.nFileSizeLow);
    picture->SetId(NewObjectId());
    picture->SetFrameRect(GetPictureFrame(*size, corner));
    return picture;
}

// The picture is upright on the page, and so is shown turned like everything else on it.
RECT CPicFileTool::GetPictureFrame(SIZE picture, POINT corner) const {
    const SIZE shown = RotateSize(GetRotation(), ShrinkToFit(picture, m_doc->GetSize()));
    return UnrotateRect(GetRotation(), m_doc->GetSize(), Moved({0, 0, shown.cx, shown.cy}, corner));
}
