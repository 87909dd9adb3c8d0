// The module's file service, over a store folder that all members on this machine share.
#pragma once

#include <filesystem>
#include <map>
#include <vector>

#include "classlib/com_object.h"
#include "classlib/file.h"
#include "classlib/notify_window.h"
#include "zelo/file_service.h"

// Each upload gets a folder in the store, and that folder's name is its link. Files are copied a piece at
// a time from the message loop, so that a large one leaves the window answering.
class FileService : public ComObject<IWFileService> {
public:
    explicit FileService(std::filesystem::path store);

    // Until the module has closed every transfer.
    bool IsBusy() const { return !m_transfers.empty(); }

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
    // Every file is on its way already, and none takes long enough to be worth another order.
    HRESULT __stdcall RequestSubFile(uint32_t, uint32_t, uint32_t, uint32_t) override { return S_OK; }
    HRESULT __stdcall CloseFile(uint32_t fileId) override;
    HRESULT __stdcall GetProgress(uint32_t fileId, uint32_t* total, uint32_t* done) override;
    HRESULT __stdcall GetFileInfo(uint32_t, void*, uint32_t) override { return E_NOTIMPL; }
    BOOL __stdcall CheckDocumentUpload() override { return FALSE; }

private:
    struct Transfer {
        StatusNotifyTarget target;
        std::vector<std::filesystem::path> sources;  // In page order.
        std::filesystem::path destination;
        bool isUpload;
        size_t copied = 0;  // Files, whole.
        // The file on its way, while one is.
        CFile from;
        CFile to;
        std::filesystem::path toPath;
        uint64_t left = 0;
    };

    void* FindInterface(REFIID iid) override { return iid == IID_IWFileService ? this : nullptr; }
    uint32_t Start(Transfer transfer);
    void CopyNextPiece(uint16_t fileId);
    bool CopyPiece(Transfer& transfer);
    static void Abandon(Transfer& transfer);
    Transfer* Find(uint32_t fileId);

    std::filesystem::path m_store;
    std::map<uint32_t, Transfer> m_transfers;
    uint16_t m_lastId = 0;
    std::vector<std::byte> m_piece;
    CNotifyWindow m_steps;
};
