#include "host/meeting/relay.h"

#include <winsock2.h>

#include <gmock/gmock.h>
#include <zlib.h>

#include "host/meeting/session_service.h"
#include "support/pump.h"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;

std::string Text(const std::string& text) {
    const size_t count = text.empty() ? 0 : text.size() + 1;
    return std::string{static_cast<char>(count), static_cast<char>(count >> 8)} +
           std::string(text.c_str(), count);
}

std::string Add(const std::string& path, const std::string& xml, char secondFlag = 0) {
    return "\0\x05\x15\x02"s + secondFlag + Text(path) + Text("") + Text(xml);
}

std::string Replace(const std::string& path, const std::string& xml) {
    return "\0\x06\x15"s + Text(path) + Text(xml);
}

std::string Delete(const std::string& path) {
    return "\0\x07\x15"s + Text(path);
}

std::string Packed(const std::string& stored) {
    std::string frame(stored.size() + 64, '\1');
    uLongf size = frame.size() - 1;
    compress(reinterpret_cast<Bytef*>(&frame[1]), &size, reinterpret_cast<const Bytef*>(&stored[1]),
             stored.size() - 1);
    return frame.substr(0, size + 1);
}

std::string Nested(int levels) {
    std::string open;
    std::string close;
    for (int i = 0; i < levels; ++i) open += "<a>", close += "</a>";
    return open + close;
}

const std::string kJoin = "\0\x00\x15"s + std::string(26, '\0');
const std::string kGetDocument = "\0\x03\x15\0\0"s;

// Plays the module, on the real session service.
class Member {
public:
    explicit Member(uint16_t port) {
        m_window.Create(L"TestSession", L"");
        const StatusNotifyTarget target{.kind = StatusNotifyTarget::Kind::Window,
                                        .window = m_window.GetSafeHwnd(),
                                        .message = WM_SESSION_NOTIFY};
        m_id = m_service->CreateSession("127.0.0.1", 0, port, &target);
        EXPECT_TRUE(PumpUntil([this] { return !states.empty(); }));
    }

    // Answers the document.
    std::string Join() {
        Send(kJoin);
        EXPECT_EQ(Receive(), "\0\x10\x15\0\0\0\0"s);
        Send(kGetDocument);
        std::string document;
        uint32_t total = 0;
        do {
            const std::string part = Receive();
            if (part.size() <= 11) return "no part";
            EXPECT_EQ(part.substr(0, 3), "\0\x13\x15"s);
            EXPECT_EQ(part[7] == 0, document.empty());
            part.copy(reinterpret_cast<char*>(&total), 4, 3);
            document += part.substr(11);
        } while (document.size() < total);
        return document;
    }

    HRESULT Send(const std::string& frame) {
        return m_service->Send(m_id, reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
    }

    std::string Receive() {
        if (!PumpUntil([this] { return !frames.empty(); })) return "nothing";
        std::string frame = frames.front();
        frames.pop_front();
        return frame;
    }

    std::vector<SessionEventType> states;
    std::list<std::string> frames;
    int joins = 0;

private:
    LRESULT Fetch(uint16_t id) {
        while (SessionEvent* event = m_service->GetNextEvent(id)) {
            if (event->type == SessionEventType::Data) {
                frames.emplace_back(event->data, event->data + event->length);
            } else {
                states.push_back(event->type);
            }
            m_service->FreeEvent(id, event);
        }
        return 0;
    }

    CNotifyWindow m_window{WM_SESSION_NOTIFY, [this](WPARAM, LPARAM id) { return Fetch(id); }};
    ComPtr<SessionService> m_service = MakeCom<SessionService>([this] { ++joins; });
    uint16_t m_id = 0;
};

// Writes whatever it is told to, and never reads.
class RawPeer {
public:
    explicit RawPeer(uint16_t port) {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    }
    ~RawPeer() { closesocket(m_socket); }

    void Write(const std::string& bytes) const {
        send(m_socket, bytes.data(), static_cast<int>(bytes.size()), 0);
    }
    void WriteFrame(const std::string& frame) const {
        Write(static_cast<char>(frame.size()) + "\0\0\0"s + frame);
    }

private:
    SOCKET m_socket = socket(AF_INET, SOCK_STREAM, 0);
};

class RelayTest : public testing::Test {
protected:
    RelayTest() {
        alice.Join();
        bob.Join();
    }

    void Share(const std::string& frame) {
        alice.Send(frame);
        EXPECT_EQ(bob.Receive(), frame);
    }

