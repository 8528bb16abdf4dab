// One installation run, the end of both the wizard and the silent road.
#pragma once
#include <stddef.h>

#include "install/install_request.h"

// The normalised target folder, final backslash included, may have at most
// this many characters: every path built from it must fit 260 characters.
constexpr size_t kMaxTargetFolderChars = 242;

// Runs the installation that the request describes. Returns 1 when the run
// reached its end, 0 when it reported an error (5, 11 or 7) and stopped;
// reportedError (optional) gets that string id, or 0.
int RunInstall(const InstallRequest* request, int* reportedError = nullptr);

// Shows (wizard) or logs (silent road) the error of the string id. The log
// line is "message: folder", or "folder: message" when folderFirst is set.
void ReportInstallError(const InstallRequest* request, int messageId, const wchar_t* folder,
                        bool folderFirst);
