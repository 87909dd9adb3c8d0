// Many pictures that name one file which is refused: it is read once, until it can have changed.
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
        if (data) readBytes += GlobalSize(data.Get());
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

    mutable uint64_t readBytes = 0;

private:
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

class RefusedPicture : public DocFixture {
protected:
    RefusedPicture() {
        DateBack(path);
        EXPECT_TRUE(files.AddLocalFile(1, group, false, FolderOf(path), FileNameOf(path)));
        for (LONG i = 0; i < kPictures; ++i) {
            const POINT at = {i % 20 * kSide, i / 20 * kSide};
            const RECT frame = {at.x, at.y, at.x + kSide - 2, at.y + kSide - 2};
            TiXmlElement element("Obj");
            EXPECT_TRUE(ParseXmlElement(PictureXml(group, L"refused.png", frame).c_str(), element));
            EXPECT_TRUE(page.LoadObjectXml(element));
        }
    }

    // How many of the pictures show black at their middles.
    int Paint() const {
        const Canvas view(kView);
        {
            const PicturePass pass;
            Gdiplus::Graphics graphics(view.Dc());
            page.DrawShapes(&graphics, view.Dc(), {}, RectAt({}, kView));
        }
        int shown = 0;
        for (int i = 0; i < kPictures; ++i)
            shown += view.At(i % 20 * kSide + 8, i / 20 * kSide + 8) == kBlack;
        return shown;
    }

    const std::string refused = RefusedPng();
    const std::wstring path = temp.Write(L"refused.png", refused);
    const GUID group = NewGuid();
    CountingFiles counting{files};
    CWBPage page{&counting};
};

// Each used to read the whole file and find it refused again at every paint, or when an export priced it.
TEST_F(RefusedPicture, IsReadOnceForAllThePicturesThatNameItOverTwoPaints) {
    EXPECT_EQ(Paint(), 0);
    EXPECT_EQ(Paint(), 0);
    for (const CPicObject* picture : page.GetPictures()) EXPECT_FALSE(picture->GetDecodePrice());
    EXPECT_EQ(counting.readBytes, refused.size());
}

// A page's background is drawn at every paint, outside the allowance of the page's objects.
TEST_F(RefusedPicture, AsAPagesBackgroundIsReadOnceOverSeveralPaints) {
    page.SetBackground(group, L"refused.png", 0, static_cast<uint32_t>(refused.size()), false);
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
        {"written again, larger", [&] { temp.Write(L"refused.png", refused + "more"); }, false},
        {"removed, then written back",
         [&] {
             ASSERT_TRUE(DeleteFileW(path.c_str()));
             EXPECT_EQ(Paint(), 0);
             temp.Write(L"refused.png", refused);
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

}  // namespace
