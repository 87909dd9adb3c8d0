/*
 * Turns a source file into numbered PNG pages on one worker thread: text is laid out directly,
 * while other files become a PDF, unless they are one, and go through pdftoppm. For a presentation
 * the pages stay in the scratch folder and are packed into a single slide show file. The worker
 * posts to the target when the percentage changes and when it ends, and the owner then asks
 * GetStatus and GetFiles. The results have no lock: the worker writes them before it changes
 * m_state, and they are read only after that or after the thread has been joined.
 */
#include "host/converter/document_converter.h"

#include <new>
#include <system_error>

#include "host/converter/linux_program.h"
#include "host/converter/slide_show.h"
#include "host/converter/text_pages.h"
#include "host/system.h"

namespace fs = std::filesystem;

namespace {

constexpr char kLongestSidePixels[] = "1600";
// pdftoppm adds a dash, the number and ".png", so the first of 12 pages is "page-01.png".
// HasPageFile has to build the same names.
constexpr char kPagePrefix[] = "page";
// Past this the pages are counted as they come, without a total.
constexpr size_t kMaxCountedPdfBytes = 64 << 20;
// The widest page number that the renderer pads to.
constexpr size_t kMaxPageDigits = 6;

// The extension includes its dot, and case is ignored, so "A.PDF" matches ".pdf".
bool HasExtension(const fs::path& path, const wchar_t* extension) {
    return lstrcmpiW(path.extension().c_str(), extension) == 0;
}

std::string FileUrl(const std::string& path) {
    std::string url = "file://";
    for (const unsigned char c : path) {
        char escaped[4]{};
        wsprintfA(escaped, std::isalnum(c) || c == '/' ? "%c" : "%%%02X", c);
        url += escaped;
    }
    return url;
}

// Needs the scratch folder to exist already. The PDF gets a folder to itself, so whatever file
// turns up there is the result and its name need not be known.
fs::path OfficeToPdf(const ConversionJob& job) {
    const fs::path folder = job.scratch / L"pdf";
    fs::create_directory(folder);
    // With a profile of its own it works alone, whatever other copies of it are running.
    const int status = RunLinuxProgram(
        job, {"soffice", "--headless", "-env:UserInstallation=" + FileUrl(LinuxPath(job.scratch)),
              "--convert-to", "pdf", "--outdir", LinuxPath(folder), LinuxPath(job.source)});
    if (status == kProgramNotFound)
        throw HostFailure{L"It needs LibreOffice, which scripts/setup --office installs.",
                          L"它需要 LibreOffice，scripts/setup --office 会安装它。"};
    const std::vector<fs::path> made = FilesIn(folder);
    // An exit status of 0 is not enough: a run that leaves no file counts as failed too.
    if (status != 0 || made.empty())
        throw HostFailure{L"LibreOffice could not read it.", L"LibreOffice 无法读取它。"};
    return made.front();
}

// The "/Count" of the largest page tree node that stands in the file as plain text, or 0 for none.
size_t CountPdfPages(const fs::path& pdf) {
    std::string text;
    try {
        // A PDF that cannot be read whole here only costs the total. The conversion goes on
        // without it.
        text = ReadWholeFile(pdf, kMaxCountedPdfBytes);
    } catch (const HostFailure&) {
        return 0;
    }
    size_t most = 0;
    for (size_t at = text.find("/Pages"); at != std::string::npos; at = text.find("/Pages", at + 1)) {
        // Steps back over blanks to the "e" of "/Type". In "/Type /Pages" at is 6 and type is 4,
        // so the five characters from 0 are compared. A letter or digit after "/Pages" means a
        // longer name, which is passed over.
        const size_t type = text.find_last_not_of(" \t\r\n", at - 1);
        const char next = at + 6 < text.size() ? text[at + 6] : ' ';
        if (type == std::string::npos || type < 4 || text.compare(type - 4, 5, "/Type") != 0 ||
            std::isalnum(static_cast<unsigned char>(next))) {
            continue;
        }
        const size_t start = text.rfind("<<", at);
        const size_t end = text.find("endobj", at);
        // The count must lie between the start of this dictionary and the end of its object, or it
        // belongs to something else.
        const size_t count = text.find("/Count", start);
        if (start == std::string::npos || count == std::string::npos || count > end) continue;
        // Each node counts the pages below it, so the root has the largest figure: with branches
        // of 5 and 7 pages it says 12.
        most = std::max(most, static_cast<size_t>(std::strtoul(text.c_str() + count + 6, nullptr, 10)));
    }
    return most;
}

// The renderer pads page numbers to the width of the last one, and writes a page's file as it starts on it.
bool HasPageFile(const fs::path& folder, size_t number, size_t total) {
    // With a total of 120, page 7 can only be "page-007.png". Without a total, each width from
    // "page-7.png" to "page-000007.png" is tried.
    const size_t digits = std::to_string(number).size();
    const size_t widest = total ? std::to_string(total).size() : kMaxPageDigits;
    for (size_t width = std::max(digits, total ? widest : digits); width <= widest; ++width) {
        const std::string name =
            kPagePrefix + ("-" + std::string(width - digits, '0')) + std::to_string(number) + ".png";
        // With an error code, a failed look counts as "not there yet" instead of throwing.
        std::error_code error;
        if (fs::exists(folder / name, error)) return true;
    }
    return false;
}

void RenderPages(const ConversionJob& job, const fs::path& folder) {
    const fs::path pdf = HasExtension(job.source, L".pdf") ? job.source : OfficeToPdf(job);
    // Each look goes on from the last page seen, so that a long document costs no more per page.
    const size_t total = CountPdfPages(pdf);
    size_t started = 0;
    const auto reportPages = [&] {
        while (HasPageFile(folder, started + 1, total)) ++started;
        // The newest file may still be half written, so it is not counted: with 4 files of 12
        // there, 3 are done and 25 is reported. Without a total, 0 pages done gives 50 and 40 give
        // 90.
        const size_t done = started > 0 ? started - 1 : 0;
        // Without a total the figure only ever nears the end.
        job.reportProgress(total ? std::min<size_t>(done * 100 / total, 99) : 100 - 500 / (done + 10));
    };
    const int status = RunLinuxProgram(job,
                                       {"pdftoppm", "-png", "-scale-to", kLongestSidePixels, LinuxPath(pdf),
                                        LinuxPath(folder) + '/' + kPagePrefix},
                                       reportPages);
    if (status == kProgramNotFound)
        throw HostFailure{L"It needs pdftoppm, which scripts/setup installs.",
                          L"它需要 pdftoppm，scripts/setup 会安装它。"};
    if (status != 0) throw HostFailure{L"It is not a PDF file that can be read.", L"它不是可读的 PDF 文件。"};
}

void Convert(const ConversionJob& job, bool asSlideShow) {
    // Only what is meant for upload may reach the output folder, so the single pictures of a slide
    // show go to scratch. Both helpers that follow rely on the folders made here.
    const fs::path pages = asSlideShow ? job.scratch / L"slides" : job.output;
    fs::create_directories(job.scratch);
    fs::create_directories(job.output);
    fs::create_directories(pages);
    if (HasExtension(job.source, L".txt")) {
        LayOutText(job, pages);
    } else {
        RenderPages(job, pages);
    }
    if (FilesIn(pages).empty()) throw HostFailure{L"It has no pages.", L"它没有页面。"};
    if (asSlideShow) WriteSlideShow(FilesIn(pages), job.output);
}

}  // namespace

