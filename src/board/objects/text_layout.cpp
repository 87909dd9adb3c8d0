#include "board/objects/text_layout.h"

#include <algorithm>
#include <cmath>

#include "classlib/gdi.h"

namespace {

// Widths are measured with the font this much larger, so that a glyph's rounding to whole pixels barely
// shows at a high zoom.
constexpr double kMeasuredScale = 16;
constexpr double kMostMeasuredHeight = 4096;
// GDI measures at most this many characters in one call.
constexpr size_t kMeasuredRun = 4096;

bool IsLineBreak(wchar_t character) {
    return character == L'\r' || character == L'\n';
}

bool IsSpace(wchar_t character) {
    return character == L' ' || character == L'\t' || character == 0x3000;
}

// The scripts of East Asia, whose lines may break between any two characters.
bool IsWide(wchar_t character) {
    return (character >= 0x1100 && character <= 0x11FF) || (character >= 0x2E80 && character <= 0xA4CF) ||
           (character >= 0xAC00 && character <= 0xD7A3) || (character >= 0xF900 && character <= 0xFAFF) ||
           (character >= 0xFF00 && character <= 0xFFEF);
}

// Punctuation that never begins a line.
bool ClosesText(wchar_t character) {
    return std::wstring_view(
               L"!),.:;?]}\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF01\uFF09\u300B\u300D"
               L"\u300F\u3011")
               .find(character) != std::wstring_view::npos;
}

bool MayBreakBefore(std::wstring_view text, size_t index) {
    if (ClosesText(text[index])) return false;
    return IsWide(text[index]) || IsWide(text[index - 1]);
}

double MeasuredScaleOf(const LOGFONTW& font) {
    const double height = std::max<double>(std::abs(static_cast<double>(font.lfHeight)), 1);
    return std::clamp(kMostMeasuredHeight / height, 1.0, kMeasuredScale);
}

LOGFONTW ScaledFont(LOGFONTW font, double scale) {
    font.lfHeight = Truncated(font.lfHeight * scale);
    font.lfWidth = Truncated(font.lfWidth * scale);
    return font;
}

}  // namespace

TextLayout::TextLayout(std::wstring_view text, const LOGFONTW& font, LONG width)
    : m_text(text), m_font(font), m_x(text.size() + 1) {
    const CDC dc = CDC::Compatible(nullptr);
    const double measured = MeasuredScaleOf(font);
    const CFont large(ScaledFont(font, measured));
    if (dc && large) {
        const ScopedSelect selected(dc, large);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        m_lineHeight = std::max(metrics.tmHeight / measured, 1.0);
        Measure(dc);
        for (double& x : m_x) x /= measured;
    }
    const double room = std::max<double>(width, 1);
    for (size_t begin = 0;;) {
        size_t end = begin;
        while (end < m_text.size() && !IsLineBreak(m_text[end])) ++end;
        Wrap(begin, end, room);
        if (end == m_text.size()) break;
        begin = end + (m_text.compare(end, 2, L"\r\n") == 0 ? 2 : 1);
    }
}

double TextLayout::GetWidestLine() const {
    double widest = 0;
    for (const Line& line : m_lines) widest = std::max(widest, m_x[line.end] - m_x[line.begin]);
    return widest;
}

double TextLayout::GetOffset(size_t index) const {
    const Line& line = m_lines[GetLineOf(index)];
    return m_x[std::clamp(index, line.begin, line.end)] - m_x[line.begin];
}

size_t TextLayout::GetLineOf(size_t index) const {
    // The first line that ends at or after the index.
    const auto found = std::ranges::lower_bound(m_lines, index, {}, &Line::end);
    if (found == m_lines.end()) return m_lines.size() - 1;
    // An index among the spaces after a wrapped line shows where the next begins.
    return static_cast<size_t>(found - m_lines.begin());
}

size_t TextLayout::GetIndexAt(double x, double y) const {
    const double line = std::floor(y / m_lineHeight);
    return GetIndexInLine(
        static_cast<size_t>(std::clamp<double>(line, 0, static_cast<double>(m_lines.size() - 1))), x);
}

