// One run of the host's converter, from a document to the files of a board's pages.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "classlib/handles.h"
#include "classlib/notify_window.h"
#include "zelo/document_converter.h"
#include "zelo/host_context.h"

class DocumentConversion {
public:
    struct Report {
        bool running = false;
        int percent = 0;                  // While running.
        std::vector<std::wstring> files;  // At the end: full paths in page order, or none after a failure.
    };

    // `onChange` runs inside a message of this object, whenever there may be something new to report.
    explicit DocumentConversion(std::function<void()> onChange);
    DocumentConversion(const DocumentConversion&) = delete;
    DocumentConversion& operator=(const DocumentConversion&) = delete;
    ~DocumentConversion() { Stop(); }

    bool Start(IWHostContext& context, const std::wstring& source, uint32_t mode);
    Report GetReport() const;
    // Nothing is reported after this. The files stay.
    void Stop();

    // Names the file group of the pages, and the folder that they are written to.
    const GUID& GetGroup() const { return m_group; }

private:
    LRESULT OnNotify();
    std::vector<std::wstring> GetFiles(IWDocumentConverter& converter, uint32_t count) const;

    std::function<void()> m_onChange;
    GUID m_group;
    std::wstring m_folder;  // Without a backslash at the end.
    CNotifyWindow m_window;
    ComPtr<IWDocumentConverter> m_converter;  // Only once it has started.
    bool m_missedNotice = false;
};
