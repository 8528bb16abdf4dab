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
// that a run uses for everything, its canonical form (CanonicalPath): a
// device prefix replaced by its plain form, blanks trimmed at both ends and
// blanks and dots at the end of every level, doubled and forward separators
// made one backslash, a relative text taken against the current directory
// ("C:rel" against that of drive C:, "\rel" on the current drive), existing
// levels in their long form, a final backslash. A prefixed text with no
// plain form is handed on as given (with a final backslash), for
// TargetFolderRefusal to refuse. Call it before anything changes the
// current directory. Nothing is created. out (outChars) gets the folder;
// returns 1 when it is usable, 0 when it cannot be resolved or is longer than
// kMaxTargetFolderChars (out then holds what resolution gave when it fits,
// otherwise nothing). A text of blanks only gives 1 and an empty out, which
// EnsureFolder refuses.
int ResolveTargetFolder(const wchar_t* folder, wchar_t* out, size_t outChars);

// Why a resolved target folder (absolute, final backslash, as
// ResolveTargetFolder gives it) may not take an installation: the string id
// of the reason, or 0 when it may. The folder is judged in its canonical
// form, whatever its spelling. Refused are a folder with no plain form (a
// device prefix naming no drive or share, a level of dots only), one whose
// text holds a "%" sequence that the shell would replace in the viewer's
// registered commands, the root of a drive or of a share, and the Windows
// folder with everything below it.
int TargetFolderRefusal(const wchar_t* resolved);

// Whether folder holds "%" followed by a character that the shell replaces
// in a registered command ("%1", "%*", "%L", "%~" ...).
bool HasShellParameter(const wchar_t* folder);
