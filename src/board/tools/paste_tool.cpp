#include "board/tools/paste_tool.h"

#include <cstdint>
#include <optional>
#include <variant>

#include "board/capture/screen_capture.h"
#include "board/tools/clipboard.h"
#include "classlib/file.h"
#include "classlib/gdi.h"
#include "foundation/lan_text.h"
#include "foundation/text_ids.h"
#include "window/base/multi_wb_view.h"

namespace {

constexpr DWORD kMaxDroppedFileBytes = 10 * 1024 * 1024;
// Room beyond the glyphs, for the margins that drawing adds.
constexpr SIZE kTextSlack = {10, 5};

struct PictureFile {
    std::wstring path;
    bool temporary;
};

using Content = std::variant<std::monostate, std::wstring, PictureFile>;

// The first format that yields anything wins. Says whether a file was passed over for its size.
Content ReadClipboard(bool& skippedLarge) {
    const CClipboard clipboard(nullptr);
    for (const UINT format : clipboard.GetFormats()) {
        switch (format) {
        case CF_TEXT:
            if (const auto text = clipboard.GetText()) return *text;
            break;
        case CF_BITMAP:
        case CF_METAFILEPICT:
            if (const std::wstring path = NewTempPicturePath(); clipboard.SaveClipboardPicture(format, path))
                return PictureFile{path, true};
            break;
        case CF_HDROP:
            for (const std::wstring& path : clipboard.GetDroppedFiles()) {
                const std::optional<uint64_t> size = SizeOnDisk(path);
                if (size && *size <= kMaxDroppedFileBytes) return PictureFile{path, false};
                skippedLarge = skippedLarge || size.has_value();
            }
            break;
        }
    }
    return {};
}

// The outline of the glyphs when the text starts at (0, 0). Empty when the font is not to be had.
Gdiplus::RectF MeasureGlyphs(HDC dc, const LOGFONTW& description, const std::wstring& text) {
    const Gdiplus::Font font(dc, &description);
    Gdiplus::FontFamily family;
    font.GetFamily(&family);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    path.AddString(text.c_str(), -1, &family, font.GetStyle(), font.GetSize(), Gdiplus::PointF(), &format);
    Gdiplus::RectF bounds;
    path.GetBounds(&bounds);
    return bounds;
}

}  // namespace

bool CPasteTool::Begin(bool /*active*/) {
    bool skippedLarge = false;
    const Content content = ReadClipboard(skippedLarge);
    if (const auto* text = std::get_if<std::wstring>(&content)) PasteText(*text, GetPastePoint());
    if (const auto* file = std::get_if<PictureFile>(&content))
        InsertPicture(file->path, file->temporary, GetPastePoint());
    // Last, since the box pumps messages and the board may be gone after it.
    if (skippedLarge && m_view) m_view->ShowMessageBox(LanText(TextId::PictureRefused), MB_ICONEXCLAMATION);
    return false;
}

POINT CPasteTool::GetPastePoint() const {
    const HWND window = GetBoardWindow();
    POINT mouse;
    RECT client;
    if (!GetCursorPos(&mouse) || !ScreenToClient(window, &mouse) || !GetClientRect(window, &client) ||
        !Contains(client, mouse))
        return {0, 0};
    return ViewToPagePoint(mouse, Frame::Shown);
}

void CPasteTool::PasteText(const std::wstring& text, POINT corner) const {
    std::unique_ptr<CTextObject> object = NewTextObject();
    object->SetText(text);
    // Measuring a long text takes long, so what is far too long is refused before. An object without
    // points has no message to weigh.
    object->SetFrameRect(Moved({0, 0, 1, 1}, corner));
    if (!CanShare(*object)) return;
    const CClientDC screen(GetDesktopWindow());
    if (!screen) return;
    const Gdiplus::RectF glyphs = MeasureGlyphs(screen, m_state->attributes.font, text);
    RECT frame = {Truncated(glyphs.X), Truncated(glyphs.Y), Truncated(glyphs.GetRight() + kTextSlack.cx),
                  Truncated(glyphs.GetBottom() + kTextSlack.cy)};
    // The slack is too little for a large font, whose last word would wrap out of sight.
    const SIZE needed = object->MeasureFrame();
    frame = Union(frame, Moved({0, 0, needed.cx, needed.cy}, TopLeft(frame)));
    object->SetFrameRect(Moved(frame, corner));
    // The measured frame is written with more digits than the first guess.
    if (!CanShare(*object)) return;
    CommitObject(std::move(object));
}
