// Whatever the relay takes from one member, a later joiner's module must take from the relay.
#include "host/meeting/shared_document.h"

#include <windows.h>

#include <psapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

#include "foundation/xml.h"
#include "foundation/xml_guard.h"
#include "host/one_board_document.h"
#include "multiboard/packets/doc_reassembly.h"

namespace {

using namespace std::string_literals;

static_assert(SharedDocument::kLimit.nodes <= kMaxXmlNodes);
static_assert(SharedDocument::kLimit.bytes <= CDocReassembly::kMaxDocumentBytes);

using Outcome = SharedDocument::Outcome;

bool Add(SharedDocument& document, const std::string& path, const std::string& xml) {
    return document.Apply({.type = DocMessage::Type::Add, .path = path, .xml = xml}) == Outcome::Applied;
}

constexpr char kPoints[] = "<Pt Id='1' X='1' Y='2'/><Pt Id='2' X='3' Y='4'/>";

// A line with what a module writes of it, and `inner` among its attributes.
std::string Object(int id, const std::string& inner = "") {
    return "<Obj ID=\"" + std::to_string(id) + "\" Type=\"1\" LS='0' LW='1' LC='0'" + inner + ">" + kPoints +
           "</Obj>";
}

std::string TextObject(const std::string& text) {
    return "<Obj ID='1' Type='8' TC='0'><Text>" + text + "</Text>" + kPoints + "</Obj>";
}

bool ModuleReads(const SharedDocument& document) {
    TiXmlElement root("");
    return ParseXmlElement(document.Print().c_str(), root) != nullptr;
}

TEST(SharedDocument, TakesAsManyAttributesAsAModuleDoes) {
    std::string attributes;
    // Besides the five that every line has.
    for (int i = 5; i < kMaxXmlAttributes; ++i) attributes += " a" + std::to_string(i) + "=''";
    OneBoardDocument document;
    EXPECT_TRUE(Add(document, kPage, Object(1, attributes)));
    EXPECT_FALSE(Add(document, kPage, Object(2, attributes + " more=''")));
    EXPECT_TRUE(ModuleReads(document));
}

TEST(SharedDocument, CountsElementsAttributesAndTextsAndGetsThemBack) {
    // The root and the board take 14 nodes, and an object with a text 14, as does a line.
    OneBoardDocument document({.bytes = 1000, .nodes = 28});
    EXPECT_TRUE(Add(document, kPage, TextObject("text")));
    EXPECT_EQ(document.Apply({.type = DocMessage::Type::Add, .path = kPage, .xml = Object(2)}),
              Outcome::Full);
    EXPECT_EQ(document.Apply({.type = DocMessage::Type::Replace,
                              .path = std::string(kPage) + "/Obj ID=1",
                              .xml = TextObject("other text")}),
              Outcome::Applied);
    EXPECT_EQ(document.Apply({.type = DocMessage::Type::Delete, .path = std::string(kPage) + "/Obj ID=1"}),
              Outcome::Applied);
    EXPECT_TRUE(Add(document, kPage, Object(1)));
}

TEST(SharedDocument, StaysWithinItsBytesWhenElementsGainEndTags) {
    const size_t board = OneBoardDocument().Print().size();
    for (size_t limit = board + 20; limit < board + 80; ++limit) {
        OneBoardDocument document({.bytes = limit, .nodes = 100});
        for (int id = 1; Add(document, kPage, Object(id)); ++id) {
        }
        EXPECT_LE(document.Print().size(), limit);
    }
}

// Its tree and a printed copy: a relay leaves the rest of its bound to the members' queues.
TEST(SharedDocument, RefusesAsFullWhatWouldTakeItPastWhatItMayHold) {
    constexpr size_t kMaxHeld = 1 << 20;
    SharedDocument document(SharedDocument::kLimit, kMaxHeld);
    ASSERT_TRUE(Add(document, "", kBoard));
    const auto large = [](int id) { return Object(id, " A='" + std::string(20000, 'a') + "'"); };
    int id = 1;
    while (Add(document, kPage, large(++id))) {
    }
    EXPECT_EQ(document.Apply({.type = DocMessage::Type::Add, .path = kPage, .xml = large(id)}),
              Outcome::Full);
    EXPECT_LE(document.GetHeldBytes(), kMaxHeld);
    // Each takes about 60 KB of the bound with its copy: twice its text for the tree, once for the copy.
    EXPECT_GT(id, 12);
    EXPECT_LT(id, 20);
    EXPECT_EQ(document.Apply({.type = DocMessage::Type::Delete, .path = std::string(kPage) + "/Obj ID=2"}),
              Outcome::Applied);
    EXPECT_TRUE(Add(document, kPage, large(id)));
}

// Paths name a board, its parts, their parts and a page's objects, each through an entry of the index, which
// takes more than a small element itself: a board of many empty pages must count them all.
TEST(SharedDocument, CountsTheIndexOfItsPathsInWhatItMayHold) {
    constexpr size_t kPages = 10000;
    std::string pages = R"(<Page Id="1">)" + Object(1) + "</Page>";
    for (size_t page = 2; page <= kPages; ++page) pages += R"(<Page Id=")" + std::to_string(page) + R"(" />)";
    const std::string board =
        R"(<WBItem ID="1" Name="b"><FileList /><Tool Sel="1" Zoom="-1" /><Doc Count=")" +
        std::to_string(kPages) + R"(" Width="8" Height="6">)" + pages + "</Doc></WBItem>";
    // Worked out from the elements: the root; the board with its id and name; its list; its tool with two
    // attributes; its document with three; each page with its id; the line with five and its two points
    // with three each.
    constexpr size_t kNodes = 1 + 3 + 1 + 3 + 4 + 2 * kPages + 6 + 2 * 4;
    // All but the root and the points, which no path names.
    constexpr size_t kIndexed = 1 + 3 + kPages + 1;
    SharedDocument measured;
    ASSERT_TRUE(Add(measured, "", board));
    // The text, with an end tag for each empty element: the list, the tool, the empty pages and the points.
    const size_t bytes = measured.Print().size() + 9 + 5 + 5 * (kPages - 1) + 2 * 3;
    const size_t held = kNodes * SharedDocument::kNodeBytes + kIndexed * PathIndex::kEntryBytes +
                        bytes * SharedDocument::kBytesPerPrintedByte;
    EXPECT_EQ(measured.GetHeldBytes(), held);
    for (const size_t bound : {held - 1, held}) {
        SharedDocument document(SharedDocument::kLimit, bound);
        EXPECT_EQ(document.Apply({.type = DocMessage::Type::Add, .path = "", .xml = board}),
                  bound < held ? Outcome::Full : Outcome::Applied);
    }
    EXPECT_EQ(measured.Apply({.type = DocMessage::Type::Delete, .path = "WBItem ID=1"}), Outcome::Applied);
    EXPECT_EQ(measured.GetHeldBytes(), SharedDocument().GetHeldBytes());
}

