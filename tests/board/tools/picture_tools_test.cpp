/*
 * Puts pictures and text on the board, from the file dialog and from the clipboard, and checks the
 * resulting objects, the messages to the peers, the message boxes and the files on disk. Pick
 * answers the tool's dialog from inside its message loop, so the answer has to be set up before
 * the tool is chosen. Paste takes what PutOnClipboard placed before it. The temp folder serves
 * both as the user's folder and as the place for the board's own copies, so a list of its files
 * shows what was made and removed.
 */
#include "board/tools/tool_fixture.h"
#include "resources/resource_ids.h"
#include "support/picture_bytes.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The handle is detached from its owner because the system owns a bitmap once it is on the
// clipboard; deleting it here as well would pull it away from the paste.
HANDLE BitmapOf(SIZE size, COLORREF color) {
    CBitmapDC dc(CClientDC(nullptr), size);
    FillSolidRect(dc, RectAt({0, 0}, size), color);
    return dc.TakeBitmap().Detach();
}

// One blue inch by half an inch.
HANDLE BlueMetafile() {
    const HDC dc = CreateMetaFileW(nullptr);
    SetWindowExtEx(dc, 100, 50, nullptr);
    const CBrush blue(kBlue);
    SelectObject(dc, blue);
    Rectangle(dc, 0, 0, 100, 50);
    // MM_ANISOTROPIC takes its extents in hundredths of a millimetre: 2540 is 25.4 mm across and
    // 1270 half that. Closing the recording yields the handle that the block carries.
    const METAFILEPICT metafile = {MM_ANISOTROPIC, 2540, 1270, CloseMetaFile(dc)};
    return BlockOf(&metafile, sizeof metafile).Detach();
}

class PictureTools : public ToolFixture {
protected:
    std::wstring WritePicture(const wchar_t* name, SIZE size) const {
        EXPECT_TRUE(Canvas(size, kBlue).Save(temp.Path(name)));
        return temp.Path(name);
    }

    // Runs the picture tool and, after `meanwhile`, chooses the file. Cancels when it is not listed.
    void Pick(
        const wchar_t* name, const std::function<void()>& meanwhile = [] {}) {
        board.SetFolder(temp.Path());
        const auto dialog = [] { return FindWindowW(L"#32770", L"文件"); };
        // Has to exist before the tool is used, since Use does not return until the dialog is
        // closed; the lambda runs from the dialog's own message loop once the window is found.
        const WhenPumping answer(dialog, [&] {
            meanwhile();
            const HWND list = GetDlgItem(dialog(), IDC_FILE_LIST);
            const LVFINDINFOW search = {.flags = LVFI_STRING, .psz = name};
            const int item = ListView_FindItem(list, -1, &search);
            if (item >= 0) ListView_SetItemState(list, item, LVIS_SELECTED, LVIS_SELECTED);
            // Posted rather than sent, so that the dialog closes after this lambda has returned
            // and not underneath it.
            PostMessageW(dialog(), WM_COMMAND, item >= 0 ? IDOK : IDCANCEL, 0);
        });
        Use(WBToolId::PictureFile);
        // Without this check a dialog that never appeared would look like a cancelled one, and the
        // tests that expect nothing to be inserted would pass.
        EXPECT_TRUE(answer.HasRun());
    }

    void Paste() { PressKeyWithControl('V'); }
};

TEST_F(PictureTools, APictureFileIsShrunkToThePageButNeverEnlarged) {
    // The page is 800 by 600. 1600 by 1200 is halved, 1000 by 300 is scaled by 0.8, and 400 by 300
    // stays. 2 by 2400 is scaled by a quarter, which would make it half a pixel wide, so the width
    // is held at 1.
    const std::pair<SIZE, RECT> cases[] = {{{1600, 1200}, {0, 0, 800, 600}},
                                           {{1000, 300}, {0, 0, 800, 240}},
                                           {{400, 300}, {0, 0, 400, 300}},
                                           {{2, 2400}, {0, 0, 1, 600}}};
    for (const auto& [size, expected] : cases) {
        Page().DeleteAllObjects();
        WritePicture(L"图.bmp", size);
        Pick(L"图.bmp");
        ASSERT_EQ(Objects().size(), 1u);
        EXPECT_EQ(FrameOf(*Objects()[0]), expected);
        EXPECT_THAT(netDoc.TakeSent(), ElementsAre("AddObject"));
    }
    EXPECT_EQ(board.GetTool(), WBToolId::Highlighter);
    CloseBoard();
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"图.bmp")) << "the user's file is not ours to delete";
}

