// The host's session service, with the other end of a meeting behind it. Like a real one it only posts,
// so everything that it does reaches a member when messages are next pumped.
#pragma once

#include <deque>
#include <list>
#include <memory>

#include "support/doc_frames.h"
#include "support/stand_in.h"
#include "zelo/session_service.h"

class TestSession;
class TiXmlElement;

// Accepts joins, holds the shared document, and applies and forwards each member's changes.
class TestMeeting {
public:
    TestMeeting();
    TestMeeting(const TestMeeting&) = delete;
    TestMeeting& operator=(const TestMeeting&) = delete;
    ~TestMeeting();

    // For those who join from now on.
    void SetDocument(const std::string& xml);
    std::string Document() const;

    bool answers = true;  // Off, it ignores all that it is sent, and the test plays its part.
    uint16_t joinResult = 0;
    size_t partBytes = 16000;

private:
    friend class TestSession;

    void OnFrame(TestSession& sender, const std::string& frame);
    // Whether the others need to hear of it.
    bool Apply(const wire::Message& change);
    TiXmlElement* Find(std::string_view path);

    std::unique_ptr<TiXmlElement> m_document;
    std::vector<TestSession*> m_members;  // Those who have been sent the document.
};

// One member's service. It has one session at a time.
class TestSession : public StandIn<IWSessionService> {
public:
    static constexpr uint16_t kId = 5;

    struct Request {
        std::string link;
        uint16_t port;
        StatusNotifyTarget target;
    };

    explicit TestSession(TestMeeting& meeting) : StandIn(IID_IWSessionService), m_meeting(meeting) {}
    ~TestSession() override { std::erase(m_meeting.m_members, this); }

    // Any bytes at all, for this member alone.
    void Post(std::string frame);
    void PostEvent(SessionEventType type, uint16_t sessionId = kId);
    // Posts the frame and pumps it through.
    void Deliver(std::string frame);

    // What `sent` holds, which it then no longer does.
    std::vector<wire::Message> TakeSent();
    bool IsOpen() const { return m_open; }
    size_t PendingEvents() const { return m_pending.size(); }
    size_t UnfreedEvents() const { return m_lent.size(); }

    uint16_t __stdcall CreateSession(const char* link, uint32_t reserved, uint16_t port,
                                     const StatusNotifyTarget* target) override;
    HRESULT __stdcall Send(uint16_t sessionId, const uint8_t* frame, uint32_t length) override;
    SessionEvent* __stdcall GetNextEvent(uint16_t sessionId) override;
    HRESULT __stdcall FreeEvent(uint16_t sessionId, SessionEvent* event) override;
    HRESULT __stdcall CloseSession(uint16_t sessionId) override;

    bool refusesSessions = false;
    SessionEventType firstEvent = SessionEventType::Created;
    int sendsBeforeFailing = -1;  // Negative for never. From 0 on every send fails.

    std::vector<Request> requests;
    std::vector<std::string> sent;  // The frames that it took.
    std::vector<uint16_t> closed;
    // Calls for a session that is not open, events freed that were not lent, and adds sent with a first flag
    // other than 2 or with a name.
    int misuses = 0;

private:
    struct Event {
        SessionEvent record;
        std::string frame;
    };

    void Queue(Event event);
    bool CheckOpen(uint16_t sessionId);

    TestMeeting& m_meeting;
    bool m_open = false;
    std::deque<Event> m_pending;
    std::list<Event> m_lent;
};
