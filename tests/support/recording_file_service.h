// The host's file service, for tests: it notes what it is asked, and reports only when the test says so.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/stand_in.h"
#include "zelo/file_service.h"

class RecordingFileService : public StandIn<IWFileService> {
public:
    struct Transfer {
        uint32_t id = 0;
        bool upload = false;
        GUID guid{};
        std::wstring path;                       // What to upload, or the folder to download into.
        std::optional<SharedFileInfo> document;  // Of UploadDocument.
        // What a download was asked with. An upload answers GetFileLink with them.
        std::string link;
        uint16_t appId = 0;
        uint32_t checkCode = 0;
        StatusNotifyTarget target{};
        int closeCount = 0;
        int infoRequests = 0;
        uint32_t total = 0;  // What GetProgress answers.
        uint32_t done = 0;
        std::map<uint32_t, std::wstring> subFiles;  // Full paths of those delivered, by index.
    };

    struct SubFileRequest {
        uint32_t id;
        uint32_t index;
        uint32_t priority;
        uint32_t value;
        bool operator==(const SubFileRequest&) const = default;
    };

    RecordingFileService() : StandIn(IID_IWFileService) {}

    // Ids count from 1, in the order of `transfers`. Throws for an unknown one.
    Transfer& At(uint32_t id) { return transfers.at(id - 1); }
    int OpenTransfers() const;

    // These post the event as a host does, then pump it through.
    void Report(uint32_t id, FileEventCode event, uint32_t index = 0);
    // Writes one file of a download into its folder and reports it ready.
    void Deliver(uint32_t id, uint32_t index, const std::wstring& name, std::string_view bytes);

    uint32_t __stdcall UploadFile(const GUID* guid, const wchar_t* path, uint32_t reserved,
                                  const StatusNotifyTarget* target) override;
    uint32_t __stdcall UploadDocument(const SharedFileInfo* info, const wchar_t* path, uint32_t reserved,
                                      const StatusNotifyTarget* target) override;
    HRESULT __stdcall GetFileLink(uint32_t fileId, uint32_t* checkCode, uint16_t* appId, char* link,
                                  uint32_t capacity) override;
    uint32_t __stdcall DownloadFile(const GUID* guid, uint32_t checkCode, uint16_t appId, const char* link,
                                    const wchar_t* folder, uint32_t reserved, uint32_t flags,
                                    const StatusNotifyTarget* target) override;
    HRESULT __stdcall GetSubFileInfo(uint32_t fileId, uint32_t index, SubFileInfo* out) override;
    HRESULT __stdcall RequestSubFile(uint32_t fileId, uint32_t index, uint32_t priority,
                                     uint32_t value) override;
    HRESULT __stdcall CloseFile(uint32_t fileId) override;
    HRESULT __stdcall GetProgress(uint32_t fileId, uint32_t* total, uint32_t* done) override;
    HRESULT __stdcall GetFileInfo(uint32_t fileId, void* buffer, uint32_t capacity) override;
    BOOL __stdcall CheckDocumentUpload() override { return allowsDocuments; }

    bool refuses = false;  // No transfer starts.
    bool allowsDocuments = false;
    std::vector<Transfer>
        transfers;  // An upload's link is "link-" and its id, with app id 7 and check code 99.
    std::vector<SubFileRequest> subFileRequests;

private:
    uint32_t Start(Transfer transfer);
};
