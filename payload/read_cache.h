// A read cache in front of minizip's file functions.
//
// minizip reads every header field of an archive on its own, a few bytes at
// a time, and through the Win32 file functions each of those reads is a
// ReadFile call. The cache serves them from one 16 KB window of the file,
// read ahead; reads of at least a window's size go straight to the file.
#pragma once
#include <minizip/ioapi.h>

constexpr unsigned long kReadCacheBytes = 16384;

// Fills cached with functions that open files through inner (which must
// outlive every file opened through cached) and read them through a cache.
// Writing passes straight through, after the cache is dropped.
void FillCachedFileFunctions(zlib_filefunc64_def* inner, zlib_filefunc64_def* cached);
