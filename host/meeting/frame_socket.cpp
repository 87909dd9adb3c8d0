#include "host/meeting/frame_socket.h"

#include <winsock2.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "classlib/call_scope.h"

namespace {

constexpr UINT WM_SOCKET = WM_APP;
constexpr size_t kChunkBytes = 0x10000;
// More than the largest shared document, so that only a reader that has stalled gets this far behind.
constexpr size_t kMaxBacklogBytes = 96 << 20;
// Connections that the system holds until they are accepted. A longer queue is no more likely to let a
// member in under a crowd, and would take longer to clear after it.
constexpr int kBacklog = 1024;
// What the system may queue for an accepted connection. Left to itself it grows each buffer to megabytes
// for a member that never reads, out of the relay's sight and bound; this keeps a gigabit link busy over a
// millisecond's round trip, and the relay refills it from its own queue.
constexpr int kAcceptedSendBufferBytes = 128 << 10;
// Events of our own beside the system's: the next frame's turn, and the next few at the door.
constexpr int kTurn = 1 << 14;
constexpr int kAcceptMore = 1 << 15;

uint64_t g_lastQueued = 0;

sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

// A window of its own for each socket would make every connection cost a window of the system's. The
// listeners' events come to a window of their own, so that the members' can be told from the door's work.
class SocketEvents {
public:
    static HWND Add(UINT_PTR socket, AsyncSocket& owner, bool listening) {
        if (!t_events) t_events.reset(new SocketEvents);
        t_events->m_owners[socket] = &owner;
        return (listening ? t_events->m_listeners : t_events->m_window).GetSafeHwnd();
    }

    // A message that was on its way to a closed socket finds no owner, and is dropped.
    static void Remove(UINT_PTR socket) {
        if (!t_events) return;
        t_events->m_owners.erase(socket);
        if (t_events->m_owners.empty()) t_events.reset();
    }

    // A socket whose event comes again has taken its turn, and what queued behind that goes after the
    // caller's work, so that a member who sends as fast as it can takes one turn like the others.
    static void HandleQueued() {
        std::vector<WPARAM> served;
        MSG message;
        while (t_events &&
               PeekMessageW(&message, t_events->m_window.GetSafeHwnd(), WM_SOCKET, WM_SOCKET, PM_REMOVE)) {
            const bool again = std::ranges::find(served, message.wParam) != served.end();
            DispatchMessageW(&message);
            if (again) return;
            try {
                served.push_back(message.wParam);
            } catch (const std::bad_alloc&) {
                return;
            }
        }
    }

private:
    SocketEvents() {
        m_window.Create(L"ZeloHostSockets", L"");
        m_listeners.Create(L"ZeloHostListeners", L"");
    }

    LRESULT Dispatch(WPARAM socket, LPARAM detail) {
        const auto found = m_owners.find(socket);
        if (found != m_owners.end())
            found->second->OnEvent(WSAGETSELECTEVENT(detail), WSAGETSELECTERROR(detail));
        return 0;
    }

    // The last socket may go while its own event is being handled.
    static thread_local DeferredPtr<SocketEvents> t_events;

    std::unordered_map<UINT_PTR, AsyncSocket*> m_owners;
    CNotifyWindow m_window{WM_SOCKET,
                           [this](WPARAM socket, LPARAM detail) { return Dispatch(socket, detail); }};
    CNotifyWindow m_listeners{WM_SOCKET,
                              [this](WPARAM socket, LPARAM detail) { return Dispatch(socket, detail); }};
};

thread_local DeferredPtr<SocketEvents> SocketEvents::t_events;

AsyncSocket::AsyncSocket(UINT_PTR accepted, long events) {
    // A socket that listens is told of connections alone.
    const bool listening = (events & FD_ACCEPT) != 0;
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_socket = accepted != kNone ? accepted : socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == kNone) return;
    // A member that inherited the relay's socket would keep its port open after the relay has gone.
    SetHandleInformation(reinterpret_cast<HANDLE>(m_socket), HANDLE_FLAG_INHERIT, 0);
    try {
        m_events = SocketEvents::Add(m_socket, *this, listening);
        WSAAsyncSelect(m_socket, m_events, WM_SOCKET, events);
    } catch (const std::bad_alloc&) {
        // Without its events the socket is of no use. Its owner finds it closed, and closes it no further.
        closesocket(std::exchange(m_socket, kNone));
    }
}

AsyncSocket::~AsyncSocket() {
    Close();
    WSACleanup();
}

bool AsyncSocket::PostEvent(int event) const {
    return m_socket != kNone && PostMessageW(m_events, WM_SOCKET, m_socket, WSAMAKESELECTREPLY(event, 0));
}

void AsyncSocket::Close() {
    if (m_socket == kNone) return;
    SocketEvents::Remove(m_socket);
    closesocket(std::exchange(m_socket, kNone));
}

