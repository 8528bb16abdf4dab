// Ids of the wizard's dialog templates, their controls, the logo and the
// icon; shared by res/dialogs.rc and the wizard's code.
#pragma once

// Dialog templates, in the order of the wizard's pages
#define IDD_WELCOME              101
#define IDD_WHATS_NEW            108
#define IDD_ASSOCIATIONS         104
#define IDD_READY                109
#define IDD_FINISH               110

#define IDI_SETUP                111
#define IDB_LOGO                 113
// The logo drawn at 150 and 200 % (144 and 192 DPI)
#define IDB_LOGO_150             114
#define IDB_LOGO_200             115

// Welcome page
#define IDC_TARGET_FOLDER        1000
#define IDC_BROWSE_FOLDER        1009
#define IDC_DESKTOP_SHORTCUT     1011
#define IDC_START_MENU_GROUP     1012
#define IDC_WELCOME_HEADING      1013
#define IDC_CURRENT_USER         1016
#define IDC_ALL_USERS            1017
#define IDC_NO_SHORTCUTS         1019
#define IDC_THUMBNAILS_SHORTCUT  1021
#define IDC_EULA_LINK            1045
#define IDC_WELCOME_TEXT         1056

// What's new page
#define IDC_WHATS_NEW_TEXT       1000

// Associations page
#define IDC_WRITE_ASSOC          3311
#define IDC_ASSOC_LIST           1579
#define IDC_IMAGES_ONLY          1091
#define IDC_CHECK_ALL_FORMATS    1080
#define IDC_UNCHECK_ALL_FORMATS  1081
#define IDC_ASSOC_ALL_USERS      1037

// Ready page
#define IDC_READY_HEADING        1014
#define IDC_FOLDER_LINE          1010
#define IDC_INI_IN_TARGET        1038
#define IDC_INI_IN_APPDATA       1039
#define IDC_INI_CUSTOM           1040
#define IDC_INI_CUSTOM_FOLDER    1000
#define IDC_INI_BROWSE           1042
#define IDC_INSTALLING_LABEL     1044

// Finish page
#define IDC_FINISH_HEADING       1015
#define IDC_START_VIEWER         1020
#define IDC_SHOW_FAQ             1022
#define IDC_UNINSTALL_HINT       1024

#ifndef IDC_STATIC
#define IDC_STATIC               (-1)
#endif
