// What a setup run that was ended in its file phase (killed, power lost)
// leaves behind, and how a later run or the uninstaller deals with it: a
// member's staged file and a former file set aside
// (payload/staging_names.h), the settings conversion's temporary file
// (settings/settings_leftovers.h) and the archive's copies in the temporary
// folder. Both programs deal with them where they begin, under the run lock
// (common/run_lock.h).
#pragma once
#include <stddef.h>

#include "common/path_text.h"
#include "payload/staging_names.h"

// Absolute member paths of the uninstaller, relative ones of the setup.
constexpr size_t kLeftoverPathChars = kDoublePathChars + kStagedNameChars;

class ContainedFolder;

// For the member file at finalPath inside folder: a set-aside file goes
// back to the final name when that is missing, and is removed otherwise; a
// staged file is removed. Nothing is moved or deleted through a link
// (common/contained_folder.h). Returns true when either was there.
bool ResolveStagedLeftovers(const ContainedFolder& folder, const wchar_t* finalPath);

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

// Deals with the leftovers beside every file member of members (count
// relative names, "/" or "\" separated, folder members ending in one) in
// folder (ending in a backslash), as ResolveStagedLeftovers says; a folder
// without any leftover is searched once instead of asked member by member.
void ResolveMemberLeftovers(const wchar_t* folder, const wchar_t* const* members, int count);

// True when finalPath has a staged or a set-aside file beside it.
bool HasStagedLeftovers(const wchar_t* finalPath);

// For the installation in folder (ending in a backslash): a member's file
// that waits under its set-aside name goes back where the member is
// missing, and is removed otherwise; staged files of members, the settings
// conversion's temporary file and the archive's copies in the temporary
// folder are removed.
void RecoverInterruptedRun(const wchar_t* folder);
