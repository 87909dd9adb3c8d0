// A module that joins late, from what the relay kept, must show what a module that was there shows.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "host/meeting/shared_document.h"
#include "support/hosted_whiteboard.h"
#include "support/pump.h"
#include "support/shared_xml.h"
#include "support/temp_folder.h"

namespace {

// Read as binary, so the bytes compare exactly. A file that is not there gives an empty string.
std::string ReadFile(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each page of each board, as its pictures.
std::vector<std::string> Pages(HostedWhiteboard& member, const TempFolder& folder, const std::wstring& name) {
    std::vector<std::string> pages;
    for (const auto& [id, title] : member.titles) {
        const std::wstring stem = name + std::to_wstring(id);
        EXPECT_EQ(member->SaveBoard(id, BoardSaveFormat::Bmp, folder.Path(stem + L".bmp").c_str()), S_OK);
        // The pages lie in a folder named after the stem: for "late" and board 1, the first is
        // late1\late10.bmp. Three are read for each board, and one that does not exist adds an
        // empty string, so a page that only one member has makes the lists differ.
        for (int page = 0; page < 3; ++page)
            pages.push_back(ReadFile(folder.Path(stem + L"\\" + stem + std::to_wstring(page) + L".bmp")));
        // This is the board's first page. Without the check, two members that saved nothing would
        // count as equal.
        EXPECT_FALSE(pages[pages.size() - 3].empty());
    }
    return pages;
}

// The points are the same for any id, so two of these on a page differ only in their ID.
std::string Red(int id) {
    return R"(<Obj ID=")" + std::to_string(id) +
           R"(" Type="5" LS="0" LW="4" LC="255" BC="255" BS="0" FM="1"><Pt Id="1" X="50" Y="50" />)"
           R"(<Pt Id="2" X="400" Y="300" /></Obj>)";
}

TEST(LateJoiner, SeesFromTheRelayWhatTheMembersShow) {
    const std::string page = "WBItem ID=1/Doc/Page Id=1";
    // Applied in order, each to what the ones before left. Many are odd on purpose: ids written as
    // 01 or with a space, paths that go on past an object, broken XML, two pages with the same id.
    // The test does not say what each should do, only that both members end up showing the same.
    const std::string frames[] = {
        wire::Add("", ItemXml(1, DocXml(2, PageXml(1, LineXml(1)) + PageXml(2, LineXml(2, 200))))),
        wire::Replace("WBItem ID=1/Doc", DocXml(2, PageXml(1, Red(7)) + PageXml(2, ""))),
        wire::Replace("WBItem ID=1/FileList", "<FileList />"),
        wire::Add("WBItem ID=01", DocXml(3, PageXml(1, Red(8)) + PageXml(2, "") + PageXml(3, LineXml(3)))),
        wire::Add(page, LineXml(4, 60) + "<Other/>" + LineXml(5, 90) + "<broken" + LineXml(6, 120)),
        wire::Add(page + "/x", R"(<Obj ID="9" Type="1" />)" + Red(10)),
        wire::Replace(page + "/Obj ID=4", Red(4)),
        wire::Replace(page + "/Obj ID=05/x", LineXml(5, 150)),
        wire::Delete("WBItem ID= 1/Doc/Page Id=1/Obj ID=8"),
        wire::Add(page, LineXml(11, 250)),
        wire::Replace(page + "/Obj ID=11", Red(11)),
        wire::Add(page, R"(<Obj ID="12" Type="1" />)"),
        wire::Replace(page + "/Obj ID=12", LineXml(12, 280)),
        wire::Add("", ItemXml(2, DocXml(1, PageXml(1, LineXml(1)) + PageXml(1, Red(2))))),
        wire::Add("WBItem ID=2/Doc/Page Id=1", LineXml(3, 300)),
        wire::Add("",
                  ItemXml(3, DocXml(1, PageXml(1, LineXml(1) + "<Pt Id='1' X='1' Y='1' ID='2' Type='5'/>")))),
        wire::Add("", R"(<WBItem ID="03" Name="Board 4"><FileList /><Tool Sel="1" Zoom="100" />)" +
                          DocXml(1, PageXml(1, Red(1))) + "</WBItem>"),
        wire::Replace("WBItem ID=3/Tool/More", R"(<Tool Sel="1" Zoom="50" />)"),
        wire::Replace("WBItem ID=3/Rotate", R"(<Rotate Angle="90" />)"),
        wire::Add("", SelectionXml(3)),
    };

    TestMeeting early;
    early.SetDocument("<Doc />");
    HostedWhiteboard member(early);
    member.Start(WBMode::Meeting);
    SharedDocument relay;
    for (const std::string& frame : frames) {
        const std::optional<DocMessage> message = DocMessage::Parse(frame);
        ASSERT_TRUE(message);
        // The relay decides: a frame that it does not apply is not delivered to the early member
        // either, so both work from the same changes.
        if (relay.Apply(*message) == SharedDocument::Outcome::Applied) member.session.Deliver(frame);
    }
    PumpMessages();

    TestMeeting late;
    // The late member is given no frames, only the document the relay has built from them, and it
    // must be set before the start.
    late.SetDocument(relay.Print());
    HostedWhiteboard joiner(late);
    joiner.Start(WBMode::Meeting);
    PumpMessages();

    // Pages goes through the titles, so the same boards must be there for the two lists to line
    // up.
    EXPECT_EQ(joiner.titles, member.titles);
    EXPECT_FALSE(member.titles.empty());
    const TempFolder folder;
    // Compared inside EXPECT_TRUE, so a failure does not print the bytes of the pictures. The
    // names "late" and "early" keep the two members' files apart in the one folder.
    EXPECT_TRUE(Pages(joiner, folder, L"late") == Pages(member, folder, L"early"));
    member->Destroy();
    joiner->Destroy();
}

}  // namespace
