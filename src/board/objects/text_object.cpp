/*
 * Keeps a text in a frame, reads and writes it as XML, and draws it through a TextLayout. Both
 * drawing routes end in DrawLayout, which writes with GDI from the one cached layout. MeasureFrame
 * works the other way round and finds the frame that a text needs when only its own line breaks
 * divide it.
 */
#include "board/objects/text_object.h"

#include <cmath>

#include "board/objects/drawing_styles.h"
#include "board/objects/object_xml.h"
#include "classlib/gdi.h"
#include "foundation/text.h"

namespace {

// lfFaceName has room for 32 characters with its terminator, so a name of this length fits.
constexpr size_t kMaxFaceNameLength = 30;

// A field that the element does not name keeps its value.
LOGFONTW ReadFont(const TiXmlElement& element, const LOGFONTW& previous) {
    // Fields that are not listed, such as lfItalic, come out as zero whatever `previous` held.
    LOGFONTW font = {
        .lfHeight = ReadInt(element, "Height").value_or(previous.lfHeight),
        .lfWidth = ReadInt(element, "Width").value_or(previous.lfWidth),
        .lfWeight = ReadInt(element, "Weight").value_or(previous.lfWeight),
        .lfUnderline = static_cast<BYTE>(ReadInt(element, "Underline").value_or(previous.lfUnderline)),
        .lfStrikeOut = static_cast<BYTE>(ReadInt(element, "StrikeOut").value_or(previous.lfStrikeOut)),
        .lfCharSet = static_cast<BYTE>(ReadInt(element, "CharSet").value_or(previous.lfCharSet)),
        .lfPitchAndFamily = FF_MODERN,
    };
    CopyToField(font.lfFaceName,
                ReadText(element, "Name", kMaxFaceNameLength).value_or(FieldText(previous.lfFaceName)));
    return font;
}

void WriteFont(TiXmlElement& element, const LOGFONTW& font) {
    WriteText(element, "Name", FieldText(font.lfFaceName));
    WriteInt(element, "Width", font.lfWidth);
    WriteInt(element, "Height", font.lfHeight);
    WriteInt(element, "Weight", font.lfWeight);
    WriteInt(element, "Underline", font.lfUnderline);
    WriteInt(element, "StrikeOut", font.lfStrikeOut);
    WriteInt(element, "CharSet", font.lfCharSet);
}

// The box's border and the room that it leaves beside its text.
constexpr LONG kTextInset = 3;
// Counted twice in GetFrameHeight, for the room above and below the text.
constexpr LONG kTopInset = 2;

}  // namespace

ToolResult CTextObject::OnLButtonDown(POINT /*point*/) {
    // The exchange sets the flag and returns its old value, so the first press continues and a
    // later one commits.
    return std::exchange(m_clicked, true) ? ToolResult::Commit : ToolResult::Continue;
}

bool CTextObject::ReadContent(const TiXmlElement& element) {
    const auto color = ReadInt(element, "TC");
    const TiXmlElement* text = element.FirstChildElement("Text");
    const auto frame = ReadFrame(element);
    // An empty Text element has no child and fails the read. Nothing is set before this check, so
    // a refused element leaves the object unchanged.
    if (!color || !text || !text->FirstChild() || !frame) return false;

    SetText(FromUtf8(text->FirstChild()->ValueStr()));
    SetTextColor(*color);
    // Without a Font element the current font stays.
    if (const TiXmlElement* font = element.FirstChildElement("Font")) SetFont(ReadFont(*font, GetFont()));
    SetFrameRect(*frame);
    return true;
}

bool CTextObject::WriteContent(TiXmlElement& element) const {
    WriteInt(element, "TC", GetTextColor());
    WriteFont(AppendChild(element, "Font"), GetFont());
    // InsertEndChild stores a clone, so a temporary node will do.
    AppendChild(element, "Text").InsertEndChild(TiXmlText(ToUtf8(GetText())));
    WriteFrame(element);
    return true;
}

RECT CTextObject::GetTextArea(const RECT& frame) {
    return {Sum(frame.left, kTextInset), Sum(frame.top, kTopInset), Difference(frame.right, kTextInset),
            frame.bottom};
}

LONG CTextObject::GetFrameHeight(const TextLayout& layout) {
    return Sum(Truncated(std::ceil(layout.GetHeight())), 2 * kTopInset);
}

SIZE CTextObject::MeasureFrame() const {
    const TextLayout unwrapped(GetText(), GetFont(), INT32_MAX);
    // The extra 1 keeps rounding from wrapping the text when it is laid out in this frame: a
    // widest line of 80.2 gives 81 + 1 + 6 = 88, which leaves 82 for the text.
    return {Sum(Truncated(std::ceil(unwrapped.GetWidestLine())) + 1, 2 * kTextInset),
            GetFrameHeight(unwrapped)};
}

const TextLayout& CTextObject::GetLayout() const {
    // The layout depends on text, font and frame, so a change to one of them must also change the
    // revision. Making it anew ends the life of references returned before.
    if (!m_layout || m_laidOut != GetRevision()) {
        m_layout.emplace(GetText(), GetFont(), Extent(GetTextArea(GetFrameRect())).cx);
        m_laidOut = GetRevision();
    }
    return *m_layout;
}

// GDI places each character where the layout says, at any scale; a GDI+ string would wrap by itself.
void CTextObject::DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC /*dc*/, Scale scale) const {
    // DrawLayout applies the scale itself.
    graphics.ResetTransform();
    // The Graphics object cannot be used until ReleaseHDC, so no path may return between the two.
    const HDC dc = graphics.GetHDC();
    if (!dc) return;
    DrawWithGdi(dc, scale);
    graphics.ReleaseHDC(dc);
}

void CTextObject::DrawWithGdi(HDC dc, Scale scale) const {
    const ScopedDCState state(dc);
    DrawLayout(dc, scale);
}

// Nothing repaints beyond the frame, so nothing is written there.
void CTextObject::DrawLayout(HDC dc, Scale scale) const {
    const RECT frame = Scaled(GetFrameRect(), scale);
    RECT painted{};
    // Returning here also spares the layout of a text that is out of sight.
    if (GetClipBox(dc, &painted) == NULLREGION || !IntersectRect(&painted, &painted, &frame)) return;
    ::SetTextColor(dc, GetTextColor());
    SetBkMode(dc, TRANSPARENT);
    // Draw passes the top-left corner of each line, which is right only with this alignment. These
    // settings stay on the DC until the caller restores its state.
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    GetLayout().Draw(dc, TopLeft(Scaled(GetTextArea(GetFrameRect()), scale)), scale, painted);
}
