// The one entry point of the shell integration of an installation run.
#pragma once

// Makes the chosen shortcuts, registers the application and its uninstaller
// and runs the association pass, in that order, for the viewer installed in
// targetFolder. Failures are not reported; always returns 1.
int RunShellIntegration(int confirmed, int associate, const wchar_t* targetFolder,
                        int startMenuGroup, int desktopShortcut, int thumbnailsShortcut,
                        int allUsers, const int* associations, int assocAllUsers);
