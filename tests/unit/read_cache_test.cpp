// The read cache in front of minizip's file functions, over an in-memory
// file that counts how often it is read.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "payload/read_cache.h"

namespace {
// In-memory file behind the cache. Reads and seeks move position, and reads counts every call that
// reaches the file, so a test can tell how often the cache went to it.
struct MemoryFile {
    std::vector<unsigned char> bytes;
    ZPOS64_T position = 0;
    int reads = 0;
    bool refuseOpen = false;
};

// The MemoryFile itself is returned as the stream, so every later callback gets it back through
// its stream argument. refuseOpen makes the open fail with a null stream.
voidpf ZCALLBACK MemOpen(voidpf opaque, const void*, int) {
    MemoryFile* file = static_cast<MemoryFile*>(opaque);
    return file->refuseOpen ? nullptr : file;
}
// Each call counts as one file read, even one that copies nothing. It copies at most what lies
// between position and the end. At size - 5, a request for 20 bytes returns 5. At or past the end
// it returns 0 and leaves buffer untouched.
uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buffer, uLong size) {
    MemoryFile* file = static_cast<MemoryFile*>(stream);
    ++file->reads;
    ZPOS64_T left = file->position < file->bytes.size() ? file->bytes.size() - file->position : 0;
    uLong count = size < left ? size : static_cast<uLong>(left);
    if (count) memcpy(buffer, file->bytes.data() + file->position, count);
    file->position += count;
    return count;
}
// The archive is only read, so a write stores nothing and reports zero bytes.
uLong ZCALLBACK MemWrite(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->position; }
// Any origin other than set and current is taken as the end, so a seek of 0 from the end puts
// position at the file size. Every seek reports success, even one past the end.
long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    MemoryFile* file = static_cast<MemoryFile*>(stream);
    if (origin == ZLIB_FILEFUNC_SEEK_SET) file->position = offset;
    else if (origin == ZLIB_FILEFUNC_SEEK_CUR) file->position += offset;
    else file->position = file->bytes.size() + offset;
    return 0;
}
int ZCALLBACK MemClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

class ReadCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three full windows plus 123 bytes, so the file ends partway into a fourth window and
        // reads near the end come up short. Each byte is computed from its index, so a copy from a
        // wrong offset shows in the comparisons.
        file_.bytes.resize(3 * kReadCacheBytes + 123);
        for (size_t i = 0; i < file_.bytes.size(); ++i)
            file_.bytes[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
        // inner_ is filled before FillCachedFileFunctions, so the cached table wraps callbacks
        // that already point at file_. The tests then call only through cached_.
        inner_ = {MemOpen, MemRead, MemWrite, MemTell, MemSeek, MemClose, MemError, &file_};
        FillCachedFileFunctions(&inner_, &cached_);
    }

    // MemOpen ignores the name; only the opaque pointer decides which file is opened.
    voidpf Open() { return cached_.zopen64_file(cached_.opaque, L"archive", ZLIB_FILEFUNC_MODE_READ); }
    uLong Read(voidpf stream, unsigned char* out, uLong size) {
        return cached_.zread_file(cached_.opaque, stream, out, size);
    }
    long Seek(voidpf stream, ZPOS64_T offset, int origin) {
        return cached_.zseek64_file(cached_.opaque, stream, offset, origin);
    }
    ZPOS64_T Tell(voidpf stream) { return cached_.ztell64_file(cached_.opaque, stream); }

    MemoryFile file_;
    zlib_filefunc64_def inner_ = {};
    zlib_filefunc64_def cached_ = {};
};

