// The folder an installation goes to: the one of an earlier installation,
// the default one, and making sure that a folder exists.
#pragma once
#include <stddef.h>

// Out (kPathChars) gets the folder, with a final backslash, of a viewer whose
// open command is registered; returns 1, or 0 with an empty out.
int FindEarlierInstallation(wchar_t* out);

// Out (kPathChars) gets the program-files folder followed by "Glimmora", or
// "C:\Glimmora\" when that cannot be read. Always returns 1.
int GetDefaultTargetFolder(wchar_t* out);

// Resolves a target folder, as typed or given, to the one absolute folder
// that a run uses for everything: blanks trimmed at both ends and at the end
// of every level, doubled separators collapsed, a relative text taken against
// the current directory ("C:rel" against that of drive C:, "\rel" on the
// current drive), a final backslash. Call it before anything changes the
// current directory. Nothing is created. out (outChars) gets the folder;
// returns 1 when it is usable, 0 when it cannot be resolved or is longer than
// kMaxTargetFolderChars (out then holds what resolution gave when it fits,
// otherwise nothing). A text of blanks only gives 1 and an empty out, which
// EnsureFolder refuses.
int ResolveTargetFolder(const wchar_t* folder, wchar_t* out, size_t outChars);

// Why a target folder may not take an installation, on both roads: the
// string id of the reason, or 0 when it may. typed is the folder as typed
// or given: refused when it is written with "/" (a command-line value ends
// at a "/", a folder's levels are separated by "\") or names a bare drive
// ("C:" stands for whatever the current directory of that drive is).
// resolved is the folder as ResolveTargetFolder gives it (absolute, final
// backslash), or null when it did not resolve: refused are the root of a
// drive or of a share, and the Windows folder with everything below it.
int TargetFolderRefusal(const wchar_t* typed, const wchar_t* resolved);

// Whether the refusal of the reason concerns the folder as typed (and the
// refusal names it so) rather than as resolved.
bool IsRefusalOfTypedFolder(int reasonId);
