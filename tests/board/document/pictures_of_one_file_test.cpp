// Many pictures that name one file: it is read once, until it can have changed, and decoded once when it
// is shown.
#include "board/document/doc_fixture.h"
#include "board/objects/pic_object.h"
#include "classlib/file.h"
#include "support/picture_bytes.h"

namespace {

// The real file manager behind it, with the bytes that were read through it counted.
class CountingFiles final : public IWMultiFileManager {
public:
    explicit CountingFiles(CFileManager& files) : m_files(files) {}

    bool AddLocalDocFile(BoardId board, const GUID& guid, bool deleteOnRemove, uint16_t fileCount,
                         const std::wstring& folder, const std::wstring& fileName,
                         const std::wstring& documentName, const std::wstring& extension) override {
        return m_files.AddLocalDocFile(board, guid, deleteOnRemove, fileCount, folder, fileName, documentName,
                                       extension);
    }
    bool AddLocalFile(BoardId board, const GUID& guid, bool deleteOnRemove, const std::wstring& folder,
                      const std::wstring& fileName) override {
        return m_files.AddLocalFile(board, guid, deleteOnRemove, folder, fileName);
    }
    bool AddRemoteFile(BoardId board, const GUID& guid, bool isDocument, uint32_t subFileValue,
                       const FileLink& link) override {
        return m_files.AddRemoteFile(board, guid, isDocument, subFileValue, link);
    }
    bool SendFile(BoardId board, const GUID& guid) override { return m_files.SendFile(board, guid); }
    void RemoveBoardFiles(BoardId board) override { m_files.RemoveBoardFiles(board); }
    void RemoveFile(const GUID& guid) override { m_files.RemoveFile(guid); }
    void AddFileUser(const GUID& guid) override { m_files.AddFileUser(guid); }
    void RemoveFileUser(const GUID& guid) noexcept override { m_files.RemoveFileUser(guid); }
    void RequestSubFile(const GUID& guid, uint32_t index) override { m_files.RequestSubFile(guid, index); }
    std::vector<FileTransferRecord> GetBoardFiles(BoardId board) const override {
        return m_files.GetBoardFiles(board);
    }
    GlobalMemory LoadFileData(const GUID& guid, const std::wstring& fileName, uint32_t offset,
                              uint32_t size) const override {
        GlobalMemory data = m_files.LoadFileData(guid, fileName, offset, size);
        if (data) {
            ++reads;
            readBytes += GlobalSize(data.Get());
        }
        if (data && spoiledReads > 0) {
            --spoiledReads;
            Spoil(data);
        }
        return data;
    }
    std::optional<FileStamp> GetFileStamp(const GUID& guid, const std::wstring& fileName, uint32_t offset,
                                          uint32_t size) const override {
        return m_files.GetFileStamp(guid, fileName, offset, size);
    }
    std::optional<FileTransferRecord> FindFile(const GUID& guid) const override {
        return m_files.FindFile(guid);
    }
    std::optional<std::wstring> GetFilePath(const GUID& guid, const std::wstring& fileName) const override {
        return m_files.GetFilePath(guid, fileName);
    }
    bool IsGroupFolderInUse(const GUID& guid) const override { return m_files.IsGroupFolderInUse(guid); }

    mutable uint64_t reads = 0;  // That found the file, as each decoding does.
    mutable uint64_t readBytes = 0;
    // Reads still to come whose bytes the platform cannot decode, though the file is as it was.
    mutable int spoiledReads = 0;

private:
    // A PNG's compressed rows then name no method that the platform knows. Our own walk does not inflate.
    static void Spoil(const GlobalMemory& data) {
        // After the signature, the header chunk and the head of the rows' chunk.
        constexpr size_t kFirstRowsByte = 8 + 25 + 8;
        const LockedGlobal locked(data.Get());
        locked.Span<uint8_t>()[kFirstRowsByte] = 0xFF;
    }

