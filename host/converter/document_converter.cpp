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
constexpr char kPagePrefix[] = "page";
constexpr size_t kMaxPdfInfoBytes = 1 << 20;
// The reader's own words, and a shell that only puts its output in a file: the paths stay its arguments.
constexpr char kPdfInfoToFile[] = "exec pdfinfo \"$0\" > \"$1\"";
// The last line that starts so is the count: what a document says of itself, which may span lines, comes
// before it.
constexpr std::string_view kPageCountLabel = "\nPages:";

HostFailure HasNoPages() {
    return {L"It has no pages.", L"它没有页面。"};
}

HostFailure IsNoReadablePdf() {
    return {L"It is not a PDF file that can be read.", L"它不是可读的 PDF 文件。"};
}

HostFailure NeedsPoppler() {
    return {L"It needs pdftoppm, which scripts/setup installs.",
            L"它需要 pdftoppm，scripts/setup 会安装它。"};
}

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
    if (status != 0 || made.empty())
        throw HostFailure{L"LibreOffice could not read it.", L"LibreOffice 无法读取它。"};
    return made.front();
}

// As many as the renderer will draw, for it reads the document with the same library.
size_t CountPdfPages(const ConversionJob& job, const fs::path& pdf) {
    const fs::path info = job.scratch / L"pdfinfo.txt";
    const int status =
        RunLinuxProgram(job, {"/bin/sh", "-c", kPdfInfoToFile, LinuxPath(pdf), LinuxPath(info)});
    if (status == kProgramNotFound) throw NeedsPoppler();
    if (status != 0) throw IsNoReadablePdf();
    const std::string text = ReadWholeFile(info, kMaxPdfInfoBytes);
    const size_t label = text.rfind(kPageCountLabel);
    if (label == std::string::npos) throw IsNoReadablePdf();
    return std::strtoul(text.c_str() + label + kPageCountLabel.size(), nullptr, 10);
}

// The renderer pads page numbers to the width of the last one, and writes a page's file as it starts on it.
bool HasPageFile(const fs::path& folder, size_t number, size_t total) {
    std::string digits = std::to_string(number);
    const size_t width = std::to_string(total).size();
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    std::error_code error;
    return fs::exists(folder / (kPagePrefix + ("-" + digits) + ".png"), error);
}

void RenderPages(const ConversionJob& job, const fs::path& folder) {
    const fs::path pdf = HasExtension(job.source, L".pdf") ? job.source : OfficeToPdf(job);
    // Counted before a page is drawn: a few bytes can stand for many thousands of pages.
    const size_t total = CountPdfPages(job, pdf);
    if (total == 0) throw HasNoPages();
    if (total > kMaxConvertedPages) throw TooManyPages();
    // Each look goes on from the last page seen, so that a long document costs no more per page.
    size_t started = 0;
    const auto reportPages = [&] {
        while (HasPageFile(folder, started + 1, total)) ++started;
        const size_t done = started > 0 ? started - 1 : 0;
        job.reportProgress(std::min<size_t>(done * 100 / total, 99));
    };
    // The last page too is bounded, should the renderer ever count more pages than it was told.
    const int status = RunLinuxProgram(
        job,
        {"pdftoppm", "-png", "-scale-to", kLongestSidePixels, "-l", std::to_string(kMaxConvertedPages),
         LinuxPath(pdf), LinuxPath(folder) + '/' + kPagePrefix},
        reportPages);
    if (status == kProgramNotFound) throw NeedsPoppler();
    if (status != 0) throw IsNoReadablePdf();
}

void Convert(const ConversionJob& job, bool asSlideShow) {
    const fs::path pages = asSlideShow ? job.scratch / L"slides" : job.output;
    fs::create_directories(job.scratch);
    fs::create_directories(job.output);
    fs::create_directories(pages);
    if (HasExtension(job.source, L".txt")) {
        LayOutText(job, pages);
    } else {
        RenderPages(job, pages);
    }
    if (FilesIn(pages).empty()) throw HasNoPages();
    if (asSlideShow) WriteSlideShow(FilesIn(pages), job.output);
}

}  // namespace

DocumentConverter::~DocumentConverter() {
    DocumentConverter::Stop();
    m_onEnded(m_failure);
}

HRESULT DocumentConverter::Start(const wchar_t* source, const wchar_t* folder, uint32_t mode,
                                 const StatusNotifyTarget* target) {
    if (m_worker.joinable()) return E_UNEXPECTED;
    if (!source || !folder || !target) return E_POINTER;
    m_target = *target;
    // No exception may leave a COM method: the process may have no room for the job or its thread.
    try {
        const ConversionJob job{.source = source,
                                .output = folder,
                                .scratch = std::wstring(folder) + L".work",
                                .stop = m_stop.get_token(),
                                .reportProgress = [this](size_t percent) { SetPercent(percent); }};
        m_worker = std::thread(&DocumentConverter::Run, this, job, mode == kPresentationConversionMode);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::system_error&) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT DocumentConverter::GetStatus(ConversionState* state, uint32_t* percent, uint32_t* fileCount) {
    *state = m_state;
    *percent = m_percent;
    *fileCount = *state == ConversionState::Done ? static_cast<uint32_t>(m_files.size()) : 0;
    return S_OK;
}

HRESULT DocumentConverter::GetFiles(ConvertedFileEntry* entries, uint32_t* count) {
    if (m_state != ConversionState::Done) return E_UNEXPECTED;
    *count = std::min(*count, static_cast<uint32_t>(m_files.size()));
    for (uint32_t i = 0; i < *count; ++i) lstrcpynW(entries[i].name, m_files[i].filename().c_str(), MAX_PATH);
    return S_OK;
}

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
    RemoveFolder(job.scratch);
    if (!reason.empty()) RemoveFolder(job.output);
    if (job.stop.stop_requested()) return;

    const std::wstring name = job.source.filename().wstring();
    if (!reason.empty())
        m_failure = (m_chinese ? L"无法转换 " + name + L"。" : L"Could not convert " + name + L". ") + reason;
    m_state = reason.empty() ? ConversionState::Done : ConversionState::Failed;
    PostToTarget(m_target, 0, 0);
}

void DocumentConverter::SetPercent(size_t percent) {
    if (m_percent.exchange(static_cast<uint32_t>(percent)) != percent) PostToTarget(m_target, 0, 0);
}
