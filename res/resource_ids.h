// Resource ids shared by the resource scripts and the code.
#pragma once

// String table
#define IDS_CANCEL_TEXT          1
#define IDS_FINISH_TEXT          2
#define IDS_LEAVE_QUESTION       3
#define IDS_SETUP_NAME           4
#define IDS_INVALID_TARGET       5
#define IDS_TARGET_FOLDER        6
#define IDS_INSTALL_FAILED       7
#define IDS_TARGET_FOLDER_COLON  8
#define IDS_ASSOC_QUESTION       9
#define IDS_VIEWER_RUNNING       10
#define IDS_CANNOT_CREATE_TARGET 11
// The finish page's uninstall instruction where there is no group with an
// uninstall link
#define IDS_UNINSTALL_IN_CONTROL_PANEL 20
#define IDS_UNINSTALL_IN_SETTINGS      21
#define IDS_UNINSTALL_IN_SOFTWARE      22
// Why a target folder is refused (error 5), after string 5
#define IDS_TARGET_FORWARD_SLASH       23
#define IDS_TARGET_BARE_DRIVE          24
#define IDS_TARGET_DRIVE_ROOT          25
#define IDS_TARGET_WINDOWS_FOLDER      26
// The entry of a successful silent run in a log named with /log=
#define IDS_INSTALL_DONE               27
// More reasons for error 5: a folder with no plain spelling, one with a
// sequence the shell replaces, and a command-line value too long to be read
// whole
#define IDS_TARGET_NO_PLAIN_FORM       40
#define IDS_TARGET_SHELL_PARAMETER     41
#define IDS_OPTION_TOO_LONG            42
// A target folder that existed before and lets other users change it
#define IDS_TARGET_OPEN_TO_OTHERS      50
// Another installation or removal holds the run lock past its wait
#define IDS_ANOTHER_INSTALLATION       1618

// Payload and notes
#define IDR_PAYLOAD_ZIP          1974
#define IDR_WHATS_NEW_TXT        217
