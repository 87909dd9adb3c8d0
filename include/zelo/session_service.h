// The host's service that carries the module's frames to and from the other end of a meeting.
#pragma once

#include "zelo/types.h"

// Posted to the session's target, with the session id as lParam, whenever events are pending.
inline constexpr UINT WM_SESSION_NOTIFY = WM_USER + 100;

enum class SessionEventType : uint32_t {
    Created = 4097,
    CreateFailed = 4098,
    Closed = 4099,
    Data = 4100,
    // States of the host's own. The module ignores them for its session, and closes any other.
    HostState1 = 4101,
    HostState2 = 4102,
    HostState3 = 4103,
};

struct SessionEvent {
    SessionEventType type;
    uint16_t sessionId;
    const uint8_t* data;  // Exactly one frame, for Data. Valid until FreeEvent.
    uint32_t length;
};
static_assert(sizeof(SessionEvent) == ZeloByWordSize(16, 24) && offsetof(SessionEvent, sessionId) == 4 &&
              offsetof(SessionEvent, data) == 8 && offsetof(SessionEvent, length) == ZeloByWordSize(12, 16));

// What the module posts as wParam to the target given to IWMultiWhiteBoard::SetContext.
enum class SessionStatusCode : uint32_t { CreateFailed = 1, JoinRejected = 2, Closed = 3 };

inline constexpr IID IID_IWSessionService = {
    0xA413E359, 0xE79F, 0x4804, {0xB1, 0x66, 0x34, 0xB7, 0x7E, 0xD2, 0x0D, 0x2F}};

// Never calls into the module: it only posts WM_SESSION_NOTIFY, from any thread.
struct IWSessionService : IUnknown {
    // Answers the session's id, or 0. Its first event is Created or CreateFailed.
    virtual uint16_t __stdcall CreateSession(const char* link, uint32_t reserved, uint16_t port,
                                             const StatusNotifyTarget* target) = 0;
    // Copies one frame of at most 65,536 bytes. S_OK when it was taken.
    virtual HRESULT __stdcall Send(uint16_t sessionId, const uint8_t* frame, uint32_t length) = 0;
    // Null when no event is pending.
    virtual SessionEvent* __stdcall GetNextEvent(uint16_t sessionId) = 0;
    // May come after CloseSession, for the event that was being handled at that time.
    virtual HRESULT __stdcall FreeEvent(uint16_t sessionId, SessionEvent* event) = 0;
    virtual HRESULT __stdcall CloseSession(uint16_t sessionId) = 0;
};
