/*
 * Decodes the file into one string, drops its control characters, breaks it into lines and pages,
 * and draws each page into a PNG file. The lines are views into that string, so it must live,
 * unchanged, until the last page is drawn. Measuring and drawing use the same font, or lines would
 * not fit the width they were broken for.
 */
#include "host/converter/text_pages.h"

#include <cstring>
#include <vector>

#include "host/png.h"
#include "host/system.h"

namespace {

constexpr SIZE kPageSize = {1000, 1414};
constexpr int kMargin = 80;
constexpr int kFontHeight = 22;
constexpr int kLineHeight = 33;
// (1414 - 160) / 33 gives 38 lines.
constexpr size_t kLinesPerPage = (kPageSize.cy - 2 * kMargin) / kLineHeight;
constexpr size_t kMaxLineLength = 400;  // More than ever fit.
constexpr size_t kMaxFileBytes = 8 << 20;

std::wstring Decode(std::string_view bytes) {
    // One character per byte is always enough room, as UTF-8 never takes fewer bytes than it gives
    // UTF-16 units.
    std::wstring text(bytes.size(), L'\0');
    if (bytes.starts_with("\xFF\xFE")) {
        // The mark takes one unit: 10 bytes hold 4 characters. An odd last byte is dropped.
        text.resize(bytes.size() / 2 - 1);
        std::memcpy(text.data(), bytes.data() + 2, text.size() * 2);
        return text;
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const int size = static_cast<int>(bytes.size());
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), size);
    // Invalid UTF-8 makes the first call return 0, and the bytes are then read in the system's
    // code page. An empty file gives 0 both times and so an empty text.
    text.resize(length ? length : MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), size));
    return text;
}

// Leaves "\n" as the only control character.
std::wstring Printable(std::wstring_view text) {
    std::wstring printable;
    for (const wchar_t c : text) {
        // The tab itself fails the next test, so only its four blanks remain. "\r" is dropped too,
        // which turns "\r\n" into "\n".
        if (c == L'\t') printable += L"    ";
        if (c == L'\n' || c >= L' ') printable += c;
    }
    return printable;
}

// Takes what fits off the text: up to a line end, else to the last blank, else to the last character.
std::wstring_view TakeLine(HDC dc, std::wstring_view& text) {
    std::wstring_view line = text.substr(0, kMaxLineLength);
    line = line.substr(0, line.find(L'\n'));
    int fitting = 0;
    SIZE extent{};
    GetTextExtentExPointW(dc, line.data(), static_cast<int>(line.size()), kPageSize.cx - 2 * kMargin,
                          &fitting, nullptr, &extent);
    if (static_cast<size_t>(fitting) < line.size()) {
        // If 8 characters of "hello world" fit, the blank at 5 is found and the line is "hello ",
        // blank included. The search starts at the first character that does not fit, for a blank
        // there may stick out unseen.
        const size_t blank = line.rfind(L' ', fitting);
        // At least one character is taken even if none fits, or the loop in BreakIntoPages would
        // never end.
        line = line.substr(0, blank == std::wstring_view::npos ? std::max(fitting, 1) : blank + 1);
    }
    text.remove_prefix(line.size());
    // The line end goes with its line. An empty line thus still shortens the text.
    if (text.starts_with(L'\n')) text.remove_prefix(1);
    return line;
}

using PageLines = std::vector<std::wstring_view>;

// Measured before anything is drawn, so that a text of too many pages is refused before it costs a page.
std::vector<PageLines> BreakIntoPages(HFONT font, std::wstring_view text) {
    const CClientDC screen(nullptr);
    const ScopedSelect selected(screen, font);
    std::vector<PageLines> pages(1);
    while (!text.empty()) {
        // A page is added only when another line needs it: 38 lines make one page and 39 make two.
        // An empty text still gives one blank page.
        if (pages.back().size() == kLinesPerPage) {
            if (pages.size() == kMaxConvertedPages) throw TooManyPages();
            pages.emplace_back();
        }
        pages.back().push_back(TakeLine(screen, text));
    }
    return pages;
}

CBitmap DrawPage(HFONT font, const PageLines& lines) {
    CBitmapDC page(CClientDC(nullptr), kPageSize);
    FillSolidRect(page, RectAt({}, kPageSize), RGB(255, 255, 255));
    // Taking the bitmap ends the context, and the selection with it.
    SelectObject(page, font);
    for (size_t row = 0; row < lines.size(); ++row) {
        TextOutW(page, kMargin, kMargin + static_cast<int>(row) * kLineHeight, lines[row].data(),
                 static_cast<int>(lines[row].size()));
    }
    return page.TakeBitmap();
}

}  // namespace

void LayOutText(const ConversionJob& job, const std::filesystem::path& folder) {
    const std::wstring whole = Printable(Decode(ReadWholeFile(job.source, kMaxFileBytes)));
    // A negative height asks for the height of the characters, without the font's own leading.
    const CFont font({.lfHeight = -kFontHeight,
                      .lfCharSet = DEFAULT_CHARSET,
                      .lfQuality = ANTIALIASED_QUALITY,
                      .lfFaceName = {L'宋', L'体'}});

    const std::vector<PageLines> pages = BreakIntoPages(font, whole);
    for (size_t page = 0; page < pages.size(); ++page) {
        if (job.stop.stop_requested()) throw HostFailure{L"It was stopped.", L"它已被停止。"};
        if (!SavePng(DrawPage(font, pages[page]),
                     folder / (L"page-" + std::to_wstring(page + 1) + L".png"))) {
            throw HostFailure{L"Its pages could not be written.", L"无法写入它的页面。"};
        }
        // Reported once the page is saved, so the last one gives 100.
        job.reportProgress(100 * (page + 1) / pages.size());
    }
}
