/*
 * Plays a meeting's server and its members' sessions within the process. Send hands a frame to the
 * meeting at once, which applies it to an XML document and queues replies for the sender or copies
 * for the other members. Each queued event posts a window message, upon which the code under test
 * fetches the event with GetNextEvent and gives it back with FreeEvent. Wrong use is counted in
 * `misuses`, for the test to check.
 */
#include "support/test_session.h"

#include <algorithm>

#include "foundation/xml.h"
#include "support/pump.h"

namespace {

constexpr uint8_t kOnlyIfAbsent = 1;
constexpr uint8_t kAddFirstFlag = 2;

// A segment is "name" or "name attribute=value".
TiXmlElement* FindChild(TiXmlElement& parent, const std::string& segment) {
    // In "Page Id=2" the blank is at 4 and the equals sign at 7, so the name is "Page", the
    // attribute the 2 characters from 5, and the value "2". Without a blank, the first child of
    // that name is taken.
    const size_t blank = segment.find(' ');
    const size_t equals = segment.find('=');
    const std::string name = segment.substr(0, blank);
    for (auto* child = parent.FirstChildElement(name); child; child = child->NextSiblingElement(name)) {
        if (blank == std::string::npos) return child;
        const std::string* value = child->Attribute(segment.substr(blank + 1, equals - blank - 1));
        if (value && *value == segment.substr(equals + 1)) return child;
    }
    return nullptr;
}

}  // namespace

TestMeeting::TestMeeting() : m_document(std::make_unique<TiXmlElement>("Doc")) {}

TestMeeting::~TestMeeting() = default;

void TestMeeting::SetDocument(const std::string& xml) {
    m_document = std::make_unique<TiXmlElement>("Doc");
    ParseXmlElement(xml.c_str(), *m_document);
}

std::string TestMeeting::Document() const {
    return PrintXml(*m_document);
}

void TestMeeting::OnFrame(TestSession& sender, const std::string& frame) {
    if (!answers) return;
    const auto message = wire::Message::Read(frame);
    // Peers of other makes may read the fields that the module itself never uses.
    if (message.type == wire::Type::Add && (message.firstFlag != kAddFirstFlag || message.name))
        ++sender.misuses;
    switch (message.type) {
    case wire::Type::Join: sender.Post(wire::JoinReply(joinResult)); break;
    case wire::Type::Leave: std::erase(m_members, &sender); break;
    case wire::Type::GetDocument:
        for (std::string& part : wire::DocumentParts(Document(), partBytes)) sender.Post(std::move(part));
        // A session becomes a member by asking for the document: earlier changes are in the parts
        // just posted, later ones arrive as frames. The check keeps a second request from doubling
        // those frames.
        if (std::ranges::count(m_members, &sender) == 0) m_members.push_back(&sender);
        break;
    default:
        // A change that the document refuses is passed on to nobody.
        if (!Apply(message)) break;
        for (TestSession* member : m_members) {
            if (member != &sender) member->Post(frame);
        }
    }
}

bool TestMeeting::Apply(const wire::Message& change) {
    TiXmlElement* node = Find(change.path);
    TiXmlElement element("");
    // May fail for a change that carries no element, which matters only to Add and Replace.
    const bool hasElement = ParseXmlElement(change.xml.c_str(), element) != nullptr;
    if (!node) return false;

    switch (change.type) {
    case wire::Type::Add:
        // Compares the tag name alone, so a child of that name blocks the Add even if its
        // attributes differ.
        if (change.secondFlag == kOnlyIfAbsent && node->FirstChildElement(element.ValueStr())) return false;
        return hasElement && node->InsertEndChild(element);
    case wire::Type::Replace:
        // The root has no parent, so it can be neither replaced nor deleted, only cleared.
        return hasElement && node->Parent() && node->Parent()->ReplaceChild(node, element);
    case wire::Type::Delete: return node->Parent() && node->Parent()->RemoveChild(node);
    case wire::Type::ClearAll: node->Clear(); return true;
    default: return false;
    }
}

