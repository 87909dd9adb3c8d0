/*
 * Opens one session with the host's service and passes its events to a listener. The service
 * notifies a hidden window, whose handler then fetches, delivers and frees the waiting events one
 * by one. The window has to exist before the session, which is given its handle.
 */
#include "multiboard/session_pump.h"

#include <memory>

#include "foundation/trace.h"

CSessionPump::CSessionPump(ISessionListener& listener)
    : m_listener(listener),
      m_window(WM_SESSION_NOTIFY, [this](WPARAM, LPARAM sessionId) { return PumpSessionEvents(sessionId); }) {
}

bool CSessionPump::CreateNotifyWindow() {
    return m_window.Create(L"MultiWBControlerSessionNotify", L"WMultiWBControler");
}

bool CSessionPump::CreateSession(IWSessionService& service, uint16_t port, const std::string& link) {
    const StatusNotifyTarget target{.kind = StatusNotifyTarget::Kind::Window,
                                    .window = m_window.GetSafeHwnd(),
                                    .message = WM_SESSION_NOTIFY,
                                    .reserved = 0};
    m_service = &service;
    m_sessionId = service.CreateSession(link.c_str(), 0, port, &target);
    return m_sessionId != 0;
}

void CSessionPump::Close() {
    // The id is zero before the service is called, so a notification that arrives during the call
    // is turned away, and a second Close does not close the session twice.
    if (m_sessionId) m_service->CloseSession(std::exchange(m_sessionId, 0));
    m_window.DestroyWindow();
}

LRESULT CSessionPump::PumpSessionEvents(LPARAM sessionId) {
    // Closing from inside an event zeroes m_sessionId, but that event must still be freed under
    // the id it came with.
    const uint16_t id = m_sessionId;
    if (id == 0 || sessionId != id) return -1;
    // The host runs a message loop inside a notification. The next event has to wait for the one that
    // caused it, and the loop further up the stack will fetch it.
    if (m_pumping) return 0;

    // Runs at the end of each pass that fetched an event. A null event does not reach it.
    const auto finish = [this, id](SessionEvent* event) {
        m_pumping = false;
        m_service->FreeEvent(id, event);
    };
    while (m_sessionId) {
        const std::unique_ptr<SessionEvent, decltype(finish)> event(m_service->GetNextEvent(id), finish);
        if (!event) break;
        m_pumping = true;
        OnSessionEvent(*event);
    }
    m_listener.OnSessionDrained();
    return 0;
}

void CSessionPump::OnSessionEvent(const SessionEvent& event) {
    switch (event.type) {
    case SessionEventType::Created:
        Trace(L"Session Created,SessionID = %d.\n", event.sessionId);
        if (!CloseIfForeign(event)) m_listener.OnSessionCreated();
        break;
    case SessionEventType::CreateFailed:
        Trace(L"Session Create Failed,SessionID = %d.\n", event.sessionId);
        if (!CloseIfForeign(event)) m_listener.PostStatus(SessionStatusCode::CreateFailed);
        break;
    case SessionEventType::Closed:
        Trace(L"Session Closed,SessionID = %d.\n", event.sessionId);
        if (!CloseIfForeign(event)) m_listener.PostStatus(SessionStatusCode::Closed);
        break;
    case SessionEventType::Data:
        if (event.data) m_listener.OnSessionFrame({event.data, event.length});
        break;
    case SessionEventType::HostState1:
    case SessionEventType::HostState2:
    // The listener is not told of these; they serve only to find a foreign session.
    case SessionEventType::HostState3: CloseIfForeign(event); break;
    }
}

// With session 5 open, an event that names session 9 closes 9, and the caller then tells the
// listener nothing.
bool CSessionPump::CloseIfForeign(const SessionEvent& event) {
    if (event.sessionId == m_sessionId) return false;
    m_service->CloseSession(event.sessionId);
    return true;
}
