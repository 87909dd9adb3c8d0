#include "classlib/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "classlib/com_object.h"

namespace {

constexpr uint64_t kMostPosition = INT64_MAX;

class MemoryStream : public ComObject<IStream> {
public:
    MemoryStream(std::shared_ptr<const void> owner, std::span<const uint8_t> bytes, uint64_t position = 0)
        : m_owner(std::move(owner)), m_bytes(bytes), m_position(position) {}

    HRESULT __stdcall Read(void* out, ULONG count, ULONG* read) override {
        if (read) *read = 0;
        if (count == 0) return S_OK;
        if (!out) return STG_E_INVALIDPOINTER;
        const uint64_t size = m_bytes.size();
        const uint64_t left = m_position < size ? size - m_position : 0;
        const auto taken = static_cast<ULONG>(std::min<uint64_t>(count, left));
        if (taken > 0) std::memcpy(out, m_bytes.data() + m_position, taken);
        m_position += taken;
        if (read) *read = taken;
        return taken == count ? S_OK : S_FALSE;
    }

    HRESULT __stdcall Write(const void* /*data*/, ULONG /*count*/, ULONG* written) override {
        if (written) *written = 0;
        return STG_E_ACCESSDENIED;
    }

    HRESULT __stdcall Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        uint64_t base = 0;
        switch (origin) {
        case STREAM_SEEK_SET: break;
        case STREAM_SEEK_CUR: base = m_position; break;
        case STREAM_SEEK_END: base = m_bytes.size(); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        const int64_t by = move.QuadPart;
        // Before the start, or so far on that it would wrap.
        const bool before = by < 0 && static_cast<uint64_t>(-(by + 1)) >= base;
        const bool beyond = by > 0 && static_cast<uint64_t>(by) > kMostPosition - base;
        if (before || beyond) return STG_E_INVALIDFUNCTION;
        m_position = by < 0 ? base - static_cast<uint64_t>(-(by + 1)) - 1 : base + static_cast<uint64_t>(by);
        if (position) position->QuadPart = m_position;
        return S_OK;
    }

    HRESULT __stdcall SetSize(ULARGE_INTEGER /*size*/) override { return STG_E_ACCESSDENIED; }

    HRESULT __stdcall CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                             ULARGE_INTEGER* written) override {
        if (read) read->QuadPart = 0;
        if (written) written->QuadPart = 0;
        if (!target) return STG_E_INVALIDPOINTER;
        const uint64_t size = m_bytes.size();
        const uint64_t left = m_position < size ? size - m_position : 0;
        uint64_t todo = std::min<uint64_t>(count.QuadPart, left);
        while (todo > 0) {
            const auto chunk = static_cast<ULONG>(std::min<uint64_t>(todo, 1 << 20));
            ULONG done = 0;
            const HRESULT result = target->Write(m_bytes.data() + m_position, chunk, &done);
            done = std::min(done, chunk);
            m_position += done;
            todo -= done;
            if (read) read->QuadPart += done;
            if (written) written->QuadPart += done;
            if (FAILED(result)) return result;
            if (done < chunk) return STG_E_MEDIUMFULL;
        }
        return S_OK;
    }

    HRESULT __stdcall Commit(DWORD /*flags*/) override { return S_OK; }
    HRESULT __stdcall Revert() override { return S_OK; }

    HRESULT __stdcall LockRegion(ULARGE_INTEGER /*offset*/, ULARGE_INTEGER /*count*/,
                                 DWORD /*type*/) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT __stdcall UnlockRegion(ULARGE_INTEGER /*offset*/, ULARGE_INTEGER /*count*/,
                                   DWORD /*type*/) override {
        return STG_E_INVALIDFUNCTION;
    }

    HRESULT __stdcall Stat(STATSTG* status, DWORD /*flags*/) override {
        if (!status) return STG_E_INVALIDPOINTER;
        *status = {};
        status->type = STGTY_STREAM;
        status->cbSize.QuadPart = m_bytes.size();
        status->grfMode = STGM_READ | STGM_SHARE_DENY_WRITE;
        return S_OK;
    }

    HRESULT __stdcall Clone(IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        auto* clone = new (std::nothrow) MemoryStream(m_owner, m_bytes, m_position);
        if (!clone) return E_OUTOFMEMORY;
        clone->AddRef();
        *out = clone;
        return S_OK;
    }

protected:
    void* FindInterface(REFIID iid) override {
        if (iid == IID_IStream || iid == IID_ISequentialStream) return static_cast<IStream*>(this);
        return nullptr;
    }

private:
    std::shared_ptr<const void> m_owner;  // Of the bytes, shared with the clones.
    std::span<const uint8_t> m_bytes;
    uint64_t m_position;
};

}  // namespace

ComPtr<IStream> CreateMemoryStream(StreamBytes bytes) {
    if (!bytes) return nullptr;
    const std::span<const uint8_t> span = *bytes;
    return ComPtr<IStream>(new (std::nothrow) MemoryStream(std::move(bytes), span));
}

ComPtr<IStream> CreateMemoryStream(GlobalMemory memory) {
    struct Locked {
        explicit Locked(GlobalMemory block) : memory(std::move(block)) {}
        GlobalMemory memory;
        LockedGlobal bytes{memory};
    };
    try {
        auto locked = std::make_shared<const Locked>(std::move(memory));
        const auto span = locked->bytes.Span<const uint8_t>();
        if (span.empty()) return nullptr;
        return ComPtr<IStream>(new (std::nothrow) MemoryStream(std::move(locked), span));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

ComPtr<IStream> CreateMemoryStream(std::span<const uint8_t> bytes) {
    try {
        return CreateMemoryStream(std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
