/*
 * Serves minizip reads from an archive already in memory. OpenMemory gives each opened archive its
 * own position over the shared MemoryArchive, ReadMemory and SeekMemory move that position, and
 * CloseMemory frees only the position, never the block.
 */
#include "payload/memory_archive.h"

#include <stdlib.h>
#include <string.h>

namespace {
struct MemoryStream {
    const MemoryArchive* block;
    ZPOS64_T position;  // may stand past the end; reads there get nothing
};

MemoryStream* StreamOf(voidpf stream) { return static_cast<MemoryStream*>(stream); }

voidpf ZCALLBACK OpenMemory(voidpf opaque, const void*, int mode) {
    // Only plain reading is accepted; any write or create mode makes the open fail with null.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || (mode & ZLIB_FILEFUNC_MODE_CREATE))
        return nullptr;
    MemoryStream* s = static_cast<MemoryStream*>(calloc(1, sizeof(MemoryStream)));
    if (s) s->block = static_cast<const MemoryArchive*>(opaque);
    return s;
}

uLong ZCALLBACK ReadMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    MemoryStream* s = StreamOf(stream);
    if (s->position >= s->block->size) return 0;
    ZPOS64_T left = s->block->size - s->position;
    // Reads stop at the block's end: with 100 bytes asked and 30 left, 30 are copied and returned.
    uLong count = left < size ? static_cast<uLong>(left) : size;
    memcpy(buffer, s->block->data + s->position, count);
    s->position += count;
    return count;
}

uLong ZCALLBACK WriteMemory(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellMemory(voidpf, voidpf stream) { return StreamOf(stream)->position; }

long ZCALLBACK SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    MemoryStream* s = StreamOf(stream);
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = s->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = s->block->size; break;
    default: return -1;
    }
    // A step back arrives as a wrapped-around offset; one before the start
    // wraps to a position past the end, where reads get nothing.
    s->position = base + offset;
    return 0;
}

int ZCALLBACK CloseMemory(voidpf, voidpf stream) {
    free(stream);
    return 0;
}

int ZCALLBACK ErrorMemory(voidpf, voidpf) { return 0; }
}  // namespace

// The block becomes minizip's opaque pointer, which minizip hands back to OpenMemory; the const is
// cast away only to fit that pointer, as the functions never write through it.
void FillMemoryFileFunctions(const MemoryArchive* block, zlib_filefunc64_def* functions) {
    *functions = {OpenMemory,  ReadMemory,  WriteMemory, TellMemory,
                  SeekMemory,  CloseMemory, ErrorMemory, const_cast<MemoryArchive*>(block)};
}