// Every read returns exactly the bytes at its position, wherever it falls:
// inside the window, across its end, past the end of the file, larger than
// the window, after seeks backwards and forwards.
TEST_F(ReadCacheTest, ReadsReturnTheFileBytesAtEveryPosition) {
    struct Step {
        ZPOS64_T seekTo;  // where the read begins
        uLong size;
    };
    const ZPOS64_T end = file_.bytes.size();
    const Step steps[] = {
        {0, 4},           {4, 2},        {6, kReadCacheBytes - 10}, {kReadCacheBytes - 4, 8},
        {100, 30},        {end - 5, 20}, {end, 4},                  {end + 50, 4},
        {10, 40000},      {7, 1},        {kReadCacheBytes, kReadCacheBytes},
        {2 * kReadCacheBytes + 1, 3},    {2 * kReadCacheBytes, 2},  {0, 0},
    };
    voidpf stream = Open();
    ASSERT_NE(stream, nullptr);
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "at " << step.seekTo << ", " << step.size << " bytes");
        ASSERT_EQ(Seek(stream, step.seekTo, ZLIB_FILEFUNC_SEEK_SET), 0);
        // The buffer holds one byte more than requested, all preset to 0xCD, so the byte just
        // after the expected count shows whether the read wrote too far.
        std::vector<unsigned char> got(step.size + 1, 0xCD);
        // The expected count is the bytes left from the seek position, clamped at zero. For {end -
        // 5, 20} that is 5; for {end + 50, 4} it is 0.
        ZPOS64_T available = step.seekTo < end ? end - step.seekTo : 0;
        uLong expected = step.size < available ? step.size : static_cast<uLong>(available);
        EXPECT_EQ(Read(stream, got.data(), step.size), expected);
        // When the seek lies at or past the end, the expected count is zero. Offset 0 then only
        // keeps the pointer inside the vector, and memcmp compares nothing.
        EXPECT_EQ(0, memcmp(got.data(), file_.bytes.data() + (step.seekTo < end ? step.seekTo : 0), expected));
        EXPECT_EQ(got[expected], 0xCD) << "written past what was read";
        // The position moves by what was read, not by what was asked. After {end - 5, 20}, Tell
        // reports end.
        EXPECT_EQ(Tell(stream), step.seekTo + expected);
    }
    EXPECT_EQ(cached_.zclose_file(cached_.opaque, stream), 0);
}

// A run of small field reads, as minizip reads a header, costs one read of
// the file per window instead of one per field.
TEST_F(ReadCacheTest, SmallSequentialReadsShareOneFileRead) {
    voidpf stream = Open();
    ASSERT_NE(stream, nullptr);
    unsigned char field[4];
    // Reads 4-byte fields back to back from offset 0 with no seek, across two windows of the file.
    for (ZPOS64_T at = 0; at + sizeof field <= 2 * kReadCacheBytes; at += sizeof field) {
        ASSERT_EQ(Read(stream, field, sizeof field), sizeof field);
        ASSERT_EQ(0, memcmp(field, file_.bytes.data() + at, sizeof field));
    }
    // Two windows were covered, so the bound allows one file read per window plus one more.
    EXPECT_LE(file_.reads, 3);
    cached_.zclose_file(cached_.opaque, stream);
}

// The current and end origins: a step forward from the position, and the
// end as only the file knows it.
TEST_F(ReadCacheTest, SeeksFromTheCurrentPositionAndFromTheEnd) {
    voidpf stream = Open();
    ASSERT_NE(stream, nullptr);
    unsigned char bytes[8];
    ASSERT_EQ(Read(stream, bytes, 2), 2u);
    // After two bytes, a step of 30 from the current position lands on offset 32, which the next
    // read must return.
    ASSERT_EQ(Seek(stream, 30, ZLIB_FILEFUNC_SEEK_CUR), 0);
    ASSERT_EQ(Read(stream, bytes, 8), 8u);
    EXPECT_EQ(0, memcmp(bytes, file_.bytes.data() + 32, 8));

    // A seek of zero from the end must leave Tell at the file's size, and a read there must return
    // nothing.
    ASSERT_EQ(Seek(stream, 0, ZLIB_FILEFUNC_SEEK_END), 0);
    EXPECT_EQ(Tell(stream), file_.bytes.size());
    EXPECT_EQ(Read(stream, bytes, 8), 0u);
    // From six bytes before the end, an 8-byte request yields the 6 that remain.
    ASSERT_EQ(Seek(stream, file_.bytes.size() - 6, ZLIB_FILEFUNC_SEEK_SET), 0);
    ASSERT_EQ(Read(stream, bytes, 8), 6u);
    EXPECT_EQ(0, memcmp(bytes, file_.bytes.data() + file_.bytes.size() - 6, 6));
    cached_.zclose_file(cached_.opaque, stream);
}

TEST_F(ReadCacheTest, AFileThatCannotBeOpenedGivesNoStream) {
    // Only the open is refused, so the cache must hand on the null stream rather than a stream of
    // its own.
    file_.refuseOpen = true;
    EXPECT_EQ(Open(), nullptr);
}
}  // namespace
