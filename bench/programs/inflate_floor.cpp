// The floor of unpacking: the least work that turns the embedded archive
// (resource "ZIP" 1974, the setup's own bytes) into files. The archive is
// read in place from the resource memory through its central directory,
// each member inflated with zlib straight into its file (CRC-32 checked,
// DOS time set on the open handle); folders are created as they come.
// No temporary copy, no staging, no second pass. Everything from the
// resource lookup on is timed (bench_program.h).
//   inflate_floor TARGET [RESULT]
#include <string.h>
#include <windows.h>
#include <zlib.h>

#include "bench/programs/bench_program.h"

namespace {
constexpr DWORD kEndOfDirectory = 0x06054b50;
constexpr DWORD kDirectoryEntry = 0x02014b50;
constexpr DWORD kLocalHeader = 0x04034b50;
constexpr size_t kOutputBytes = 65536;

DWORD Read32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }
WORD Read16(const unsigned char* p) { return (WORD)(p[0] | (p[1] << 8)); }

void SetDosTime(HANDLE file, WORD date, WORD time) {
    FILETIME local, utc;
    if (DosDateTimeToFileTime(date, time, &local) && LocalFileTimeToFileTime(&local, &utc))
        SetFileTime(file, &utc, nullptr, &utc);
}

// Creates the folders above a relative path ("a\b\c.txt" creates a, a\b).
void MakeParents(wchar_t* path) {
    for (wchar_t* p = path; *p; ++p) {
        if (*p != L'\\') continue;
        *p = 0;
        CreateDirectoryW(path, nullptr);
        *p = L'\\';
    }
}

// Inflates (method 8) or copies (method 0) one member into file; 1 when the
// data ends where the directory says and its CRC-32 matches.
int WriteMember(HANDLE file, const unsigned char* data, DWORD packed, DWORD size, WORD method,
                DWORD crc, unsigned char* out) {
    uLong sum = crc32(0, nullptr, 0);
    DWORD written = 0;
    if (method == 0) {
        if (packed != size) return 0;
        sum = crc32(sum, data, size);
        return (size == 0 || (WriteFile(file, data, size, &written, nullptr) && written == size)) &&
               sum == crc;
    }
    if (method != 8) return 0;
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return 0;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = packed;
    int status = Z_OK;
    DWORD total = 0;
    while (status == Z_OK) {
        stream.next_out = out;
        stream.avail_out = kOutputBytes;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        DWORD produced = (DWORD)(kOutputBytes - stream.avail_out);
        sum = crc32(sum, out, produced);
        total += produced;
        if (produced && !(WriteFile(file, out, produced, &written, nullptr) && written == produced)) {
            status = Z_ERRNO;
            break;
        }
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && total == size && sum == crc;
}

int UnpackMembers(const unsigned char* zip, DWORD zipSize, unsigned char* output) {
    if (zipSize < 22) return 0;
    DWORD end = zipSize - 22;
    while (Read32(zip + end) != kEndOfDirectory) {
        if (end == 0) return 0;
        --end;
    }
    DWORD count = Read16(zip + end + 10);
    DWORD entry = Read32(zip + end + 16);
    for (DWORD i = 0; i < count; ++i) {
        if (entry + 46 > end || Read32(zip + entry) != kDirectoryEntry) return 0;
        const unsigned char* e = zip + entry;
        WORD method = Read16(e + 10), time = Read16(e + 12), date = Read16(e + 14);
        DWORD crc = Read32(e + 16), packed = Read32(e + 20), size = Read32(e + 24);
        WORD nameBytes = Read16(e + 28), extra = Read16(e + 30), comment = Read16(e + 32);
        DWORD local = Read32(e + 42);
        if (entry + 46 + nameBytes > end || nameBytes == 0 || nameBytes >= MAX_PATH) return 0;
        wchar_t name[MAX_PATH];
        int chars = MultiByteToWideChar(CP_ACP, 0, (const char*)e + 46, nameBytes, name, MAX_PATH - 1);
        if (chars <= 0) return 0;
        name[chars] = 0;
        for (int c = 0; c < chars; ++c)
            if (name[c] == L'/') name[c] = L'\\';
        entry += 46 + nameBytes + extra + comment;

        if (name[chars - 1] == L'\\') {
            CreateDirectoryW(name, nullptr);
            continue;
        }
        if ((DWORD)local + 30 > zipSize || Read32(zip + local) != kLocalHeader) return 0;
        DWORD start = local + 30 + Read16(zip + local + 26) + Read16(zip + local + 28);
        if (start > zipSize || packed > zipSize - start) return 0;
        HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            MakeParents(name);
            file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE) return 0;
        }
        int ok = WriteMember(file, zip + start, packed, size, method, crc, output);
        if (ok) SetDosTime(file, date, time);
        CloseHandle(file);
        if (!ok) return 0;
    }
    return 1;
}

int Unpack(const unsigned char* zip, DWORD zipSize) {
    unsigned char* output = (unsigned char*)HeapAlloc(GetProcessHeap(), 0, kOutputBytes);
    if (!output) return 0;
    int ok = UnpackMembers(zip, zipSize, output);
    HeapFree(GetProcessHeap(), 0, output);
    return ok;
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    wchar_t target[MAX_PATH] = {}, result[MAX_PATH] = {};
    if (!ReadBenchArguments(target, MAX_PATH, result, MAX_PATH)) return 2;
    CreateFolderPath(target);
    PhaseTimer timer;
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(1974), L"ZIP");
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const unsigned char* zip = loaded ? (const unsigned char*)LockResource(loaded) : nullptr;
    DWORD size = found ? SizeofResource(instance, found) : 0;
    int status = zip && size && SetCurrentDirectoryW(target) && Unpack(zip, size) ? 0 : 1;
    timer.Report(result[0] ? result : nullptr, status);
    return status;
}
