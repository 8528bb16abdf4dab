// Compiled-in facts about the product that this setup installs.
#pragma once

#include "product/product_version.h"

constexpr int kVersionMajor = GLIMMORA_VERSION_MAJOR;
constexpr int kVersionMinor = GLIMMORA_VERSION_MINOR;
constexpr const wchar_t kBitnessText[] = L"32";
constexpr const wchar_t kProductName[] = L"" GLIMMORA_PRODUCT_NAME;
// The programs' file names; the registry and link names that contain them
// (product/registry_names.h) are written with the same macros.
#define GLIMMORA_VIEWER_EXE L"glimmora32.exe"
#define GLIMMORA_UNINSTALLER_EXE L"gm_uninstall.exe"
constexpr const wchar_t kViewerExeName[] = GLIMMORA_VIEWER_EXE;
constexpr const wchar_t kUninstallerExeName[] = GLIMMORA_UNINSTALLER_EXE;
constexpr const wchar_t kViewerWindowClass[] = L"Glimmora";
constexpr const wchar_t kSetupTitle[] = L"Glimmora 32-bit Setup";
constexpr const wchar_t kPublisher[] = L"" GLIMMORA_PUBLISHER;
// The viewer's settings file, and the temporary file of its conversion and
// of every change, beside it.
constexpr const wchar_t kSettingsFileName[] = L"glimmora32.ini";
constexpr const wchar_t kSettingsTempFileName[] = L"glimmora32.ini_temp";
// The named mutex that every installation run holds, the setup's and the
// uninstaller's (common/run_lock.h): one of them at a time on the machine,
// since they share the temporary file's name and the installation folder.
constexpr const wchar_t kInstallRunMutexName[] = L"Global\\Glimmora32.SetupInstallRun";
