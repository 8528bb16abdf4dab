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
    // Another setup or uninstaller held the run lock for the whole wait
    // (product/run_lock_wait.h); nothing was made. The code that deployment
    // tools know as "another installation is in progress" and retry on.
    kSetupAnotherInstallation = 1618,
};
static_assert(kSetupInvalidTarget == IDS_INVALID_TARGET, "code 5 is reported with string 5");
static_assert(kSetupInstallFailed == IDS_INSTALL_FAILED, "code 7 is reported with string 7");
static_assert(kSetupViewerRunning == IDS_VIEWER_RUNNING, "code 10 is reported with string 10");
static_assert(kSetupCannotCreateTarget == IDS_CANNOT_CREATE_TARGET, "code 11 is reported with string 11");
static_assert(kSetupAnotherInstallation == IDS_ANOTHER_INSTALLATION, "code 1618 is reported with string 1618");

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
    // Another uninstaller or a setup held the run lock for the whole wait;
    // nothing was removed.
    kUninstallAnotherRun = 1618,
};