size_t TextLayout::GetIndexInLine(size_t line, double x) const {
    const Line& shown = m_lines[std::min(line, m_lines.size() - 1)];
    const double left = m_x[shown.begin];
    for (size_t index = shown.begin; index < shown.end; ++index) {
        if (x < (m_x[index] + m_x[index + 1]) / 2 - left) return index;
    }
    return shown.end;
}

void TextLayout::Draw(HDC dc, POINT origin, Scale scale, const RECT& clip) const {
    if (scale.denominator <= 0 || scale.numerator <= 0) return;
    const double pixels = static_cast<double>(scale.numerator) / scale.denominator;
    LOGFONTW shown = m_font;
    const LONG height = Scaled(m_font.lfHeight, scale);
    // A height of 0 asks for the default size, so a text that shrinks to nothing stops at one pixel.
    shown.lfHeight = height != 0 ? height : std::clamp<LONG>(m_font.lfHeight, -1, 1);
    const CFont font(shown);
    if (!font) return;
    const ScopedSelect selected(dc, font);
    std::vector<INT> advances;
    for (size_t number = 0; number < m_lines.size(); ++number) {
        const LONG top =
            Sum(origin.y, Truncated(std::round(static_cast<double>(number) * m_lineHeight * pixels)));
        if (top >= clip.bottom) break;
        if (top + m_lineHeight * pixels < clip.top) continue;
        const Line& line = m_lines[number];
        advances.clear();
        const double left = m_x[line.begin];
        LONG previous = 0;
        for (size_t index = line.begin; index < line.end; ++index) {
            const LONG next = Truncated(std::round((m_x[index + 1] - left) * pixels));
            advances.push_back(next - previous);
            previous = next;
        }
        ExtTextOutW(dc, origin.x, top, ETO_CLIPPED, &clip, m_text.data() + line.begin,
                    static_cast<UINT>(line.end - line.begin), advances.data());
    }
}

void TextLayout::Measure(HDC dc) {
    std::vector<INT> extents(kMeasuredRun);
    for (size_t begin = 0; begin < m_text.size();) {
        size_t end = begin;
        while (end < m_text.size() && !IsLineBreak(m_text[end])) ++end;
        double base = 0;
        for (size_t run = begin; run < end; run += kMeasuredRun) {
            const auto count = static_cast<int>(std::min(kMeasuredRun, end - run));
            SIZE whole{};
            GetTextExtentExPointW(dc, m_text.data() + run, count, 0, nullptr, extents.data(), &whole);
            for (int i = 0; i < count; ++i) m_x[run + i + 1] = base + extents[i];
            base = m_x[run + count];
        }
        // A line break takes no room, and the next paragraph starts again at 0.
        begin = end;
        while (begin < m_text.size() && IsLineBreak(m_text[begin])) ++begin;
    }
}

// Greedy: each line takes what fits, up to the last place where it may break. The spaces there hang
// past its end, so that no line begins with one.
void TextLayout::Wrap(size_t begin, size_t end, double width) {
    while (true) {
        size_t lastBreak = 0;
        size_t index = begin;
        for (; index < end; ++index) {
            if (IsSpace(m_text[index])) {
                if (index > begin && !IsSpace(m_text[index - 1])) lastBreak = index;
                continue;
            }
            if (index > begin && MayBreakBefore(m_text, index) && !IsSpace(m_text[index - 1]))
                lastBreak = index;
            if (index > begin && m_x[index + 1] - m_x[begin] > width) break;
        }
        if (index == end) {
            m_lines.push_back({begin, end});
            return;
        }
        const size_t lineEnd = lastBreak > begin ? lastBreak : index;
        m_lines.push_back({begin, lineEnd});
        begin = lineEnd;
        while (begin < end && IsSpace(m_text[begin])) ++begin;
        if (begin == end) return;
    }
}
