// A picture's file is held once while it is decoded: the stream that the decoder reads takes the bytes as
// they were read, rather than a copy of them. Up to 256 MB a file, a copy can exhaust a 32-bit process.
#include "board/document/doc_fixture.h"
#include "board/objects/pic_object.h"
#include "board/objects/picture_size.h"
#include "classlib/file.h"
#include "support/checked/guard_allocator.h"

namespace {

class PictureCopies : public DocFixture {
protected:
    const std::wstring path = WritePicture(L"large.bmp", kRed, {2000, 1000});
    const uint64_t fileBytes = SizeOnDisk(path).value_or(0);
};

TEST_F(PictureCopies, TheSizeOfAFileIsReadFromTheOneBlockThatHoldsIt) {
    ASSERT_GT(fileBytes, 4'000'000U);
    const uint64_t before = BytesAllocated();
    EXPECT_TRUE(GetPictureFileSize(path));
    EXPECT_GE(BytesAllocated() - before, fileBytes);
    EXPECT_LT(BytesAllocated() - before, fileBytes * 3 / 2);
}

// The file manager reads the file into a block of the system's, which the stream then owns.
TEST_F(PictureCopies, ADecodeCopiesNoneOfTheBytesThatTheFileManagerRead) {
    ASSERT_GT(fileBytes, 4'000'000U);
    const GUID group = NewGuid();
    ASSERT_TRUE(files.AddLocalFile(1, group, false, FolderOf(path), FileNameOf(path)));
    CPicObject picture(&files);
    picture.SetSource(group, FileNameOf(path), 0, 0);
    const uint64_t before = BytesAllocated();
    ASSERT_TRUE(picture.LoadPicture());
    EXPECT_LT(BytesAllocated() - before, fileBytes / 2);
}

}  // namespace
