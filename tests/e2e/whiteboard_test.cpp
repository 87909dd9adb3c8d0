// The whiteboard component's operations, as a host reaches them.
#include <gmock/gmock.h>

#include "support/canvas.h"
#include "support/hosted_whiteboard.h"
#include "support/picture_bytes.h"
#include "support/pump.h"
#include "support/scripted_converter.h"
#include "support/temp_folder.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using enum HostNotification;

namespace {

// Gives each test a fresh whiteboard joined to its own simulated meeting, with a folder for files.
// The component exists from construction on, but it has no window until Start or Create is called,
// and tests use both states.
class Whiteboard : public testing::Test {
protected:
    // Saves a 400 by 300 picture, red throughout, under a fixed name. Calling it again writes the
    // same file again, and a board opened from it is titled "plan" after the stem.
    std::wstring WritePicture() const {
        Canvas({400, 300}, kRed).Save(temp.Path(L"plan.png"));
        return temp.Path(L"plan.png");
    }

    // NewBoard answers only an HRESULT, so the id is read from the first waiting notice. Notices
    // of earlier operations must have been taken before this call, or an older datum would be
    // returned as the id.
    BoardId NewBoard() {
        EXPECT_EQ(board->NewBoard(), S_OK);
        return board.TakeNotices().at(0).datum;
    }

    // Asks for the image through the component's second interface, as a host has to. The result
    // wraps null when there is no window or no board, so callers can test Get().
    static CBitmap ImageOf(HostedWhiteboard& whiteboard) {
        ComPtr<IImageGetter> getter;
        whiteboard->QueryInterface(IID_IImageGetter, &getter);
        return CBitmap(getter->GetImage());
    }

