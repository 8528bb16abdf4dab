// One installation run, the end of both the wizard and the silent road.
#pragma once
#include <stddef.h>

#include "install/install_request.h"
#include "product/exit_codes.h"

// Runs the installation that the request describes. Returns 1 when the run
// reached its end, 0 when it reported an error (5, 11 or 7) and stopped;
// exitCode (optional) gets the exit code of that error, or kSetupInstalled.
// installedFolder (optional, kPathChars) gets the absolute folder that the
// run installed into, with its final backslash, or an empty text when it
// stopped.
int RunInstall(const InstallRequest* request, SetupExitCode* exitCode = nullptr,
               wchar_t* installedFolder = nullptr);

// Shows (wizard) or logs (silent road) the error of the string id. The log
// line is "message: folder", or "folder: message" when folderFirst is set.
void ReportInstallError(const InstallRequest* request, int messageId, const wchar_t* folder,
                        bool folderFirst);

// The text of error 5 with the reason (a string id) why the folder is
// refused: string 5, an empty line, the reason.
void FormatRefusalMessage(int reasonId, wchar_t* text, size_t textChars);

// Error 5 for a folder that may not take an installation: in the wizard a
// message box with string 5 and the reason; on the silent road one log
// entry, string 5, ": ", the folder, and the reason on a line of its own.
void ReportRefusedTarget(const InstallRequest* request, const wchar_t* folder, int reasonId);

// Reports error 7 for a link found below the target folder: string 7 and
// string IDS_TARGET_HOLDS_LINK with the link's path, in a message box, or
// silently as one entry of the install log.
void ReportLinkInTarget(const InstallRequest* request, const wchar_t* folder, const wchar_t* link);