FrameSocket::FrameSocket(Handlers handlers, UINT_PTR accepted, std::string received)
    : AsyncSocket(accepted, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE),
      m_handlers(std::move(handlers)),
      m_incoming(std::move(received)),
      m_receivedSince(++g_lastQueued) {
    CountReceived();
    // Set once a connection is a member rather than at each accept: for a crowd at the door it would cost
    // more than the accept itself.
    if (accepted != kNone)
        setsockopt(m_socket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&kAcceptedSendBufferBytes),
                   sizeof(kAcceptedSendBufferBytes));
    const BOOL atOnce = TRUE;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&atOnce), sizeof(atOnce));
}

FrameSocket::Outgoing FrameSocket::Frame(std::string_view frame) {
    if (frame.size() > kMaxFrameBytes) return nullptr;
    const auto length = static_cast<uint32_t>(frame.size());
    auto framed = std::make_shared<std::string>(reinterpret_cast<const char*>(&length), kLengthBytes);
    framed->append(frame);
    return framed;
}

bool FrameSocket::Connect(uint16_t port) {
    const sockaddr_in address = LoopbackAddress(port);
    return connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ||
           WSAGetLastError() == WSAEWOULDBLOCK;
}

bool FrameSocket::Send(const Outgoing& frame) {
    if (m_socket == kNone || !frame) return false;
    if (m_backlog + frame->size() > kMaxBacklogBytes) {
        Fail();
        return false;
    }
    if (m_outgoing.empty()) m_waitingSince = GetTickCount64();
    try {
        m_outgoing.push_back({frame, ++g_lastQueued});
    } catch (const std::bad_alloc&) {
        Fail();
        return false;
    }
    m_backlog += frame->size();
    Flush();
    return true;
}

void FrameSocket::OnEvent(int event, int error) {
    switch (event) {
    case FD_CONNECT:
        if (error) return Fail();
        if (m_handlers.onConnected) m_handlers.onConnected();
        break;
    case FD_READ:
        // What the others sent meanwhile goes first; the rest waits in the system, which slows the sender.
        m_readHeldBack = m_turnDue;
        if (!m_turnDue) Receive();
        break;
    case kTurn:
        m_turnDue = false;
        TakeTurn();
        break;
    case FD_WRITE:
        m_refused = false;
        Flush();
        break;
    case FD_CLOSE: {
        // What was sent before the end still counts. A socket that still has nothing to read did not end:
        // the message was meant for an earlier one that had the same handle.
        Received received = Received::Some;
        while ((received = Receive()) == Received::Some) {
        }
        m_ended = received == Received::End;
        // Frames that wait for their turns are taken before the end.
        if (m_ended && !m_turnDue) Fail();
        break;
    }
    }
}

// What was read before the socket came here has had no message of the system's, nor will it.
void FrameSocket::ReceiveNow() {
    if (HasWholeFrame()) TakeTurn();
    if (!m_turnDue) Receive();
}

