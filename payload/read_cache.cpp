/*
 * Wraps another set of minizip file functions with a 16 KB read-ahead window for each open stream.
 * The cached stream keeps its own position and moves the inner stream only when a read or write
 * needs it, so seeks by SET and CUR cost no call. Small reads are served from the window, which is
 * refilled at the current position on a miss, and any write empties it. A failed inner seek is
 * remembered and reported by ErrorCached.
 */
#include "payload/read_cache.h"

#include <stdlib.h>
#include <string.h>

namespace {
struct CachedStream {
    voidpf inner;
    ZPOS64_T position;       // where the next read or write begins
    ZPOS64_T innerPosition;  // where the inner stream stands
    ZPOS64_T windowStart;
    uLong windowLength;
    int error;
    unsigned char window[kReadCacheBytes];
};

zlib_filefunc64_def* InnerOf(voidpf opaque) { return static_cast<zlib_filefunc64_def*>(opaque); }
CachedStream* StreamOf(voidpf stream) { return static_cast<CachedStream*>(stream); }

// Moves the inner stream to the cached stream's position.
bool PlaceInner(zlib_filefunc64_def* inner, CachedStream* s) {
    // Seeks are put off until here, so several seeks in a row cost at most one inner seek.
    if (s->innerPosition == s->position) return true;
    if (inner->zseek64_file(inner->opaque, s->inner, s->position, ZLIB_FILEFUNC_SEEK_SET) != 0) {
        // The error stays set for the stream's life, so ErrorCached reports it even after later
        // calls succeed.
        s->error = 1;
        return false;
    }
    s->innerPosition = s->position;
    return true;
}

// Reads from the inner stream at the current position.
uLong ReadInner(zlib_filefunc64_def* inner, CachedStream* s, void* buffer, uLong size) {
    if (!PlaceInner(inner, s)) return 0;
    uLong got = inner->zread_file(inner->opaque, s->inner, buffer, size);
    s->innerPosition += got;
    return got;
}

voidpf ZCALLBACK OpenCached(voidpf opaque, const void* filename, int mode) {
    zlib_filefunc64_def* inner = InnerOf(opaque);
    // calloc leaves windowLength at 0, so the first read always misses and fills the window; it
    // also leaves innerPosition at 0, taking a freshly opened inner stream to stand at its start.
    CachedStream* s = static_cast<CachedStream*>(calloc(1, sizeof(CachedStream)));
    if (!s) return nullptr;
    s->inner = inner->zopen64_file(inner->opaque, filename, mode);
    if (!s->inner) {
        free(s);
        return nullptr;
    }
    return s;
}

uLong ZCALLBACK ReadCached(voidpf opaque, voidpf stream, void* buffer, uLong size) {
    zlib_filefunc64_def* inner = InnerOf(opaque);
    CachedStream* s = StreamOf(stream);
    ZPOS64_T windowEnd = s->windowStart + s->windowLength;
    // A hit needs the whole request inside the window; checking position <= windowEnd first keeps
    // windowEnd - position from wrapping. With the window at 1000 holding 16384 bytes, a 4-byte
    // read at 1010 copies from window offset 10.
    if (s->position >= s->windowStart && s->position <= windowEnd && size <= windowEnd - s->position) {
        memcpy(buffer, s->window + (s->position - s->windowStart), size);
        s->position += size;
        return size;
    }
    if (size >= kReadCacheBytes) {
        uLong got = ReadInner(inner, s, buffer, size);
        s->position += got;
        return got;
    }
    s->windowStart = s->position;
    // A short fill near the file's end serves only what it got, so fewer bytes than asked are
    // returned there.
    s->windowLength = ReadInner(inner, s, s->window, kReadCacheBytes);
    uLong served = size < s->windowLength ? size : s->windowLength;
    memcpy(buffer, s->window, served);
    s->position += served;
    return served;
}

uLong ZCALLBACK WriteCached(voidpf opaque, voidpf stream, const void* buffer, uLong size) {
    zlib_filefunc64_def* inner = InnerOf(opaque);
    CachedStream* s = StreamOf(stream);
    // Dropping the window keeps later reads from returning bytes that this write replaced.
    s->windowLength = 0;
    if (!PlaceInner(inner, s)) return 0;
    uLong put = inner->zwrite_file(inner->opaque, s->inner, buffer, size);
    s->innerPosition += put;
    s->position += put;
    return put;
}

ZPOS64_T ZCALLBACK TellCached(voidpf, voidpf stream) { return StreamOf(stream)->position; }

long ZCALLBACK SeekCached(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin) {
    zlib_filefunc64_def* inner = InnerOf(opaque);
    CachedStream* s = StreamOf(stream);
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        s->position = offset;
        return 0;
    case ZLIB_FILEFUNC_SEEK_CUR:
        s->position += offset;  // a step back arrives as a wrapped-around offset
        return 0;
    case ZLIB_FILEFUNC_SEEK_END: {
        // Only the inner stream knows the end.
        if (inner->zseek64_file(inner->opaque, s->inner, offset, ZLIB_FILEFUNC_SEEK_END) != 0) return -1;
        ZPOS64_T at = inner->ztell64_file(inner->opaque, s->inner);
        if (at == static_cast<ZPOS64_T>(-1)) return -1;
        // Both positions now agree, so the next read needs no extra seek.
        s->innerPosition = s->position = at;
        return 0;
    }
    default:
        return -1;
    }
}

int ZCALLBACK CloseCached(voidpf opaque, voidpf stream) {
    zlib_filefunc64_def* inner = InnerOf(opaque);
    CachedStream* s = StreamOf(stream);
    int result = inner->zclose_file(inner->opaque, s->inner);
    free(s);
    return result;
}

int ZCALLBACK ErrorCached(voidpf opaque, voidpf stream) {
    zlib_filefunc64_def* inner = InnerOf(opaque);
    CachedStream* s = StreamOf(stream);
    return s->error ? s->error : inner->zerror_file(inner->opaque, s->inner);
}
}  // namespace

void FillCachedFileFunctions(zlib_filefunc64_def* inner, zlib_filefunc64_def* cached) {
    cached->zopen64_file = OpenCached;
    cached->zread_file = ReadCached;
    cached->zwrite_file = WriteCached;
    cached->ztell64_file = TellCached;
    cached->zseek64_file = SeekCached;
    cached->zclose_file = CloseCached;
    cached->zerror_file = ErrorCached;
    cached->opaque = inner;
}
