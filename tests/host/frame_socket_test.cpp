/*
 * Checks that a handler's exception closes the connection it came from and no other. Two raw peers
 * connect to one listener, which gives each accepted socket a Connection that records its frames
 * and closings. One peer then sends a frame that makes its handler throw, while the other goes on
 * sending.
 */
#include "host/meeting/frame_socket.h"

#include <winsock2.h>

#include <gmock/gmock.h>

#include "classlib/call_scope.h"
#include "support/pump.h"
#include "support/raw_peer.h"

namespace {

using testing::ElementsAre;

// The length comes first, in four bytes of the machine's own order, and does not count itself:
// "one" becomes 3, 0, 0, 0 and then its three letters.
std::string Framed(const std::string& frame) {
    const auto size = static_cast<uint32_t>(frame.size());
    return std::string(reinterpret_cast<const char*>(&size), 4) + frame;
}

struct Connection {
    DeferredPtr<FrameSocket> socket;
    std::vector<std::string> frames;
    int closings = 0;
};

// Frames that reach a handler which fails, of memory or otherwise, arrive in one chunk with the next.
TEST(FrameSocket, AFrameWhoseHandlerFailsIsTakenOnceAndEndsOnlyItsOwnConnection) {
    for (const bool outOfMemory : {false, true}) {
        SCOPED_TRACE(outOfMemory);
        std::vector<std::unique_ptr<Connection>> connections;
        ListeningSocket listener([&](UINT_PTR accepted) {
            // Held by pointer, so that the reference the handlers capture stays good when the
            // vector grows.
            Connection& connection = *connections.emplace_back(std::make_unique<Connection>());
            connection.socket = MakeDeferred<FrameSocket>(
                FrameSocket::Handlers{.onFrame =
                                          [&connection, outOfMemory](std::string_view frame) {
                                              // Noted before the throw, so a frame handed over
                                              // twice would stand in the list twice.
                                              connection.frames.emplace_back(frame);
                                              if (frame != "fail") return;
                                              if (outOfMemory) throw std::bad_alloc();
                                              throw std::runtime_error("the handler failed");
                                          },
                                      .onClosed = [&connection] { ++connection.closings; }},
                accepted);
        });
        const uint16_t port = listener.Listen(0);
        const RawPeer failing(port);
        // Waiting here makes the failing peer connections[0].
        ASSERT_TRUE(PumpUntil([&] { return connections.size() == 1; }));
        const RawPeer other(port);
        ASSERT_TRUE(PumpUntil([&] { return connections.size() == 2; }));
        Connection& first = *connections[0];
        Connection& second = *connections[1];

        failing.Write(Framed("one") + Framed("fail") + Framed("three"));
        other.Write(Framed("a") + Framed("b"));
        ASSERT_TRUE(PumpUntil([&] { return first.closings == 1 && second.frames.size() == 2; }));
        // Sent after the closing, and must not reach the handler.
        failing.Write(Framed("four"));
        other.Write(Framed("c"));
        ASSERT_TRUE(PumpUntil([&] { return second.frames.size() == 3; }));
        // Handles what is still queued, so that a late frame or second closing would show in the
        // counts below.
        PumpMessages();

        EXPECT_THAT(first.frames, ElementsAre("one", "fail"));
        EXPECT_EQ(first.closings, 1);
        EXPECT_THAT(second.frames, ElementsAre("a", "b", "c"));
        EXPECT_EQ(second.closings, 0);
    }
}

}  // namespace