    std::unique_ptr<Relay> relay = std::make_unique<Relay>();
    uint16_t port = relay->Listen(0);
    Member alice{port};
    Member bob{port};
};

TEST_F(RelayTest, AppliesEachChangeAndPassesItOnToTheOthersAlone) {
    Share(Add("", R"(<WBItem ID="-7"><Tool Sel="1"/><Doc><Page Id="1"/><Page Id="2"/></Doc></WBItem>)"));
    Share(Packed(Add("WBItem ID=-7/Doc/Page Id=2", R"(<Obj ID="1"/><Obj ID="2"/><Obj ID="3"/>)")));
    Share(Replace("WBItem ID=-7/Doc/Page Id=2/Obj ID=2",
                  R"(<Obj ID="2"><Text>  白板 &amp;#x41;&#x0A;</Text></Obj>)"));
    Share(Delete("WBItem ID=-7/Doc/Page Id=2/Obj ID=1"));
    Share(Replace("WBItem ID=-7/Tool", R"(<Tool Sel="2"/>)"));

    EXPECT_EQ(
        Member(port).Join(),
        R"(<Doc><WBItem ID="-7"><Tool Sel="2" /><Doc><Page Id="1" /><Page Id="2">)"
        R"(<Obj ID="2"><Text>  白板 &#38;#x41;&#10;</Text></Obj><Obj ID="3" /></Page></Doc></WBItem></Doc>)");
    EXPECT_TRUE(alice.frames.empty());

    Share("\0\x04\x15\0\0"s);
    EXPECT_EQ(Member(port).Join(), "<Doc />");
}

TEST_F(RelayTest, AJoinersOwnChoiceOfBoardCountsOnlyWhenThereIsNone) {
    EXPECT_EQ(alice.joins, 0);
    Share(Add("", R"(<WBSel Sel="5"/>)", 1));
    EXPECT_EQ(alice.joins, 1);

    bob.Send(Add("", R"(<WBSel Sel="0"/>)", 1));
    bob.Send(Add("", "<Marker/>"));
    EXPECT_EQ(alice.Receive(), Add("", "<Marker/>"));
    EXPECT_EQ(Member(port).Join(), R"(<Doc><WBSel Sel="5" /><Marker /></Doc>)");
}

TEST_F(RelayTest, RubbishIsNeitherKeptNorPassedOn) {
    Share(Add("", R"(<WBItem ID="1"/>)"));
    for (const std::string& frame :
         {""s, "\2\x05\x15"s, "\1 no zlib"s, Add("", "<a/>").substr(0, 12), Add("", "<a>"), Add("", "text"),
          Add("", "<a b='\xF0'/>"), Add("", Nested(9)), Add("", Nested(9000)), Add("Missing", "<a/>"),
          Replace("", "<Doc/>"), Replace("WBItem ID=1", "<Other/>"), Delete(""), Delete("WBItem ID=2"), kJoin,
          kGetDocument}) {
        alice.Send(frame);
    }
    Share(Add("", "<Marker/>"));
    EXPECT_EQ(Member(port).Join(), R"(<Doc><WBItem ID="1" /><Marker /></Doc>)");
}

TEST_F(RelayTest, AMemberThatStallsBreaksTheFramingOrDiesDisturbsNoOther) {
    const RawPeer stalled(port);
    stalled.WriteFrame(kJoin);
    stalled.WriteFrame(kGetDocument);
    const RawPeer broken(port);
    broken.WriteFrame(Add("", "<BeforeJoining/>"));
    broken.Write("\xFF\xFF\xFF\xFF");
    RawPeer(port).Write("\x40\0\0\0half"s);
    ASSERT_TRUE(PumpUntil([&] { return relay->GetMemberCount() == 3; }));

    // Far more than the stalled member's socket takes.
    const std::string big = "<Big A=\"" + std::string(60000, 'x') + "\" />";
    std::string expected = "<Doc>";
    for (int i = 0; i < 150; ++i) {
        Share(Add("", big));
        expected += big;
    }
    EXPECT_TRUE(Member(port).Join() == expected + "</Doc>");
    EXPECT_TRUE(PumpUntil([&] { return relay->GetMemberCount() == 3; }));
}

TEST_F(RelayTest, ARelayThatGoesAwayOrIsMissingIsReported) {
    EXPECT_EQ(Relay().Listen(port), 0);
    relay.reset();
    EXPECT_TRUE(PumpUntil([&] { return alice.states.size() == 2; }));
    EXPECT_THAT(alice.states, ElementsAre(SessionEventType::Created, SessionEventType::Closed));
    EXPECT_EQ(alice.Send(Delete("WBSel")), E_FAIL);
    EXPECT_THAT(Member(port).states, ElementsAre(SessionEventType::CreateFailed));
}

}  // namespace
