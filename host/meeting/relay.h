// The other end of every member's session: it holds the shared document and passes changes on.
#pragma once

#include <map>

#include "host/meeting/frame_socket.h"
#include "host/meeting/shared_document.h"

// It works from the message loop of one thread, which is what gives all changes one order.
class Relay {
public:
    // Port 0 takes a free one. Answers the port, or 0 when it is taken.
    uint16_t Listen(uint16_t port) { return m_listener.Listen(port); }
    // Those that have joined and not left.
    size_t GetMemberCount() const;

private:
    enum class Stage { Connected, Joined, HasDocument };

    struct Member {
        DeferredPtr<FrameSocket> socket;
        Stage stage = Stage::Connected;
    };

    void Accept(UINT_PTR socket);
    void OnFrame(int sender, std::string_view frame);
    void SendDocument(FrameSocket& socket) const;
    void Forward(int sender, std::string_view frame);
    void Drop(int member);

    SharedDocument m_document;
    std::map<int, Member> m_members;
    int m_lastMember = 0;
    ListeningSocket m_listener{[this](UINT_PTR socket) { Accept(socket); }};
};