ULONGLONG BytesInUse() {
    PROCESS_MEMORY_COUNTERS counters{.cb = sizeof(counters)};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PagefileUsage;
}

// The most private bytes in use while `work` runs, above those in use before. Wine answers those in use for
// their peak, so a thread watches: it may miss a short peak, but never makes one up.
ULONGLONG GrowthWhile(const std::function<void()>& work) {
    const ULONGLONG before = BytesInUse();
    std::atomic<ULONGLONG> peak = before;
    std::atomic<int> samples = 0;
    std::atomic<bool> done = false;
    std::thread watcher([&] {
        while (!done) {
            peak = std::max(peak.load(), BytesInUse());
            ++samples;
        }
    });
    const auto waitForSamples = [&](int count) {
        for (const int from = samples; samples < from + count;) std::this_thread::yield();
    };
    waitForSamples(2);
    work();
    waitForSamples(2);
    done = true;
    watcher.join();
    return peak - before;
}

// A board's size used to be learnt by printing it whole as it went: a copy as large as the document, beside
// the bound.
TEST(SharedDocument, RemovesABoardWithoutACopyOfIt) {
    OneBoardDocument document;
    const std::string wide = " A='" + std::string(10000, 'a') + "'";
    for (int id = 1; id <= 2000; ++id) ASSERT_TRUE(Add(document, kPage, Object(id, wide)));
    const size_t bytes = document.GetSize().bytes;
    const ULONGLONG grown = GrowthWhile([&] {
        EXPECT_EQ(document.Apply({.type = DocMessage::Type::Delete, .path = "WBItem ID=1"}),
                  Outcome::Applied);
    });
    std::printf("Removing a board of %zu bytes took %llu more bytes at most\n", bytes, grown);
    EXPECT_LT(grown, bytes / 4);
}

