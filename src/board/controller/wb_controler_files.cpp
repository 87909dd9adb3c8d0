// A board's files on their way, from the converter or through the file service, and the status line that
// tells of them.
#include <algorithm>

#include "board/controller/wb_controler.h"
#include "board/objects/pic_object.h"
#include "foundation/lan_text.h"
#include "foundation/text.h"

namespace {

constexpr int kComplete = 100;
constexpr int kProgressAtConversionStart = 50;
constexpr size_t kMaxStatusLength = 259;

int PercentDone(uint32_t done, uint32_t total) {
    if (total == 0) return 0;
    return static_cast<int>(static_cast<double>(std::min(done, total)) / total * kComplete);
}

}  // namespace

bool CWBControler::StartConversion(const std::wstring& path, BoardKind kind) {
    if (!m_hostContext) return false;
    uint32_t mode = m_conversionSetting ? m_conversionSetting->mode : 0;
    if (kind == BoardKind::Presentation) mode = kPresentationConversionMode;

    m_doc.SetKind(kind);
    auto conversion = MakeDeferred<DocumentConversion>([this] { OnConvertNotify(); });
    if (!conversion->Start(*m_hostContext, path, mode) || !m_view) {
        conversion->Stop();
        return false;
    }
    m_conversion = std::move(conversion);
    ShowOngoing({.textId = TextId::Converting, .progress = kProgressAtConversionStart});
    return true;
}

void CWBControler::OnConvertNotify() {
    const DocumentConversion::Report report = m_conversion->GetReport();
    // The converter is the host's code, and the board may have been closed under it.
    if (!m_conversion) return;

    if (report.running) {
        m_status.progress = report.percent;
        m_view->SetProgress(m_board, report.percent);
    } else {
        FinishConversion(report.files);
    }
}

void CWBControler::FinishConversion(const std::vector<std::wstring>& pageFiles) {
    const DocSource source{.name = m_title,
                           .paths = pageFiles,
                           .deleteFiles = true,
                           .group = m_conversion->GetGroup(),
                           .extension = m_extension};
    if (!m_doc.Open(source)) m_doc.CreateBlank(1);
    FitAfterLoad();
    // Files that cannot be shown leave the same blank page as no files.
    const bool converted = !GetPageFileName(1).empty();
    ShowOutcome(converted ? Status{.textId = TextId::ConversionFinished, .progress = kComplete}
                          : Status{.textId = TextId::ConversionFailed});
    EndConversion();

    if (m_mode == WBMode::Meeting && m_netDoc) m_netDoc->SendWBItem(m_board, true);
    // A presentation's view loads its slide show only now.
    if (m_view) m_view->UpdateBoard(m_board);
}

void CWBControler::EndConversion() {
    if (const DeferredPtr<DocumentConversion> conversion = std::move(m_conversion)) conversion->Stop();
}

void CWBControler::OnPageFileArrived(const GUID& group, uint32_t index, const SubFileInfo& file) {
    m_doc.SetPageBackgroundFile(group, index, FieldText(file.path));
    if (m_view && int64_t{index} + 1 == m_state.page) m_view->UpdateBoard(m_board);
}

void CWBControler::OnFileProgress(const GUID& guid, bool upload, uint32_t total, uint32_t done) {
    ShowOngoing({.textId = upload ? TextId::Uploading : TextId::Downloading,
                 .wordId = GetTransferWord(guid),
                 .progress = PercentDone(done, total)});
}

void CWBControler::OnFileFinished(const GUID& guid, bool upload) {
    if (upload) {
        ShowOutcome(
            {.textId = TextId::UploadFinished, .wordId = GetTransferWord(guid), .progress = kComplete});
        return;
    }
    // A service may end a download whose file it could not store; then the pictures would stay blank.
    const uint32_t word = GetTransferWord(guid);
    ShowOutcome(ArePicturesStored(guid)
                    ? Status{.textId = TextId::DownloadFinished, .wordId = word, .progress = kComplete}
                    : Status{.textId = TextId::DownloadFailed, .wordId = word});
    if (m_view) m_view->UpdateBoard(m_board);
}

bool CWBControler::ArePicturesStored(const GUID& guid) const {
    for (int number = 1; number <= m_doc.GetPageCount(); ++number) {
        for (const auto& object : m_doc.GetPage(number)->GetObjects()) {
            const auto* picture = dynamic_cast<const CPicObject*>(object.get());
            if (!picture || picture->GetSource().guid != guid) continue;
            const auto path =
                m_fileManager ? m_fileManager->GetFilePath(guid, picture->GetSource().name) : std::nullopt;
            // Windows opens no longer path for us.
            if (!path || path->size() >= MAX_PATH ||
                GetFileAttributesW(path->c_str()) == INVALID_FILE_ATTRIBUTES)
                return false;
        }
    }
    return true;
}

void CWBControler::OnFileFailed(const GUID& guid, bool upload) {
    ShowOutcome(
        {.textId = upload ? TextId::UploadFailed : TextId::DownloadFailed, .wordId = GetTransferWord(guid)});
}

uint32_t CWBControler::GetTransferWord(const GUID& guid) const {
    return guid == m_doc.GetGuid() ? TextId::DocumentWord : TextId::PictureWord;
}

// The words are looked up at each showing, so that a new language reaches what is on the screen.
void CWBControler::ShowStatus(const Status& status) {
    if (!m_view) return;
    m_shownStatus = status;
    std::wstring text;
    if (status.textId != 0) {
        text = LanText(status.textId);
        if (status.wordId != 0)
            text = FillPlaceholder(text, LanText(status.wordId)).substr(0, kMaxStatusLength);
    }
    m_view->SetStatusText(m_board, text);
    m_view->SetProgress(m_board, status.progress);
}

void CWBControler::ReloadTexts() {
    if (m_active) ShowStatus(m_shownStatus);
}

void CWBControler::ShowOngoing(const Status& status) {
    m_status = status;
    ShowStatus(m_status);
}

// Shown this once: a board that is switched back to says nothing.
void CWBControler::ShowOutcome(const Status& status) {
    m_status = {};
    ShowStatus(status);
}
