/*
 * Reports a volume's cluster size and the bytes the user may still write, and rounds file sizes up
 * to whole clusters.
 */
#include "payload/volume_room.h"

#include "common/path_text.h"

bool QueryVolumeRoom(const wchar_t* folder, VolumeRoom* room) {
    wchar_t root[kDoublePathChars];
    if (!GetVolumePathNameW(folder, root, kDoublePathChars)) return false;
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) return false;
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW(folder, &available, nullptr, nullptr)) return false;
    room->clusterBytes = static_cast<ULONGLONG>(sectorsPerCluster) * bytesPerSector;
    room->freeBytes = available.QuadPart;
    return room->clusterBytes > 0;
}

ULONGLONG ClusterRounded(ULONGLONG bytes, ULONGLONG clusterBytes) {
    if (clusterBytes == 0) return bytes;
    // For 5000 bytes on 4096-byte clusters: (5000 + 4095) / 4096 = 2, so 8192; 0 bytes stay 0.
    return (bytes + clusterBytes - 1) / clusterBytes * clusterBytes;
}
