// The process exit codes of the setup and of the uninstaller, which
// software-distribution tools read (README, "Exit codes" and "Deploying").
#pragma once

#include "res/resource_ids.h"

// A silent setup run. The wizard always ends with kSetupInstalled. Every
// error code is the id of the message that the run reports for it, so that
// the code and the log entry name the same error.
enum SetupExitCode : int {
    kSetupInstalled = 0,
    kSetupInvalidTarget = 5,
    kSetupInstallFailed = 7,
    kSetupViewerRunning = 10,
    kSetupCannotCreateTarget = 11,
};
static_assert(kSetupInvalidTarget == IDS_INVALID_TARGET, "code 5 is reported with string 5");
static_assert(kSetupInstallFailed == IDS_INSTALL_FAILED, "code 7 is reported with string 7");
static_assert(kSetupViewerRunning == IDS_VIEWER_RUNNING, "code 10 is reported with string 10");
static_assert(kSetupCannotCreateTarget == IDS_CANNOT_CREATE_TARGET, "code 11 is reported with string 11");

// The message that a setup run reports for its error code.
constexpr int SetupErrorMessageId(SetupExitCode code) { return static_cast<int>(code); }

// The uninstaller, "gm_uninstall.exe", with or without a window.
enum UninstallExitCode : int {
    kUninstallRemoved = 0,
    kUninstallCancelled = 1,
    // The folder holds nothing of an installation.
    kUninstallNothingInstalled = 2,
    // Files in use remain; the uninstall entry and the uninstaller stay for
    // the next run.
    kUninstallFilesInUse = 3,
};
