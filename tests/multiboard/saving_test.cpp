#include "multiboard/member.h"
#include "support/picture_bytes.h"

namespace {

const std::string kPages = "{AAAAAAAA-0001-0002-0304-05060708090A}";
const std::string kPicture = "{BBBBBBBB-0001-0002-0304-05060708090A}";
const std::string kBackground = "<BG Guid='" + kPages + "' Name='讲稿' ExName='ppt'/>";

std::string FileXml(const std::string& group) {
    // Each group its own upload: entries that name one upload share its copy.
    return "<File Guid='" + group + "' Link='at " + group + "' AppID='1' CheckCode='1'/>";
}

// Boards that came from a peer, with their files through the file service.
class Saving : public MeetingTest {
protected:
    static constexpr BoardId kPeersBoard = 7;

    void JoinWith(const std::string& doc, const std::string& files) {
        meeting.SetDocument("<Doc>" + ItemXml(kPeersBoard, doc, "<FileList>" + files + "</FileList>") +
                            "</Doc>");
        ann.Join();
    }

    std::string PictureBytes(COLORREF color) const {
        EXPECT_TRUE(Canvas({8, 6}, color).Save(temp.Path(L"a.png")));
        return ReadBytes(temp.Path(L"a.png"));
    }

    // Nothing but the saved file is left to open the board from.
    BoardId Reopen(BoardId board) {
        const std::wstring path = temp.Path(L"白板.qrb");
        EXPECT_TRUE(ann->SaveBoard(board, BoardSaveFormat::Qrb, path));
        ann->CloseBoard(board);
        for (const std::wstring& file : temp.AllFiles()) {
            if (temp.Path(file) != path) DeleteFileW(temp.Path(file).c_str());
        }
        return ann.NewBoard(path.c_str());
    }
};

TEST_F(Saving, KeepsAPeersPagesAndPicturesTwiceOver) {
    const std::string picture =
        "<Obj ID='1' Type='10'><Stream Guid='" + kPicture +
        "' Name='图.png' Pos='0' Len='0'/><Pt Id='1' X='10' Y='10'/><Pt Id='2' X='50' Y='50'/></Obj>";
    JoinWith("<Doc Count='2' Width='160' Height='120'>" + kBackground + PageXml(2, picture) + "</Doc>",
             FileXml(kPages) + FileXml(kPicture));
    ann.files.Deliver(1, 1, L"二.png", PictureBytes(kGreen));
    ann.files.Deliver(1, 0, L"一.png", PictureBytes(kRed));
    ann.files.Deliver(2, 0, L"图.png", PictureBytes(kBlue));

    BoardId board = kPeersBoard;
    for (int round = 0; round < 2; ++round) {
        board = Reopen(board);
        ASSERT_TRUE(ann->SaveBoard(board, BoardSaveFormat::Bmp, temp.Path(L"p.bmp")));
        const Canvas second = Canvas::OfFile(temp.Path(L"p\\p1.bmp"));
        EXPECT_EQ(Canvas::OfFile(temp.Path(L"p\\p0.bmp")).At(80, 60), kRed);
        EXPECT_EQ(second.At(80, 60), kGreen);
        EXPECT_EQ(second.At(25, 25), kBlue);
    }
}

TEST_F(Saving, APeersMetafileThatLiesIsRefusedAndTheRestOfItsPageShows) {
    const std::string lying = "{CCCCCCCC-0001-0002-0304-05060708090A}";
    const auto pictureXml = [](int id, const std::string& group, const std::string& name, int left) {
        return "<Obj ID='" + std::to_string(id) + "' Type='10'><Stream Guid='" + group + "' Name='" + name +
               "' Pos='0' Len='0'/><Pt Id='1' X='" + std::to_string(left) + "' Y='10'/><Pt Id='2' X='" +
               std::to_string(left + 40) + "' Y='50'/></Obj>";
    };
    JoinWith("<Doc Count='1' Width='160' Height='120'>" + kBackground +
                 PageXml(1, pictureXml(1, lying, "图.emf", 10) + pictureXml(2, kPicture, "图.png", 60)) +
                 "</Doc>",
             FileXml(kPages) + FileXml(lying) + FileXml(kPicture));
    ann.files.Deliver(1, 0, L"一.png", PictureBytes(kRed));
    ann.files.Deliver(2, 0, L"图.emf", EmfWithRecordSize(0));
    ann.files.Deliver(3, 0, L"图.png", PictureBytes(kBlue));

    ASSERT_TRUE(ann->SaveBoard(kPeersBoard, BoardSaveFormat::Bmp, temp.Path(L"p.bmp")));
    const Canvas page = Canvas::OfFile(temp.Path(L"p\\p0.bmp"));
    EXPECT_EQ(page.At(30, 30), kRed);
    EXPECT_EQ(page.At(80, 30), kBlue);
}

TEST_F(Saving, KeepsAPeersPresentationTwiceOver) {
    JoinWith("<Doc Count='3' Width='0' Height='0' Type='2'>" + kBackground + "</Doc>", FileXml(kPages));
    ann.files.Deliver(1, 0, L"讲稿.mht", "the slides");

    BoardId board = kPeersBoard;
    for (int round = 0; round < 2; ++round) {
        board = Reopen(board);
        EXPECT_EQ(ann.view.lastKind, BoardKind::Presentation);
        EXPECT_EQ(ann.Board(board).GetPageCount(), 3);
        const auto path =
            ann->GetFileManager().GetFilePath(ann->GetDocGuid(board), ann->GetPageFileName(board, 1));
        EXPECT_EQ(ReadBytes(path.value_or(L"")), "the slides");
    }
}

TEST_F(Saving, ASavedCopyComesAndGoesWithoutHarmToThePeersBoard) {
    JoinWith(DocXml(1, kBackground), FileXml(kPages));
    ann.files.Deliver(1, 0, L"1.png", "at first");
    ASSERT_TRUE(ann->SaveBoard(kPeersBoard, BoardSaveFormat::Qrb, temp.Path(L"copy.qrb")));
    ann.files.Deliver(1, 0, L"1.png", "as it is now");

    const BoardId copy = ann.NewBoard(temp.Path(L"copy.qrb").c_str());
    ASSERT_NE(copy, 0U);
    ann->CloseBoard(copy);
    EXPECT_EQ(ReadBytes(ann.files.At(1).path + L"1.png"), "as it is now");
}

}  // namespace
