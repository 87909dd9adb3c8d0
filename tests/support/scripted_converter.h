// The host's document converter, played step by step by a test.
#pragma once

#include <string>
#include <vector>

#include "support/test_host.h"
#include "zelo/document_converter.h"

class ScriptedConverter : public StandIn<IWDocumentConverter> {
public:
    // Becomes what the host makes when it is asked for a converter.
    explicit ScriptedConverter(TestHost& host);

    HRESULT __stdcall Start(const wchar_t* source, const wchar_t* folder, uint32_t mode,
                            const StatusNotifyTarget* target) override;
    HRESULT __stdcall GetStatus(ConversionState* state, uint32_t* percent, uint32_t* fileCount) override;
    HRESULT __stdcall GetFiles(ConvertedFileEntry* entries, uint32_t* count) override;
    HRESULT __stdcall Stop() override;

    // Each posts the notice and pumps until it is handled. The test writes the files, at PathOf.
    void ReportProgress(uint32_t percent);
    void ReportDone(std::vector<std::wstring> fileNames);
    void Report(ConversionState state);
    std::wstring PathOf(const std::wstring& fileName) const { return started.folder + L'\\' + fileName; }

    HRESULT startResult = S_OK;
    HRESULT getFilesResult = S_OK;
    std::function<void()> whileStarting;

    struct {
        std::wstring source;
        std::wstring folder;
        uint32_t mode = 0;
        StatusNotifyTarget target{};
    } started;
    int stops = 0;

private:
    ConversionState m_state = ConversionState::Running;
    uint32_t m_percent = 0;
    std::vector<std::wstring> m_fileNames;
};
