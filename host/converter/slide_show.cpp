/*
 * Builds a web archive in memory: a start page linking to the show page, the show page with its
 * script, then each picture as Base64. The script's list and the parts both take their names from
 * SlideName, so they agree. The size is checked before anything is written, so a show that is too
 * large leaves no file.
 */
#include "host/converter/slide_show.h"

#include <windows.h>

#include <wincrypt.h>

#include "classlib/file.h"
#include "host/system.h"

namespace {

// The module counts the slides only of a file below this size.
constexpr size_t kMaxFileBytes = 32 << 20;

// The module counts the entries of gMainDoc, and calls the three functions and PPTSld by these names.
// Still pictures have no animations, so a step is the next slide.
constexpr std::string_view kPageScript = R"(
var shown = 1;
function hrefList(picture) { this.picture = picture; }
function GetNumSlds() { return gMainDoc.length; }
function GetCurSldNum() { return shown; }
function GoToSldNum(number) {
    number = parseInt(number, 10);
    if (!(number >= 1 && number <= GetNumSlds())) return;
    shown = number;
    document.getElementById("slide").src = gMainDoc[shown - 1].picture;
}
var PPTSld = {g_animUseRuntime: true, document: {body: {pptNext: function() { GoToSldNum(shown + 1); }}}};
)";

// Indexes count from 0 and names from 1, so index 0 is "slide1.png", the picture that the page
// shows first.
std::string SlideName(size_t index) {
    return "slide" + std::to_string(index + 1) + ".png";
}

// The list may follow the script, whose functions read gMainDoc only when called. Each entry has a
// line of its own, which keeps lines within the 998 characters that the 7bit encoding allows.
std::string ShowPage(size_t slideCount) {
    std::string list;
    for (size_t i = 0; i < slideCount; ++i)
        list += (i ? ",\r\n" : "\r\n") + ("new hrefList(\"" + SlideName(i) + "\")");
    return "<!DOCTYPE html>\r\n<html style=\"height:100%;overflow:hidden\"><head><script>" +
           std::string(kPageScript) + "var gMainDoc = [" + list +
           "];\r\n</script></head>\r\n"
           "<body style=\"height:100%;margin:0;background:#000;text-align:center\">\r\n"
           "<img id=\"slide\" src=\"slide1.png\" style=\"max-width:100%;max-height:100%\"></body></html>";
}

std::string Base64(const std::string& bytes) {
    // Four characters for three bytes, and a line end now and then.
    std::string text(bytes.size() * 2 + 8, '\0');
    // On entry this is the room in the buffer, on return the number of characters without the
    // terminator, so the resize cuts off the slack. Three bytes need 7 characters, counting line
    // end and terminator, and have 14.
    auto length = static_cast<DWORD>(text.size());
    CryptBinaryToStringA(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                         CRYPT_STRING_BASE64, text.data(), &length);
    text.resize(length);
    return text;
}

// All names share one root, so relative links lead from part to part: "slide1.png" in
// "slides.files/fullscreen.htm" resolves to "slides.files/slide1.png". The empty line ends the
// headers.
std::string MimePart(const std::string& name, const char* type, const char* encoding,
                     const std::string& body) {
    return "--slide-boundary\r\nContent-Location: file:///C:/zelo/" + name + "\r\nContent-Type: " + type +
           "\r\nContent-Transfer-Encoding: " + encoding + "\r\n\r\n" + body + "\r\n";
}

}  // namespace

void WriteSlideShow(const std::vector<std::filesystem::path>& slides, const std::filesystem::path& folder) {
    std::string text =
        "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"slide-boundary\"\r\n\r\n";
    text +=
        MimePart("slides.htm", "text/html", "7bit", "<a href=\"slides.files/fullscreen.htm\">Slide show</a>");
    text += MimePart("slides.files/fullscreen.htm", "text/html", "7bit", ShowPage(slides.size()));
    for (size_t i = 0; i < slides.size(); ++i) {
        text += MimePart("slides.files/" + SlideName(i), "image/png", "base64",
                         Base64(ReadWholeFile(slides[i], kMaxFileBytes)));
    }
    // The two dashes after the boundary mark the end of the last part.
    text += "--slide-boundary--\r\n";

    // Base64 adds a third and more, so pictures of about 24 MB together already reach the limit.
    if (text.size() >= kMaxFileBytes)
        throw HostFailure{L"It is too large for a slide show; open it as a document.",
                          L"它太大，无法放映；请把它作为文档打开。"};
    if (!CFile::CreateAlways(folder / L"slides.mht").Write(text.data(), text.size())) {
        throw HostFailure{L"Its slide show could not be written.", L"无法写入它的幻灯片放映。"};
    }
}
