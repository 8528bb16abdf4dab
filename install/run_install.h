// One installation run, the end of both the wizard and the silent road.
#pragma once

#include "install/install_feedback.h"
#include "install/install_request.h"
#include "product/exit_codes.h"

// What a run came to.
constexpr int kRunInstalled = 1;
constexpr int kRunStopped = 0;     // an error was reported through the feedback
constexpr int kRunGivenUp = -1;    // the feedback gave up waiting for another setup's run; nothing was made

// Runs the installation that the request describes, telling and asking the
// caller through feedback. Returns kRunInstalled when the run reached its
// end, kRunStopped when it reported an error (5, 11 or 7) and stopped, and
// kRunGivenUp when it ended, before making anything, while waiting for
// another setup's run. exitCode (optional) gets the exit code of the error
// reported, or kSetupInstalled. installedFolder (optional, kPathChars) gets
// the absolute folder that the run installed into, with its final
// backslash, or an empty text when it did not install.
int RunInstall(const InstallRequest* request, InstallFeedback* feedback, SetupExitCode* exitCode = nullptr,
               wchar_t* installedFolder = nullptr);
