// minizip's file functions over a block of memory: the archive embedded as a
// resource is read where the system mapped it, without a file between.
//
// The block is read only. Opening for writing fails, as does opening a block
// larger than minizip's 64-bit positions can address (never the case for a
// resource).
#pragma once
#include <stddef.h>

#include <minizip/ioapi.h>

struct MemoryArchive {
    const unsigned char* data;
    ZPOS64_T size;
};

// Fills functions so that unzOpen2_64 reads *block (which must outlive every
// archive opened through them); the file name argument is not used, but
// minizip wants one that is not null.
void FillMemoryFileFunctions(const MemoryArchive* block, zlib_filefunc64_def* functions);
