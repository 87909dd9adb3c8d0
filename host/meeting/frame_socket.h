// TCP on the loopback address, driven by the message loop so that nothing ever blocks.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "classlib/notify_window.h"

// A socket whose events arrive as window messages. One window carries the events of all of them.
class AsyncSocket {
public:
    AsyncSocket(const AsyncSocket&) = delete;
    AsyncSocket& operator=(const AsyncSocket&) = delete;
    virtual ~AsyncSocket();

protected:
    static constexpr UINT_PTR kNone = ~UINT_PTR{0};

    // Takes over an accepted socket, or makes a new one for kNone. Throws nothing once the socket is its
    // own: one that it cannot watch it closes.
    AsyncSocket(UINT_PTR accepted, long events);
    void Close();
    // Brings OnEvent(event, 0) after the messages already queued, so that others get their turn first.
    // False when the queue is full.
    bool PostEvent(int event) const;
    virtual void OnEvent(int event, int error) = 0;

    UINT_PTR m_socket = kNone;
    HWND m_events = nullptr;  // Where its events arrive.

private:
    friend class SocketEvents;
};

// Carries frames, each behind its length as a little-endian u32.
class FrameSocket : public AsyncSocket {
public:
    static constexpr size_t kMaxFrameBytes = 0x10001;
    static constexpr size_t kLengthBytes = sizeof(uint32_t);
    // A frame as it goes out, length and all. Receivers of the same frame share one copy.
    using Outgoing = std::shared_ptr<const std::string>;

    // A handler may drop the socket, provided that a DeferredPtr owns it.
    struct Handlers {
        std::function<void()> onConnected;
        // Each frame comes once. When the handler throws, the connection closes, as the frames after it
        // would no longer be in order.
        std::function<void(std::string_view frame)> onFrame;
        // The other end is gone or never answered, broke the framing, or has stopped reading.
        std::function<void()> onClosed;
        // Told once more has come than was handled, so that an owner who counts it can keep to its bound.
        std::function<void()> onReceived;
        // Where the bytes held for what has come and is not yet handled are counted, when the owner counts
        // them: up to a partial frame and a chunk behind it at each socket.
        std::shared_ptr<size_t> receivedCount;
    };

    // `received` is what was read from an accepted socket before it came here.
    explicit FrameSocket(Handlers handlers, UINT_PTR accepted = kNone, std::string received = {});
    // What it held leaves its owner's count.
    ~FrameSocket() override { Close(); }

    // Null for a frame that is too long.
    static Outgoing Frame(std::string_view frame);

    bool Connect(uint16_t port);
    // Queues what cannot go out at once. False once the socket is closed; a queue that has grown too long,
    // or that there is no memory for, closes it.
    bool Send(std::string_view frame) { return Send(Frame(frame)); }
    bool Send(const Outgoing& frame);
    // When the oldest of them was queued, counted in frames sent by all sockets. The largest number for none.
    uint64_t GetOldestQueued() const { return m_outgoing.empty() ? UINT64_MAX : m_outgoing.front().order; }
    // The same for what it holds either way: the oldest frame queued, or what has come since the last frame
    // taken, numbered when that frame was taken. One that sent part of a frame and no more grows old.
    uint64_t GetOldestHeld() const {
        return std::min(GetOldestQueued(), m_incoming.empty() ? UINT64_MAX : m_receivedSince);
    }
    // Since when, on the tick count, the other end has taken none of the frames queued. Zero for none queued.
    ULONGLONG GetWaitingSince() const { return m_outgoing.empty() ? 0 : m_waitingSince; }
    // Handles the events already queued for frame sockets, each socket's once, so that the work that the
    // caller is about to do goes after what the members have sent.
    static void HandleQueued();
    // Takes what has arrived now, rather than when its message comes.
    void ReceiveNow();
    // Whether the other end has sent anything at all.
    bool HasReceived() const { return m_hasReceived; }
    // No handler is called afterwards, and the queue is let go of at once: the frames that it shares
    // with others count against what the relay holds.
    void Close();
    bool IsOpen() const { return m_socket != kNone; }

private:
    enum class Received { Some, None, End };
    struct Queued {
        Outgoing frame;
        uint64_t order;
    };

    void OnEvent(int event, int error) override;
    Received Receive();
    void TakeTurn();
    bool HasWholeFrame() const;
    void TakeFrame();
    void Flush();
    void Fail();
    void CountReceived();

    Handlers m_handlers;
    std::string m_incoming;
    size_t m_countedReceived = 0;  // What of m_incoming's storage is in the owner's count.
    uint64_t m_receivedSince = 0;
    std::deque<Queued> m_outgoing;
    size_t m_sentOfFirst = 0;
    size_t m_backlog = 0;          // Bytes queued and not yet taken by the other end's socket.
    ULONGLONG m_waitingSince = 0;  // When the queue last filled from empty, or last moved.
    bool m_refused = false;
    bool m_hasReceived = false;
    bool m_turnDue = false;       // A frame waits for its turn, which is on its way.
    bool m_readHeldBack = false;  // The system told of bytes that were not read.
    bool m_ended = false;         // The other end has gone; what it sent is taken first.
};

class ListeningSocket : public AsyncSocket {
public:
    // The rest wait for the next turn, so that a crowd at the door holds up those inside for no more than
    // a turn. Each turn comes after a turn of every member's, so a smaller one would leave the door too
    // small a share to keep up with a few thousand a second beside a member who sends as fast as it can.
    static constexpr int kAcceptsPerTurn = 64;

    explicit ListeningSocket(std::function<void(UINT_PTR accepted)> onAccept);

    // Port 0 takes a free one. Answers the port, or 0 when it is taken.
    uint16_t Listen(uint16_t port);
    // A few of those waiting, and the rest after the messages queued meanwhile. Also for a clock to call:
    // an accept that fails does not always bring another FD_ACCEPT.
    void AcceptWaiting();
    uint64_t GetAcceptedCount() const { return m_acceptedCount; }

private:
    void OnEvent(int event, int error) override;

    std::function<void(UINT_PTR)> m_onAccept;
    bool m_morePosted = false;
    uint64_t m_acceptedCount = 0;
};