    CFileManager& m_files;
};

constexpr int kPictures = 200;
constexpr LONG kSide = 20;  // Of each picture, side by side in rows of 20 on the page.
constexpr SIZE kView = {20 * kSide, 10 * kSide};

// Its header claims more pixels than any picture may have, and the rest of its megabytes are never used.
std::string RefusedPng() {
    std::string bytes = PictureClaiming(PictureFormat::Png, 8000, 8000);
    bytes.resize(20'000'000);
    return bytes;
}

// Long before the test, so that the file is no longer one that may still be written within the resolution
// of its time, and so that two files can have the same time.
void DateBack(const std::wstring& path) {
    constexpr FILETIME kNewYear2020 = {0x69050000, 0x01D5C036};
    const KernelHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &kNewYear2020));
}

// Many pictures on one page that name one file, which was written long ago.
class PicturesOfOneFile : public DocFixture {
protected:
    explicit PicturesOfOneFile(std::string bytes) : content(std::move(bytes)) {
        DateBack(path);
        EXPECT_TRUE(files.AddLocalFile(1, group, false, FolderOf(path), FileNameOf(path)));
        for (int i = 0; i < kPictures; ++i) AddPicture(i);
    }

    void AddPicture(int cell) {
        const POINT at = {cell % 20 * kSide, cell / 20 * kSide};
        const RECT frame = {at.x, at.y, at.x + kSide - 2, at.y + kSide - 2};
        TiXmlElement element("Obj");
        EXPECT_TRUE(ParseXmlElement(PictureXml(group, FileNameOf(path), frame).c_str(), element));
        EXPECT_TRUE(page.LoadObjectXml(element));
    }

    // How many of the pictures show that colour at their middles.
    int Paint(COLORREF color = kBlack) const {
        const Canvas view(kView);
        {
            const PicturePass pass;
            Gdiplus::Graphics graphics(view.Dc());
            page.DrawShapes(&graphics, view.Dc(), {}, RectAt({}, kView));
        }
        int shown = 0;
        for (int i = 0; i < kPictures; ++i) shown += view.At(i % 20 * kSide + 8, i / 20 * kSide + 8) == color;
        return shown;
    }

    const std::string content;
    const std::wstring path = temp.Write(L"picture.png", content);
    const GUID group = NewGuid();
    CountingFiles counting{files};
    CWBPage page{&counting};
};

class RefusedPicture : public PicturesOfOneFile {
protected:
    RefusedPicture() : PicturesOfOneFile(RefusedPng()) {}

    const std::string& refused = content;
};

// Each used to read the whole file and find it refused again at every paint, or when an export priced it.
TEST_F(RefusedPicture, IsReadOnceForAllThePicturesThatNameItOverTwoPaints) {
    EXPECT_EQ(Paint(), 0);
    EXPECT_EQ(Paint(), 0);
    for (const CPicObject* picture : page.GetPictures()) EXPECT_FALSE(picture->GetDecodePrice());
    EXPECT_EQ(counting.readBytes, refused.size());
}

// A file just written may yet be written again within the resolution of its time, so its refusal is not
// kept past the paint; but the pictures of one paint that name it read it once, not once each.
TEST_F(RefusedPicture, JustWrittenIsReadOnceForAllThePicturesOfAPaint) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    {
        const KernelHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &now));
    }
    EXPECT_EQ(Paint(), 0);
    EXPECT_EQ(counting.reads, 1U);
}

// A page's background is drawn at every paint, outside the allowance of the page's objects.
TEST_F(RefusedPicture, AsAPagesBackgroundIsReadOnceOverSeveralPaints) {
    page.SetBackground(group, L"picture.png", 0, static_cast<uint32_t>(refused.size()), false);
    ASSERT_TRUE(page.GetBackground());
    for (int paint = 0; paint < 5; ++paint) {
        const Canvas view(kView);
        const PicturePass pass;
        Gdiplus::Graphics graphics(view.Dc());
        page.DrawBackground(&graphics, view.Dc(), {});
    }
    EXPECT_EQ(counting.readBytes, refused.size());
}

