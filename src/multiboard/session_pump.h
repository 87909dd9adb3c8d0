// One session with the host's service, and the hidden window that brings its events onto our thread.
#pragma once

#include <span>
#include <string>

#include "classlib/handles.h"
#include "classlib/notify_window.h"
#include "zelo/session_service.h"

class ISessionListener {
public:
    virtual void OnSessionCreated() = 0;
    virtual void OnSessionFrame(std::span<const uint8_t> frame) = 0;
    // The frames that had arrived are all handled.
    virtual void OnSessionDrained() = 0;
    virtual void PostStatus(SessionStatusCode code) = 0;

protected:
    ~ISessionListener() = default;
};

// The listener may close the session from inside an event, so this is owned by a DeferredPtr.
class CSessionPump {
public:
    explicit CSessionPump(ISessionListener& listener);
    ~CSessionPump() { Close(); }

    bool CreateNotifyWindow();
    bool CreateSession(IWSessionService& service, uint16_t port, const std::string& link);
    // The listener hears nothing more.
    void Close();

    // 0 unless the session is open.
    uint16_t GetSessionId() const { return m_sessionId; }

private:
    LRESULT PumpSessionEvents(LPARAM sessionId);
    void OnSessionEvent(const SessionEvent& event);
    bool CloseIfForeign(const SessionEvent& event);

    ISessionListener& m_listener;
    CNotifyWindow m_window;
    ComPtr<IWSessionService> m_service;
    uint16_t m_sessionId = 0;
    bool m_pumping = false;
};
