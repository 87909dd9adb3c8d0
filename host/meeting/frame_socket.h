// TCP on the loopback address, driven by the message loop so that nothing ever blocks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "classlib/notify_window.h"

// A socket whose events arrive as window messages.
class AsyncSocket {
public:
    AsyncSocket(const AsyncSocket&) = delete;
    AsyncSocket& operator=(const AsyncSocket&) = delete;
    virtual ~AsyncSocket();

protected:
    static constexpr UINT_PTR kNone = ~UINT_PTR{0};

    // Takes over an accepted socket, or makes a new one for kNone.
    AsyncSocket(UINT_PTR accepted, long events);
    void Close();
    virtual void OnEvent(int event, int error) = 0;

    UINT_PTR m_socket = kNone;

private:
    CNotifyWindow m_window;
};

// Carries frames, each behind its length as a little-endian u32.
class FrameSocket : public AsyncSocket {
public:
    static constexpr size_t kMaxFrameBytes = 0x10001;

    // A handler may drop the socket, provided that a DeferredPtr owns it.
    struct Handlers {
        std::function<void()> onConnected;
        std::function<void(std::string_view frame)> onFrame;
        // The other end is gone or never answered, broke the framing, or has stopped reading.
        std::function<void()> onClosed;
    };

    explicit FrameSocket(Handlers handlers, UINT_PTR accepted = kNone);

    bool Connect(uint16_t port);
    // Queues what cannot go out at once. False once the socket is closed.
    bool Send(std::string_view frame);
    // No handler is called afterwards.
    using AsyncSocket::Close;

private:
    void OnEvent(int event, int error) override;
    bool Receive();
    void Flush();
    void Fail();

    Handlers m_handlers;
    std::string m_incoming;
    std::string m_outgoing;
    size_t m_sent = 0;  // Of m_outgoing.
};

class ListeningSocket : public AsyncSocket {
public:
    explicit ListeningSocket(std::function<void(UINT_PTR accepted)> onAccept);

    // Port 0 takes a free one. Answers the port, or 0 when it is taken.
    uint16_t Listen(uint16_t port);

private:
    void OnEvent(int event, int error) override;

    std::function<void(UINT_PTR)> m_onAccept;
};