// A picture that is still arriving grows; one replaced by another file may keep its size and its time.
TEST_F(RefusedPicture, IsTriedAgainOnceTheFileHasChanged) {
    std::string good = WholePng(kSide, kSide);
    ASSERT_LT(good.size(), refused.size());
    struct Case {
        const char* change;
        std::function<void()> make;
        bool shows;
    };
    const Case cases[] = {
        {"written again, larger", [&] { temp.Write(L"picture.png", refused + "more"); }, false},
        {"removed, then written back",
         [&] {
             // Moved aside rather than deleted, so that the good file below cannot take its place on the
             // volume, with the size and the time that were refused.
             ASSERT_TRUE(MoveFileW(path.c_str(), temp.Path(L"aside.png").c_str()));
             EXPECT_EQ(Paint(), 0);
             temp.Write(L"picture.png", refused);
         },
         false},
        {"replaced by a good picture of the same size and time",
         [&] {
             DateBack(path);
             EXPECT_EQ(Paint(), 0);
             good.resize(refused.size());  // Nothing after its end is read.
             DateBack(temp.Write(L"beside.png", good));
             ASSERT_TRUE(
                 MoveFileExW(temp.Path(L"beside.png").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
         },
         true},
    };
    EXPECT_EQ(Paint(), 0);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.change);
        row.make();
        const uint64_t before = counting.readBytes;
        // Each holds a copy of a good one, so that not all of them fit in memory together.
        EXPECT_EQ(Paint() > 0, row.shows);
        EXPECT_GT(counting.readBytes, before);
    }
}

// The platform may fail on an honest picture for want of memory in a crowded process, and not at the next
// paint. It used to be refused until the file changed.
class PassingFailure : public PicturesOfOneFile {
protected:
    PassingFailure() : PicturesOfOneFile(WholePng(kSide, kSide)) {}
};

TEST_F(PassingFailure, IsTriedAgainAtEachPaintOnceForAllThePicturesThatNameIt) {
    counting.spoiledReads = 2;
    EXPECT_EQ(Paint(), 0);
    EXPECT_EQ(counting.reads, 1U);
    EXPECT_EQ(Paint(), 0);
    EXPECT_EQ(counting.reads, 2U);
    EXPECT_EQ(Paint(), kPictures);
    EXPECT_EQ(counting.reads, 3U);
    EXPECT_EQ(Paint(), kPictures);
    EXPECT_EQ(counting.reads, 3U);
}

// Large enough that only two such copies fit in memory together.
class SharedPicture : public PicturesOfOneFile {
protected:
    SharedPicture() : PicturesOfOneFile(WholePng(6000, 6000)) {}

    // Another file as large, for another picture.
    const CPicObject& OtherPicture() {
        const std::wstring other = temp.Write(L"other.png", content);
        const GUID otherGroup = NewGuid();
        EXPECT_TRUE(files.AddLocalFile(1, otherGroup, false, FolderOf(other), FileNameOf(other)));
        TiXmlElement element("Obj");
        EXPECT_TRUE(
            ParseXmlElement(PictureXml(otherGroup, L"other.png", {0, 300, 20, 320}).c_str(), element));
        return static_cast<const CPicObject&>(*page.LoadObjectXml(element));
    }

    // In place, as a bitmap of one size whatever its colour.
    void Rewrite(COLORREF color) const {
        const std::wstring bitmap = temp.Path(L"new.bmp");
        EXPECT_TRUE(Canvas({kSide, kSide}, color).Save(bitmap));
        temp.Write(L"picture.png", ReadBytes(bitmap));
    }
};