TiXmlElement* TestMeeting::Find(std::string_view path) {
    TiXmlElement* node = m_document.get();
    while (node && !path.empty()) {
        const std::string segment(path.substr(0, path.find('/')));
        // Drops the segment and its slash: "a/b" leaves "b". The last segment has no slash, so the
        // minimum stops at the end. An empty path means the root.
        path.remove_prefix(std::min(path.size(), segment.size() + 1));
        node = FindChild(*node, segment);
    }
    return node;
}

void TestSession::Post(std::string frame) {
    // Data and length stay empty here, and GetNextEvent fills them in once the frame has reached
    // its final place.
    Queue({{SessionEventType::Data, kId, nullptr, 0}, std::move(frame)});
}

void TestSession::PostEvent(SessionEventType type, uint16_t sessionId) {
    Queue({{type, sessionId, nullptr, 0}, {}});
}

void TestSession::Deliver(std::string frame) {
    Post(std::move(frame));
    PumpMessages();
}

void TestSession::Queue(Event event) {
    // A closed session loses the event. An open one has been through CreateSession, so there is a
    // last request to take the target from.
    if (!m_open) return;
    m_pending.push_back(std::move(event));
    const StatusNotifyTarget& target = requests.back().target;
    PostMessageW(target.window, target.message, 0, kId);
}

std::vector<wire::Message> TestSession::TakeSent() {
    std::vector<wire::Message> messages;
    messages.reserve(sent.size());
    for (const std::string& frame : sent) messages.push_back(wire::Message::Read(frame));
    sent.clear();
    return messages;
}

bool TestSession::CheckOpen(uint16_t sessionId) {
    const bool open = m_open && sessionId == kId;
    if (!open) ++misuses;
    return open;
}

uint16_t TestSession::CreateSession(const char* link, uint32_t /*reserved*/, uint16_t port,
                                    const StatusNotifyTarget* target) {
    if (m_open) ++misuses;
    requests.push_back({link, port, *target});
    // The request is recorded even when refused, and the id 0 tells the caller of the refusal.
    if (refusesSessions) return 0;
    // Has to come before the event, which Queue would otherwise drop.
    m_open = true;
    PostEvent(firstEvent);
    return kId;
}

HRESULT TestSession::Send(uint16_t sessionId, const uint8_t* frame, uint32_t length) {
    if (!CheckOpen(sessionId) || sendsBeforeFailing == 0) return E_FAIL;
    // With 2, two sends succeed and the third fails without being recorded. A negative number sets
    // no limit.
    if (sendsBeforeFailing > 0) --sendsBeforeFailing;
    m_meeting.OnFrame(*this, sent.emplace_back(reinterpret_cast<const char*>(frame), length));
    return S_OK;
}

SessionEvent* TestSession::GetNextEvent(uint16_t sessionId) {
    if (!CheckOpen(sessionId) || m_pending.empty()) return nullptr;
    Event& event = m_lent.emplace_back(std::move(m_pending.front()));
    m_pending.pop_front();
    // Set only after the move, because a short string keeps its bytes inside itself and they
    // change address with it. The caller may read them until FreeEvent.
    event.record.data = reinterpret_cast<const uint8_t*>(event.frame.data());
    event.record.length = static_cast<uint32_t>(event.frame.size());
    return &event.record;
}

HRESULT TestSession::FreeEvent(uint16_t /*sessionId*/, SessionEvent* event) {
    // Found by address, so an event freed twice, or one that was never lent, counts as a misuse.
    if (m_lent.remove_if([event](const Event& lent) { return &lent.record == event; }) == 1) return S_OK;
    ++misuses;
    return E_INVALIDARG;
}

HRESULT TestSession::CloseSession(uint16_t sessionId) {
    closed.push_back(sessionId);
    // Another id fails without counting as a misuse, though it is listed in `closed`. Closing this
    // session twice does count.
    if (sessionId != kId || !CheckOpen(sessionId)) return E_FAIL;
    m_open = false;
    // Only events not yet fetched go. Those on loan stay valid until they are freed.
    m_pending.clear();
    std::erase(m_meeting.m_members, this);
    return S_OK;
}
