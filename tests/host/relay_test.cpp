#include "host/meeting/relay.h"

#include <winsock2.h>

#include <atomic>
#include <deque>
#include <thread>

#include <psapi.h>

#include <gmock/gmock.h>
#include <zlib.h>

#include "host/connect_flood.h"
#include "host/meeting/session_service.h"
#include "support/linux_program.h"
#include "support/pump.h"
#include "support/raw_peer.h"
#include "support/temp_folder.h"
#include "zelo/file_entry_rule.h"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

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

constexpr DWORD kConnectLimitMs = 180000;

// Plays the module, on the real session service.
class Member {
public:
    explicit Member(uint16_t port) {
        m_window.Create(L"TestSession", L"");
        const StatusNotifyTarget target{.kind = StatusNotifyTarget::Kind::Window,
                                        .window = m_window.GetSafeHwnd(),
                                        .message = WM_SESSION_NOTIFY};
        m_id = m_service->CreateSession("127.0.0.1", 0, port, &target);
        // Behind a crowd at a full door the system tries a connect again for up to about two minutes.
        EXPECT_TRUE(PumpUntil([this] { return !states.empty(); }, kConnectLimitMs));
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
            EXPECT_EQ(part.substr(7, 2) == "\0\0"s, document.empty());
            part.copy(reinterpret_cast<char*>(&total), 4, 3);
            document += part.substr(11);
        } while (document.size() < total);
        return document;
    }

    // Whether the relay takes this member in, without the test failing when it does not. Behind a crowd
    // that fills the system's queue of connections, the connect can end while the relay's side is not
    // yet queued; the system tries again for about 31 s, so the join can wait that long for the system.
    bool IsLetIn() {
        if (states != std::vector{SessionEventType::Created}) return false;
        Send(kJoin);
        if (!PumpUntil([this] { return !frames.empty() || states.size() > 1; }, kConnectLimitMs))
            return false;
        return !frames.empty() && frames.front() == "\0\x10\x15\0\0\0\0"s;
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
    // All that has come in frames, however many have been taken off `frames`.
    size_t receivedBytes = 0;
    // Told of each frame as it comes.
    std::function<void(const std::string&)> onFrame;
    int joins = 0;

private:
    LRESULT Fetch(uint16_t id) {
        while (SessionEvent* event = m_service->GetNextEvent(id)) {
            if (event->type == SessionEventType::Data) {
                frames.emplace_back(event->data, event->data + event->length);
                receivedBytes += event->length;
                if (onFrame) onFrame(frames.back());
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

// A board as a module sends it, and as the relay prints it.
std::string Board(int id, const std::string& pages = R"(<Page Id="1" />)", const std::string& files = "") {
    return R"(<WBItem ID=")" + std::to_string(id) + R"(" Name="b">)" +
           (files.empty() ? "<FileList />" : files) +
           R"(<Tool Sel="1" Zoom="-1" /><Doc Count="1" Width="800" Height="600" Type="1">)" + pages +
           "</Doc></WBItem>";
}

// A line, with what a module writes of it. `more` goes among its attributes.
std::string Object(int id, const std::string& more = "") {
    return R"(<Obj ID=")" + std::to_string(id) + R"(" Type="1" LS="0" LW="4" LC="255")" + more +
           R"(><Pt Id="1" X="10" Y="20" /><Pt Id="2" X="110" Y="20" /></Obj>)";
}

std::string TextObject(int id, const std::string& text) {
    return R"(<Obj ID=")" + std::to_string(id) + R"(" Type="8" TC="0"><Text>)" + text +
           R"(</Text><Pt Id="1" X="0" Y="0" /><Pt Id="2" X="50" Y="20" /></Obj>)";
}

std::string PagePath(int board) {
    return "WBItem ID=" + std::to_string(board) + "/Doc/Page Id=1";
}

class Meeting {
protected:
    explicit Meeting(SharedDocument::Size limit = SharedDocument::kLimit,
                     size_t maxHeldBytes = Relay::kMaxHeldBytes)
        : relay(std::make_unique<Relay>(limit, maxHeldBytes)) {
        alice.Join();
        bob.Join();
    }

    void Share(const std::string& frame) {
        alice.Send(frame);
        EXPECT_EQ(bob.Receive(), frame);
    }

    struct ChangeTaken {
        ULONGLONG ms;
        size_t framesAhead;
        // The connections that the relay accepted or closed at its door meanwhile: what a crowd put ahead
        // of it.
        uint64_t doorWork;
    };

    // How long Alice's change takes to reach Bob, and what reached him or the relay's door before it.
    ChangeTaken TimeChange(const std::string& change) {
        bob.frames.clear();
        const uint64_t doorWorkBefore = relay->GetDoorWork();
        uint64_t doorWork = UINT64_MAX;
        bob.onFrame = [&](const std::string& frame) {
            if (frame == change) doorWork = relay->GetDoorWork() - doorWorkBefore;
        };
        const ULONGLONG start = GetTickCount64();
        alice.Send(change);
        EXPECT_TRUE(PumpUntil([&] { return doorWork != UINT64_MAX; }));
        const ULONGLONG ms = GetTickCount64() - start;
        bob.onFrame = nullptr;
        const auto ahead = std::ranges::distance(bob.frames.begin(), std::ranges::find(bob.frames, change));
        return {ms, static_cast<size_t>(ahead), doorWork};
    }

    // Members that join and ask for the document, and then read nothing.
    std::vector<std::unique_ptr<RawPeer>> StalledReaders(int count) const {
        std::vector<std::unique_ptr<RawPeer>> stalled;
        for (int i = 0; i < count; ++i) {
            stalled.push_back(std::make_unique<RawPeer>(port));
            stalled.back()->WriteFrame(kJoin);
            stalled.back()->WriteFrame(kGetDocument);
        }
        return stalled;
    }

    std::unique_ptr<Relay> relay;
    uint16_t port = relay->Listen(0);
    Member alice{port};
    Member bob{port};
};

// What `make` makes in a thread of its own, pumping meanwhile: while a crowd fills the door, a connect
// that waits would wait for the relay, which runs on this thread.
template <class Make>
auto WhilePumping(Make make) {
    std::optional<decltype(make())> made;
    std::atomic<bool> done = false;
    std::thread maker([&] {
        made.emplace(make());
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, kConnectLimitMs));
    maker.join();
    return std::move(*made);
}

class RelayTest : public Meeting, public testing::Test {};

TEST(SessionService, ASessionWithoutItsLinkOrTargetIsRefused) {
    const ComPtr<SessionService> service = MakeCom<SessionService>([] {});
    const StatusNotifyTarget target{.kind = StatusNotifyTarget::Kind::Window};
    EXPECT_EQ(service->CreateSession(nullptr, 0, 1, &target), 0);
    EXPECT_EQ(service->CreateSession(kLoopbackLink, 0, 1, nullptr), 0);
}

TEST_F(RelayTest, AppliesEachChangeAndPassesItOnToTheOthersAlone) {
    Share(Add("", Board(-7, R"(<Page Id="1" />)")));
    Share(Packed(Add(PagePath(-7), Object(1) + TextObject(2, "a") + Object(3))));
    Share(Replace(PagePath(-7) + "/Obj ID=2", TextObject(2, "  白板 &amp;#x41;&#x0A;")));
    Share(Delete(PagePath(-7) + "/Obj ID=1"));
    Share(Replace("WBItem ID=-7/Tool", R"(<Tool Sel="1" Zoom="100"/>)"));
    Share(Replace("WBItem ID=-7/Rotate", R"(<Rotate Angle="90"/>)"));

    std::string board =
        Board(-7, R"(<Page Id="1">)" + TextObject(2, "  白板 &#38;#x41;&#10;") + Object(3) + "</Page>");
    board.replace(board.find(R"(Zoom="-1")"), 9, R"(Zoom="100")");
    board.insert(board.size() - 9, R"(<Rotate Angle="90" />)");
    EXPECT_EQ(Member(port).Join(), "<Doc>" + board + "</Doc>");
    EXPECT_TRUE(alice.frames.empty());
}

TEST_F(RelayTest, AnAddsFlagsAndNameGoOnAsTheySentThem) {
    Share(Add("", Board(1)));
    const std::string named = "\0\x05\x15\x02\0"s + Text(PagePath(1)) + Text("name") + Text(Object(2));
    for (const std::string& frame :
         {Add(PagePath(1), Object(1)), named, Packed(Add(PagePath(1), Object(3, std::string(300, ' '))))}) {
        SCOPED_TRACE(frame);
        Share(frame);
        const std::optional<DocMessage> message = DocMessage::Parse(frame);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->firstFlag, 2);
        EXPECT_EQ(message->secondFlag, 0);
    }
    EXPECT_EQ(DocMessage::Parse(Add(PagePath(1), Object(1)))->name, std::nullopt);
    EXPECT_EQ(DocMessage::Parse(named)->name, "name");
}

TEST_F(RelayTest, AJoinersOwnChoiceOfBoardCountsOnlyWhenThereIsNone) {
    EXPECT_EQ(alice.joins, 0);
    Share(Add("", R"(<WBSel Sel="5"/>)", 1));
    EXPECT_EQ(alice.joins, 1);

    bob.Send(Add("", R"(<WBSel Sel="0"/>)", 1));
    bob.Send(Add("", Board(1)));
    EXPECT_EQ(alice.Receive(), Add("", Board(1)));
    EXPECT_EQ(Member(port).Join(), R"(<Doc><WBSel Sel="5" />)" + Board(1) + "</Doc>");

    // Everyone follows a later choice, and so must a later joiner.
    Share(Add("", R"(<WBSel Sel="1"/>)"));
    Share(Replace("WBSel", R"(<WBSel Sel="-1"/>)"));
    EXPECT_EQ(Member(port).Join(), R"(<Doc><WBSel Sel="-1" />)" + Board(1) + "</Doc>");
}

TEST_F(RelayTest, RubbishIsNeitherKeptNorPassedOn) {
    Share(Add("", Board(1)));
    for (const std::string& frame :
         {""s, "\2\x05\x15"s, "\1 no zlib"s, Add("", "<a/>").substr(0, 12),
          Add(PagePath(1), Object(2).substr(0, 60)), Add(PagePath(1), "text"),
          Add(PagePath(1), Object(2, " b='\xF0'")),
          Add(PagePath(1), Object(2).insert(Object(2).size() - 6, Nested(8))), Add(PagePath(1), Nested(9000)),
          Add("Missing", "<a/>"), Replace("", "<Doc/>"), Delete(""), Delete("WBItem ID=2"), kJoin,
          kGetDocument}) {
        alice.Send(frame);
    }
    Share(Add("", Board(2)));
    EXPECT_EQ(Member(port).Join(), "<Doc>" + Board(1) + Board(2) + "</Doc>");
}

// Unclosed, closed and wide markup, at the root and inside an object, in a frame of a few hundred bytes.
std::vector<std::string> DeepFrames() {
    std::string unclosed;
    for (int i = 0; i < 21600; ++i) unclosed += "<a>";
    const std::string object = Object(2);
    std::string wide = "<Obj";
    for (int i = 0; i < 4000; ++i) wide += " a" + std::to_string(i) + "=\"\"";
    return {Packed(Add(PagePath(1), object.substr(0, object.size() - 6) + unclosed)),
            Packed(Add("", "<WBItem>" + unclosed)), Packed(Add("", Nested(10000))),
            Packed(Add(PagePath(1), object + object + Nested(10000))),
            Packed(Add(PagePath(1), wide + " />"))};
}

TEST_F(RelayTest, DeepOrWideMarkupIsRefusedWithoutHoldingUpTheOthers) {
    Share(Add("", Board(1)));
    const std::vector<std::string> frames = DeepFrames();
    const size_t parsed = SharedDocument::GetParsedBytes();
    constexpr int kRounds = 2;
    for (int round = 0; round < kRounds; ++round) {
        for (const std::string& frame : frames) alice.Send(frame);
    }
    Share(Add(PagePath(1), Object(3)));
    // The shape of the markup is walked before the parser sees it: of a refused frame, the parser reads only
    // the sound objects in front of the markup that is too deep, where it read all of it when the depth was
    // looked at only after parsing.
    const size_t inFront = 2 * Object(2).size();
    EXPECT_LE(SharedDocument::GetParsedBytes() - parsed, kRounds * inFront + Object(3).size());
    EXPECT_EQ(Member(port).Join(), "<Doc>" + Board(1, R"(<Page Id="1">)" + Object(3) + "</Page>") + "</Doc>");
}

// A presentation's board: its file, and what is drawn over its page.
const std::string kFiles =
    R"(<FileList><File Guid="{0123ABCD-89AB-CDEF-0123-456789ABCDEF}" Link="0123" AppID="0" CheckCode="0" /></FileList>)";

TEST_F(RelayTest, WhatEveryMemberIgnoresIsNeitherKeptNorPassedOn) {
    const std::string board = Board(1, R"(<Page Id="1">)" + Object(5) + "</Page>", kFiles);
    Share(Add("", board));
    const std::string tool = R"(<Tool Sel="3" Zoom="1"/>)";
    const std::string object = PagePath(1) + "/Obj ID=";
    const std::string doc = R"(<Doc Count="1" Width="8" Height="6">)";
    for (const std::string& frame : {
             Replace("WBItem ID=1/Doc", doc + R"(<Page Id="1" /></Doc>)"),
             Replace("WBItem ID=1/FileList", "<FileList />"),
             Add("", "<Marker/>"),
             Add("", Board(1)),
             Add("", Board(1).replace(12, 1, "01")),
             Add("", R"(<WBItem ID="2" Name="b"><Tool Sel="1" Zoom="1" />)" + doc + "</Doc></WBItem>"),
             Add("", R"(<WBItem ID="2"><FileList /><Tool Sel="1" Zoom="1" />)" + doc + "</Doc></WBItem>"),
             Add("", R"(<WBSel />)"),
             Add("WBItem ID=1/Tool", tool),
             Add("WBItem ID=1/Indicator", R"(<Indicator X="1" Y="2"/>)"),
             Add("WBItem ID=1", R"(<Indicator X="1" Y="2"/>)"),
             Add("WBItem ID=1/x", tool),
             Add("WBItem ID=2", tool),
             Replace("WBItem ID=1/Tool", R"(<Rotate Angle="90"/>)"),
             Replace("WBItem ID=1/Tool", R"(<Tool Sel="3"/>)"),
             Replace("WBItem ID =1/Tool", tool),
             Replace("WBItem ID=2/Tool", tool),
             Replace("WBItem ID=1", tool),
             Replace("WBItem ID=1/BkColor", R"(<BkColor color="6"/>)"),
             Replace("WBItem ID=1/Unknown", "<Unknown/>"),
             Add("WBItem ID=1/Doc/Page Id=2", Object(1)),
             Add(PagePath(1), "<Other/>"),
             Add(PagePath(1), R"(<Obj ID="1" Type="1" />)"),
             Add(PagePath(1), Object(1).replace(Object(1).find("Type=\"1\""), 8, "Type=\"11\"")),
             Add(PagePath(1), Object(1).replace(Object(1).find(" LC="), 9, "")),
             Replace(object + "5", Object(6)),
             Replace(object + "7", Object(7)),
             Replace(object + "5", TextObject(5, "a")),
             Replace(object + "5", R"(<Obj ID="5" Type="1" />)"),
             Add("WBItem ID=1/FileList", R"(<File Guid="none" Link="x" AppID="0" CheckCode="0"/>)"),
             Add("WBItem ID=1/FileList", R"(<File Guid="{0123ABCD-89AB-CDEF-0123-456789ABCDE0}" Link="x"/>)"),
             Delete("WBSel"),
             Delete("WBItem ID=1/Tool"),
             Delete("WBItem ID=1/FileList/File Guid={0123ABCD-89AB-CDEF-0123-456789ABCDE0}"),
             Delete(object + "7"),
             Delete("WBItem ID=1/x"),
         }) {
        alice.Send(frame);
    }
    Share(Replace("WBItem ID=1/BkColor", R"(<BkColor color="5"/>)"));
    EXPECT_TRUE(alice.frames.empty());
    EXPECT_EQ(Member(port).Join(),
              "<Doc>" + board.substr(0, board.size() - 9) + R"(<BkColor color="5" /></WBItem></Doc>)");
}

std::string Picture(int id, const std::string& stream) {
    return R"(<Obj ID=")" + std::to_string(id) + R"(" Type="10"><Stream )" + stream +
           R"( /><Pt Id="1" X="0" Y="0" /><Pt Id="2" X="50" Y="20" /></Obj>)";
}

// Members look for a picture's bytes only under a GUID and a name that stays in its group's folder.
TEST_F(RelayTest, PicturesThatMembersSkipAreNeitherKeptNorPassedOn) {
    const std::string guid = R"(Guid="{0123ABCD-89AB-CDEF-0123-456789ABCDEF}")";
    const std::string place = R"( Pos="0" Len="0")";
    const std::string good = Picture(1, guid + R"( Name="p.png")" + place);
    Share(Add("", Board(1, R"(<Page Id="1">)" + good + "</Page>")));
    int id = 1;
    for (const std::string& stream : {
             R"(Name="p.png")" + place,
             R"(Guid="{0123ABCD}" Name="p.png")" + place,
             guid + place,
             guid + R"( Name="..\p.png")" + place,
             guid + R"( Name="a/p.png")" + place,
             guid + R"( Name="C:p.png")" + place,
             guid + R"( Name="NUL.png")" + place,
             guid + R"( Name="..")" + place,
             guid + R"( Name="p&#10;.png")" + place,
             guid + R"( Name=")" + std::string(259, 'p') + '"' + place,
             guid + R"( Name="p.png" Len="0")",
         }) {
        SCOPED_TRACE(stream);
        const std::string bad = Picture(++id, stream);
        alice.Send(Add(PagePath(1), bad));
        alice.Send(Replace(PagePath(1) + "/Obj ID=1", Picture(1, stream)));
        alice.Send(Add("", Board(id, R"(<Page Id="1">)" + bad + "</Page>")));
    }
    const std::string named = Picture(1, guid + R"( Name="白板 p.png")" + place);
    Share(Replace(PagePath(1) + "/Obj ID=1", named));
    EXPECT_TRUE(alice.frames.empty());
    EXPECT_EQ(Member(port).Join(), "<Doc>" + Board(1, R"(<Page Id="1">)" + named + "</Page>") + "</Doc>");
}

TEST_F(RelayTest, AFileEntryStaysWhileAPictureUsesItAndASecondOneIsIgnored) {
    const std::string guid = "{0123ABCD-89AB-CDEF-0123-456789ABCDE1}";
    const std::string picture = R"(<Obj ID="5" Type="10"><Stream Guid=")" + guid +
                                R"(" Name="a.png" Pos="0" Len="0" /><Pt Id="1" X="0" Y="0" />)"
                                R"(<Pt Id="2" X="50" Y="20" /></Obj>)";
    const auto file = [&](const std::string& link) {
        return R"(<File Guid=")" + guid + R"(" Link=")" + link + R"(" AppID="0" CheckCode="0" />)";
    };
    const std::string board =
        Board(1, R"(<Page Id="1">)" + picture + "</Page>", "<FileList>" + file("first") + "</FileList>");
    Share(Add("", board));
    alice.Send(Delete("WBItem ID=1/FileList/File Guid=" + guid));
    alice.Send(Add("WBItem ID=1/FileList", file("other")));
    Share(Replace("WBItem ID=1/BkColor", R"(<BkColor color="5"/>)"));
    EXPECT_TRUE(alice.frames.empty());
    EXPECT_EQ(Member(port).Join(),
              "<Doc>" + board.substr(0, board.size() - 9) + R"(<BkColor color="5" /></WBItem></Doc>)");

    // The last picture that uses the group takes its entry with it, as members forget it.
    Share(Delete(PagePath(1) + "/Obj ID=5"));
    EXPECT_EQ(Member(port).Join().find(guid), std::string::npos);
}

