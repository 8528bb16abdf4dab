// minizip's file functions over a block of memory: what minizip asks of a
// file (reads at any position, seeks from the start, the position and the
// end, steps back as wrapped-around offsets) answered from the block alone.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "payload/memory_archive.h"

namespace {
class MemoryArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { UseBlockOf(5000); }

    // A block of size bytes, none of them alike to its neighbours.
    void UseBlockOf(size_t size) {
        bytes_.resize(size);
        for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
        block_ = {bytes_.data(), bytes_.size()};
        FillMemoryFileFunctions(&block_, &functions_);
    }

    voidpf Open(int mode) { return functions_.zopen64_file(functions_.opaque, L"archive", mode); }
    long Seek(voidpf stream, ZPOS64_T offset, int origin) {
        return functions_.zseek64_file(functions_.opaque, stream, offset, origin);
    }
    ZPOS64_T Tell(voidpf stream) { return functions_.ztell64_file(functions_.opaque, stream); }
    // The bytes that a read of size bytes returns; nothing past them is
    // written.
    std::vector<unsigned char> Read(voidpf stream, uLong size) {
        std::vector<unsigned char> out(size + 1, 0xEE);
        uLong got = functions_.zread_file(functions_.opaque, stream, out.data(), size);
        EXPECT_LE(got, size);
        for (size_t i = got <= size ? got : size; i <= size; ++i)
            if (out[i] != 0xEE) {
                ADD_FAILURE() << "written past what was read, at " << i;
                break;
            }
        out.resize(got <= size ? got : size);
        return out;
    }
    std::vector<unsigned char> At(size_t start, size_t count) const {
        return {bytes_.begin() + start, bytes_.begin() + start + count};
    }

    std::vector<unsigned char> bytes_;
    MemoryArchive block_ = {};
    zlib_filefunc64_def functions_ = {};
};

TEST_F(MemoryArchiveTest, SeeksAndReadsGiveTheBlocksBytes) {
    struct Step {
        ZPOS64_T offset;
        int origin;
        uLong size;
        size_t expectedStart;  // where the returned bytes begin in the block
        size_t expectedCount;
    };
    const ZPOS64_T none = 0;
    const ZPOS64_T back = static_cast<ZPOS64_T>(-22);  // 22 bytes back
    const Step steps[] = {
        {none, ZLIB_FILEFUNC_SEEK_CUR, 10, 0, 10},      // from the start
        {100, ZLIB_FILEFUNC_SEEK_CUR, 30, 110, 30},     // forward from the position
        {back, ZLIB_FILEFUNC_SEEK_CUR, 22, 118, 22},    // back from the position
        {none, ZLIB_FILEFUNC_SEEK_SET, 4, 0, 4},
        {4990, ZLIB_FILEFUNC_SEEK_SET, 50, 4990, 10},   // across the end: what there is
        {none, ZLIB_FILEFUNC_SEEK_CUR, 50, 5000, 0},    // at the end: nothing
        {static_cast<ZPOS64_T>(-6), ZLIB_FILEFUNC_SEEK_END, 6, 4994, 6},
        {9000, ZLIB_FILEFUNC_SEEK_SET, 8, 5000, 0},     // past the end: nothing
        {static_cast<ZPOS64_T>(-9500), ZLIB_FILEFUNC_SEEK_CUR, 8, 5000, 0},  // before the start: nothing
        {1, ZLIB_FILEFUNC_SEEK_SET, 4999, 1, 4999},
    };
    voidpf stream = Open(ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING);
    ASSERT_NE(nullptr, stream);
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "seek " << static_cast<long long>(step.offset) << " from " << step.origin);
        ASSERT_EQ(0, Seek(stream, step.offset, step.origin));
        EXPECT_EQ(At(step.expectedStart, step.expectedCount), Read(stream, step.size));
    }
    EXPECT_EQ(5000u, Tell(stream));
    EXPECT_EQ(-1, Seek(stream, 0, 7));
    EXPECT_EQ(0, functions_.zerror_file(functions_.opaque, stream));
    EXPECT_EQ(0, functions_.zclose_file(functions_.opaque, stream));
}

