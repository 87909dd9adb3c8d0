#include "host/converter/document_converter.h"

#include "host/converter/linux_program.h"
#include "host/converter/slide_show.h"
#include "host/converter/text_pages.h"
#include "host/system.h"

namespace fs = std::filesystem;

namespace {

constexpr char kLongestSidePixels[] = "1600";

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

void RenderPages(const ConversionJob& job, const fs::path& folder) {
    const fs::path pdf = HasExtension(job.source, L".pdf") ? job.source : OfficeToPdf(job);
    // The number of pages is not known ahead, so the figure only ever nears the end.
    const auto reportPages = [&] { job.reportProgress(100 - 500 / (FilesIn(folder).size() + 10)); };
    const int status = RunLinuxProgram(
        job,
        {"pdftoppm", "-png", "-scale-to", kLongestSidePixels, LinuxPath(pdf), LinuxPath(folder) + "/page"},
        reportPages);
    if (status == kProgramNotFound)
        throw HostFailure{L"It needs pdftoppm, which scripts/setup installs.",
                          L"它需要 pdftoppm，scripts/setup 会安装它。"};
    if (status != 0) throw HostFailure{L"It is not a PDF file that can be read.", L"它不是可读的 PDF 文件。"};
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
    if (FilesIn(pages).empty()) throw HostFailure{L"It has no pages.", L"它没有页面。"};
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
    m_target = *target;
    const ConversionJob job{.source = source,
                            .output = folder,
                            .scratch = std::wstring(folder) + L".work",
                            .stop = m_stop.get_token(),
                            .reportProgress = [this](size_t percent) { SetPercent(percent); }};
    m_worker = std::thread(&DocumentConverter::Run, this, job, mode == kPresentationConversionMode);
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