// A member loads a board's pages by their ids, and the objects of a page from its first on, whatever their
// names. Forms in which the document could not follow what members make of them are nobody's.
TEST_F(RelayTest, BoardsWhosePagesMembersWouldReadOtherwiseAreRefused) {
    const std::string doc = R"(<Doc Count="2" Width="8" Height="6">)";
    const std::string page2 = R"(<Page Id="2" />)";
    for (const std::string& pages : std::vector<std::string>{
             R"(<Page Id="1" /><Page Id="1" />)",
             R"(<Page Id="2" /><Page Id="1" />)",
             R"(<Page Id="1" />)",
             R"(<Page Id="1" />)" + page2 + R"(<Page Id="3" />)",
             R"(<Page Id="1" /><Other Id="2" />)",
             R"(<Page Id="1">)" + Object(1) + R"(<Obj ID="2" Type="1" /></Page>)" + page2,
             R"(<Page Id="1">)" + Object(1) + R"(<Other ID="2" /></Page>)" + page2,
         }) {
        SCOPED_TRACE(pages);
        alice.Send(Add("", R"(<WBItem ID="4" Name="b"><FileList /><Tool Sel="1" Zoom="1" />)" + doc + pages +
                               "</Doc></WBItem>"));
    }
    const std::string counted = R"(<WBItem ID="5" Name="b"><FileList /><Tool Sel="1" Zoom="1" />)";
    alice.Send(Add("", counted + R"(<Doc Count="1"><Page Id="1" /></Doc></WBItem>)"));
    alice.Send(Add("", counted + R"(<Doc Count="0" Width="8" Height="6" /></WBItem>)"));
    // What a module writes of an object that has lost its shape, which every member skips.
    Share(Add("", Board(1, R"(<Page Id="1"><Obj />)" + Object(1) + "<Obj /></Page>")));
    alice.Send(Add("WBItem ID=1", R"(<Doc Count="2" Width="8" Height="6"><Page Id="1" /></Doc>)"));
    Share(Add("WBItem ID=1", R"(<Tool Sel="1" Zoom="2"/>)"));
    EXPECT_TRUE(alice.frames.empty());
    std::string board = Board(1, R"(<Page Id="1"><Obj />)" + Object(1) + "<Obj /></Page>");
    board.replace(board.find(R"(Zoom="-1")"), 9, R"(Zoom="2")");
    EXPECT_EQ(Member(port).Join(), "<Doc>" + board + "</Doc>");
}

