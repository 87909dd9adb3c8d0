/*
 * Checks the document message processor in both directions, byte by byte. What it writes lands in
 * session.sent as frames; frames passed to Feed come back as callbacks, which the fixture logs as
 * text in calls. A frame is one byte, 0 for stored or 1 for zlib-packed, followed by a body of
 * message type, 0x15 and little-endian fields. Writes other than the join need an accepting reply
 * first, which Accept supplies.
 */
#include <gmock/gmock.h>

#include <random>

#include "multiboard/packets/xml_doc_msg_processor.h"
#include "support/test_host.h"
#include "support/test_session.h"

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using wire::DocumentPart;
using wire::Stored;

namespace {

// Turns "00 15" into two bytes.
std::string Hex(std::string_view digits) {
    std::string bytes;
    for (size_t at = 0; at < digits.size(); at += 3)
        bytes += static_cast<char>(std::stoi(std::string(digits.substr(at, 2)), nullptr, 16));
    return bytes;
}

class Packets : public testing::Test, protected IXMLDocMsgReaderCallback {
protected:
    Packets() {
        meeting.answers = false;
        const StatusNotifyTarget nowhere{};
        session.CreateSession("", 0, 0, &nowhere);
        EXPECT_TRUE(Init());
    }

    bool Init() { return processor.Init(*this, session, allocator, TestSession::kId); }
    bool Feed(const std::string& frame) { return processor.OnSessionData(AsBytes(frame)); }
    void Accept() {
        Feed(wire::JoinReply(0));
        calls.clear();
    }

    TestMeeting meeting;
    TestSession session{meeting};
    TestBufferAllocator allocator;
    // Declared after the session and allocator it uses, so it is destroyed while both still exist.
    CXMLDocMsgProcessor processor;
    std::vector<std::string> calls;

private:
    bool Note(std::string call, std::initializer_list<const char*> texts = {}) {
        // Keeps null apart from empty: a null, an empty text and X are logged as null '' 'X'.
        for (const char* text : texts) call += text ? " '"s + text + "'" : " null";
        calls.push_back(call);
        return true;
    }