TEST_F(PictureTools, OnATurnedBoardAPictureIsUprightOnThePage) {
    board.SetRotation(90);
    const std::wstring path = WritePicture(L"A.bmp", {400, 300});
    Pick(L"A.bmp");
    // Turned by 90 degrees, the view's top left corner is the page's bottom left, (0, 600). The
    // picture starts there and reaches 400 to the right and 300 up in page coordinates.
    EXPECT_EQ(FrameOf(*Objects().at(0)), (RECT{0, 300, 400, 600}));
    const PictureSource& source = dynamic_cast<const CPicObject&>(*Objects()[0]).GetSource();
    EXPECT_EQ(source.len, ReadBytes(path).size());
    EXPECT_EQ(files.GetFilePath(source.guid, source.name), path);
    EXPECT_NEAR(Width(Extent(kBlue)), 300, 2);
}

TEST_F(PictureTools, NothingIsInsertedOrRegisteredWithoutAPictureOrWithoutABoard) {
    temp.Write(L"text.bmp", "no picture");
    temp.Write(L"huge.png", WholePng(12'000, 9'000));
    WritePicture(L"a.bmp", {40, 30});
    // This name is not in the folder, so Pick cancels; a cancelled dialog brings no message. The
    // next two are listed and chosen, and account for the two messages.
    Pick(L"none.bmp");
    Pick(L"text.bmp");
    Pick(L"huge.png");
    EXPECT_EQ(frame.messageBoxes.size(), 2u) << "once for each";
    // The board closes while the dialog is still open, and the dialog is then confirmed with a
    // good picture. The choice has to be dropped quietly, since the count of messages stays at
    // two.
    Pick(L"a.bmp", [&] { CloseBoard(); });
    EXPECT_THAT(netDoc.sent, IsEmpty());
    EXPECT_THAT(files.GetBoardFiles(kBoardId), IsEmpty());
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"a.bmp", L"huge.png", L"text.bmp"));
    EXPECT_EQ(frame.messageBoxes.size(), 2u);
}

TEST_F(PictureTools, TheDialogListsEveryKindOfPictureThatTheBoardOpens) {
    for (const wchar_t* name : {L"a.png", L"b.tif", L"c.tiff", L"d.bmp", L"e.jpg"}) {
        SCOPED_TRACE(name);
        Page().DeleteAllObjects();
        WritePicture(name, {40, 30});
        Pick(name);
        EXPECT_EQ(Objects().size(), 1u);
    }
}

TEST_F(PictureTools, APictureWithALongNameIsSharedUnderAShortOneOfItsOwn) {
    // 185 characters with the extension. The shared name keeps the first 60 and the extension, 64
    // in all.
    const std::wstring name = L"P" + std::wstring(180, L'x') + L".bmp";
    const std::wstring path = WritePicture(name.c_str(), {40, 30});
    Pick(name.c_str());
    ASSERT_EQ(Objects().size(), 1u);
    const PictureSource& source = dynamic_cast<const CPicObject&>(*Objects()[0]).GetSource();
    EXPECT_EQ(source.name, name.substr(0, 60) + L".bmp");
    const auto stored = files.GetFilePath(source.guid, source.name);
    ASSERT_TRUE(stored);
    EXPECT_NE(*stored, path);
    EXPECT_EQ(ReadBytes(*stored), ReadBytes(path));
    EXPECT_EQ(source.len, ReadBytes(path).size());
    EXPECT_EQ(Pixels().At(20, 15), kBlue);

    CloseBoard();
    EXPECT_THAT(temp.AllFiles(), ElementsAre(name))
        << "the copy goes with its picture, the user's file stays";
    EXPECT_FALSE(Exists(FolderOf(*stored))) << "and so does the folder made for it";
}