// Members split a path at its "/", then at the first blank and "=", skip blanks after those, and read
// numbers up to the first character that is not a digit; the rest of a path they do not read.
TEST_F(RelayTest, ChangesAreAppliedInEveryFormThatMembersApply) {
    const std::string file =
        R"(<File Guid="{0123ABCD-89AB-CDEF-0123-456789ABCDE1}" Link="1" AppID="0" CheckCode="0" />)";
    Share(Add("", Board(1, R"(<Page Id="1" />)", kFiles)));
    Share(Add("", Board(3).replace(12, 1, "03")));
    for (const std::string& frame : {
             Add("WBItem ID=1", R"(<Tool Sel="1" Zoom="7"/>)"),
             Replace("WBItem ID=01/Rotate x=y/More", R"(<Rotate Angle="90"/>)"),
             Replace("WBItem  ID= 3x/Scroll", R"(<Scroll ptX="1" ptY="2"/>)"),
             Add("WBItem ID=1/Doc/Page Id=1/Obj ID=4",
                 Object(1) + "<Other/>" + Object(2) + Object(3) + "<broken"),
             Add("WBItem ID=1/Doc x/Page Id= +1", Object(4) + "<broken" + Object(5)),
             Replace("WBItem ID=1/Doc/Page Id=1/Obj ID=02/x", Object(2, R"( A="b")") + "<Other/>"),
             Replace("WBItem ID=1/Doc/Page Id=1/Obj ID=3", Object(3).replace(9, 1, "03")),
             Delete("WBItem ID=1/Doc/Page Id=01/Obj ID=1"),
             Add("WBItem ID=1", "<FileList>" + file + R"(<File Guid="none" /></FileList>)"),
             Delete("WBItem ID=3/FileList/File Guid={0123abcd-89AB-CDEF-0123-456789ABCDEF}/x"),
             Delete("WBItem ID=3/"),
         }) {
        SCOPED_TRACE(frame);
        Share(frame);
    }
    const std::string changed = Object(2, R"( A="b")") + Object(3).replace(9, 1, "03") + Object(4);
    std::string board =
        Board(1, R"(<Page Id="1">)" + changed + "</Page>", "<FileList>" + file + "</FileList>");
    board.replace(board.find(R"(Zoom="-1")"), 9, R"(Zoom="7")");
    board.insert(board.size() - 9, R"(<Rotate Angle="90" />)");
    EXPECT_EQ(Member(port).Join(), "<Doc>" + board + "</Doc>");
}

TEST_F(RelayTest, AMemberThatStallsBreaksTheFramingOrDiesDisturbsNoOther) {
    Share(Add("", Board(1)));
    const RawPeer stalled(port);
    stalled.WriteFrame(kJoin);
    stalled.WriteFrame(kGetDocument);
    const RawPeer broken(port);
    broken.WriteFrame(Add("", Board(2)));
    broken.Write("\xFF\xFF\xFF\xFF");
    RawPeer(port).Write("\x40\0\0\0half"s);
    ASSERT_TRUE(PumpUntil([&] { return relay->GetMemberCount() == 3; }));

    // Far more than the stalled member's socket takes.
    std::string objects;
    for (int i = 0; i < 150; ++i) {
        const std::string object = Object(i, " A=\"" + std::string(60000, 'x') + '"');
        Share(Add(PagePath(1), object));
        objects += object;
    }
    EXPECT_TRUE(Member(port).Join() ==
                "<Doc>" + Board(1, R"(<Page Id="1">)" + objects + "</Page>") + "</Doc>");
    EXPECT_TRUE(PumpUntil([&] { return relay->GetMemberCount() == 3; }));
}