// The thread must be joined before the members go, and before m_failure is read. The handler is
// called in every case, with an empty text if nothing failed or the conversion was stopped.
DocumentConverter::~DocumentConverter() {
    DocumentConverter::Stop();
    m_onEnded(m_failure);
}

HRESULT DocumentConverter::Start(const wchar_t* source, const wchar_t* folder, uint32_t mode,
                                 const StatusNotifyTarget* target) {
    // A worker that has finished stays joinable until Stop joins it, so a second Start is refused
    // until then.
    if (m_worker.joinable()) return E_UNEXPECTED;
    if (!source || !folder || !target) return E_POINTER;
    m_target = *target;
    // No exception may leave a COM method: the process may have no room for the job or its thread.
    try {
        // The scratch folder stands beside the output folder, not in it: "pages" gets
        // "pages.work". The callback holds a bare this, which is valid because the destructor
        // waits for the thread.
        const ConversionJob job{.source = source,
                                .output = folder,
                                .scratch = std::wstring(folder) + L".work",
                                .stop = m_stop.get_token(),
                                .reportProgress = [this](size_t percent) { SetPercent(percent); }};
        // The thread takes its own copy of the job, so the local one may go when Start returns.
        m_worker = std::thread(&DocumentConverter::Run, this, job, mode == kPresentationConversionMode);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::system_error&) {
        return E_FAIL;
    }
    return S_OK;
}