using PasteShown = ShownToolFixture;
INSTANTIATE_TEST_SUITE_P(, PasteShown, testing::ValuesIn(kWaysToShow));

TEST_P(PasteShown, APictureOrATextLandsAtTheMouse) {
    const auto pasteAt = [&](POINT client) {
        SetCursorPos(ToScreen(client).x, ToScreen(client).y);
        PressKeyWithControl('V');
    };
    const int side = 40 * GetParam().zoom / 100;
    PutOnClipboard({{CF_BITMAP, BitmapOf({40, 40}, kBlue)}});
    pasteAt({300, 200});
    EXPECT_THAT(Extent(kBlue), IsAbout({300, 200, 300 + side, 200 + side}));

    PutOnClipboard({{CF_UNICODETEXT, TextBlock(L"白板")}});
    pasteAt({400, 350});
    const int height = 24 * GetParam().zoom / 100;
    // Each of the two characters is about as wide as the font is high: at zoom 200, 48 high and 96
    // wide together.
    EXPECT_THAT(Extent(kRed), IsAbout({400, 350, 400 + 2 * height, 350 + height}, height / 2));
    EXPECT_EQ(StalePixels(), 0);
}

TEST_F(PictureTools, EachPasteOfABitmapHasATemporaryFileThatGoesWithItsPicture) {
    PutOnClipboard({{CF_BITMAP, BitmapOf({60, 40}, kBlue)}});
    Paste();
    Paste();
    ASSERT_EQ(Objects().size(), 2u);
    EXPECT_EQ(FrameOf(*Objects()[1]), (RECT{0, 0, 60, 40})) << "the mouse is outside the view";
    EXPECT_EQ(temp.AllFiles().size(), 2u);
    EXPECT_EQ(files.GetBoardFiles(kBoardId).size(), 2u);

    Use(WBToolId::Delete);
    // Both pictures lie at the origin, so one click removes the upper one with its file. The lower
    // still shows blue at the same point, from a file of its own.
    Click({30, 20});
    EXPECT_EQ(temp.AllFiles().size(), 1u);
    EXPECT_EQ(Pixels().At(30, 20), kBlue);
}

TEST_F(PictureTools, AMetafileIsPastedAtItsOwnSize) {
    PutOnClipboard({{CF_METAFILEPICT, BlueMetafile()}});
    Paste();
    EXPECT_THAT(FrameOf(*Objects().at(0)), IsAbout({0, 0, 96, 48}));
    EXPECT_EQ(Pixels().At(48, 24), kBlue);
}

TEST_F(PictureTools, AMetafileThatLiesIsNotPasted) {
    constexpr size_t kPlaceableSize = 22;
    // SetMetaFileBitsEx takes bare records, so the 22 bytes of the placeable header in front of
    // them are cut off.
    const std::string lying = PicturePointingPastItsEnd(PictureFormat::Wmf).substr(kPlaceableSize);
    const HMETAFILE records =
        SetMetaFileBitsEx(static_cast<UINT>(lying.size()), reinterpret_cast<const BYTE*>(lying.data()));
    // The system itself accepts the records, so it is the board that has to refuse them on the
    // paste.
    ASSERT_TRUE(records);
    const METAFILEPICT metafile = {MM_ANISOTROPIC, 2540, 1270, records};
    PutOnClipboard({{CF_METAFILEPICT, BlockOf(&metafile, sizeof metafile).Detach()}});
    Paste();
    EXPECT_THAT(Objects(), IsEmpty());
}