TEST_F(RelayTest, IdleConnectionsAreClosedAndHoldUpNoJoin) {
    Share(Add("", Board(1)));
    // From elsewhere, as another process would, so that they all wait at once.
    const auto idle = WhilePumping([&] {
        std::vector<std::unique_ptr<RawPeer>> made;
        for (int i = 0; i < 2000; ++i) made.push_back(std::make_unique<RawPeer>(port));
        return made;
    });

    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(Member(port).Join(), "<Doc>" + Board(1) + "</Doc>");
    RecordProperty("JoinMs", std::to_string(GetTickCount64() - start));
    // It did not wait for the silent to be turned away: the last of them is still at the door.
    EXPECT_FALSE(idle.back()->WasClosed());

    EXPECT_TRUE(PumpUntil([&] { return idle.front()->WasClosed() && idle.back()->WasClosed(); }));
    Share(Add(PagePath(1), Object(1)));
    EXPECT_EQ(relay->GetMemberCount(), 2u);
}

// What each of a crowd says before it falls silent: nothing, the first byte of a join's frame, all of it
// but its last bytes, a whole frame that is not a join, or the start of one longer than a join could be.
struct Crowd {
    const char* name;
    std::string said;
};

const std::string kJoinFrame = "\x1d\0\0\0"s + kJoin;

class RelayCrowdTest : public RelayTest, public testing::WithParamInterface<Crowd> {};

INSTANTIATE_TEST_SUITE_P(Kinds, RelayCrowdTest,
                         testing::Values(Crowd{"Silent", ""}, Crowd{"OneByte", kJoinFrame.substr(0, 1)},
                                         Crowd{"PartOfAJoin", kJoinFrame.substr(0, kJoinFrame.size() - 3)},
                                         Crowd{"NotAJoin", "\5\0\0\0"s + kGetDocument},
                                         Crowd{"TooLongForAJoin", "\x60\xea\0\0"s + std::string(300, 'x')}),
                         [](const auto& kind) { return std::string(kind.param.name); });

// A member's first frame is its join: one that says anything else first is closed, and its join after that
// is not taken, however short or long that first frame is.
TEST_F(RelayTest, AConnectionWhoseFirstFrameIsNotAJoinIsClosedAtTheDoor) {
    Share(Add("", Board(1)));
    const std::string longAdd = Add(PagePath(1), Object(1, " A=\"" + std::string(300, 'a') + '"'));
    for (const std::string& first : {kGetDocument, "\2\x05\x15"s, Add(PagePath(1), Object(1)), longAdd}) {
        SCOPED_TRACE(testing::PrintToString(first));
        Member mallory(port);
        mallory.Send(first);
        mallory.Send(kJoin);
        EXPECT_TRUE(PumpUntil([&] { return mallory.states.size() == 2; }));
        EXPECT_THAT(mallory.states, ElementsAre(SessionEventType::Created, SessionEventType::Closed));
        EXPECT_TRUE(mallory.frames.empty());
    }
    EXPECT_EQ(relay->GetMemberCount(), 2u);
    EXPECT_EQ(Member(port).Join(), "<Doc>" + Board(1) + "</Doc>");
}

// Members join one after another while a crowd far larger than the door floods it, and one more once the
// crowd has gone. Each join waits for the one before it, so a machine under load only makes them slower.
TEST_P(RelayCrowdTest, ACrowdAtTheDoorKeepsOutNoMemberAndTheDoorOpensAgainAfterIt) {
    Share(Add("", Board(1)));
    constexpr int kJoins = 20;
    ConnectFlood flood(port, 4000, GetParam().said);
    ASSERT_TRUE(PumpUntil([&] { return flood.HasStarted(); }));
    int letIn = 0;
    ULONGLONG slowest = 0;
    for (int i = 0; i < kJoins; ++i) {
        const ULONGLONG start = GetTickCount64();
        letIn += Member(port).IsLetIn();
        slowest = std::max(slowest, GetTickCount64() - start);
    }
    const int rate = flood.Stop();

    const ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(Member(port).IsLetIn());
    const ULONGLONG after = GetTickCount64() - start;
    std::printf(
        "Under %d connections a second, %d of %d joins let in, the slowest in %llu ms; after it, "
        "one in %llu ms\n",
        rate, letIn, kJoins, slowest, after);
    RecordProperty("ConnectionsPerSecond", rate);
    RecordProperty("JoinsLetIn", letIn);
    RecordProperty("JoinAfterMs", std::to_string(after));
    // A crowd that the door cannot hold, or nothing was tried.
    EXPECT_GT(rate * Door::kSilenceMs / 1000, Door::kMaxWaiting);
    EXPECT_GE(letIn * 10, kJoins * 9);
    // The join after it should take under 2 s, and its time is printed. What is asserted is that it is let
    // in within the wait's own limit, fifteen times that, which no load on a shared machine reaches.
    Share(Add(PagePath(1), Object(1)));
}

// The door's clock reads every connection that waits now and then. It read all of them in one turn, which
// at a full door took 60-165 ms of the relay's one thread on a busy machine, and every member's change
// waited for it. Those that say nothing are closed by the clock's looks alone.
TEST_F(RelayTest, TheDoorsClockReadsAFewOfThoseWaitingAtATime) {
    constexpr size_t kCrowd = 1500;
    static_assert(kCrowd < Door::kMaxWaiting);
    const auto crowd = WhilePumping([&] {
        std::vector<std::unique_ptr<RawPeer>> made;
        for (size_t i = 0; i < kCrowd; ++i) made.push_back(std::make_unique<RawPeer>(port));
        return made;
    });
    // Alice and Bob came in through the door too.
    ASSERT_TRUE(PumpUntil([&] { return relay->GetDoorWork() >= 2 + 2 * kCrowd; }, kConnectLimitMs));
    EXPECT_LE(relay->GetMostLookedAtOnce(), Door::kPerClockLook);
    EXPECT_EQ(Member(port).Join(), "<Doc />");
}

// A member that joins and then sends one frame over and over, as fast as the relay takes it, from a thread
// of its own.
class FloodingMember {
public:
    FloodingMember(uint16_t port, std::string frame) : m_peer(port), m_frame(std::move(frame)) {
        m_peer.GiveUpWritingAfter(1000);
        m_peer.WriteFrame(kJoin);
        m_peer.WriteFrame(kGetDocument);
        m_thread = std::thread([this] {
            while (!m_stop) m_peer.WriteFrame(m_frame);
        });
    }
    FloodingMember(const FloodingMember&) = delete;
    FloodingMember& operator=(const FloodingMember&) = delete;
    ~FloodingMember() {
        m_stop = true;
        m_peer.Shut();
        m_thread.join();
    }

private:
    RawPeer m_peer;
    const std::string m_frame;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// Each of the other's changes counts the flood's frames that the relay passed on between its sending and
// its arrival.
TEST_F(RelayTest, AMemberThatSendsAsFastAsItCanTakesTurnsWithTheOthers) {
    Share(Add("", Board(1, R"(<Page Id="1">)" + TextObject(1, "a") + "</Page>")));
    const std::string flood =
        Packed(Replace(PagePath(1) + "/Obj ID=1", TextObject(1, std::string(44000, 'x'))));
    const FloodingMember flooder(port, flood);
    ASSERT_TRUE(PumpUntil([&] { return bob.frames.size() > 100; }));

    size_t mostAhead = 0;
    std::vector<ULONGLONG> delays;
    for (int i = 0; i < 20; ++i) {
        const ChangeTaken taken = TimeChange(Add(PagePath(1), Object(2 + i)));
        delays.push_back(taken.ms);
        mostAhead = std::max(mostAhead, taken.framesAhead);
    }
    std::ranges::sort(delays);
    std::printf("a change waited %llu ms at the median and %llu ms at most, behind %zu frames of the flood\n",
                delays[delays.size() / 2], delays.back(), mostAhead);
    RecordProperty("MostFramesAhead", std::to_string(mostAhead));
    // A turn is one frame: before, a change waited for all the frames of the flood's last read.
    EXPECT_LE(mostAhead, 20u);
}

// What the relay writes to the error stream while this lives.
class TraceCapture {
public:
    TraceCapture() { SetStdHandle(STD_ERROR_HANDLE, m_file); }
    ~TraceCapture() { SetStdHandle(STD_ERROR_HANDLE, m_previous); }

