#include "board/objects/text_object.h"

#include <cmath>

#include "board/objects/drawing_styles.h"
#include "board/objects/object_xml.h"
#include "classlib/gdi.h"
#include "foundation/text.h"
#include "zelo/shared_doc_names.h"

namespace {

constexpr size_t kMaxFaceNameLength = 30;
// These make the text wrap as it did in the box where it was typed.
constexpr LONG kLeftMargin = 2;
constexpr LONG kRightMargin = 5;

// A field that the element does not name keeps its value.
LOGFONTW ReadFont(const TiXmlElement& element, const LOGFONTW& previous) {
    LOGFONTW font = {
        .lfHeight = ReadInt(element, DocContent::Height).value_or(previous.lfHeight),
        .lfWidth = ReadInt(element, DocContent::Width).value_or(previous.lfWidth),
        .lfWeight = ReadInt(element, DocContent::Weight).value_or(previous.lfWeight),
        .lfUnderline =
            static_cast<BYTE>(ReadInt(element, DocContent::Underline).value_or(previous.lfUnderline)),
        .lfStrikeOut =
            static_cast<BYTE>(ReadInt(element, DocContent::StrikeOut).value_or(previous.lfStrikeOut)),
        .lfCharSet = static_cast<BYTE>(ReadInt(element, DocContent::CharSet).value_or(previous.lfCharSet)),
        .lfPitchAndFamily = FF_MODERN,
    };
    CopyToField(
        font.lfFaceName,
        ReadText(element, DocContent::FaceName, kMaxFaceNameLength).value_or(FieldText(previous.lfFaceName)));
    return font;
}

void WriteFont(TiXmlElement& element, const LOGFONTW& font) {
    WriteText(element, DocContent::FaceName, FieldText(font.lfFaceName));
    WriteInt(element, DocContent::Width, font.lfWidth);
    WriteInt(element, DocContent::Height, font.lfHeight);
    WriteInt(element, DocContent::Weight, font.lfWeight);
    WriteInt(element, DocContent::Underline, font.lfUnderline);
    WriteInt(element, DocContent::StrikeOut, font.lfStrikeOut);
    WriteInt(element, DocContent::CharSet, font.lfCharSet);
}

// Not every GDI+ knows that a carriage return has no glyph.
std::wstring WithBareLineFeeds(std::wstring text) {
    std::erase(text, L'\r');
    return text;
}

// Lines kept on either side of a band, for glyphs that reach beyond their own line.
constexpr int kSpareLines = 1;
// Wrapped paragraphs measured to find where a band begins. Past them the text is drawn from there on, but
// only so far: a text that is still longer is no text that people write, and is cut.
constexpr int kMostMeasuredParagraphs = 256;
constexpr int kMostDrawnParagraphs = 1024;

// The paragraphs of a text that can show in a band of its layout, from `above` to `below` pixels under
// its top, and how many lines come before the first. Each paragraph takes a line at least.
struct ShownPart {
    size_t begin = 0;
    size_t end = 0;
    int linesBefore = 0;
};

template <class LinesOf>
ShownPart FindShownPart(std::wstring_view text, double lineHeight, double above, double below,
                        const LinesOf& linesOf) {
    ShownPart part;
    for (int measured = 0;;) {
        const size_t end = text.find(L'\n', part.begin);
        if (end == std::wstring_view::npos) break;
        const bool empty = end == part.begin;
        if (!empty && measured++ == kMostMeasuredParagraphs) break;
        const int lines = empty ? 1 : linesOf(text.substr(part.begin, end - part.begin));
        if (lines < 1 || (part.linesBefore + lines + kSpareLines) * lineHeight > above) break;
        part.linesBefore += lines;
        part.begin = end + 1;
    }
    part.end = part.begin;
    for (int line = part.linesBefore;; ++line) {
        const size_t end = text.find(L'\n', part.end);
        if (end == std::wstring_view::npos) return {part.begin, text.size(), part.linesBefore};
        const bool beyond = (line + 1 - kSpareLines) * lineHeight >= below;
        if (beyond || line - part.linesBefore + 1 == kMostDrawnParagraphs)
            return {part.begin, end, part.linesBefore};
        part.end = end + 1;
    }
}

// GDI+ takes time for every line that it is given, seen or not.
void DrawShownPart(Gdiplus::Graphics& graphics, const std::wstring& text, const Gdiplus::Font& font,
                   const Gdiplus::StringFormat& format, const Gdiplus::Brush& brush,
                   const Gdiplus::Rect& layout, const Gdiplus::RectF& visible) {
    Gdiplus::RectF box;
    graphics.MeasureString(L"x", 1, &font, Gdiplus::PointF(), &format, &box);
    const auto linesOf = [&](std::wstring_view paragraph) {
        const Gdiplus::RectF wide(0, 0, static_cast<Gdiplus::REAL>(layout.Width), 1e9F);
        Gdiplus::RectF measured;
        INT lines = 0;
        graphics.MeasureString(paragraph.data(), static_cast<INT>(paragraph.size()), &font, wide, &format,
                               &measured, nullptr, &lines);
        return static_cast<int>(lines);
    };
    ShownPart part{0, text.size(), 0};
    // GDI+ lays a paragraph out to the bottom of its rectangle, so that ends a line below what can show.
    Gdiplus::REAL bottom = static_cast<Gdiplus::REAL>(layout.Height);
    if (box.Height > 0) {
        const Gdiplus::REAL below = visible.GetBottom() - layout.Y;
        part = FindShownPart(text, box.Height, visible.Y - layout.Y, below, linesOf);
        bottom = std::min(bottom, below + kSpareLines * box.Height);
    }
    const Gdiplus::REAL skipped = part.linesBefore * box.Height;
    graphics.DrawString(text.c_str() + part.begin, static_cast<INT>(part.end - part.begin), &font,
                        Gdiplus::RectF(layout.X, layout.Y + skipped, layout.Width, bottom - skipped), &format,
                        &brush);
}

}  // namespace

