// A text broken into lines in page units, so that it wraps the same at every scale: in the box where it
// is typed, on the screen at any zoom, and in an export. Its cost is linear in the text's length.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/objects/geometry.h"

class TextLayout {
public:
    // Characters from `begin` to `end` of the text; the spaces at which a line wrapped lie beyond `end`.
    struct Line {
        size_t begin = 0;
        size_t end = 0;
    };

    // `text` may separate its paragraphs with CR LF, CR or LF. `width` is the room of a line, in page
    // units; a character wider than that gets a line of its own.
    TextLayout(std::wstring_view text, const LOGFONTW& font, LONG width);

    const std::vector<Line>& GetLines() const { return m_lines; }
    // In page units.
    double GetLineHeight() const { return m_lineHeight; }
    double GetHeight() const { return m_lineHeight * static_cast<double>(m_lines.size()); }
    double GetWidestLine() const;
    // From the left of its line to where the character at `index` begins.
    double GetOffset(size_t index) const;
    // The line that holds the character at `index`; an index at a line's end belongs to that line.
    size_t GetLineOf(size_t index) const;
    // The index nearest to a point, in page units from the layout's top-left corner.
    size_t GetIndexAt(double x, double y) const;
    size_t GetIndexInLine(size_t line, double x) const;

    // Writes the lines that meet `clip`, with the top-left corner of the layout at `origin`, both in
    // pixels at that scale. The font is the one laid out with, scaled.
    void Draw(HDC dc, POINT origin, Scale scale, const RECT& clip) const;

private:
    void Measure(HDC dc);
    void Wrap(size_t begin, size_t end, double width);

    std::wstring m_text;
    LOGFONTW m_font;
    // Where each character begins, from the start of its paragraph; one more at each paragraph's end.
    std::vector<double> m_x;
    std::vector<Line> m_lines;
    double m_lineHeight = 1;
};