    std::string Text() const {
        std::string text(GetFileSize(m_file, nullptr), '\0');
        DWORD read = 0;
        SetFilePointer(m_file, 0, nullptr, FILE_BEGIN);
        ReadFile(m_file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
        return text.substr(0, read);
    }

private:
    const TempFolder m_folder;
    const HANDLE m_previous = GetStdHandle(STD_ERROR_HANDLE);
    const KernelHandle m_file{CreateFileW(m_folder.Path(L"trace.txt").c_str(), GENERIC_READ | GENERIC_WRITE,
                                          0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr)};
};

ULONGLONG PeakMemory() {
    PROCESS_MEMORY_COUNTERS counters{.cb = sizeof(counters)};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakPagefileUsage;
}

ULONGLONG MemoryInUse() {
    PROCESS_MEMORY_COUNTERS counters{.cb = sizeof(counters)};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PagefileUsage;
}

// The system would take megabytes of the document off the relay's hands for a member that never reads, out of
// reach of the relay's bound; it takes no more than a small buffer at each end.
TEST_F(RelayTest, WhatAMemberThatNeverReadsIsSentStaysWithTheRelayWhereItCounts) {
    constexpr size_t kObjects = 100;
    constexpr size_t kObjectText = 60000;
    constexpr size_t kInTheSystem = 1 << 20;
    Share(Add("", Board(1)));
    for (size_t i = 0; i < kObjects; ++i)
        Share(Add(PagePath(1), Object(static_cast<int>(i), " A=\"" + std::string(kObjectText, 'a') + '"')));
    const RawPeer reader(port);
    reader.WriteFrame(kJoin);
    reader.WriteFrame(kGetDocument);
    // The first part has come, so the relay has handed the system all that it would take.
    ASSERT_TRUE(PumpUntil([&] { return reader.Arrived() > kObjectText; }));
    const size_t held = relay->GetHeldBytes();

    // The print that it has queued is no longer the document's own copy once the next is made, and counts
    // beside it.
    Share(Add(PagePath(1), Object(1000)));
    EXPECT_GT(Member(port).Join().size(), kObjects * kObjectText);
    const size_t queued = relay->GetHeldBytes() - std::min(held, relay->GetHeldBytes());
    RecordProperty("QueuedBytes", std::to_string(queued));
    EXPECT_GT(queued, kObjects * kObjectText - kInTheSystem);
    EXPECT_LT(reader.Arrived(), kInTheSystem);
}

TEST_F(RelayTest, MembersThatNeverReadAreDroppedBeforeTheRelayRunsOutOfRoom) {
    Share(Add("", Board(1)));
    const std::vector<std::unique_ptr<RawPeer>> stalled = StalledReaders(30);
    ASSERT_TRUE(PumpUntil([&] { return relay->GetMemberCount() == 32; }));

    // About 50 MB, each change once at each member that reads, in the order sent.
    const ULONGLONG before = PeakMemory();
    std::string objects;
    for (int i = 0; i < 800; ++i) {
        const std::string object = Object(i, " A=\"" + std::string(60000, 'a' + i % 26) + '"');
        Share(Add(PagePath(1), object));
        objects += object;
    }
    EXPECT_TRUE(bob.frames.empty());
    EXPECT_TRUE(Member(port).Join() ==
                "<Doc>" + Board(1, R"(<Page Id="1">)" + objects + "</Page>") + "</Doc>");
    const ULONGLONG grown = PeakMemory() - before;
    RecordProperty("GrownMB", std::to_string(grown >> 20));
    EXPECT_LT(grown, 600u << 20);
    // They share what they hold, which is far from the relay's bound.
    EXPECT_TRUE(PumpUntil([&] { return relay->GetMemberCount() == 32; }));
}

// Members that never read hold far more than this, unless the frames they share are counted once.
class BoundedMeeting : public Meeting, public testing::Test {
protected:
    static constexpr size_t kBound = 20 << 20;

    BoundedMeeting() : Meeting(SharedDocument::kLimit, kBound) {}

    // A line that takes about 60 KB, drawn in `fill`.
    static std::string LargeObject(int id, char fill = 'a') {
        return Object(id, " A=\"" + std::string(60000, fill) + '"');
    }

    void ShareObjects(int from, int to) {
        for (int i = from; i < to; ++i) Share(Add(PagePath(1), LargeObject(i)));
    }

    // Changes to the first object that leave the document as large as it was.
    void ShareChanges(int from, int to) {
        for (int i = from; i < to; ++i)
            Share(Replace(PagePath(1) + "/Obj ID=0", LargeObject(0, static_cast<char>('a' + i % 26))));
    }