ToolResult CTextObject::OnLButtonDown(POINT /*point*/) {
    return std::exchange(m_clicked, true) ? ToolResult::Commit : ToolResult::Continue;
}

bool CTextObject::ReadContent(const TiXmlElement& element) {
    const auto color = ReadInt(element, DocContent::TextColor);
    const TiXmlElement* text = element.FirstChildElement(DocContent::Text);
    const auto frame = ReadFrame(element);
    if (!color || !text || !text->FirstChild() || !frame) return false;

    SetText(FromUtf8(text->FirstChild()->ValueStr()));
    SetTextColor(*color);
    if (const TiXmlElement* font = element.FirstChildElement(DocContent::Font))
        SetFont(ReadFont(*font, GetFont()));
    SetFrameRect(*frame);
    return true;
}

bool CTextObject::WriteContent(TiXmlElement& element) const {
    WriteInt(element, DocContent::TextColor, GetTextColor());
    WriteFont(AppendChild(element, DocContent::Font), GetFont());
    AppendChild(element, DocContent::Text).InsertEndChild(TiXmlText(ToUtf8(GetText())));
    WriteFrame(element);
    return true;
}

SIZE CTextObject::MeasureFrame(HDC dc) const {
    const Gdiplus::Font font(dc, &GetFont());
    Gdiplus::RectF box;
    Gdiplus::Graphics(dc).MeasureString(WithBareLineFeeds(GetText()).c_str(), -1, &font, Gdiplus::PointF(),
                                        &box);
    // Some versions of GDI+ wrap a line whose line feed would not fit as a character.
    const float spare = GetText().find(L'\n') == std::wstring::npos ? 0 : font.GetSize();
    return {Difference(Truncated(std::ceil(box.Width + spare)), kLeftMargin + kRightMargin),
            Truncated(std::ceil(box.Height))};
}

void CTextObject::DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC dc, Scale scale) const {
    graphics.ResetTransform();
    const LOGFONTW description = GetScaledFont(scale);
    const Gdiplus::Font font(dc, &description);
    if (font.GetLastStatus() != Gdiplus::Ok) return;

    const Gdiplus::SolidBrush brush(ToColor(GetTextColor()));
    Gdiplus::StringFormat format(0, LANG_NEUTRAL);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    const Gdiplus::Rect layout = ToRect(GetLayoutRect(scale));
    // Nor does every one cut a last line that fits only in part, and nothing repaints beyond the frame.
    const Gdiplus::GraphicsState unclipped = graphics.Save();
    graphics.IntersectClip(layout);
    Gdiplus::RectF visible;
    if (graphics.GetVisibleClipBounds(&visible) == Gdiplus::Ok && !visible.IsEmptyArea()) {
        DrawShownPart(graphics, WithBareLineFeeds(GetText()), font, format, brush, layout, visible);
    }
    graphics.Restore(unclipped);
}

void CTextObject::DrawWithGdi(HDC dc, Scale scale) const {
    const CFont font(GetScaledFont(scale));
    if (!font) return;
    const ScopedDCState state(dc);
    SelectObject(dc, font);
    ::SetTextColor(dc, GetTextColor());
    SetBkMode(dc, TRANSPARENT);
    RECT layout = GetLayoutRect(scale);
    RECT painted{};
    if (GetClipBox(dc, &painted) != NULLREGION && !Intersects(painted, layout)) return;
    DrawTextW(dc, GetText().c_str(), -1, &layout, DT_WORDBREAK | DT_EDITCONTROL);
}

LOGFONTW CTextObject::GetScaledFont(Scale scale) const {
    LOGFONTW font = GetFont();
    const LONG height = Scaled(font.lfHeight, scale);
    // A height of 0 asks for the default size, so a text that shrinks to nothing stops at one pixel.
    font.lfHeight = height != 0 ? height : std::clamp<LONG>(font.lfHeight, -1, 1);
    return font;
}

RECT CTextObject::GetLayoutRect(Scale scale) const {
    RECT layout = Scaled(GetFrameRect(), scale);
    layout.left = Difference(layout.left, Scaled(kLeftMargin, scale));
    layout.right = Sum(layout.right, Scaled(kRightMargin, scale));
    return layout;
}