// One chunk per event, so that a busy connection cannot starve the others.
FrameSocket::Received FrameSocket::Receive() {
    if (m_socket == kNone) return Received::End;
    char chunk[kChunkBytes];
    const int received = recv(m_socket, chunk, sizeof(chunk), 0);
    if (received < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return Received::None;
    if (received <= 0) return Received::End;
    m_hasReceived = true;
    // What it holds is as old as the first byte of the frame that it has begun.
    if (m_incoming.empty()) m_receivedSince = ++g_lastQueued;
    try {
        m_incoming.append(chunk, received);
    } catch (const std::bad_alloc&) {
        // The bytes are gone, and the framing with them.
        Fail();
        return Received::End;
    }
    CountReceived();
    // The owner may close this socket, or others, to keep to its bound.
    if (m_handlers.onReceived) m_handlers.onReceived();
    if (m_socket == kNone) return Received::End;
    if (!m_turnDue) TakeTurn();
    return m_socket == kNone ? Received::End : Received::Some;
}

// One frame, and the next after the messages queued meanwhile: a member that sends as fast as it can
// waits its turn behind the others' frames. When the queue takes no more messages, nothing else would
// bring the next turn or read, so they are taken now.
void FrameSocket::TakeTurn() {
    for (;;) {
        TakeFrame();
        if (m_socket == kNone) return;
        if (!HasWholeFrame()) break;
        m_turnDue = PostEvent(kTurn);
        if (m_turnDue) return;
    }
    if (m_ended) return Fail();
    // The system tells of more bytes only after a read, and none was made for its last word.
    if (std::exchange(m_readHeldBack, false) && !PostEvent(FD_READ)) Receive();
}

// A length too long counts as whole, so that TakeFrame refuses it.
bool FrameSocket::HasWholeFrame() const {
    if (m_incoming.size() < kLengthBytes) return false;
    uint32_t length = 0;
    std::memcpy(&length, m_incoming.data(), kLengthBytes);
    return length > kMaxFrameBytes || m_incoming.size() - kLengthBytes >= length;
}

void FrameSocket::TakeFrame() {
    if (m_socket == kNone || !HasWholeFrame()) return;
    uint32_t length = 0;
    std::memcpy(&length, m_incoming.data(), kLengthBytes);
    if (length > kMaxFrameBytes) return Fail();
    // Taken before it is handled, so that a handler that fails cannot see it again.
    const std::string frame = m_incoming.substr(kLengthBytes, length);
    m_incoming.erase(0, kLengthBytes + length);
    // A member that has said all it had holds nothing for it, and what it says next is numbered anew.
    if (m_incoming.empty()) {
        std::string().swap(m_incoming);
    } else {
        m_receivedSince = ++g_lastQueued;
    }
    CountReceived();
    try {
        m_handlers.onFrame(frame);
    } catch (...) {
        Fail();
    }
}

// Sends until the socket refuses, for only that brings another FD_WRITE; until then nothing is tried, so
// that a member who has stopped reading costs no copying. A broken connection is not reported from here:
// its FD_CLOSE follows.
void FrameSocket::Flush() {
    char chunk[kChunkBytes];
    while (m_socket != kNone && !m_refused && !m_outgoing.empty()) {
        size_t size = 0;
        size_t offset = m_sentOfFirst;
        for (auto frame = m_outgoing.begin(); frame != m_outgoing.end() && size < sizeof(chunk); ++frame) {
            const size_t part = std::min(frame->frame->size() - offset, sizeof(chunk) - size);
            frame->frame->copy(chunk + size, part, offset);
            size += part;
            offset = 0;
        }
        const int sent = send(m_socket, chunk, static_cast<int>(size), 0);
        m_refused = sent <= 0;
        if (m_refused) break;
        m_backlog -= sent;
        m_waitingSince = GetTickCount64();
        for (size_t left = sent; left > 0;) {
            const size_t part = std::min(m_outgoing.front().frame->size() - m_sentOfFirst, left);
            left -= part;
            m_sentOfFirst += part;
            if (m_sentOfFirst == m_outgoing.front().frame->size()) {
                m_outgoing.pop_front();
                m_sentOfFirst = 0;
            }
        }
    }
}

void FrameSocket::HandleQueued() {
    SocketEvents::HandleQueued();
}

void FrameSocket::Close() {
    AsyncSocket::Close();
    m_outgoing.clear();
    m_sentOfFirst = 0;
    m_backlog = 0;
    std::string().swap(m_incoming);
    CountReceived();
}

void FrameSocket::CountReceived() {
    if (!m_handlers.receivedCount) return;
    *m_handlers.receivedCount -= std::exchange(m_countedReceived, m_incoming.capacity());
    *m_handlers.receivedCount += m_countedReceived;
}

void FrameSocket::Fail() {
    if (m_socket == kNone) return;
    Close();
    m_handlers.onClosed();
}

ListeningSocket::ListeningSocket(std::function<void(UINT_PTR)> onAccept)
    : AsyncSocket(kNone, FD_ACCEPT), m_onAccept(std::move(onAccept)) {}

uint16_t ListeningSocket::Listen(uint16_t port) {
    sockaddr_in address = LoopbackAddress(port);
    auto* name = reinterpret_cast<sockaddr*>(&address);
    int size = sizeof(address);
    const bool listening = bind(m_socket, name, size) == 0 && listen(m_socket, kBacklog) == 0 &&
                           getsockname(m_socket, name, &size) == 0;
    return listening ? ntohs(address.sin_port) : 0;
}

// The system tells of a connection again after each accept while more wait. Under a crowd those messages
// would fill the queue and hold up everyone else's, so they are passed over while our own is on its way.
void ListeningSocket::OnEvent(int event, int /*error*/) {
    if (event == kAcceptMore) {
        m_morePosted = false;
    } else if (m_morePosted) {
        return;
    }
    AcceptWaiting();
}

void ListeningSocket::AcceptWaiting() {
    FrameSocket::HandleQueued();
    bool tookAny = false;
    for (int i = 0; i < kAcceptsPerTurn && m_socket != kNone; ++i) {
        const SOCKET accepted = accept(m_socket, nullptr, nullptr);
        if (accepted != INVALID_SOCKET) {
            tookAny = true;
            ++m_acceptedCount;
            m_onAccept(accepted);
        } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
            return;
        }
        // Any other failure is one connection's, reset before it was taken; those behind it still wait.
    }
    if (tookAny && !m_morePosted) m_morePosted = PostEvent(kAcceptMore);
}
