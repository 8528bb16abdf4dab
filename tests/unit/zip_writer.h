// A small ZIP writer for tests: plain archives as the setup carries them
// (local headers, central directory, end record; no extra fields, no data
// descriptors), with hooks to damage them on purpose.
#pragma once
#include <stdint.h>
#include <zlib.h>

#include <string>
#include <vector>

// DOS date (high word) and time (low word) of a local time.
inline uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second) {
    // The date packs years since 1980 into bits 9 and up, the month into bits 5 to 8 and the day
    // into bits 0 to 4. The time packs hours, minutes and halved seconds the same way. For the
    // default 2020-10-20 10:59:22: date = (40<<9)|(10<<5)|20 = 20820, and time =
    // (10<<11)|(59<<5)|11 = 22379.
    uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    uint32_t time = static_cast<uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return (date << 16) | time;
}

struct ZipEntry {
    std::string name;
    std::string data;
    uint32_t dosDateTime = DosDateTime(2020, 10, 20, 10, 59, 22);
    bool deflate = true;          // method 8; false: stored (method 0)
    uint32_t crcXor = 0;          // damages the stored CRC-32
    uint32_t declaredExtra = 0;   // added to the stored uncompressed size
};

struct ZipArchive {
    std::string bytes;
    std::vector<size_t> dataOffsets;  // where each member's (compressed) data begins
    // The stored (possibly compressed) size of each member, parallel to dataOffsets.
    std::vector<size_t> dataSizes;
};

inline void PutLe(std::string* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::string RawDeflate(const std::string& data) {
    z_stream stream = {};
    // A window size of -15 gives a raw deflate stream with no zlib header or trailer, which is the
    // form that ZIP method 8 holds.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The bound plus 16 bytes lets the single Z_FINISH call write the whole stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline ZipArchive BuildZip(const std::vector<ZipEntry>& entries) {
    ZipArchive archive;
    std::string central;
    for (const ZipEntry& entry : entries) {
        // A name ending in "/" or "\" is a folder: it is always stored, never deflated, and gets
        // the directory attribute 0x10 instead of 0x20.
        bool folder = !entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\');
        bool deflated = entry.deflate && !folder;
        std::string stored = deflated ? RawDeflate(entry.data) : entry.data;
        // The CRC covers the uncompressed data; a crcXor of 0 keeps it correct.
        uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
        crc ^= entry.crcXor;
        // Only the uncompressed size is skewed by declaredExtra; the compressed size always
        // matches the bytes that were written.
        uint32_t size = static_cast<uint32_t>(entry.data.size()) + entry.declaredExtra;
        // The local header's offset is taken before the header is written, for the central entry.
        uint32_t offset = static_cast<uint32_t>(archive.bytes.size());

        // The fields from "version needed" to the extra-field length are identical in the local
        // and the central header, so one writer produces both.
        auto common = [&](std::string* out) {
            PutLe(out, 20, 2);                       // version needed
            PutLe(out, 0, 2);                        // flags
            PutLe(out, deflated ? 8 : 0, 2);         // method
            PutLe(out, entry.dosDateTime & 0xFFFF, 2);
            PutLe(out, entry.dosDateTime >> 16, 2);
            PutLe(out, crc, 4);
            PutLe(out, static_cast<uint32_t>(stored.size()), 4);
            PutLe(out, size, 4);
            PutLe(out, static_cast<uint32_t>(entry.name.size()), 2);
            PutLe(out, 0, 2);                        // extra field
        };
        PutLe(&archive.bytes, 0x04034b50, 4);
        common(&archive.bytes);
        archive.bytes += entry.name;
        // The data follows the name directly, because no extra field is written.
        archive.dataOffsets.push_back(archive.bytes.size());
        archive.dataSizes.push_back(stored.size());
        archive.bytes += stored;

        PutLe(&central, 0x02014b50, 4);
        PutLe(&central, 20, 2);                      // made by: MS-DOS, 2.0
        common(&central);
        PutLe(&central, 0, 2);                       // comment
        PutLe(&central, 0, 2);                       // disk
        PutLe(&central, 0, 2);                       // internal attributes
        PutLe(&central, folder ? 0x10 : 0x20, 4);    // external attributes
        PutLe(&central, offset, 4);
        central += entry.name;
    }
    uint32_t centralOffset = static_cast<uint32_t>(archive.bytes.size());
    archive.bytes += central;
    // End record: the two disk numbers are 0, both entry counts are entries.size() in 16 bits,
    // followed by the directory's size and offset and a comment length of 0.
    PutLe(&archive.bytes, 0x06054b50, 4);
    PutLe(&archive.bytes, 0, 4);
    PutLe(&archive.bytes, static_cast<uint32_t>(entries.size()), 2);
    PutLe(&archive.bytes, static_cast<uint32_t>(entries.size()), 2);
    PutLe(&archive.bytes, static_cast<uint32_t>(central.size()), 4);
    PutLe(&archive.bytes, centralOffset, 4);
    PutLe(&archive.bytes, 0, 2);
    return archive;
}