    // Destruction runs from the bottom up: the whiteboard goes first, while the meeting it was
    // built from and the folder still exist. Keep this order.
    TempFolder temp;
    TestMeeting meeting;
    HostedWhiteboard board{meeting};
};

TEST_F(Whiteboard, HasOneIdentityBehindBothInterfaces) {
    ComPtr<IImageGetter> getter;
    ComPtr<IUnknown> first;
    ComPtr<IUnknown> second;
    ASSERT_EQ(board->QueryInterface(IID_IImageGetter, &getter), S_OK);
    board->QueryInterface(IID_IUnknown, &first);
    getter->QueryInterface(IID_IUnknown, &second);
    // COM identity: whichever interface is asked for IUnknown, the pointer must be the same one,
    // or callers could not tell that both belong to one object.
    EXPECT_TRUE(first && first.Get() == second.Get());
    EXPECT_EQ(board->QueryInterface(IID_IScreenPaint, &first), E_NOINTERFACE);
    EXPECT_EQ(board->QueryInterface(IID_IImageGetter, nullptr), E_POINTER);

    const ComponentClassEntry* rows = nullptr;
    board.module.Entry().GetComponentTable(&rows, nullptr);
    EXPECT_STREQ(rows[0].name, L"ZELO");
    // Starts as S_OK so that the E_FAIL below can only have been written by the factory, which
    // refuses to build without a host context.
    HRESULT result = S_OK;
    EXPECT_EQ(rows[0].create(nullptr, nullptr, &result), nullptr);
    EXPECT_EQ(result, E_FAIL);
}

// Under aggregation the interfaces handed out count on the outer object, while the inner IUnknown
// alone controls the lifetime. The counts below follow both through to destruction.
TEST_F(Whiteboard, AggregatedItCountsOnItsOuterObject) {
    StandIn<IUnknown> outer;
    ComPtr<IUnknown> inner;
    ASSERT_EQ(board.module.Entry().ModuleCreateInstance(&CLSID_MultiWhiteBoard, &IID_IUnknown, &outer,
                                                        &board.host, &inner),
              S_OK);
    // Replaces the component that the fixture made, so the live-object checks at the end see the
    // aggregated one alone. The reference gained here is counted on the outer object, hence 1.
    ASSERT_EQ(inner->QueryInterface(IID_IWMultiWhiteBoard, &board.component), S_OK);
    EXPECT_EQ(outer.References(), 1);
    ComPtr<IUnknown> identity;
    board->QueryInterface(IID_IUnknown, &identity);
    EXPECT_EQ(identity.Get(), &outer);
    // This pointer is the outer object and holds a reference to it. It must be dropped here, or
    // the count could not reach 0 further down.
    identity.Reset();

    board.Start();
    EXPECT_NE(NewBoard(), 0U);
    // Gives back the last reference on the outer object, yet the component lives on, because the
    // inner IUnknown is still held. Only releasing that one destroys it.
    board.component.Reset();
    EXPECT_EQ(outer.References(), 0);
    EXPECT_TRUE(board.module.Entry().HasLiveObjects());
    inner.Reset();
    EXPECT_FALSE(board.module.Entry().HasLiveObjects());
}

TEST_F(Whiteboard, WithoutAWindowEveryOperationAnswersItsDefault) {
    const std::wstring picture = WritePicture();
    // The body runs twice. The first round meets a component that never had a window; the Start
    // and Destroy at its end prepare the second, which must give the same answers.
    for (const char* when : {"before Create", "after Destroy"}) {
        SCOPED_TRACE(when);
        SkinImageName name = L"x";
        HBITMAP image = nullptr;
        const SharedFileInfo info{};
        EXPECT_THAT(
            (std::array{board->NewBoard(), board->CloseBoard(1), board->CloseAllBoards(),
                        board->SetActiveBoard(1), board->SetRights(3), board->SetLanguage(1252),
                        board->SetHighlightColor(0), board->SetPosition(&HostedWhiteboard::kPosition, FALSE),
                        board->SetSkinImages(&name, &image, 1), board->Destroy()}),
            testing::Each(S_OK));
        // The ids are unsigned and 0 means no board, so a single sum checks both calls.
        EXPECT_EQ(board->OpenDocument(picture.c_str()) + board->OpenSharedDoc(&info), 0U);
        EXPECT_EQ(board->GetBoardCount() + board->GetSkinImageCount() + board->GetSkinImageNames(&name, 1),
                  0);
        // Unlike the setters above, saving reports failure, since a host must not believe that a
        // file was written.
        EXPECT_EQ(board->SaveBoard(1, BoardSaveFormat::Qrb, temp.Path(L"a.qrb").c_str()), E_FAIL);
        EXPECT_EQ(board->GetWindowHandle(), nullptr);
        EXPECT_EQ(board->IsFollowing(), 1);
        EXPECT_EQ(ImageOf(board).Get(), nullptr);
        EXPECT_THAT(board.notices, IsEmpty());

        board.Start();
        board->Destroy();
        // Start and Destroy send notices of their own, which would break the emptiness check in
        // the next round.
        board.notices.clear();
    }
}

TEST_F(Whiteboard, NullPointersAreRefused) {
    // Two good services and a null one: the whole call is refused, and the session checked next
    // must not have been referenced on the way.
    EXPECT_EQ(board->SetContext(&board.session, &board.files, nullptr), E_POINTER);
    EXPECT_EQ(board.session.References(), 0);
    // With a window up, the E_POINTER answers come from the null checks and not from the defaults
    // that a component without a window gives.
    board.Start();
    EXPECT_THAT((std::array{board->SetConversionSetting(nullptr), board->SetFolder(nullptr),
                            board->SetFileSessionGuid(nullptr), board->SetPosition(nullptr, FALSE),
                            board->SetSkinImages(nullptr, nullptr, 1)}),
                testing::Each(E_POINTER));
    EXPECT_EQ(board->SaveBoard(NewBoard(), BoardSaveFormat::Qrb, nullptr), E_FAIL);
    EXPECT_EQ(board->OpenSharedDoc(nullptr), 0U);
    EXPECT_EQ(board->GetSkinImageNames(nullptr, 1), 0);
    EXPECT_FALSE(board->IsPictureFile(nullptr));
}

TEST_F(Whiteboard, SaysWhichFilesItOpens) {
    // The filter is a label and its patterns separated by bars and closed by two, the form that
    // MFC file dialogs take.
    EXPECT_STREQ(
        board->GetFileFilter(),
        L"Supported Files|*.txt;*.doc;*.docx;*.ppt;*.pptx;*.xls;*.xlsx;*.qrb;*.bmp;*.emf;*.jpg;*.jpeg;*.png;"
        L"*.tiff;*.gif;*.ico;*.wmf;*.cur;*.pdf;*.htm;*.html||");
    // Takes a bare extension without its dot, in either case. A pdf can be opened, as the filter
    // says, but does not count as a picture.
    EXPECT_TRUE(board->IsPictureFile(L"PNG"));
    EXPECT_FALSE(board->IsPictureFile(L"pdf"));
}

TEST_F(Whiteboard, SendsAllSixNotifications) {
    // Calls Create directly so that the FollowChanged notice it sends can be seen.
    ASSERT_EQ(board.Create(WBMode::StandAlone), S_OK);
    EXPECT_THAT(board.TakeNotices(), ElementsAre(Notice{FollowChanged, 1}));
    // The limit is used up by two blank boards and the document, so the fourth request below
    // yields a message box and neither an added nor an activated board.
    board->SetMaxBoardCount(3);
    const BoardId first = NewBoard();
    const BoardId second = NewBoard();
    const BoardId plan = board->OpenDocument(WritePicture().c_str());
    board->NewBoard();
    board->SetActiveBoard(first);
    board->CloseBoard(first);
    // The two NewBoard calls took their own notices, so the list begins with the document. Closing
    // the active first board reports its removal before the activation of the second.
    EXPECT_THAT(board.TakeNotices(),
                ElementsAre(Added(plan), Activated(plan), Notice{MessageRequest, MB_ICONEXCLAMATION},
                            Activated(first), Removed(first), Activated(second)));
    EXPECT_EQ(board.titles[plan], L"plan");
    // A blank board is titled with the caption and a number, here 2 because it was the second one
    // made.
    EXPECT_EQ(board.titles[second], board.messageBoxes.at(0).caption + std::wstring(L" 2"));
    EXPECT_EQ(board->GetBoardCount(), 2);

    const HWND window = board->GetWindowHandle();
    // Runs while the Destroyed notice is being delivered: by then the window must already be gone,
    // so a host may drop its own resources in response.
    board.OnNext(Destroyed, [&](BoardId) { EXPECT_FALSE(IsWindow(window)); });
    EXPECT_EQ(board->Destroy(), S_OK);
    // The order in which the remaining boards close is left open, but Destroyed must come after
    // both.
    EXPECT_THAT(board.notices,
                testing::AnyOf(ElementsAre(Removed(second), Removed(plan), Notice{Destroyed}),
                               ElementsAre(Removed(plan), Removed(second), Notice{Destroyed})));
}

TEST_F(Whiteboard, ClosesAllBoardsWithoutANotice) {
    board.Start();
    NewBoard();
    // The host asked for this itself, so it is not told of each board. A clear that comes from a
    // peer is reported, as the next test shows.
    board->CloseAllBoards();
    EXPECT_EQ(board->GetBoardCount(), 0);
    EXPECT_EQ(board.BoardWindow(), nullptr);
    EXPECT_THAT(board.notices, IsEmpty());
}

TEST_F(Whiteboard, APeersClearTellsTheHostOfEveryBoardItCloses) {
    board.Start(WBMode::Meeting);
    const BoardId first = NewBoard();
    const BoardId second = NewBoard();
    // Arrives as a message from another member would. The host did not cause it and learns of the
    // closed boards only through the Removed notices.
    board.session.Deliver(wire::ClearAll());
    EXPECT_THAT(board.TakeNotices(), ElementsAre(Removed(first), Removed(second)));
    EXPECT_EQ(board->GetBoardCount(), 0);
    EXPECT_EQ(board.BoardWindow(), nullptr);
}

TEST_F(Whiteboard, GoesWhereTheHostPutsIt) {
    board.Start();
    const HWND window = board->GetWindowHandle();
    const RECT wanted{10, 20, 610, 420};
    // The second argument keeps the window hidden: TRUE moves it without showing it, and FALSE,
    // further down, makes it visible.
    board->SetPosition(&wanted, TRUE);
    RECT placed{};
    GetWindowRect(window, &placed);
    EXPECT_EQ(placed, wanted);
    EXPECT_EQ(GetParent(window), board.HostWindow());
    EXPECT_FALSE(IsWindowVisible(window));
    board->SetPosition(&wanted, FALSE);
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(Whiteboard, NamesBoardsInTheChosenLanguage) {
    board.Start();
    const std::wstring english = board.titles[NewBoard()];
    board->SetLanguage(936);
    // An unknown code page is accepted but changes nothing, so the Chinese chosen just before
    // stays in force.
    EXPECT_EQ(board->SetLanguage(12345), S_OK);
    // A first character below 0x80 is ASCII; one above 0x4E00 lies among the Chinese ideographs or
    // beyond. This tells the languages apart without fixing the wording.
    EXPECT_LT(english.at(0), 0x80);
    EXPECT_GT(board.titles[NewBoard()].at(0), 0x4E00);
}

TEST_F(Whiteboard, APictureThatItRefusesGivesABlankBoardAndOneMessage) {
    board.Start();
    // 12,000 by 9,000 is 108 million pixels, so the size in pixels is the reason to refuse this
    // one.
    temp.Write(L"huge.png", WholePng(12'000, 9'000));
    temp.Write(L"empty.png", "");
    temp.Write(L"damaged.bmp", "BM and nothing more");
    // A record size of 0 would never lead a reader on to the next record, and the 4 used below is
    // less than the eight bytes of type and size that begin an EMF record.
    temp.Write(L"lying.emf", EmfWithRecordSize(0));
    temp.Write(L"metafile.png", EmfWithRecordSize(4));
    for (const wchar_t* name : {L"huge.png", L"empty.png", L"damaged.bmp", L"lying.emf", L"metafile.png"}) {
        SCOPED_TRACE(name);
        // Emptied for each file, so that the count of 1 below means one message per refused
        // picture.
        board.messageBoxes.clear();
        EXPECT_NE(board->OpenDocument(temp.Path(name).c_str()), 0U);
        // A refused picture still yields a board; the pixel is white because nothing of the
        // picture was drawn on it.
        EXPECT_EQ(Canvas::Of(ImageOf(board)).At(200, 200), kWhite);
        ASSERT_EQ(board.messageBoxes.size(), 1U);
        EXPECT_STREQ(board.messageBoxes[0].text,
                     L"This picture cannot be shown: it is too large, empty or damaged.");
        EXPECT_EQ(board.messageBoxes[0].type, static_cast<UINT>(MB_ICONEXCLAMATION));
    }
    // Neither a good picture, nor a file that is missing or no picture at all, is a refused picture.
    temp.Write(L"notes", "plain words");
    board.messageBoxes.clear();
    for (const std::wstring& path : {WritePicture(), temp.Path(L"gone.png"), temp.Path(L"notes")}) {
        SCOPED_TRACE(testing::PrintToString(path));
        board->OpenDocument(path.c_str());
        EXPECT_THAT(board.messageBoxes, IsEmpty());
    }
}

TEST_F(Whiteboard, ADrawingSurvivesSavingAndOpeningAgain) {
    board.Start();
    const BoardId drawn = board->OpenDocument(WritePicture().c_str());
    // Taken before the stroke, so the difference counted below proves that the drag really drew.
    // Otherwise the comparison after reopening could succeed with a bare picture.
    const Canvas bare = Canvas::Of(ImageOf(board));
    EXPECT_EQ(bare.At(200, 200), kRed);
    board.Drag({{200, 200}, {300, 250}, {400, 200}});
    const Canvas before = Canvas::Of(ImageOf(board));
    EXPECT_GT(before.CountDifferences(bare), 500);

    EXPECT_EQ(board->SaveBoard(drawn, BoardSaveFormat::Qrb, temp.Path(L"saved.qrb").c_str()), S_OK);
    EXPECT_EQ(board->SaveBoard(drawn, BoardSaveFormat::Tiff, temp.Path(L"saved.tiff").c_str()), S_OK);
    EXPECT_EQ(board->SaveBoard(drawn, BoardSaveFormat::Qrb, temp.Path(L"no folder\\saved.qrb").c_str()),
              E_FAIL);
    // "II*" begins a little-endian TIFF, so the format argument, not just the file name, took
    // effect.
    EXPECT_THAT(ReadBytes(temp.Path(L"saved.tiff")), testing::StartsWith("II*"));
    // With the board closed no image is left, so what is compared at the end can only have come
    // from the saved file.
    board->CloseBoard(drawn);
    EXPECT_EQ(ImageOf(board).Get(), nullptr);

    ASSERT_NE(board->OpenDocument(temp.Path(L"saved.qrb").c_str()), 0U);
    EXPECT_EQ(Canvas::Of(ImageOf(board)).CountDifferences(before), 0);
}

TEST_F(Whiteboard, PaintsItsToolbarsWithTheHostsImagesAndColour) {
    board.Start();
    NewBoard();
    const int32_t count = board->GetSkinImageCount();
    ASSERT_GT(count, 20);
    // One entry more than needed, and all zeroed. That lets the test see that asking for one name
    // leaves names[1] untouched, and that a larger capacity still yields just count names.
    const auto names = std::make_unique<SkinImageName[]>(count + 1);
    EXPECT_EQ(board->GetSkinImageNames(names.get(), 0), 0);
    EXPECT_EQ(board->GetSkinImageNames(names.get(), 1), 1);
    EXPECT_STREQ(names[1], L"");
    EXPECT_EQ(board->GetSkinImageNames(names.get(), count + 1), count);
    // The extra entry now has no end within its array, so SetSkinImages must not read on in search
    // of one.
    std::ranges::fill(names[count], L'x');  // Without a terminator.

    const std::vector<uint32_t> blue(16 * 16, 0xFF0000FF);
    const CBitmap image(CreateBitmap(16, 16, 1, 32, blue.data()));
    const std::vector<HBITMAP> images(count + 1, image);
    // Rules out blue that was on the screen before, which would let the check after the skin
    // change pass for nothing.
    EXPECT_EQ(Canvas::OfScreen().Count(kBlue), 0);
    EXPECT_EQ(board->SetSkinImages(names.get(), images.data(), count + 1), S_OK);
    EXPECT_EQ(board->SetHighlightColor(0x123456), S_OK);
    // Painting happens as messages are handled, hence the pumping. More than 10 * 16 * 16 = 2560
    // blue pixels means that more than ten images' worth is showing.
    EXPECT_TRUE(PumpUntil([] { return Canvas::OfScreen().Count(kBlue) > 10 * 16 * 16; }));
    // The bitmap is local and goes at the end of this body, before the fixture's whiteboard does,
    // so the window is taken down first.
    board->Destroy();
}

TEST_F(Whiteboard, WritesItsAttributesBesideTheModuleWhenItIsReleased) {
    const std::wstring config = board.module.Folder() + L"wbconfig.ini";
    board.component.Reset();
    EXPECT_THAT(ReadBytes(config), HasSubstr("LineWidth=8"));

    // Edited while no component exists, because releasing one writes this file. The component
    // created next has to pick the 21 up.
    WritePrivateProfileStringW(L"toolattrib", L"LineWidth", L"21", config.c_str());
    board.component =
        board.module.Create<IWMultiWhiteBoard>(CLSID_MultiWhiteBoard, IID_IWMultiWhiteBoard, board.host);
    board.Start(WBMode::Meeting);
    NewBoard();
    board.Drag({{200, 200}, {300, 250}, {400, 200}});
    // The width read from the file reaches the stroke as sent to the meeting, not just the local
    // drawing.
    EXPECT_THAT(meeting.Document(), HasSubstr(R"(LW="21")"));
}

TEST_F(Whiteboard, TwoMembersSeeTheSamePixelsAndNoneDrawsWithoutTheRight) {
    HostedWhiteboard listener(meeting);
    // The listener joins before the board is made, so it has to learn of the board, and of its
    // activation, from the meeting.
    listener.Start(WBMode::Meeting);
    board.Start(WBMode::Meeting);
    const BoardId shared = NewBoard();
    board.Drag({{200, 200}, {300, 250}, {400, 200}});
    PumpMessages();
    EXPECT_THAT(listener.notices, ElementsAre(Added(shared), Activated(shared)));
    EXPECT_EQ(Canvas::Of(ImageOf(listener)).CountDifferences(Canvas::Of(ImageOf(board))), 0);

    listener->SetRights(BoardRights::None);
    // Forgets what was sent while joining and sharing, so that anything found below was sent
    // without the right to draw.
    listener.session.sent.clear();
    listener.Drag({{100, 100}, {300, 150}});
    listener->NewBoard();
    EXPECT_THAT(listener.session.sent, IsEmpty());

    // The event is only posted; the status reaches the host once messages are pumped.
    listener.session.PostEvent(SessionEventType::Closed);
    PumpMessages();
    EXPECT_THAT(listener.statuses, ElementsAre(SessionStatusCode::Closed));
}

TEST_F(Whiteboard, HandsItsSettingsToTheHostsServices) {
    // Set up before the document is opened, so that the conversion is started here and its mode
    // can be compared with the setting.
    ScriptedConverter converter(board.host);
    board.files.allowsDocuments = true;
    const ConversionSetting setting{.mode = 7, .plainUpload = 0, .asDocument = 1};
    const GUID fileSession{9, 8, 7, {6}};
    EXPECT_EQ(board->SetConversionSetting(&setting), S_OK);
    EXPECT_EQ(board->SetFileSessionGuid(&fileSession), S_OK);
    board.Start(WBMode::Meeting);
    EXPECT_EQ(board.session.requests.at(0).link, "relay");

    ASSERT_NE(board->OpenDocument(L"C:\\minutes.doc"), 0U);
    EXPECT_EQ(converter.started.mode, 7U);
    // The page must be on disk before the conversion is reported as done, since the report only
    // names it.
    Canvas({40, 30}).Save(converter.PathOf(L"1.png"));
    converter.ReportDone({L"1.png"});
    // With no document recorded this gives a default value, so the next check fails on the GUID
    // instead of the test throwing.
    SharedFileInfo info = board.files.At(1).document.value_or(SharedFileInfo{});
    EXPECT_EQ(info.sessionGuid, fileSession);

    // Opens the shared record again under another group GUID, as if received from elsewhere. The
    // title comes from the record, and the file service must be asked for the new GUID.
    info.groupGuid = {5, 5, 5, {5}};
    info.width = info.height = 100;
    EXPECT_EQ(board.titles[board->OpenSharedDoc(&info)], L"minutes");
    EXPECT_EQ(board.files.At(2).guid, info.groupGuid);
}

}  // namespace
