#include "board/controller/document_conversion.h"

#include <algorithm>

#include "board/document/wb_doc.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/wbaselib/folders.h"

DocumentConversion::DocumentConversion(std::function<void()> onChange)
    : m_onChange(std::move(onChange)),
      m_group(NewGuid()),
      m_folder(GetModuleTempFolder() + GuidToText(m_group)),
      m_window(WM_CONVERT_NOTIFY, [this](WPARAM, LPARAM) { return OnNotify(); }) {}

bool DocumentConversion::Start(IWHostContext& context, const std::wstring& source, uint32_t mode) {
    if (!m_window.Create(L"ConvertNotify", L"WBControler")) return false;

    ComPtr<IWDocumentConverter> converter;
    const HRESULT made = context.CreateInstance(&CLSID_DocumentConverter, &IID_IWDocumentConverter, nullptr,
                                                reinterpret_cast<void**>(converter.GetAddressOf()));
    if (FAILED(made) || !converter || !WBASELIB::CreateDirectoryTree(m_folder)) return false;

    const StatusNotifyTarget target{.kind = StatusNotifyTarget::Kind::Window,
                                    .window = m_window.GetSafeHwnd(),
                                    .message = WM_CONVERT_NOTIFY,
                                    .reserved = 0};
    if (FAILED(converter->Start(source.c_str(), m_folder.c_str(), mode, &target))) return false;
    m_converter = std::move(converter);
    // A converter that pumps messages while it starts may have given its only notice already.
    if (m_missedNotice) PostMessageW(target.window, WM_CONVERT_NOTIFY, 0, 0);
    return true;
}

DocumentConversion::Report DocumentConversion::GetReport() const {
    const ComPtr<IWDocumentConverter> converter = m_converter;
    if (!converter) return {};

    ConversionState state = ConversionState::Failed;
    uint32_t percent = 0;
    uint32_t fileCount = 0;
    converter->GetStatus(&state, &percent, &fileCount);

    Report report;
    report.running = state == ConversionState::Running;
    report.percent = static_cast<int>(std::min(percent, 100U));
    if (state == ConversionState::Done) report.files = GetFiles(*converter.Get(), fileCount);
    return report;
}

void DocumentConversion::Stop() {
    // Taken first, so that a notice that comes in while the converter stops finds nothing.
    if (const ComPtr<IWDocumentConverter> converter = std::move(m_converter)) converter->Stop();
    m_window.DestroyWindow();
}

LRESULT DocumentConversion::OnNotify() {
    if (!m_converter) {
        m_missedNotice = true;
        return -1;
    }
    m_onChange();
    return 0;
}

std::vector<std::wstring> DocumentConversion::GetFiles(IWDocumentConverter& converter, uint32_t count) const {
    if (count == 0 || count > CWBDoc::kMaxPageCount) return {};
    std::vector<ConvertedFileEntry> entries(count);
    if (converter.GetFiles(entries.data(), &count) != S_OK) return {};
    entries.resize(std::min<size_t>(count, entries.size()));

    std::vector<std::wstring> files;
    files.reserve(entries.size());
    for (const ConvertedFileEntry& entry : entries) files.push_back(m_folder + L'\\' + FieldText(entry.name));
    return files;
}
