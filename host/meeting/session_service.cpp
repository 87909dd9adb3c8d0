#include "host/meeting/session_service.h"

#include "host/meeting/doc_message.h"
#include "host/system.h"

uint16_t SessionService::CreateSession(const char* link, uint32_t /*reserved*/, uint16_t port,
                                       const StatusNotifyTarget* target) {
    if (m_socket || !link || !target || std::string_view(link) != kLoopbackLink) return 0;
    m_target = *target;
    m_connected = m_joined = m_notified = false;
    ++m_sessionId;
    m_socket = MakeDeferred<FrameSocket>(FrameSocket::Handlers{
        .onConnected =
            [this] {
                m_connected = true;
                Queue(SessionEventType::Created);
            },
        .onFrame = [this](std::string_view frame) { Queue(SessionEventType::Data, frame); },
        .onClosed =
            [this] { Queue(m_connected ? SessionEventType::Closed : SessionEventType::CreateFailed); },
    });
    if (!m_socket->Connect(port)) {
        m_socket->Close();
        Queue(SessionEventType::CreateFailed);
    }
    return m_sessionId;
}

HRESULT SessionService::Send(uint16_t sessionId, const uint8_t* frame, uint32_t length) {
    const std::string_view bytes(reinterpret_cast<const char*>(frame), length);
    if (!IsOpen(sessionId) || !m_socket->Send(bytes)) return E_FAIL;
    if (!m_joined) {
        const std::optional<DocMessage> message = DocMessage::Parse(bytes);
        m_joined = message && message->IsOnlyIfAbsent();
        if (m_joined) m_onJoined();
    }
    return S_OK;
}

SessionEvent* SessionService::GetNextEvent(uint16_t sessionId) {
    if (!IsOpen(sessionId)) return nullptr;
    if (m_pending.empty()) {
        // The module has taken all: the next event needs a message of its own.
        m_notified = false;
        return nullptr;
    }
    m_handedOut.splice(m_handedOut.end(), m_pending, m_pending.begin());
    return &m_handedOut.back().record;
}

HRESULT SessionService::FreeEvent(uint16_t /*sessionId*/, SessionEvent* event) {
    m_handedOut.remove_if([event](const Event& held) { return &held.record == event; });
    return S_OK;
}

HRESULT SessionService::CloseSession(uint16_t sessionId) {
    if (!IsOpen(sessionId)) return E_INVALIDARG;
    m_socket->Close();
    m_socket.reset();
    m_pending.clear();
    m_notified = false;
    return S_OK;
}

void SessionService::Queue(SessionEventType type, std::string_view frame) {
    Event& event = m_pending.emplace_back(Event{.frame = std::string(frame)});
    event.record = {type, m_sessionId, reinterpret_cast<const uint8_t*>(event.frame.data()),
                    static_cast<uint32_t>(frame.size())};
    // The module fetches until nothing is left, so one message serves all that follow it. One that a full
    // queue refused is posted again with the next event, or the session would wait for good.
    if (!m_notified) m_notified = PostToTarget(m_target, 0, m_sessionId);
}