    bool OnJoinReply(uint16_t result) override { return Note("reply " + std::to_string(result)); }
    bool OnLeaveMsg() override { return Note("leave"); }
    bool OnDocumentMsg(const char* xml, uint32_t length) override {
        return Note("document " + std::to_string(length), {xml});
    }
    bool OnClearAllMsg() override { return Note("clear"); }
    bool OnAddMsg(uint8_t first, uint8_t second, const char* path, const char* name,
                  const char* xml) override {
        return Note("add " + std::to_string(first) + " " + std::to_string(second), {path, name, xml});
    }
    bool OnReplaceMsg(const char* path, const char* xml) override { return Note("replace", {path, xml}); }
    bool OnDeleteMsg(const char* path) override { return Note("delete", {path}); }
};

// Lengths count the terminator, so "<a/>" is written as 05 00 and five bytes. A null text has
// length 0 and no bytes, while an empty one has length 1 and a lone 00.
TEST_F(Packets, AreWrittenByteForByte) {
    Accept();
    EXPECT_TRUE(processor.WriteJoin(0xA1A2A3A4, 0xB1B2B3B4,
                                    {0x04030201, 0x0605, 0x0807, {9, 10, 11, 12, 13, 14, 15, 16}}));
    EXPECT_TRUE(processor.WriteLeave());
    EXPECT_TRUE(processor.WriteGetDocument());
    EXPECT_TRUE(processor.WriteClearAll());
    EXPECT_TRUE(processor.WriteAdd(2, 1, nullptr, nullptr, "<a/>"));
    EXPECT_TRUE(processor.WriteAdd(2, 0, "P", "", "X"));
    EXPECT_TRUE(processor.WriteReplace("PQ", "X"));
    EXPECT_TRUE(processor.WriteDelete("P"));
    EXPECT_TRUE(processor.WriteDelete(nullptr));

    EXPECT_THAT(
        session.sent,
        ElementsAre(
            Hex("00 00 15 00 00 a4 a3 a2 a1 b4 b3 b2 b1 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10"),
            Hex("00 01 15 00 00"), Hex("00 03 15 00 00"), Hex("00 04 15 00 00"),
            Hex("00 05 15 02 01 00 00 00 00 05 00 3c 61 2f 3e 00"),
            Hex("00 05 15 02 00 02 00 50 00 01 00 00 02 00 58 00"),
            Hex("00 06 15 03 00 50 51 00 02 00 58 00"), Hex("00 07 15 02 00 50 00"), Hex("00 07 15 00 00")));
}

// The last counted byte of a text is dropped whatever it is: 03 00 58 59 5a reads as 'XY'.
// Document parts carry no terminator, so length 2 with 41 42 gives 'AB' whole. In the reply, 05 01
// is 0x0105, hence 261.
TEST_F(Packets, AreReadByteForByte) {
    const std::pair<const char*, const char*> cases[] = {
        {"00 10 15 05 01 ff ff", "reply 261"},
        {"00 01 15 00 00", "leave"},
        {"00 04 15 00 00", "clear"},
        {"00 05 15 07 09 02 00 50 00 02 00 4e 00 02 00 58 00", "add 7 9 'P' 'N' 'X'"},
        {"00 05 15 02 00 00 00 00 00 02 00 58 00 ee ee", "add 2 0 null null 'X'"},  // Trailing bytes.
        {"00 06 15 02 00 50 51 03 00 58 59 5a ee", "replace 'P' 'XY'"},             // No terminators.
        {"00 07 15 02 00 50 00", "delete 'P'"},
        {"00 07 15 00 00", "delete null"},
        {"00 13 15 02 00 00 00 00 00 02 00 41 42", "document 2 'AB'"},
        // A zlib stream of one stored block.
        {"01 78 01 01 04 00 fb ff 01 15 00 00 00 47 00 17", "leave"},
    };
    for (const auto& [frame, call] : cases) {
        calls.clear();
        EXPECT_TRUE(Feed(Hex(frame))) << frame;
        EXPECT_THAT(calls, ElementsAre(call));
    }
}

// Trailing bytes are tolerated after an add or replace, but not after a leave, a clear or a
// document part. A length running past the end fails, as in 03 00 50 00, which promises three
// bytes and holds two. The last frame is the valid packed leave except for its Adler-32 checksum,
// which ends in 18 instead of 17.
TEST_F(Packets, ThatAreMalformedAreDroppedWithoutACall) {
    for (const char* frame : {"",
                              "00",
                              "00 01",
                              "02 01 15 00 00",
                              "01 01 15 00 00",
                              "00 01 15 00",
                              "00 01 15 00 00 00",
                              "00 04 15 00 00 00",
                              "00 10 15 00 00",
                              "00 10 15 00 00 00 00 00 00",
                              "00 03 15 00 00",
                              "00 02 15 00 00",
                              "00 07 15 00",
                              "00 07 15 01 00 50 00",
                              "00 07 15 03 00 50 00",
                              "00 05 15 02 00 00 00 00 00",
                              "00 05 15 02 00 ff ff 50",
                              "00 05 15 02 00 00 00 00 00 02 00 58",
                              "00 06 15 02 00 50 00 02",
                              "00 13 15 01 00 00 00 00 00 00 00",
                              "00 13 15 01 00 00 00 00 00 01 00 41 42",
                              "00 13 15 02 00 00 00 00 00 02 00 41",
                              "01 78 01 01 04 00 fb ff 01 15 00 00 00 47 00 18"}) {
        EXPECT_FALSE(Feed(Hex(frame))) << frame;
    }
    EXPECT_THAT(calls, IsEmpty());
}

TEST_F(Packets, OfMoreThan64KBAreDroppedHoweverSmallTheyPack) {
    // The two zero lengths turn the rest into ignored trailing bytes, so size alone decides: 65536
    // bytes pass and 65537 fail. The limit applies to the unpacked size, whatever the frame itself
    // measures.
    std::string body = Hex("06 15 00 00 00 00");
    body.resize(0x10000);
    EXPECT_TRUE(Feed(Stored(body)));
    EXPECT_TRUE(Feed(wire::Packed(body)));
    EXPECT_FALSE(Feed(Stored(body + '\0')));
    EXPECT_FALSE(Feed(wire::Packed(body + '\0')));
    EXPECT_FALSE(Feed(wire::Packed(body + std::string(8 << 20, '\0'))));
}

TEST_F(Packets, ArePackedFrom257BytesOn) {
    Accept();
    // Type, 0x15, a two-byte length, 251 characters and the terminator make 256 bytes, which go
    // out stored; one more character reaches 257.
    const std::string path(251, 'p');
    processor.WriteDelete(path.c_str());
    processor.WriteDelete((path + 'p').c_str());

    EXPECT_EQ(session.sent.at(0), Hex("00 07 15 fc 00") + path + '\0');
    EXPECT_EQ(session.sent.at(1).substr(0, 3), Hex("01 78 9c"));
    EXPECT_EQ(wire::BodyOf(session.sent.at(1)), Hex("07 15 fd 00") + path + "p" + '\0');
}

TEST_F(Packets, ThatDoNotPackGoOutStored) {
    std::string noise(0xFFFF, '\0');
    std::ranges::generate(noise, std::mt19937());
    CDocMsgFramer framer;
    framer.Init();
    // Compared inside EXPECT_TRUE so that a mismatch does not print 64 KB of noise.
    EXPECT_TRUE(AsText(framer.Pack(AsBytes(noise))) == Stored(noise));
    EXPECT_THAT(framer.Pack(AsBytes(noise + 'x')), IsEmpty());
}

TEST_F(Packets, HoldAtMost65000Bytes) {
    Accept();
    // The longest text is 65000 less the rest of the body: an add with "P" and "N" spends 15 bytes
    // on type, flags, lengths, both names and the terminator, a replace 9 and a delete 5.
    const auto text = [](size_t length) { return std::string(length, 'x'); };
    EXPECT_FALSE(processor.WriteAdd(2, 0, "P", "N", text(64986).c_str()));
    EXPECT_FALSE(processor.WriteReplace("P", text(64992).c_str()));
    EXPECT_FALSE(processor.WriteDelete(text(64996).c_str()));
    EXPECT_THAT(session.sent, IsEmpty());

    EXPECT_TRUE(processor.WriteAdd(2, 0, "P", "N", text(64985).c_str()));
    EXPECT_TRUE(processor.WriteReplace("P", text(64991).c_str()));
    EXPECT_TRUE(processor.WriteDelete(text(64995).c_str()));
    for (const std::string& frame : session.sent) EXPECT_EQ(wire::BodyOf(frame).value_or("").size(), 65000U);
}

TEST_F(Packets, OtherThanTheJoinWaitForItsAcceptance) {
    // Stops at the first write that succeeds, so false means that all six were refused.
    const auto anySends = [&] {
        return processor.WriteLeave() || processor.WriteGetDocument() || processor.WriteClearAll() ||
               processor.WriteAdd(2, 0, "P", nullptr, "X") || processor.WriteReplace("P", "X") ||
               processor.WriteDelete("P");
    };
    EXPECT_FALSE(anySends());
    EXPECT_TRUE(processor.WriteJoin(0, 0, {}));
    Accept();
    // A later refusal withdraws the acceptance, and so does the new Init below. The one frame
    // counted afterwards is the join.
    Feed(wire::JoinReply(5));
    EXPECT_FALSE(anySends());
    Accept();
    Init();
    EXPECT_FALSE(anySends());
    EXPECT_EQ(session.sent.size(), 1U);

    Accept();
    session.sendsBeforeFailing = 0;
    EXPECT_FALSE(anySends());
}

// Index 0 starts a document and is refused while one is under way. Other parts must repeat its
// total and fit what is left: five bytes after two of six do not. Refused parts leave the
// collected bytes intact, and later indexes need not be in order, as 9 then 2 completes 'abcdef'.
TEST_F(Packets, ReassembleTheDocumentPastPartsThatDoNotBelong) {
    EXPECT_FALSE(Feed(DocumentPart(6, 1, "cd")));
    EXPECT_TRUE(Feed(DocumentPart(6, 0, "ab")));
    EXPECT_FALSE(Feed(DocumentPart(6, 0, "xx")));
    EXPECT_FALSE(Feed(DocumentPart(4, 1, "xx")));
    EXPECT_FALSE(Feed(DocumentPart(7, 1, "xx")));
    EXPECT_FALSE(Feed(DocumentPart(6, 1, "xxxxx")));
    EXPECT_TRUE(Feed(DocumentPart(6, 9, "cd")));
    EXPECT_THAT(calls, IsEmpty());

    EXPECT_TRUE(Feed(DocumentPart(6, 2, "ef")));
    EXPECT_TRUE(Feed(DocumentPart(1, 0, "g")));
    EXPECT_THAT(calls, ElementsAre("document 6 'abcdef'", "document 1 'g'"));
    EXPECT_EQ(allocator.liveBuffers, 1);
}

TEST_F(Packets, WithAnImpossibleTotalAllocateNothing) {
    for (const uint32_t total : {0U, 1U, 0x7FFFFFFFU, 0xFFFFFFFFU})
        EXPECT_FALSE(Feed(DocumentPart(total, 0, "ab"))) << total;
    // This one request comes from Init in the fixture's constructor. A total of 1 is impossible
    // because the part already holds two bytes.
    EXPECT_THAT(allocator.requests, ElementsAre(65000));

    allocator.fails = true;
    EXPECT_FALSE(Feed(DocumentPart(2, 0, "ab")));
    allocator.fails = false;
    // After a failed allocation nothing counts as under way, or this second part with index 0
    // would be refused.
    EXPECT_TRUE(Feed(DocumentPart(2, 0, "cd")));
    EXPECT_THAT(calls, ElementsAre("document 2 'cd'"));
}

TEST_F(Packets, InitAndResetDropAHalfReceivedDocumentAndLeakNoBuffer) {
    Feed(DocumentPart(4, 0, "ab"));
    Init();
    EXPECT_EQ(allocator.liveBuffers, 1);
    // This part would have completed the document had Init kept its first half.
    EXPECT_FALSE(Feed(DocumentPart(4, 1, "cd")));

    Feed(DocumentPart(4, 0, "ab"));
    processor.Reset();
    // Reset gives back the buffer from Init too, and afterwards neither reading nor even the join
    // works.
    EXPECT_EQ(allocator.liveBuffers, 0);
    EXPECT_FALSE(Feed(wire::Leave()));
    EXPECT_FALSE(processor.WriteJoin(0, 0, {}));
    EXPECT_THAT(calls, IsEmpty());
}

}  // namespace
