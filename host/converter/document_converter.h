// Turns a document into page pictures, or a presentation into a slide show, on a thread of its own.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "classlib/com_object.h"
#include "host/converter/conversion_job.h"
#include "zelo/document_converter.h"

class DocumentConverter : public ComObject<IWDocumentConverter> {
public:
    // Called by the last Release: with a message for the user when the conversion failed, else with none.
    using EndHandler = std::function<void(const std::wstring& failure)>;

    // The message is in Chinese when asked for, as far as there are Chinese texts.
    explicit DocumentConverter(EndHandler onEnded, bool chinese = false)
        : m_onEnded(std::move(onEnded)), m_chinese(chinese) {}
    ~DocumentConverter() override;

    HRESULT __stdcall Start(const wchar_t* source, const wchar_t* folder, uint32_t mode,
                            const StatusNotifyTarget* target) override;
    HRESULT __stdcall GetStatus(ConversionState* state, uint32_t* percent, uint32_t* fileCount) override;
    HRESULT __stdcall GetFiles(ConvertedFileEntry* entries, uint32_t* count) override;
    // Returns once nothing of the conversion runs any more.
    HRESULT __stdcall Stop() override;

private:
    void* FindInterface(REFIID iid) override { return iid == IID_IWDocumentConverter ? this : nullptr; }
    void Run(const ConversionJob& job, bool asSlideShow);
    void SetPercent(size_t percent);

    EndHandler m_onEnded;
    bool m_chinese;
    StatusNotifyTarget m_target{};
    std::atomic<ConversionState> m_state = ConversionState::Running;
    std::atomic<uint32_t> m_percent = 0;
    // These two are the worker's until the state has left Running.
    std::vector<std::filesystem::path> m_files;
    std::wstring m_failure;
    std::stop_source m_stop;
    std::thread m_worker;
};
