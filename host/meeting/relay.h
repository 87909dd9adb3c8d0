// The other end of every member's session: it holds the shared document and passes changes on.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "host/meeting/close_tally.h"
#include "host/meeting/door.h"
#include "host/meeting/frame_socket.h"
#include "host/meeting/shared_document.h"

// It works from the message loop of one thread, which is what gives all changes one order. No one
// connection can hold it up: those whose first frame is not a join, that have not sent a whole one in time
// or at a crowded door, that have joined and not asked for the document in time or at a full relay, or
// that have stalled at a full relay, or that fall furthest behind once the members' queues pass the room left
// to them, are closed.
class Relay {
public:
    // All that it holds for the members: the document, one printed copy and the queues, far below a 32-bit
    // process's reach.
    static constexpr size_t kMaxHeldBytes = 192 << 20;
    // Far more than a meeting has, and few enough for one thread to walk at each change and for a 32-bit
    // process to hold beside the bound above, even with a frame of 64 KB half read at each.
    static constexpr size_t kMaxMembers = 1024;
    // How long a member may take to ask for the document after its join: a module asks as soon as it hears
    // that the join was accepted.
    static constexpr ULONGLONG kAskMs = 10000;
    // How long a member at a full relay may take none of the frames queued for it before a joiner takes its
    // place: one that reads takes some within moments, even over a slow link.
    static constexpr ULONGLONG kStalledMs = 10000;

    explicit Relay(SharedDocument::Size limit = SharedDocument::kLimit, size_t maxHeldBytes = kMaxHeldBytes);

    // Port 0 takes a free one. Answers the port, or 0 when it is taken.
    uint16_t Listen(uint16_t port) { return m_listener.Listen(port); }
    // Those that have joined and not left.
    size_t GetMemberCount() const { return m_members.size(); }
    // Those of them that have not asked for the document yet.
    size_t GetNotAskedCount() const { return m_notAsked.size(); }
    // What counts against the bound: the document's tree and one printed copy, whether printed yet or not,
    // and the frames queued beyond that copy, each once however many members share them.
    size_t GetHeldBytes() const { return m_document.GetHeldBytes() + GetQueuedBytes(); }
    // The most that it has held since it started, as it stood before any member was closed for it.
    size_t GetPeakHeldBytes() const { return m_peakHeldBytes; }
    uint64_t GetElementsWalked() const { return m_document.GetElementsWalked(); }
    // The door's work since it started: the connections accepted, members or not, and those closed at the
    // door.
    uint64_t GetDoorWork() const { return m_listener.GetAcceptedCount() + m_door.GetClosedCount(); }
    // The most connections at the door that one turn has read.
    size_t GetMostLookedAtOnce() const { return m_door.GetMostLookedAt(); }

private:
    enum class Stage { Connected, Joined, HasDocument };

    struct Member {
        DeferredPtr<FrameSocket> socket;
        Stage stage = Stage::Connected;
        ULONGLONG since = 0;
    };

    void TakeIn(UINT_PTR socket, std::string received);
    bool MakeRoom();
    bool MakeRoomFromTheStalled();
    void TurnAway(UINT_PTR socket);
    void OnClock();
    void CloseThoseThatDidNotAsk();
    void OnFrame(int sender, std::string_view frame);
    void Change(int sender, const DocMessage& change, std::string_view frame);
    static FrameSocket::Outgoing Hold(std::string_view frame, const std::shared_ptr<size_t>& count);
    size_t GetQueuedBytes() const;
    void SendDocument(FrameSocket& socket);
    void ForgetPrint();
    FrameSocket::Outgoing MakePart(size_t total, size_t number, std::string_view piece);
    std::vector<FrameSocket::Outgoing> PrintDocument();
    std::vector<FrameSocket*> GetReceivers(int sender) const;
    void DropFurthestBehind();
    void Drop(int member);

    SharedDocument m_document;
    size_t m_maxHeldBytes;
    size_t m_peakHeldBytes = 0;
    // The bytes of the changes that members still have to take or may be sent, and of the printed parts of
    // the document as of any change, each frame once however many share it. Frames let go of them as they
    // go, which may be after the relay.
    std::shared_ptr<size_t> m_changeBytes = std::make_shared<size_t>(0);
    std::shared_ptr<size_t> m_printedBytes = std::make_shared<size_t>(0);
    // The document's parts as of the last change, printed for the first who asked and shared with the rest.
    std::vector<FrameSocket::Outgoing> m_documentParts;
    // The parts of the print before it, for as long as members have them queued.
    std::vector<std::weak_ptr<const std::string>> m_earlierParts;
    std::map<int, Member> m_members;
    // Those that have not asked for the document yet, oldest first, as ids are given in turn.
    std::set<int> m_notAsked;
    int m_lastMember = 0;
    // Those closed before they took the document, written at each tick of the clock. Each member that took
    // it has a line of its own.
    CloseTally m_closed;
    Door m_door{[this](UINT_PTR socket, std::string received) { TakeIn(socket, std::move(received)); }};
    ListeningSocket m_listener{[this](UINT_PTR socket) { m_door.Add(socket); }};
    CNotifyWindow m_clock{WM_TIMER, [this](WPARAM, LPARAM) {
                              OnClock();
                              return 0;
                          }};
};
