#include "host/meeting/frame_socket.h"

#include <winsock2.h>

#include <cstring>

namespace {

constexpr UINT WM_SOCKET = WM_APP;
constexpr size_t kLengthBytes = sizeof(uint32_t);
constexpr size_t kChunkBytes = 0x10000;
// More than the largest shared document, so that only a reader that has stalled gets this far behind.
constexpr size_t kMaxBacklogBytes = 96 << 20;

sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

AsyncSocket::AsyncSocket(UINT_PTR accepted, long events)
    : m_window(WM_SOCKET, [this](WPARAM, LPARAM detail) {
          if (m_socket != kNone) OnEvent(WSAGETSELECTEVENT(detail), WSAGETSELECTERROR(detail));
          return 0;
      }) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_socket = accepted != kNone ? accepted : socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // A member that inherited the relay's socket would keep its port open after the relay has gone.
    SetHandleInformation(reinterpret_cast<HANDLE>(m_socket), HANDLE_FLAG_INHERIT, 0);
    m_window.Create(L"ZeloHostSocket", L"");
    WSAAsyncSelect(m_socket, m_window.GetSafeHwnd(), WM_SOCKET, events);
}

AsyncSocket::~AsyncSocket() {
    Close();
    WSACleanup();
}

void AsyncSocket::Close() {
    if (m_socket != kNone) closesocket(std::exchange(m_socket, kNone));
}

FrameSocket::FrameSocket(Handlers handlers, UINT_PTR accepted)
    : AsyncSocket(accepted, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE), m_handlers(std::move(handlers)) {
    const BOOL atOnce = TRUE;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&atOnce), sizeof(atOnce));
}

bool FrameSocket::Connect(uint16_t port) {
    const sockaddr_in address = LoopbackAddress(port);
    return connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ||
           WSAGetLastError() == WSAEWOULDBLOCK;
}

bool FrameSocket::Send(std::string_view frame) {
    if (m_socket == kNone || frame.size() > kMaxFrameBytes) return false;
    if (m_outgoing.size() - m_sent > kMaxBacklogBytes) {
        Fail();
        return false;
    }
    const auto length = static_cast<uint32_t>(frame.size());
    m_outgoing.append(reinterpret_cast<const char*>(&length), kLengthBytes).append(frame);
    Flush();
    return true;
}

void FrameSocket::OnEvent(int event, int error) {
    switch (event) {
    case FD_CONNECT:
        if (error) return Fail();
        if (m_handlers.onConnected) m_handlers.onConnected();
        break;
    case FD_READ: Receive(); break;
    case FD_WRITE: Flush(); break;
    case FD_CLOSE:
        // What was sent before the end still counts.
        while (Receive()) {
        }
        Fail();
        break;
    }
}

// One chunk per event, so that a busy connection cannot starve the others.
bool FrameSocket::Receive() {
    char chunk[kChunkBytes];
    const int received = recv(m_socket, chunk, sizeof(chunk), 0);
    if (received <= 0) return false;
    m_incoming.append(chunk, received);

    std::string_view rest = m_incoming;
    while (m_socket != kNone && rest.size() >= kLengthBytes) {
        uint32_t length = 0;
        std::memcpy(&length, rest.data(), kLengthBytes);
        if (length > kMaxFrameBytes) Fail();
        if (m_socket == kNone || rest.size() - kLengthBytes < length) break;
        m_handlers.onFrame(rest.substr(kLengthBytes, length));
        rest.remove_prefix(kLengthBytes + length);
    }
    m_incoming.erase(0, m_incoming.size() - rest.size());
    return true;
}

// A broken connection is not reported from here: its FD_CLOSE follows.
void FrameSocket::Flush() {
    while (m_sent < m_outgoing.size()) {
        const int size = static_cast<int>(std::min(m_outgoing.size() - m_sent, kChunkBytes));
        const int sent = send(m_socket, m_outgoing.data() + m_sent, size, 0);
        if (sent <= 0) break;
        m_sent += sent;
    }
    if (m_sent * 2 >= m_outgoing.size()) m_outgoing.erase(0, std::exchange(m_sent, 0));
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
    const bool listening = bind(m_socket, name, size) == 0 && listen(m_socket, SOMAXCONN) == 0 &&
                           getsockname(m_socket, name, &size) == 0;
    return listening ? ntohs(address.sin_port) : 0;
}

void ListeningSocket::OnEvent(int /*event*/, int /*error*/) {
    for (SOCKET accepted; (accepted = accept(m_socket, nullptr, nullptr)) != INVALID_SOCKET;)
        m_onAccept(accepted);
}