TEST_F(MemoryArchiveTest, TheBlockIsNeverWritten) {
    EXPECT_EQ(nullptr, Open(ZLIB_FILEFUNC_MODE_WRITE | ZLIB_FILEFUNC_MODE_CREATE));
    EXPECT_EQ(nullptr, Open(ZLIB_FILEFUNC_MODE_READWRITEFILTER | ZLIB_FILEFUNC_MODE_EXISTING));
    voidpf stream = Open(ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING);
    ASSERT_NE(nullptr, stream);
    const std::vector<unsigned char> before = bytes_;
    const unsigned char data[4] = {1, 2, 3, 4};
    EXPECT_EQ(0u, functions_.zwrite_file(functions_.opaque, stream, data, sizeof data));
    EXPECT_EQ(before, bytes_);
    functions_.zclose_file(functions_.opaque, stream);
}
// Reads of every kind that minizip makes of an archive, on a block of a few
// 16 KB spans: inside a span, across its end, past the end of the block,
// larger than a span, after seeks backwards and forwards. Every read returns
// exactly the bytes at its position and writes nothing past them.
TEST_F(MemoryArchiveTest, ReadsReturnTheBlocksBytesAtEveryPosition) {
    constexpr uLong kSpan = 16384;
    UseBlockOf(3 * kSpan + 123);
    struct Step {
        ZPOS64_T seekTo;  // where the read begins
        uLong size;
    };
    const ZPOS64_T end = bytes_.size();
    const Step steps[] = {
        {0, 4},       {4, 2},        {6, kSpan - 10},           {kSpan - 4, 8},
        {100, 30},    {end - 5, 20}, {end, 4},                  {end + 50, 4},
        {10, 40000},  {7, 1},        {kSpan, kSpan},
        {2 * kSpan + 1, 3},          {2 * kSpan, 2},            {0, 0},
    };
    voidpf stream = Open(ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING);
    ASSERT_NE(nullptr, stream);
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "at " << step.seekTo << ", " << step.size << " bytes");
        ASSERT_EQ(0, Seek(stream, step.seekTo, ZLIB_FILEFUNC_SEEK_SET));
        ZPOS64_T available = step.seekTo < end ? end - step.seekTo : 0;
        size_t expected = step.size < available ? step.size : static_cast<size_t>(available);
        EXPECT_EQ(At(step.seekTo < end ? static_cast<size_t>(step.seekTo) : 0, expected), Read(stream, step.size));
        EXPECT_EQ(step.seekTo + expected, Tell(stream));
    }
    EXPECT_EQ(0, functions_.zclose_file(functions_.opaque, stream));
}

// The current and end origins: a step forward from the position, and the
// end of the block.
TEST_F(MemoryArchiveTest, SeeksFromTheCurrentPositionAndFromTheEnd) {
    voidpf stream = Open(ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING);
    ASSERT_NE(nullptr, stream);
    ASSERT_EQ(At(0, 2), Read(stream, 2));
    ASSERT_EQ(0, Seek(stream, 30, ZLIB_FILEFUNC_SEEK_CUR));
    EXPECT_EQ(At(32, 8), Read(stream, 8));

    ASSERT_EQ(0, Seek(stream, 0, ZLIB_FILEFUNC_SEEK_END));
    EXPECT_EQ(bytes_.size(), Tell(stream));
    EXPECT_TRUE(Read(stream, 8).empty());
    ASSERT_EQ(0, Seek(stream, bytes_.size() - 6, ZLIB_FILEFUNC_SEEK_SET));
    EXPECT_EQ(At(bytes_.size() - 6, 6), Read(stream, 8));
    functions_.zclose_file(functions_.opaque, stream);
}
}  // namespace
