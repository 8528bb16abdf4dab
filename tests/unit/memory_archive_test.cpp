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
    void SetUp() override {
        bytes_.resize(5000);
        for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
        block_ = {bytes_.data(), bytes_.size()};
        FillMemoryFileFunctions(&block_, &functions_);
    }

    voidpf Open(int mode) { return functions_.zopen64_file(functions_.opaque, L"archive", mode); }
    long Seek(voidpf stream, ZPOS64_T offset, int origin) {
        return functions_.zseek64_file(functions_.opaque, stream, offset, origin);
    }
    ZPOS64_T Tell(voidpf stream) { return functions_.ztell64_file(functions_.opaque, stream); }
    // The bytes that a read of size bytes returns.
    std::vector<unsigned char> Read(voidpf stream, uLong size) {
        std::vector<unsigned char> out(size + 1, 0xEE);
        uLong got = functions_.zread_file(functions_.opaque, stream, out.data(), size);
        EXPECT_EQ(0xEE, out[size]) << "written past the buffer";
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
}  // namespace