// The file count stays 0 until the state is Done, as the worker may still be filling m_files
// before that.
HRESULT DocumentConverter::GetStatus(ConversionState* state, uint32_t* percent, uint32_t* fileCount) {
    *state = m_state;
    *percent = m_percent;
    *fileCount = *state == ConversionState::Done ? static_cast<uint32_t>(m_files.size()) : 0;
    return S_OK;
}

// On entry count is the room in entries, on return the number filled: room for 10 and 3 files give
// 3. The names come without their folder, cut to fit MAX_PATH with the terminator.
HRESULT DocumentConverter::GetFiles(ConvertedFileEntry* entries, uint32_t* count) {
    if (m_state != ConversionState::Done) return E_UNEXPECTED;
    *count = std::min(*count, static_cast<uint32_t>(m_files.size()));
    for (uint32_t i = 0; i < *count; ++i) lstrcpynW(entries[i].name, m_files[i].filename().c_str(), MAX_PATH);
    return S_OK;
}

// May be called again: the second time there is no thread left to join.
HRESULT DocumentConverter::Stop() {
    m_stop.request_stop();
    if (m_worker.joinable()) m_worker.join();
    return S_OK;
}

void DocumentConverter::Run(const ConversionJob& job, bool asSlideShow) {
    std::wstring reason;
    try {
        Convert(job, asSlideShow);
        m_files = FilesIn(job.output);
    } catch (const HostFailure& failure) {
        reason = failure.In(m_chinese);
    } catch (const std::exception&) {
        reason = m_chinese ? L"无法写入它的页面。" : L"Its pages could not be written.";
    }
    // Cleaning up comes before the change of state, so that whoever hears of the end does not meet
    // folders still being worked on. An empty reason stands for success.
    RemoveFolder(job.scratch);
    if (!reason.empty()) RemoveFolder(job.output);
    // A stopped conversion posts nothing, stays in Running and leaves no failure text.
    if (job.stop.stop_requested()) return;

    const std::wstring name = job.source.filename().wstring();
    if (!reason.empty())
        m_failure = (m_chinese ? L"无法转换 " + name + L"。" : L"Could not convert " + name + L". ") + reason;
    // This store must follow those to m_files and m_failure: a thread that sees the new state then
    // sees them complete.
    m_state = reason.empty() ? ConversionState::Done : ConversionState::Failed;
    PostToTarget(m_target, 0, 0);
}

void DocumentConverter::SetPercent(size_t percent) {
    // exchange gives back the old figure, so only a change is posted. A text of 2000 pages posts
    // 100 times, not 2000.
    if (m_percent.exchange(static_cast<uint32_t>(percent)) != percent) PostToTarget(m_target, 0, 0);
}
