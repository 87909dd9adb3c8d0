/*
 * Loads the whole page into memory, blanks out one script condition both there and on disk, then
 * counts slide entries in the script statement that declares the list. The same file handle serves
 * the reading and the patch, so it is opened for both.
 */
#include "board/document/ppt_mht_file.h"

#include "classlib/file.h"
#include "foundation/trace.h"

namespace {

// 32 MiB. A file of exactly this size is refused too, which bounds the buffer that takes the whole
// file.
constexpr uint64_t kRefusedFileSize = 0x2000000;
constexpr std::string_view kRevealCondition = "sld.filters && sld.filters.revealtrans";
constexpr std::string_view kSlideListStart = "var gMainDoc";
constexpr std::string_view kSoftLineBreak = "=\r\n";
constexpr std::string_view kSlideEntry = "new hrefList";

// The replacement is padded to the same length, so only those bytes of the file are written.
void DisableRevealTransition(CFile& file, std::string& page) {
    // The buffer starts at byte 0 of the file, so a position in it is also the file offset to
    // write at.
    const size_t position = page.find(kRevealCondition);
    if (position == std::string::npos) return;
    std::string replacement = "false";
    replacement.resize(kRevealCondition.size(), ' ');
    page.replace(position, replacement.size(), replacement);
    Trace(L"Replace ppt code.\n");
    if (!file.Seek(position) || !file.Write(replacement.data(), replacement.size())) {
        Trace(L"Rewrite ppt file failed,error = %d.\n", GetLastError());
    }
}

// Quoted-printable text may break a line anywhere, so an entry can be stored as "new href=", a
// line end and "List". Joining the pieces lets the search find it.
std::string WithoutSoftLineBreaks(std::string_view text) {
    std::string joined;
    for (size_t end = text.find(kSoftLineBreak); end != std::string_view::npos;
         end = text.find(kSoftLineBreak)) {
        joined += text.substr(0, end);
        text.remove_prefix(end + kSoftLineBreak.size());
    }
    return joined += text;
}

}  // namespace

bool CPPTMHTFile::PatchAndCountSlides(const std::wstring& path) {
    CFile file(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    const auto size = file ? file.GetLength() : std::nullopt;
    if (!size || *size >= kRefusedFileSize) return false;
    std::string page(static_cast<size_t>(*size), '\0');
    if (!file.Read(page.data(), page.size())) return false;

    DisableRevealTransition(file, page);
    const size_t start = page.find(kSlideListStart);
    // Without a list start this search begins at npos and finds nothing, so the one test below
    // covers both failures. An earlier count then stays as it was.
    const size_t end = page.find(';', start);
    if (end == std::string::npos) return false;
    CountSlides(std::string_view(page).substr(start, end - start));
    return true;
}

void CPPTMHTFile::CountSlides(std::string_view passage) {
    const std::string list = WithoutSoftLineBreaks(passage);
    m_slideCount = 0;
    for (size_t at = list.find(kSlideEntry); at != std::string::npos;
         at = list.find(kSlideEntry, at + kSlideEntry.size())) {
        ++m_slideCount;
    }
}
