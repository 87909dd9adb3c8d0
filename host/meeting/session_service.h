// The module's session, as a connection to a relay on this machine.
#pragma once

#include <list>

#include "classlib/com_object.h"
#include "host/meeting/frame_socket.h"
#include "zelo/session_service.h"

// The only server link that the service accepts.
inline constexpr char kLoopbackLink[] = "127.0.0.1";

// It has one session at a time.
class SessionService : public ComObject<IWSessionService> {
public:
    // `onJoined` is called once the module has taken the shared document. It must not call the module.
    explicit SessionService(std::function<void()> onJoined) : m_onJoined(std::move(onJoined)) {}

    uint16_t __stdcall CreateSession(const char* link, uint32_t reserved, uint16_t port,
                                     const StatusNotifyTarget* target) override;
    HRESULT __stdcall Send(uint16_t sessionId, const uint8_t* frame, uint32_t length) override;
    SessionEvent* __stdcall GetNextEvent(uint16_t sessionId) override;
    HRESULT __stdcall FreeEvent(uint16_t sessionId, SessionEvent* event) override;
    HRESULT __stdcall CloseSession(uint16_t sessionId) override;

private:
    struct Event {
        SessionEvent record;
        std::string frame;
    };

    void* FindInterface(REFIID iid) override { return iid == IID_IWSessionService ? this : nullptr; }
    bool IsOpen(uint16_t sessionId) const { return m_socket && sessionId == m_sessionId; }
    void Queue(SessionEventType type, std::string_view frame = {});

    std::function<void()> m_onJoined;
    DeferredPtr<FrameSocket> m_socket;
    StatusNotifyTarget m_target{};
    uint16_t m_sessionId = 0;
    bool m_connected = false;
    bool m_joined = false;
    bool m_notified = false;  // A message for the pending events waits in the module's queue.
    std::list<Event> m_pending;
    std::list<Event> m_handedOut;
};
