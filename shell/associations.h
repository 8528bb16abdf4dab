// File-type associations: the pass over the format table that points the
// chosen extensions at the viewer's ProgIDs, and the notices that follow.
#pragma once
#include <stddef.h>

#include "common/windows_version.h"
#include "shell/format_table.h"

// The ProgID of a suffix ("Glimmora.jpg") and its display name
// ("Glimmora JPG File"). False (and an empty out) when the text does not fit.
bool FormatProgId(const wchar_t* progIdSuffix, wchar_t* out, size_t outChars);
bool FormatProgIdDisplayName(const wchar_t* progIdSuffix, wchar_t* out, size_t outChars);

// The default icon of a row's file types: "%1", or the viewer with the
// row's icon index. False (and an empty out) when it does not fit.
bool FormatIconValue(IconKind kind, const wchar_t* viewerExePath, wchar_t* out, size_t outChars);

// Registers one extension: its pointer to the ProgID (per user on XP,
// machine-wide elsewhere), the ProgID's class, and on Vista and later its
// capability entry and, when selected, a new UserChoice.
void RegisterExtension(const wchar_t* ext, const wchar_t* progIdSuffix, const wchar_t* openCommand,
                       const wchar_t* iconValue, ShellOsClass osClass, bool assocAllUsers, bool selected);

// Adds ".ext" = ProgID under the application's FileAssociations key when
// that key exists.
void AddCapabilityAssociation(const wchar_t* ext, const wchar_t* progIdSuffix);

// Hides five built-in Windows apps from the shell's Open-with list.
void DisableAppxOpenWith();

// Walks the format table: on Vista and later every row, elsewhere the
// selected rows of a confirmed run. An unconfirmed run (the association
// question not answered with yes) points no extension at the viewer, leaves
// every UserChoice and the built-in apps alone, and on Vista and later only
// writes the viewer's classes and capability entries. When rows were chosen,
// the icon cache and the shell are told afterwards.
void RunAssociationPass(const int* selection, const wchar_t* openCommand,
                        const wchar_t* viewerExePath, ShellOsClass osClass, int assocAllUsers,
                        int confirmed, int associate);
