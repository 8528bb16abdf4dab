// A whole file read into memory, for the helpers that take their input
// from a file named on their command line.
#pragma once
#include <stdio.h>

#include <string>

// The file's bytes in *bytes; false when it cannot be opened or read.
inline bool ReadWholeFile(const wchar_t* path, std::string* bytes) {
    bytes->clear();
    FILE* file = _wfopen(path, L"rb");
    if (!file) return false;
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0) bytes->append(chunk, got);
    bool read = !ferror(file);
    fclose(file);
    return read;
}