TEST_F(PictureTools, TheFormatThatWasPlacedFirstWins) {
    PutOnClipboard({{CF_TEXT, TextBlock("words")}, {CF_BITMAP, BitmapOf({9, 9}, kBlue)}});
    Paste();
    PutOnClipboard({{CF_BITMAP, BitmapOf({9, 9}, kBlue)}, {CF_TEXT, TextBlock("words")}});
    Paste();
    // Unicode text has no place of its own in the order, but supplies the characters.
    PutOnClipboard({{CF_UNICODETEXT, TextBlock(L"白板")}, {CF_BITMAP, BitmapOf({9, 9}, kBlue)}});
    // The system derives CF_TEXT from the Unicode text and lists it after the formats that were
    // placed, so the bitmap comes first.
    Paste();
    // Here text does come first, but its bytes are question marks; the characters have to come
    // from the Unicode block.
    PutOnClipboard({{CF_TEXT, TextBlock("??")}, {CF_UNICODETEXT, TextBlock(L"白板")}});
    Paste();
    PutOnClipboard({});
    Paste();
    ASSERT_EQ(Objects().size(), 4u);
    EXPECT_EQ(Objects()[0]->GetText(), L"words");
    EXPECT_EQ(Objects()[1]->GetType(), WBObjectType::Picture);
    EXPECT_EQ(Objects()[2]->GetType(), WBObjectType::Picture);
    EXPECT_EQ(Objects()[3]->GetText(), L"白板");
}

TEST_F(PictureTools, APastedTextIsShownWholeInAnyFontSize) {
    PutOnClipboard({{CF_UNICODETEXT, TextBlock(L"会议 the first line\r\nsecond, gy")}});
    for (const LONG height : {-12, -24, -72}) {
        SCOPED_TRACE(height);
        LOGFONTW font = board.GetFont();
        font.lfHeight = height;
        board.SetFont(font);
        Page().DeleteAllObjects();
        view->GetWnd().Invalidate();
        Paste();
        const Canvas pasted = Pixels();
        const RECT box = FrameOf(*Objects().at(0));
        // Enlarging the frame with the same top left corner would uncover anything it had clipped;
        // equal pixels mean that the text was whole before.
        Objects()[0]->SetFrameRect({box.left, box.top, 2000, 2000});
        view->GetWnd().Invalidate();
        EXPECT_EQ(Pixels().CountDifferences(pasted), 0);
    }
}

TEST_F(PictureTools, APastedTextTooLongToShareChangesNothingButSaysSo) {
    const std::wstring message = TooLongToShareText();
    netDoc.maxObjectXmlLength = 2000;
    PutOnClipboard({{CF_TEXT, TextBlock(std::string(3000, 'a').c_str())}});
    Paste();
    EXPECT_THAT(Objects(), IsEmpty());
    EXPECT_THAT(netDoc.sent, IsEmpty());
    EXPECT_THAT(frame.messageBoxes, ElementsAre(message));

    PutOnClipboard({{CF_TEXT, TextBlock(std::string(1000, 'a').c_str())}});
    Paste();
    EXPECT_EQ(Objects().size(), 1u);
    EXPECT_THAT(netDoc.sent, ElementsAre("AddObject"));
    EXPECT_EQ(frame.messageBoxes.size(), 1u);

    // Its measured frame is what is weighed: one byte short of room for it is too little.
    const size_t pasted = Objects()[0]->ToXmlString().size();
    Page().DeleteAllObjects();
    netDoc.sent.clear();
    netDoc.maxObjectXmlLength = pasted - 1;
    Paste();
    EXPECT_THAT(Objects(), IsEmpty());
    EXPECT_THAT(netDoc.sent, IsEmpty());
    EXPECT_EQ(frame.messageBoxes.size(), 2u);
}

TEST_F(PictureTools, TextIsReadNoFurtherThanItsBlock) {
    // 64 characters of two bytes fill the block of 128 exactly, with no terminator inside it.
    const std::wstring unterminated(64, L'x');
    PutOnClipboard({{CF_UNICODETEXT, BlockOf(unterminated.data(), 128).Detach()}});
    Paste();
    // The system may terminate it, in place of the last character.
    EXPECT_THAT(Objects().at(0)->GetText(), testing::AnyOf(unterminated, unterminated.substr(1)));
}