// Each used to decode a copy of its own, and the memory bound let two of them show.
TEST_F(SharedPicture, AllShowFromOneDecodingCountedOnceAgainstTheMemoryBound) {
    EXPECT_EQ(Paint(), kPictures);
    EXPECT_EQ(Paint(), kPictures);
    EXPECT_EQ(counting.reads, 1U);
    const uint64_t one = page.GetPictures().front()->GetDecodeCost().memoryBytes;
    EXPECT_GT(one, 0U);
    // With the small copy that they draw, halved eight times to keep a pixel for each of the target's:
    // 23 x 23 pixels of 4 bytes.
    constexpr uint64_t kReducedBytes = uint64_t{23} * 23 * 4;
    EXPECT_EQ(DecodedPictureBytes(), one + kReducedBytes);
    // So another as large still has room beside them, and none of theirs is released for it.
    const CPicObject& other = OtherPicture();
    EXPECT_TRUE(other.LoadPicture());
    EXPECT_TRUE(std::ranges::all_of(page.GetPictures(), &CPicObject::IsLoaded));
    EXPECT_EQ(DecodedPictureBytes(), 2 * one + kReducedBytes);
}

TEST_F(SharedPicture, IsFreedWhenTheLastPictureLetsGo) {
    EXPECT_EQ(Paint(), kPictures);
    const uint64_t one = DecodedPictureBytes();
    const std::vector<const CPicObject*> pictures = page.GetPictures();
    for (size_t i = 1; i < pictures.size(); ++i) page.RemoveObject(*pictures[i]);
    EXPECT_EQ(DecodedPictureBytes(), one);
    page.RemoveObject(*pictures.front());
    EXPECT_EQ(DecodedPictureBytes(), 0U);
}

// A picture that names it after the change shows the new content; those that hold the old copy keep it
// until they are released, as when their page is left.
TEST_F(SharedPicture, AChangedFileIsDecodedAfresh) {
    EXPECT_EQ(Paint(), kPictures);
    Rewrite(kRed);
    page.RemoveObject(*page.GetPictures().front());
    AddPicture(0);
    EXPECT_EQ(Paint(kRed), 1);
    EXPECT_EQ(Paint(kBlack), kPictures - 1);
    page.ReleasePictures();
    EXPECT_EQ(Paint(kRed), kPictures);
    EXPECT_EQ(counting.reads, 3U);
}

// Its stamp is the same, but it was written too recently for that to tell: a picture that the next pass
// draws reads it again. In one pass it is read once.
TEST_F(SharedPicture, AFileRewrittenWithinTheResolutionOfItsTimeIsReadAgain) {
    Rewrite(kBlack);
    FILETIME written{};
    const auto writeTime = [&](bool set) {
        const KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES,
                                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(set ? SetFileTime(file.Get(), nullptr, nullptr, &written)
                        : GetFileTime(file.Get(), nullptr, nullptr, &written));
    };
    writeTime(false);
    EXPECT_EQ(Paint(), kPictures);
    const uint64_t reads = counting.reads;
    Rewrite(kRed);
    writeTime(true);
    page.RemoveObject(*page.GetPictures().front());
    AddPicture(0);
    EXPECT_EQ(Paint(kRed), 1);
    EXPECT_EQ(counting.reads, reads + 1);
}

}  // namespace

// Of a picture that is huge, and of one that is not, each drawn much smaller than it is.
class ShrunkPicture : public PicturesOfOneFile, public testing::WithParamInterface<uint32_t> {
protected:
    ShrunkPicture() : PicturesOfOneFile(WholePng(GetParam(), GetParam())) {}
};

// GDI+ goes through every pixel that it is handed, however small the target: each of these draws used to be
// handed millions, and a peer's page of 200 took seconds to paint.
TEST_P(ShrunkPicture, IsDrawnFromACopyWithAboutThePixelsOfItsTarget) {
    EXPECT_EQ(Paint(), kPictures);
    uint64_t drawn = 0;
    for (const CPicObject* picture : page.GetPictures()) drawn += picture->GetDrawnPixels();
    // A copy halved for as long as it keeps a pixel for each of the target's has fewer than twice as many
    // across and down.
    constexpr uint64_t kTargetPixels = (kSide - 2) * (kSide - 2);
    EXPECT_GT(drawn, 0U);
    EXPECT_LE(drawn, kPictures * 4 * kTargetPixels);
}

INSTANTIATE_TEST_SUITE_P(HugeOrNot, ShrunkPicture, testing::Values(6000U, 3000U));
