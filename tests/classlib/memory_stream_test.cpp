/*
 * Checks a read-only IStream over a block of memory: where reads end, which seeks are refused, and
 * how long the bytes live. The helpers wrap Read and Seek so that each call is also checked for
 * overruns and for its result code. Position carries over from call to call, so within a test the
 * order of reads and seeks matters.
 */
#include "classlib/memory_stream.h"

#include <gmock/gmock.h>

#include <string>

namespace {

const std::string kBytes = "0123456789";

ComPtr<IStream> StreamOfBytes() {
    return CreateMemoryStream(std::span(reinterpret_cast<const uint8_t*>(kBytes.data()), kBytes.size()));
}

// What one read gives, and its result.
std::pair<std::string, HRESULT> ReadSome(IStream& stream, ULONG count) {
    // The 16 marks after the wanted bytes show whether Read writes too far, and 123 is more than
    // any count used here, so a count that Read leaves unset is noticed.
    std::string buffer(count + 16, '#');
    ULONG read = 123;
    const HRESULT result = stream.Read(buffer.data(), count, &read);
    EXPECT_LE(read, count);
    EXPECT_EQ(buffer.substr(count), std::string(16, '#'));
    return {buffer.substr(0, read), result};
}

uint64_t SeekTo(IStream& stream, int64_t move, DWORD origin, HRESULT expected = S_OK) {
    ULARGE_INTEGER position{};
    EXPECT_EQ(stream.Seek(LARGE_INTEGER{.QuadPart = move}, origin, &position), expected)
        << move << " from " << origin;
    return position.QuadPart;
}

TEST(MemoryStream, GivesNothingPastItsEndWhereverItIsSent) {
    const ComPtr<IStream> stream = StreamOfBytes();
    ASSERT_TRUE(stream);
    // S_OK means that all the bytes asked for came; a shorter read, even of none, gives S_FALSE.
    EXPECT_EQ(ReadSome(*stream.Get(), 4), std::pair(std::string("0123"), S_OK));
    EXPECT_EQ(ReadSome(*stream.Get(), 100), std::pair(std::string("456789"), S_FALSE));
    EXPECT_EQ(ReadSome(*stream.Get(), 1), std::pair(std::string(), S_FALSE));

    for (const auto& [move, origin] : {std::pair<int64_t, DWORD>(0x00800000, STREAM_SEEK_SET),
                                       {10, STREAM_SEEK_SET},
                                       {1, STREAM_SEEK_END},
                                       {INT64_MAX, STREAM_SEEK_SET}}) {
        // Seeking past the end is allowed and only the reads come back empty. From INT64_MAX, a
        // signed sum of position and count would wrap to below the size and seem to be inside.
        SeekTo(*stream.Get(), move, origin);
        EXPECT_EQ(ReadSome(*stream.Get(), 4), std::pair(std::string(), S_FALSE)) << move;
    }
    // Beyond the last position there is, and before the first.
    SeekTo(*stream.Get(), 1, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION);
    // The loop left the position at INT64_MAX, so one step more was too far. With ten bytes, -11
    // from the end would be position -1.
    SeekTo(*stream.Get(), INT64_MIN, STREAM_SEEK_END, STG_E_INVALIDFUNCTION);
    SeekTo(*stream.Get(), -11, STREAM_SEEK_END, STG_E_INVALIDFUNCTION);
    // 7 is none of the three origins.
    SeekTo(*stream.Get(), 0, 7, STG_E_INVALIDFUNCTION);

    EXPECT_EQ(SeekTo(*stream.Get(), -10, STREAM_SEEK_END), 0U);
    EXPECT_EQ(SeekTo(*stream.Get(), 7, STREAM_SEEK_CUR), 7U);
    EXPECT_EQ(SeekTo(*stream.Get(), -2, STREAM_SEEK_CUR), 5U);
    EXPECT_EQ(ReadSome(*stream.Get(), 2), std::pair(std::string("56"), S_OK));
}

TEST(MemoryStream, TellsItsSizeRefusesWritesAndClonesWithAPositionOfItsOwn) {
    ComPtr<IStream> stream = StreamOfBytes();
    STATSTG status{};
    ASSERT_EQ(stream->Stat(&status, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(status.cbSize.QuadPart, kBytes.size());
    EXPECT_EQ(status.type, static_cast<DWORD>(STGTY_STREAM));

    // Starts at 5 so that the 0 below must come from Write itself.
    ULONG written = 5;
    EXPECT_TRUE(FAILED(stream->Write("ab", 2, &written)));
    EXPECT_EQ(written, 0U);
    EXPECT_TRUE(FAILED(stream->SetSize(ULARGE_INTEGER{.QuadPart = 100})));

    // The clone starts at the original's position, 3. Its read takes it to 5 while the original
    // stays at 3 and reads the same bytes again.
    SeekTo(*stream.Get(), 3, STREAM_SEEK_SET);
    ComPtr<IStream> clone;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    EXPECT_EQ(ReadSome(*clone.Get(), 2).first, "34");
    EXPECT_EQ(ReadSome(*stream.Get(), 3).first, "345");
    // The clone must go on from 5 without the stream it came from.
    stream.Reset();
    EXPECT_EQ(ReadSome(*clone.Get(), 100).first, "56789");

    ComPtr<IStream> copy;
    ASSERT_TRUE(SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &copy)));
    SeekTo(*clone.Get(), 8, STREAM_SEEK_SET);
    ULARGE_INTEGER read{};
    // Only two bytes follow position 8. Unlike Read, CopyTo gives S_OK for fewer bytes than asked.
    EXPECT_EQ(clone->CopyTo(copy.Get(), ULARGE_INTEGER{.QuadPart = 100}, &read, nullptr), S_OK);
    EXPECT_EQ(read.QuadPart, 2U);
    SeekTo(*copy.Get(), 0, STREAM_SEEK_SET);
    EXPECT_EQ(ReadSome(*copy.Get(), 2).first, "89");
}

// So that a picture's file is held once, and not copied again for its decoder.
TEST(MemoryStream, ReadsTheBlockThatItTakesInPlaceAndKeepsItForItsClones) {
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, kBytes.size()));
    ASSERT_TRUE(memory);
    // The stream takes the handle over, so a copy is kept to reach the block afterwards.
    const HGLOBAL block = memory;
    std::ranges::copy(kBytes, LockedGlobal(block).Span<char>().begin());
    ComPtr<IStream> stream = CreateMemoryStream(std::move(memory));
    ASSERT_TRUE(stream);
    // Changed after the stream was made: the X can be read later only if the stream uses this very
    // block.
    LockedGlobal(block).Span<char>()[0] = 'X';
    ComPtr<IStream> clone;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    stream.Reset();
    EXPECT_EQ(ReadSome(*clone.Get(), 100), std::pair(std::string("X123456789"), S_FALSE));
    // No block gives no stream, rather than an empty one.
    EXPECT_FALSE(CreateMemoryStream(GlobalMemory()));
}

}  // namespace