TEST(SharedDocument, PrintsInPiecesThatMakeUpItsText) {
    OneBoardDocument document;
    ASSERT_TRUE(Add(document, kPage, TextObject("a &amp; b &lt; c &#10; d")));
    ASSERT_TRUE(Add(document, kPage, Object(2, " A='" + std::string(300, 'a') + "'")));
    const std::string text = document.Print();
    for (const size_t size : {size_t{1}, size_t{7}, text.size() - 1, text.size(), size_t{60000}}) {
        SCOPED_TRACE(size);
        const std::vector<std::string> pieces = document.Print(size);
        std::string joined;
        for (const std::string& piece : pieces) {
            EXPECT_EQ(piece.size(), std::min(size, text.size() - joined.size()));
            joined += piece;
        }
        EXPECT_EQ(joined, text);
    }
}

TEST(SharedDocument, KeepsFileEntriesAsTheMembersDo) {
    constexpr char kGuid[] = "{0123ABCD-0001-0002-0304-05060708090A}";
    const std::string files = "WBItem ID=1/FileList";
    const std::string entry = files + "/File Guid=" + kGuid;
    const auto file = [&](const std::string& link) {
        return "<File Guid='"s + kGuid + "' Link='" + link + "' AppID='0' CheckCode='0'/>";
    };
    const std::string stream = "<Stream Guid='"s + kGuid + "' Name='a.png' Pos='0' Len='0'/>";
    struct Case {
        const char* what;
        std::string page;  // What the board's page holds.
        bool forgotten;    // Whether members forget the entry at its delete.
    };
    const Case cases[] = {
        {"a picture uses it", "<Obj ID='1' Type='10'>" + stream + kPoints + "</Obj>", false},
        {"the page's background uses it", "<BG" + stream.substr(7), false},
        {"only a line names it", "<Obj ID='1' Type='1' LS='0' LW='1' LC='0'>" + stream + kPoints + "</Obj>",
         true},
        {"nothing uses it", Object(1), true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        OneBoardDocument document;
        Add(document, kPage, test.page);
        if (test.page.starts_with("<BG")) {
            ASSERT_TRUE(
                Add(document, "WBItem ID=1",
                    "<Doc Count='1' Width='8' Height='6'><Page Id='1'>" + test.page + "</Page></Doc>"));
        }
        ASSERT_TRUE(Add(document, files, file("first")));
        // A second entry of the group, however it comes, is ignored.
        EXPECT_FALSE(Add(document, files, file("second")));
        EXPECT_FALSE(Add(document, "WBItem ID=1", "<FileList>" + file("third") + "</FileList>"));

        const Outcome deleted = document.Apply({.type = DocMessage::Type::Delete, .path = entry});
        EXPECT_EQ(deleted == Outcome::Applied, test.forgotten);
        const std::string printed = document.Print();
        EXPECT_EQ(printed.find("Link=\"first\"") == std::string::npos, test.forgotten) << printed;
        EXPECT_EQ(printed.find("second"), std::string::npos);
        EXPECT_EQ(printed.find("third"), std::string::npos);
    }
}

// However the entries come, a board keeps the 512 that members take, and an entry that goes makes room.
TEST(SharedDocument, KeepsNoMoreFileEntriesOnABoardThanMembersTake) {
    constexpr int kBound = 512;
    const auto guidOf = [](int number) {
        char guid[40];
        std::snprintf(guid, sizeof guid, "{0123ABCD-0001-0002-0304-%012d}", number);
        return std::string(guid);
    };
    const auto file = [&](int number) {
        return "<File Guid='" + guidOf(number) + "' Link='l' AppID='0' CheckCode='0'/>";
    };
    const auto entriesOf = [](const std::string& printed, const std::string& board) {
        const size_t start = printed.find("<WBItem ID=\"" + board + "\"");
        const std::string item = printed.substr(start, printed.find("</WBItem>", start) - start);
        size_t count = 0;
        for (size_t at = item.find("<File "); at != std::string::npos; at = item.find("<File ", at + 1))
            ++count;
        return count;
    };
    std::string many;
    for (int number = 0; number < kBound + 8; ++number) many += file(number) + (number == 3 ? file(3) : "");
    OneBoardDocument document;
    std::string board(kBoard);
    board.replace(board.find("ID=\"1\""), 6, "ID=\"2\"")
        .replace(board.find("<FileList />"), 12, "<FileList>" + many + "</FileList>");
    ASSERT_TRUE(Add(document, "", board));
    EXPECT_EQ(entriesOf(document.Print(), "2"), size_t{kBound});
    EXPECT_NE(document.Print().find(guidOf(kBound - 1)), std::string::npos) << "the first ones";
    EXPECT_EQ(document.Print().find(guidOf(kBound)), std::string::npos);
    EXPECT_FALSE(Add(document, "WBItem ID=2/FileList", file(9999)));

    ASSERT_TRUE(Add(document, "WBItem ID=1/FileList", many));
    EXPECT_EQ(entriesOf(document.Print(), "1"), size_t{kBound});
    const std::string first = "WBItem ID=1/FileList/File Guid=" + guidOf(0);
    ASSERT_EQ(document.Apply({.type = DocMessage::Type::Delete, .path = first}), Outcome::Applied);
    EXPECT_TRUE(Add(document, "WBItem ID=1/FileList", file(9999)));
    EXPECT_FALSE(Add(document, "WBItem ID=1/FileList", file(9998)));
}

// Before, each segment of a path was looked for among all the children of its parent, so that a change
// to a page of 10,000 objects passed them all. What a change costs is counted in the elements it visits.
TEST(SharedDocument, AChangeVisitsAHandfulOfElementsHoweverManyThePageAndBoardHold) {
    constexpr int kObjects = 10000;
    constexpr int kPages = 2000;
    constexpr uint64_t kHandful = 10;
    std::string pages;
    for (int page = 1; page <= kPages; ++page) pages += "<Page Id='" + std::to_string(page) + "'/>";
    SharedDocument document;
    ASSERT_TRUE(Add(document, "",
                    "<WBItem ID='1' Name='b'><FileList/><Tool Sel='1' Zoom='-1'/><Doc Count='" +
                        std::to_string(kPages) + "' Width='8' Height='6'>" + pages + "</Doc></WBItem>"));
    const std::string last = "WBItem ID=1/Doc/Page Id=" + std::to_string(kPages);
    std::string objects;
    for (int id = 1; id <= kObjects; ++id) objects += Object(id);
    ASSERT_TRUE(Add(document, last, objects));
    const std::string lastObject = last + "/Obj ID=" + std::to_string(kObjects);

    using Type = DocMessage::Type;
    struct Case {
        const char* what;
        DocMessage change;
        Outcome outcome;
    };
    const Case cases[] = {
        {"a move of the last object",
         {.type = Type::Replace, .path = lastObject, .xml = Object(kObjects, " A='moved'")},
         Outcome::Applied},
        {"an object added", {.type = Type::Add, .path = last, .xml = Object(kObjects + 1)}, Outcome::Applied},
        {"a move of an object that is not there",
         {.type = Type::Replace, .path = last + "/Obj ID=0", .xml = Object(0)},
         Outcome::Dropped},
        {"the page and zoom",
         {.type = Type::Replace, .path = "WBItem ID=1/Tool", .xml = "<Tool Sel='2' Zoom='50'/>"},
         Outcome::Applied},
        {"a delete of the last object", {.type = Type::Delete, .path = lastObject}, Outcome::Applied},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const uint64_t before = document.GetElementsWalked();
        EXPECT_EQ(document.Apply(test.change), test.outcome);
        const uint64_t visited = document.GetElementsWalked() - before;
        std::printf("%s visited %llu elements\n", test.what, static_cast<unsigned long long>(visited));
        EXPECT_LE(visited, kHandful);
    }
    const std::string printed = document.Print();
    EXPECT_EQ(printed.find("moved"), std::string::npos);
    EXPECT_NE(printed.find("<Obj ID=\"" + std::to_string(kObjects + 1) + "\""), std::string::npos);
    EXPECT_NE(printed.find("<Tool Sel=\"2\" Zoom=\"50\""), std::string::npos);
}

// Members change the first of the objects that share an id, and a replaced one keeps its place among them.
// A board that goes takes its objects with it.
TEST(SharedDocument, ChangesTheFirstOfObjectsThatShareAnIdAsMembersDo) {
    const std::string object = std::string(kPage) + "/Obj ID=5";
    const auto line = [](const char* mark) { return Object(5, " M='"s + mark + "'"); };
    const auto marks = [](const std::string& printed) {
        std::string found;
        for (size_t at = printed.find(" M=\""); at != std::string::npos; at = printed.find(" M=\"", at + 1))
            found += printed[at + 4];
        return found;
    };
    OneBoardDocument document;
    ASSERT_TRUE(Add(document, kPage, line("a") + line("b") + Object(6)));
    ASSERT_TRUE(Add(document, kPage, line("c")));
    ASSERT_EQ(document.Apply({.type = DocMessage::Type::Replace, .path = object, .xml = line("d")}),
              Outcome::Applied);
    ASSERT_EQ(document.Apply({.type = DocMessage::Type::Replace, .path = object, .xml = line("e")}),
              Outcome::Applied);
    EXPECT_EQ(marks(document.Print()), "ebc");
    ASSERT_EQ(document.Apply({.type = DocMessage::Type::Delete, .path = object}), Outcome::Applied);
    ASSERT_EQ(document.Apply({.type = DocMessage::Type::Replace, .path = object, .xml = line("f")}),
              Outcome::Applied);
    EXPECT_EQ(marks(document.Print()), "fc");
    ASSERT_EQ(document.Apply({.type = DocMessage::Type::Delete, .path = "WBItem ID=1"}), Outcome::Applied);
    EXPECT_EQ(document.Apply({.type = DocMessage::Type::Replace, .path = object, .xml = line("g")}),
              Outcome::Dropped);
    ASSERT_TRUE(Add(document, "", kBoard));
    EXPECT_EQ(document.Apply({.type = DocMessage::Type::Delete, .path = object}), Outcome::Dropped);
    ASSERT_TRUE(Add(document, kPage, line("h")));
    ASSERT_EQ(document.Apply({.type = DocMessage::Type::Replace, .path = object, .xml = line("i")}),
              Outcome::Applied);
    EXPECT_EQ(marks(document.Print()), "i");
}

TEST(SharedDocument, OddMarkupThatItTakesReadsBack) {
    const char* const pieces[] = {"<a>",  "</a>", "<b/>",         "<a c=",    "'",
                                  "\"",   ">",    "/>",           " ",        "x",
                                  "&#",   "&#x",  "0;",           "F0;",      "&",
                                  "<!--", "-->",  "<![CDATA[",    "]]>",      "<?xml",
                                  "<!",   "<",    "\xEF\xBB\xBF", "\xC0\x80", "\xF5\x80\x80\x80"};
    std::minstd_rand random(1);
    int taken = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string xml = "<Obj ID='1' Type='1' LS='0' LW='1' LC='0'>"s + kPoints;
        for (int count = random() % 7; count > 0; --count) xml += pieces[random() % std::size(pieces)];
        OneBoardDocument document;
        taken += Add(document, kPage, xml + "</Obj>");
        ASSERT_TRUE(ModuleReads(document)) << xml;
    }
    EXPECT_GT(taken, 1000);
}

}  // namespace
