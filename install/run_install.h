// One installation run, the end of both the wizard and the silent road.
#pragma once
#include <stddef.h>

#include "install/install_request.h"

// Runs the installation that the request describes. Returns 1 when the run
// reached its end, 0 when it reported an error (5, 11 or 7) and stopped;
// reportedError (optional) gets that string id, or 0. installedFolder
// (optional, kPathChars) gets the absolute folder that the run installed
// into, with its final backslash, or an empty text when it stopped.
int RunInstall(const InstallRequest* request, int* reportedError = nullptr,
               wchar_t* installedFolder = nullptr);

// Shows (wizard) or logs (silent road) the error of the string id. The log
// line is "message: folder", or "folder: message" when folderFirst is set.
void ReportInstallError(const InstallRequest* request, int messageId, const wchar_t* folder,
                        bool folderFirst);
