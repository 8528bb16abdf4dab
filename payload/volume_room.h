// The room on the volume of a folder, as files need it: whole clusters.
#pragma once
#include <windows.h>

struct VolumeRoom {
    ULONGLONG clusterBytes;  // the volume's allocation unit
    ULONGLONG freeBytes;     // what this user may still write (quotas included)
};

// The room on the volume that holds folder. False when the system cannot
// tell; the caller then relies on its checked writes alone.
bool QueryVolumeRoom(const wchar_t* folder, VolumeRoom* room);

// bytes rounded up to whole clusters (a file of 0 bytes takes none).
ULONGLONG ClusterRounded(ULONGLONG bytes, ULONGLONG clusterBytes);