    // A board with one large object, and that many members who have joined and read nothing.
    std::vector<std::unique_ptr<RawPeer>> BoardAndStalledReaders(int count) {
        Share(Add("", Board(1)));
        std::vector<std::unique_ptr<RawPeer>> stalled = StalledReaders(count);
        EXPECT_TRUE(PumpUntil([&] { return relay->GetMemberCount() == 2u + count; }));
        ShareObjects(0, 1);
        return stalled;
    }
};

TEST_F(BoundedMeeting, WhatTheMembersShareIsCountedOnceAgainstTheRelaysBound) {
    const std::vector<std::unique_ptr<RawPeer>> stalled = BoardAndStalledReaders(10);

    // About 15 MB, which each of the ten holds, and then far more than the bound.
    ShareChanges(0, 250);
    EXPECT_EQ(relay->GetMemberCount(), 12u);
    ShareChanges(250, 1000);
    EXPECT_TRUE(PumpUntil([&] { return relay->GetMemberCount() == 2; }));
    // Its end hears of the close a little after the relay has made it.
    EXPECT_TRUE(PumpUntil([&] { return stalled.front()->WasClosed(); }));
    Share(Add(PagePath(1), Object(1000)));
}

TEST_F(BoundedMeeting, ClosingTheFurthestBehindFreesItsShareAtOnceAndClosesNoOther) {
    const std::vector<std::unique_ptr<RawPeer>> stalled = BoardAndStalledReaders(1);
    // About 3 MB, which the stalled member holds alone, and as much for a joiner to take in.
    ShareObjects(1, 50);
    const size_t held = relay->GetHeldBytes();
    Member carol(port);
    EXPECT_GT(carol.Join().size(), 2u << 20);
    EXPECT_EQ(relay->GetMemberCount(), 4u);

    // Until the stalled member holds more than the room that the document leaves.
    for (int i = 0; i < 500 && relay->GetMemberCount() == 4; ++i) {
        ShareChanges(i, i + 1);
        EXPECT_EQ(carol.Receive(), Replace(PagePath(1) + "/Obj ID=0", LargeObject(0, 'a' + i % 26)));
    }
    EXPECT_TRUE(PumpUntil([&] { return stalled.front()->WasClosed(); }));
    EXPECT_LE(relay->GetHeldBytes(), held);
    EXPECT_EQ(carol.states.size(), 1u);
    Share(Add(PagePath(1), Object(300)));
    EXPECT_EQ(carol.Receive(), Add(PagePath(1), Object(300)));
}

// Four that join, ask for the document and go before they have taken it, over and over, with a change
// between rounds that has the document printed anew. The document is as large as the bound lets it be.
TEST_F(BoundedMeeting, RepeatedAsksForALargeDocumentStayWithinTheBoundAndCloseNoHonestMember) {
    const TraceCapture trace;
    const ULONGLONG before = MemoryInUse();
    Share(Add("", Board(1)));
    Member carol(port);
    carol.Join();
    int objects = 0;
    // Twice the bound in print, unless the document refuses it first.
    while (carol.states.size() == 1 && objects < static_cast<int>(2 * kBound / 60000)) {
        carol.Send(Add(PagePath(1), LargeObject(objects++)));
        ASSERT_TRUE(PumpUntil([&] { return !bob.frames.empty() || carol.states.size() > 1; }));
        alice.frames.clear();
        bob.frames.clear();
    }
    EXPECT_THAT(carol.states, ElementsAre(SessionEventType::Created, SessionEventType::Closed));
    EXPECT_THAT(trace.Text(), HasSubstr("the shared document is full"));
    // A joiner that reads takes it whole. The test keeps no copy, so as not to count it as the relay's.
    const size_t document = [&] {
        std::string drawn;
        for (int id = 0; id < objects - 1; ++id) drawn += LargeObject(id);
        const std::string expected = "<Doc>" + Board(1, R"(<Page Id="1">)" + drawn + "</Page>") + "</Doc>";
        EXPECT_TRUE(Member(port).Join() == expected);
        return expected.size();
    }();

    const size_t heldBeforeAsks = relay->GetHeldBytes();
    size_t mostHeld = 0;
    size_t mostAdded = 0;
    ULONGLONG mostGrown = 0;
    for (int round = 0; round < 8; ++round) {
        const size_t held = relay->GetHeldBytes();
        const std::vector<std::unique_ptr<RawPeer>> askers = StalledReaders(4);
        ASSERT_TRUE(PumpUntil([&] {
            return std::ranges::all_of(askers, [](const auto& asker) { return asker->Arrived() > 100; });
        }));
        PumpMessages();
        mostHeld = std::max(mostHeld, relay->GetHeldBytes());
        mostAdded = std::max(mostAdded, relay->GetHeldBytes() - std::min(held, relay->GetHeldBytes()));
        mostGrown = std::max(mostGrown, MemoryInUse() - before);
        Share(Replace(PagePath(1) + "/Obj ID=0", LargeObject(0, static_cast<char>('b' + round))));
        EXPECT_TRUE(alice.frames.empty());
    }
    const size_t peakHeld = relay->GetPeakHeldBytes();
    std::printf(
        "A document of %zu bytes: the relay counted %zu bytes at most, %zu more while four asked,\n"
        "%zu at its peak, and its process grew by %llu bytes at most\n",
        document, mostHeld, mostAdded, peakHeld, mostGrown);
    RecordProperty("MostHeldBytes", std::to_string(mostHeld));
    RecordProperty("PeakHeldBytes", std::to_string(peakHeld));
    RecordProperty("MostGrownBytes", std::to_string(mostGrown));
    EXPECT_LE(mostHeld, kBound);
    // One printed copy, which all four share and the bound held room for: each printed their own before.
    EXPECT_LT(mostAdded, document / 2);
    // Also between the moments looked at here: as each asker's parts were queued, before any was closed.
    EXPECT_LE(peakHeld, kBound);
    EXPECT_LT(peakHeld - std::min(peakHeld, heldBeforeAsks), document / 2);
    // What the relay counts is what it holds, tree and all, give or take the heap's own.
    EXPECT_LT(mostGrown, mostHeld + kBound / 4);
    EXPECT_THAT(alice.states, ElementsAre(SessionEventType::Created));
    EXPECT_THAT(bob.states, ElementsAre(SessionEventType::Created));
    EXPECT_TRUE(PumpUntil([&] { return relay->GetMemberCount() == 2; }));
}

// The document holds a board and a few objects.
class FullMeeting : public Meeting, public testing::Test {
protected:
    FullMeeting() : Meeting({.bytes = 1500, .nodes = 1000}) {}
};

TEST_F(FullMeeting, AChangeThatTheDocumentHasNoRoomForClosesItsSenderWithATrace) {
    const TraceCapture trace;
    Share(Add("", Board(1)));
    int id = 0;
    std::string objects;
    for (;;) {
        const std::string object = Object(++id, " A=\"" + std::string(100, 'a') + '"');
        alice.Send(Add(PagePath(1), object));
        ASSERT_TRUE(PumpUntil([&] { return !bob.frames.empty() || alice.states.size() > 1; }));
        if (alice.states.size() > 1) break;
        EXPECT_EQ(bob.Receive(), Add(PagePath(1), object));
        objects += object;
    }
    EXPECT_THAT(alice.states, ElementsAre(SessionEventType::Created, SessionEventType::Closed));
    EXPECT_GT(id, 3);
    EXPECT_THAT(trace.Text(), HasSubstr("the shared document is full"));

    // The others go on, and a later joiner sees what they see.
    bob.Send(Delete(PagePath(1) + "/Obj ID=1"));
    Member carol(port);
    EXPECT_EQ(carol.Join(),
              "<Doc>" +
                  Board(1, R"(<Page Id="1">)" + objects.substr(objects.find("</Obj>") + 6) + "</Page>") +
                  "</Doc>");
    EXPECT_TRUE(bob.frames.empty());
}

// A clear, a join reply and a document part, as the relay would send them.
TEST_F(RelayTest, AMemberThatSendsWhatOnlyTheRelaySendsIsClosedAndChangesNothing) {
    const TraceCapture trace;
    Share(Add("", Board(1)));
    const std::string part = "\0\x13\x15\x03\0\0\0\0\0\x03\0<a>"s;
    for (const std::string& frame : {"\0\x04\x15\0\0"s, Packed("\0\x04\x15\0\0"s + std::string(300, 'x')),
                                     "\0\x10\x15\0\0\0\0"s, part}) {
        SCOPED_TRACE(testing::PrintToString(frame));
        Member mallory(port);
        mallory.Join();
        mallory.Send(frame);
        EXPECT_TRUE(PumpUntil([&] { return mallory.states.size() == 2; }));
        EXPECT_THAT(mallory.states, ElementsAre(SessionEventType::Created, SessionEventType::Closed));
    }
    EXPECT_EQ(std::ranges::count(trace.Text(), '\n'), 4);
    EXPECT_THAT(trace.Text(), HasSubstr("only the relay may send"));
    Share(Add(PagePath(1), Object(1)));
    EXPECT_TRUE(alice.frames.empty());
    EXPECT_EQ(Member(port).Join(), "<Doc>" + Board(1, R"(<Page Id="1">)" + Object(1) + "</Page>") + "</Doc>");
}

// Plain sockets that join and then say nothing, made from elsewhere so that they all wait at once.
std::vector<std::unique_ptr<RawPeer>> SilentJoiners(uint16_t port, size_t count) {
    return WhilePumping([&] {
        std::vector<std::unique_ptr<RawPeer>> made;
        for (size_t i = 0; i < count; ++i) {
            made.push_back(std::make_unique<RawPeer>(port));
            made.back()->WriteFrame(kJoin);
        }
        return made;
    });
}

const std::string kJoinRefused = "\0\x10\x15\1\0\0\0"s;

// How many connections the relay says that it closed for that reason, in all its lines.
int ClosedFor(const std::string& trace, const std::string& why) {
    int closed = 0;
    for (size_t end = trace.find(why); end != std::string::npos; end = trace.find(why, end + 1)) {
        const size_t line = trace.rfind('\n', end) == std::string::npos ? 0 : trace.rfind('\n', end) + 1;
        closed += std::atoi(trace.c_str() + trace.find_first_of("0123456789", line));
    }
    return closed;
}

// Beside idle members, and one that asked for a document far larger than its socket takes and reads none
// of it, a crowd joins and never asks for the document. Its closes are summed up in a few lines, and a
// member who took the document still has a line of its own.
TEST_F(RelayTest, JoinersThatNeverAskForTheDocumentAreClosedAndNoHonestMemberIs) {
    const TraceCapture trace;
    Share(Add("", Board(1)));
    for (int i = 0; i < 60; ++i) Share(Add(PagePath(1), Object(i, " A=\"" + std::string(60000, 'a') + '"')));
    const auto reader = StalledReaders(1);
    constexpr size_t kCrowd = 300;
    const auto crowd = SilentJoiners(port, kCrowd);
    ASSERT_TRUE(PumpUntil([&] { return relay->GetMemberCount() == 3 + kCrowd; }));

    EXPECT_TRUE(PumpUntil(
        [&] { return std::ranges::all_of(crowd, [](const auto& joiner) { return joiner->WasClosed(); }); },
        6 * Relay::kAskMs));
    const std::string notAsked = "that joined and did not ask for the document in time";
    EXPECT_TRUE(PumpUntil([&] { return ClosedFor(trace.Text(), notAsked) == static_cast<int>(kCrowd); }));
    Member mallory(port);
    mallory.Join();
    mallory.Send("\0\x04\x15\0\0"s);
    EXPECT_TRUE(PumpUntil([&] { return mallory.states.size() == 2; }));
    EXPECT_THAT(trace.Text(), HasSubstr("only the relay may send"));
    RecordProperty("TraceLines", std::to_string(std::ranges::count(trace.Text(), '\n')));
    EXPECT_LE(std::ranges::count(trace.Text(), '\n'), 1 + static_cast<ptrdiff_t>(kCrowd / 30));
    EXPECT_EQ(relay->GetMemberCount(), 3u);
    EXPECT_GT(reader.front()->Arrived(), 0u);
    EXPECT_THAT(alice.states, ElementsAre(SessionEventType::Created));
    EXPECT_THAT(bob.states, ElementsAre(SessionEventType::Created));

    Member carol(port);
    carol.Join();
    carol.Send(Add(PagePath(1), Object(100)));
    EXPECT_EQ(alice.Receive(), Add(PagePath(1), Object(100)));
}

// At the cap a joiner takes the place of one that has not asked for the document, and once there is none
// it is turned away, until a member leaves.
TEST_F(RelayTest, AFullRelayTurnsAwayTheJoinPastItsCap) {
    const TraceCapture trace;
    Share(Add("", Board(1)));
    // Each asked and takes nothing in: all of the small document waits in its socket.
    std::vector<std::unique_ptr<RawPeer>> asked =
        WhilePumping([&] { return StalledReaders(Relay::kMaxMembers - 3); });
    ASSERT_TRUE(PumpUntil([&] {
        return std::ranges::all_of(asked, [](const auto& member) { return member->Arrived() > 11; });
    }));
    const auto silent = SilentJoiners(port, 1);
    ASSERT_TRUE(PumpUntil([&] { return relay->GetMemberCount() == Relay::kMaxMembers; }));

    Member carol(port);
    EXPECT_EQ(carol.Join(), "<Doc>" + Board(1) + "</Doc>");
    EXPECT_TRUE(silent.front()->WasClosed());
    EXPECT_TRUE(PumpUntil(
        [&] { return ClosedFor(trace.Text(), "not asked for the document when the relay was full") == 1; }));

    Member dave(port);
    dave.Send(kJoin);
    EXPECT_TRUE(PumpUntil([&] { return dave.states.size() == 2; }));
    EXPECT_THAT(dave.states, ElementsAre(SessionEventType::Created, SessionEventType::Closed));
    EXPECT_THAT(dave.frames, ElementsAre(kJoinRefused));
    EXPECT_TRUE(PumpUntil([&] { return ClosedFor(trace.Text(), "as many members as it can") == 1; }));
    EXPECT_EQ(std::ranges::count(trace.Text(), '\n'), 2);
    EXPECT_EQ(relay->GetMemberCount(), Relay::kMaxMembers);

    asked.pop_back();
    ASSERT_TRUE(PumpUntil([&] { return relay->GetMemberCount() == Relay::kMaxMembers - 1; }));
    Member erin(port);
    EXPECT_EQ(erin.Join(), "<Doc>" + Board(1) + "</Doc>");
    carol.Send(Add(PagePath(1), Object(1)));
    EXPECT_EQ(erin.Receive(), Add(PagePath(1), Object(1)));
    EXPECT_EQ(alice.Receive(), Add(PagePath(1), Object(1)));
}

// A crowd that asked for a document far larger than the system holds for a connection, and then read
// nothing, fills the relay. What reaches each of them is the system's to decide, so the relay is asked
// instead whether all have asked, which is what leaves the old rule with no one to close.
TEST_F(RelayTest, AFullRelayOfStalledMembersLetsAnHonestJoinerTakeTheirPlace) {
    const TraceCapture trace;
    Share(Add("", Board(1)));
    std::string objects;
    for (int i = 0; i < 100; ++i) {
        const std::string object = Object(i, " A=\"" + std::string(60000, 'a' + i % 26) + '"');
        Share(Add(PagePath(1), object));
        objects += object;
    }
    const std::string document = "<Doc>" + Board(1, R"(<Page Id="1">)" + objects + "</Page>") + "</Doc>";
    Member carol(port);
    EXPECT_EQ(carol.Join(), document);
    const std::vector<std::unique_ptr<RawPeer>> stalled =
        WhilePumping([&] { return StalledReaders(Relay::kMaxMembers - 3); });
    // Taking in each of their asks takes a while on a busy machine.
    ASSERT_TRUE(PumpUntil(
        [&] { return relay->GetMemberCount() == Relay::kMaxMembers && relay->GetNotAskedCount() == 0; },
        120000))
        << trace.Text();

    // Only once they have taken nothing for so long does one of them give way; Carol, idle, never does.
    const ULONGLONG full = GetTickCount64();
    ASSERT_TRUE(
        PumpUntil([&] { return GetTickCount64() - full > Relay::kStalledMs + 1000; }, 3 * Relay::kStalledMs));
    Member dave(port);
    EXPECT_EQ(dave.Join(), document);
    EXPECT_THAT(trace.Text(), HasSubstr("it has taken nothing sent to it for a long while"));
    EXPECT_THAT(trace.Text(), Not(HasSubstr("as many members as it can")));
    EXPECT_EQ(std::ranges::count(trace.Text(), '\n'), 1);
    EXPECT_EQ(relay->GetMemberCount(), Relay::kMaxMembers);
    dave.Send(Add(PagePath(1), Object(200)));
    EXPECT_EQ(alice.Receive(), Add(PagePath(1), Object(200)));
    EXPECT_EQ(carol.Receive(), Add(PagePath(1), Object(200)));
    EXPECT_THAT(carol.states, ElementsAre(SessionEventType::Created));
}

// So many file entries that name nothing, in one frame, with GUIDs from `first` on.
std::string FileEntries(int first, int count) {
    std::string entries;
    for (int i = first; i < first + count; ++i) {
        char guid[64];
        std::snprintf(guid, sizeof(guid), "{%08X-89AB-CDEF-0123-456789ABCDEF}", i);
        entries += R"(<File Guid=")" + std::string(guid) + R"(" Link="0123" AppID="0" CheckCode="0" />)";
    }
    return entries;
}

// Alice and Bob draw while, all at once, a crowd floods the door, another crowd joins and falls silent,
// one member replaces a long text as fast as it can, another sends deep frames, four ask for the document
// over and over, another piles up file entries, and at the end one sends a clear. Each round lets one more
// member in and times Alice's change.
TEST_F(RelayTest, AWholeMeetingUnderAttackKeepsItsDoorItsBoardsAndItsPace) {
    const TraceCapture trace;
    Share(Add("", Board(1, R"(<Page Id="1">)" + TextObject(1, "a") + "</Page>")));
    std::string objects;
    for (int i = 0; i < 50; ++i) {
        const std::string object = Object(100 + i, " A=\"" + std::string(60000, 'a') + '"');
        Share(Add(PagePath(1), object));
        objects += object;
    }
    const std::string text = TextObject(1, std::string(44000, 'x'));

    constexpr int kRounds = 14;
    constexpr int kEntriesPerRound = 500;
    // In before the crowds, which are what the rounds' joins measure.
    Member deep(port);
    deep.Join();
    Member filer(port);
    filer.Join();
    ConnectFlood crowd(port, 4000);
    // Far more than the relay holds, over the time that each of them stays.
    ConnectFlood joiners(port, 150, kJoinFrame, 15);
    ASSERT_TRUE(PumpUntil([&] { return crowd.HasStarted() && joiners.HasStarted(); }));
    const std::string flood = Packed(Replace(PagePath(1) + "/Obj ID=1", text));
    auto flooder = WhilePumping([&] { return std::make_unique<FloodingMember>(port, flood); });
    int letIn = 0;
    size_t mostMembers = 0;
    size_t mostAhead = 0;
    uint64_t mostDoorWork = 0;
    size_t mostAdded = 0;
    size_t mostHeld = 0;
    std::vector<ULONGLONG> joins;
    std::vector<ULONGLONG> delays;
    std::string drawn;
    for (int round = 0; round < kRounds; ++round) {
        const size_t held = relay->GetHeldBytes();
        const size_t passed = bob.receivedBytes;
        const auto askers = WhilePumping([&] { return StalledReaders(4); });
        for (const std::string& frame : DeepFrames()) deep.Send(frame);
        filer.Send(
            Packed(Add("WBItem ID=1/FileList", FileEntries(round * kEntriesPerRound, kEntriesPerRound))));
        deep.frames.clear();
        filer.frames.clear();
        mostMembers = std::max(mostMembers, relay->GetMemberCount());
        const ULONGLONG start = GetTickCount64();
        letIn += Member(port).IsLetIn();
        joins.push_back(GetTickCount64() - start);
        // Their connects wait behind the crowd at the door as long as the system tries them.
        EXPECT_TRUE(PumpUntil(
            [&] {
                return std::ranges::all_of(askers, [](const auto& asker) { return asker->Arrived() > 100; });
            },
            kConnectLimitMs));
        // What the relay passed meanwhile waits for the askers too, more of it the slower the machine.
        const size_t added = relay->GetHeldBytes() - std::min(held, relay->GetHeldBytes());
        mostAdded = std::max(mostAdded, added - std::min(added, bob.receivedBytes - passed));
        mostHeld = std::max(mostHeld, relay->GetHeldBytes());

        const auto [delay, ahead, doorWork] = TimeChange(Add(PagePath(1), Object(2 + round)));
        drawn += Object(2 + round);
        delays.push_back(delay);
        mostAhead = std::max(mostAhead, ahead);
        mostDoorWork = std::max(mostDoorWork, doorWork);
    }
    flooder.reset();
    const int rate = crowd.Stop();
    joiners.Stop();
    const ULONGLONG afterFlood = GetTickCount64();
    EXPECT_TRUE(Member(port).IsLetIn());
    const ULONGLONG joinAfterFlood = GetTickCount64() - afterFlood;

    Member mallory(port);
    mallory.Join();
    mallory.Send("\0\x04\x15\0\0"s);
    EXPECT_TRUE(PumpUntil([&] { return mallory.states.size() == 2; }));
    EXPECT_THAT(trace.Text(), HasSubstr("only the relay may send"));

    std::ranges::sort(joins);
    std::ranges::sort(delays);
    Member last(port);
    const std::string document = last.Join();
    // How many of the joiners got through the crowd at the door depends on the machine; a crowd that all
    // gets through fills the relay, and no more. The silent ones are gone first, or the crowd would take
    // their places.
    ASSERT_TRUE(PumpUntil([&] { return relay->GetNotAskedCount() == 0; })) << relay->GetNotAskedCount();
    const size_t stayed = relay->GetMemberCount();
    const auto filling = WhilePumping([&] { return StalledReaders(Relay::kMaxMembers); });
    ASSERT_TRUE(PumpUntil(
        [&] {
            return std::ranges::all_of(filling, [](const auto& member) { return member->Arrived() > 0; });
        },
        kConnectLimitMs));
    const size_t filled = relay->GetMemberCount();
    std::printf(
        "Under %d connections a second: %d of %d joins let in, in %llu ms at the median and %llu ms at "
        "most,\n"
        "and one %llu ms after the flood; a change waited %llu ms at the median and %llu ms at most, behind\n"
        "%zu frames of the flood and %llu connections accepted or closed at the door; beside what was "
        "passed\n"
        "meanwhile, four askers added %zu bytes at most to what the relay held for a document of %zu; beside "
        "a crowd that joined and fell silent, the\n"
        "relay held %zu members at most, and %zu once as many as it holds had joined the %zu who stayed\n",
        rate, letIn, kRounds, joins[joins.size() / 2], joins.back(), joinAfterFlood,
        delays[delays.size() / 2], delays.back(), mostAhead, static_cast<unsigned long long>(mostDoorWork),
        mostAdded, document.size(), mostMembers, filled, stayed);
    RecordProperty("JoinsLetIn", letIn);
    RecordProperty("MostMembers", std::to_string(mostMembers));
    RecordProperty("JoinAfterFloodMs", std::to_string(joinAfterFlood));
    RecordProperty("MostChangeDelayMs", std::to_string(delays.back()));
    RecordProperty("MostDoorWorkMeanwhile", std::to_string(mostDoorWork));
    RecordProperty("MostAddedBytes", std::to_string(mostAdded));
    RecordProperty("MostHeldBytes", std::to_string(mostHeld));
    EXPECT_GE(letIn * 10, kRounds * 9);
    // As for a crowd at the door: that the join after the flood is let in at all is what is asserted.
    EXPECT_LE(mostAhead, 20u);
    // A change crosses the queue of this thread three times: to the relay, to Bob's socket and to Bob's
    // session. The members' frames go before each turn at the door, so it waits for the turn under way at
    // each, and for one more at the session, each a turn of accepts and a look or a turning away. A door
    // that went first, or turned away a crowd at once, would put a crowd ahead of it.
    EXPECT_LE(mostDoorWork, 4 * (ListeningSocket::kAcceptsPerTurn + Door::kTurnedAwayTogether));
    // The document's share holds room for the askers' copy. Those that asked before the round's file entries
    // came hold one print more, and beside it the relay holds the frames queued for them, far less than a
    // document. A copy printed for each ask, or again for each change that leaves its bytes as they were,
    // would be three more.
    EXPECT_LT(mostAdded, 2 * document.size());
    EXPECT_LE(mostHeld, Relay::kMaxHeldBytes);
    // The joiners never passed the cap, and a crowd that asks fills it once the floods are over.
    EXPECT_LE(mostMembers, Relay::kMaxMembers);
    EXPECT_EQ(filled, Relay::kMaxMembers);
    // A board takes no more entries from the session than members do.
    const std::string files =
        "<FileList>" + FileEntries(0, static_cast<int>(kMaxBoardFileEntries)) + "</FileList>";
    EXPECT_TRUE(document == "<Doc>" +
                                Board(1, R"(<Page Id="1">)" + text + objects + drawn + "</Page>", files) +
                                "</Doc>");
}

TEST_F(RelayTest, ARelayThatGoesAwayOrIsMissingIsReported) {
    EXPECT_EQ(Relay().Listen(port), 0);
    relay.reset();
    EXPECT_TRUE(PumpUntil([&] { return alice.states.size() == 2; }));
    EXPECT_THAT(alice.states, ElementsAre(SessionEventType::Created, SessionEventType::Closed));
    EXPECT_EQ(alice.Send(Delete("WBSel")), E_FAIL);
    EXPECT_THAT(Member(port).states, ElementsAre(SessionEventType::CreateFailed));
}

// A file entry as a module sends it, of a GUID made from the number.
std::string FileEntry(int number, const std::string& link = "upload") {
    char guid[40];
    std::snprintf(guid, sizeof(guid), "{%08X-89AB-CDEF-0123-456789ABCDEF}", number);
    return R"(<File Guid=")"s + guid + R"(" Link=")" + link + R"(" AppID="0" CheckCode="0" />)";
}

std::string GuidOf(const std::string& entry) {
    return entry.substr(entry.find('{'), 38);
}

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Before, each entry was looked for in the whole list, and 15,000 took the relay about 20 s. A board takes
// no more than 512 of them, so they go to boards of their own. What a frame of entries costs is counted in
// the elements that the relay passed for it.
TEST_F(RelayTest, EachFileEntryCostsTheSameHoweverManyTheMeetingHolds) {
    constexpr int kPerFrame = 500;
    constexpr int kFrames = 30;
    for (int board = 1; board <= kFrames; ++board) Share(Add("", Board(board)));
    std::vector<uint64_t> walked;
    for (int frame = 0; frame < kFrames; ++frame) {
        std::string entries;
        for (int i = 0; i < kPerFrame; ++i) entries += FileEntry(frame * kPerFrame + i);
        const uint64_t before = relay->GetElementsWalked();
        Share(Add("WBItem ID=" + std::to_string(frame + 1) + "/FileList", entries));
        walked.push_back(relay->GetElementsWalked() - before);
    }
    // A second entry of a group held long ago is still ignored.
    alice.Send(Add("WBItem ID=1/FileList", FileEntry(7, "other")));
    Share(Replace("WBItem ID=1/BkColor", R"(<BkColor color="5"/>)"));
    std::printf("the first frame of %d entries passed %llu elements, the last %llu\n", kPerFrame,
                static_cast<unsigned long long>(walked.front()),
                static_cast<unsigned long long>(walked.back()));
    // A look through the list for each entry passes 14,500 entries for each of the last frame's.
    EXPECT_LE(walked.back(), walked.front() + kPerFrame);
    const std::string document = Member(port).Join();
    EXPECT_EQ(CountOf(document, "<File "), kPerFrame * kFrames);
    EXPECT_EQ(document.find("other"), std::string::npos);
}

// Before, the delete of an entry that was not there walked every object of the document first.
TEST_F(RelayTest, ADeleteOfAFileEntryThatIsNotThereCostsNoWalkOfTheDocument) {
    constexpr int kObjects = 600;
    Share(Add("", Board(1)));
    for (int frame = 0; frame < 60; ++frame) {
        std::string objects;
        for (int i = 0; i < kObjects; ++i) objects += Object(2 + frame * kObjects + i);
        Share(Add(PagePath(1), objects));
    }
    const uint64_t before = relay->GetElementsWalked();
    for (int i = 0; i < 1000; ++i)
        alice.Send(Delete("WBItem ID=1/FileList/File Guid=" + GuidOf(FileEntry(i))));
    Share(Delete(PagePath(1) + "/Obj ID=2"));
    const uint64_t walked = relay->GetElementsWalked() - before;
    std::printf("1000 deletes of absent entries passed %llu elements\n",
                static_cast<unsigned long long>(walked));
    // All of them together pass fewer than one walk of the document's objects would.
    EXPECT_LT(walked, 60u * kObjects);
}

// Members load no object without an id, so such a picture keeps no entry from its delete.
TEST_F(RelayTest, APictureWithoutAnIdKeepsNoFileEntry) {
    const std::string entry = FileEntry(1);
    const std::string guid = GuidOf(entry);
    const std::string unloaded = R"(<Obj Type="10"><Stream Guid=")" + guid +
                                 R"(" Name="a.png" Pos="0" Len="0" /><Pt Id="1" X="0" Y="0" />)"
                                 R"(<Pt Id="2" X="50" Y="20" /></Obj>)";
    Share(Add("", Board(1, R"(<Page Id="1">)" + unloaded + "</Page>", "<FileList>" + entry + "</FileList>")));
    Share(Delete("WBItem ID=1/FileList/File Guid=" + guid));
    EXPECT_EQ(Member(port).Join().find("<File "), std::string::npos);
}

}  // namespace