TEST_F(PictureTools, OfDroppedFilesTheFirstThatExistsAndIsSmallEnoughIsPasted) {
    const std::string picture = ReadBytes(WritePicture(L"a.bmp", {30, 20}));
    // Zero bytes after a complete bitmap leave the picture readable, so the file's size alone
    // decides.
    const auto padded = [&](const wchar_t* name, size_t size) {
        return temp.Write(name, picture + std::string(size - picture.size(), '\0'));
    };
    ASSERT_TRUE(CLanManager::LoadLanguages(GetModuleFolder() + L"lan\\"));
    ASSERT_TRUE(CLanManager::SelectLanguage(kCodePageWestern));
    const std::wstring refused = L"This picture cannot be shown: it is too large, empty or damaged.";
    PutOnClipboard({{CF_HDROP, DropOf({padded(L"over.bmp", 10485761), temp.Path(L"gone.bmp")})}});
    Paste();
    EXPECT_THAT(Objects(), IsEmpty());
    EXPECT_THAT(frame.messageBoxes, ElementsAre(refused))
        << "a file too large to paste is not passed over in silence";

    // The missing file is skipped, the oversized one is refused with a second message, the one
    // exactly at the limit is taken, and a.bmp behind it is not reached.
    PutOnClipboard({{CF_HDROP, DropOf({temp.Path(L"gone.bmp"), temp.Path(L"over.bmp"),
                                       padded(L"limit.bmp", 10485760), temp.Path(L"a.bmp")})}});
    Paste();
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(dynamic_cast<const CPicObject&>(*Objects()[0]).GetSource().name, L"limit.bmp");
    EXPECT_THAT(frame.messageBoxes, ElementsAre(refused, refused));
    CloseBoard();
    EXPECT_EQ(temp.AllFiles().size(), 3u);
}

TEST_F(PictureTools, WhenNoTemporaryFileCanBeWrittenTheNextFormatIsTried) {
    // Succeeds because the folder is still empty. The bitmap then has nowhere to put its file, and
    // the paste moves on to the text.
    RemoveDirectoryW(temp.Path().c_str());
    PutOnClipboard({{CF_BITMAP, BitmapOf({9, 9}, kBlue)}, {CF_TEXT, TextBlock("words")}});
    Paste();
    EXPECT_EQ(Objects().at(0)->GetText(), L"words");
}

}  // namespace

namespace {

// The width of the text in the control's font, in pixels.
LONG TextWidth(HWND control, const std::wstring& text) {
    const CClientDC dc(control);
    const ScopedSelect font(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

LONG ClientWidth(HWND control) {
    RECT client{};
    GetClientRect(control, &client);
    return Width(client);
}

std::wstring TextOf(HWND control) {
    wchar_t text[MAX_PATH]{};
    GetWindowTextW(control, text, MAX_PATH);
    return text;
}

// The dialog's labels are its own, in Chinese, and the names of the types are English.
TEST_F(PictureTools, TheDialogShowsItsLabelsAndTheNamesOfItsTypesWhole) {
    board.SetFolder(temp.Path());
    const auto dialog = [] { return FindWindowW(L"#32770", L"文件"); };
    const WhenPumping answer(dialog, [&] {
        for (const int id : {IDC_FILE_NAME_LABEL, IDC_FILE_TYPE_LABEL}) {
            const HWND label = GetDlgItem(dialog(), id);
            EXPECT_LE(TextWidth(label, TextOf(label)), ClientWidth(label)) << TextOf(label);
        }
        const HWND types = GetDlgItem(dialog(), IDC_FILE_TYPE);
        COMBOBOXINFO box{.cbSize = sizeof(box)};
        ASSERT_TRUE(GetComboBoxInfo(types, &box));
        EXPECT_EQ(SendMessageW(types, CB_GETCOUNT, 0, 0), 2);
        for (int i = 0; i < SendMessageW(types, CB_GETCOUNT, 0, 0); ++i) {
            wchar_t name[MAX_PATH]{};
            SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name));
            // rcItem is the part of the box that shows the chosen name, without the arrow button,
            // so this is the room a name really has.
            EXPECT_LE(TextWidth(types, name), Width(box.rcItem)) << name;
        }
        PostMessageW(dialog(), WM_COMMAND, IDCANCEL, 0);
    });
    Use(WBToolId::PictureFile);
    EXPECT_TRUE(answer.HasRun());
}

}  // namespace
