// Folders that the uninstaller never removes, whatever a record, the
// settings or the user's answers say: the root of a drive or share, and
// every folder of the system and the user's profile that the system names
// (Windows, Program Files, the profile, Desktop, Documents, AppData ...),
// together with every folder above one of them, and the profile root of
// every user (each folder directly in the folder of the profiles).
#pragma once

// Whether folder (absolute, with or without a final backslash) is one of
// those. A folder that cannot be made absolute counts as protected.
bool IsProtectedFolder(const wchar_t* folder);

// folder in its comparable form (ComparablePath: device prefixes resolved,
// absolute, in its long form where it exists), without a final backslash
// unless it is a root ("C:\"), in out (outChars); false when it has no
// canonical form or does not fit.
bool NormalizeFolder(const wchar_t* folder, wchar_t* out, unsigned long outChars);
