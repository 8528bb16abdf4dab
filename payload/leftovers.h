// What a setup run that was ended in its file phase (killed, power lost)
// leaves behind, and how a later run or the uninstaller deals with it: a
// member's staged file (kStagedSuffix), a former file set aside
// (kSetAsideSuffix), and the archive's copy in the temporary folder.
#pragma once
#include <stddef.h>

#include "payload/extract_payload.h"

// Absolute member paths of the uninstaller, relative ones of the setup.
constexpr size_t kLeftoverPathChars = kTempPathChars + kStagedNameChars;

// For the member file at finalPath: a set-aside file goes back to the final
// name when that is missing, and is removed otherwise; a staged file is
// removed. Returns true when either was there.
bool ResolveStagedLeftovers(const wchar_t* finalPath);

// Whether the folders of member paths hold any name with a staged or a
// set-aside suffix, asked once a folder: members of a folder without any
// need no queries of their own. Remembers the folder asked last.
class LeftoverFolders {
public:
    // False only when the folder of finalPath (relative or full) is known to
    // hold no leftover of any member.
    bool MayHold(const wchar_t* finalPath);

private:
    wchar_t m_folder[kLeftoverPathChars] = {};
    bool m_known = false;
    bool m_any = false;
};

// True when finalPath has a staged or a set-aside file beside it.
bool HasStagedLeftovers(const wchar_t* finalPath);

// Removes the archive's copies in the temporary folder: tempFileName itself
// and the unique names made from it (UniqueTempFileName), files only.
void RemoveTempCopies(const wchar_t* tempFileName);

// The n-th unique name for tempFileName ("name.ext" gives "name-n.ext") in
// out (outChars); false when it does not fit.
bool UniqueTempFileName(const wchar_t* tempFileName, unsigned n, wchar_t* out, size_t outChars);
