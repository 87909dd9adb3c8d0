/*
 * Plays a document converter that moves on when the test says so. The host's creation hook hands
 * out this object, Start records its arguments, and each report stores a new state, posts the
 * recorded message and pumps, so that the code under test can ask for the status and the files
 * meanwhile. Start has to come before a report, since it supplies the window.
 */
#include "support/scripted_converter.h"

#include <algorithm>

#include "foundation/text.h"
#include "support/pump.h"

ScriptedConverter::ScriptedConverter(TestHost& host) : StandIn(IID_IWDocumentConverter) {
    // The hook keeps `this`, so the converter must live as long as the host may call it.
    host.createInstance = [this](const CLSID& classId, const IID& iid, void** out) {
        return classId == CLSID_DocumentConverter ? QueryInterface(iid, out) : REGDB_E_CLASSNOTREG;
    };
}

HRESULT ScriptedConverter::Start(const wchar_t* source, const wchar_t* folder, uint32_t mode,
                                 const StatusNotifyTarget* target) {
    started = {source, folder, mode, *target};
    m_state = ConversionState::Running;
    // Arguments and state are already in place, so the hook can report progress, or even the end,
    // before Start has returned.
    if (whileStarting) whileStarting();
    return startResult;
}

HRESULT ScriptedConverter::GetStatus(ConversionState* state, uint32_t* percent, uint32_t* fileCount) {
    *state = m_state;
    *percent = m_percent;
    *fileCount = static_cast<uint32_t>(m_fileNames.size());
    return S_OK;
}

HRESULT ScriptedConverter::GetFiles(ConvertedFileEntry* entries, uint32_t* count) {
    *count = std::min(*count, static_cast<uint32_t>(m_fileNames.size()));
    for (uint32_t i = 0; i < *count; ++i) CopyToField(entries[i].name, m_fileNames[i]);
    return getFilesResult;
}

HRESULT ScriptedConverter::Stop() {
    ++stops;
    return S_OK;
}

void ScriptedConverter::ReportProgress(uint32_t percent) {
    m_percent = percent;
    Report(ConversionState::Running);
}

void ScriptedConverter::ReportDone(std::vector<std::wstring> fileNames) {
    // Stored before the report, because the names are asked for while it pumps.
    m_fileNames = std::move(fileNames);
    Report(ConversionState::Done);
}

void ScriptedConverter::Report(ConversionState state) {
    m_state = state;
    PostMessageW(started.target.window, started.target.message, 0, 0);
    PumpMessages();
}
