// Compiled-in facts about the product that this setup installs.
#pragma once

// Logged as major.minor after a successful silent installation with a named log.
constexpr int kVersionMajor = 4;
constexpr int kVersionMinor = 56;
constexpr const wchar_t kBitnessText[] = L"32";
constexpr const wchar_t kProductName[] = L"Glimmora";
constexpr const wchar_t kViewerExeName[] = L"glimmora32.exe";
constexpr const wchar_t kUninstallerExeName[] = L"gm_uninstall.exe";
// A silent run is refused while a window of this class exists.
constexpr const wchar_t kViewerWindowClass[] = L"Glimmora";
constexpr const wchar_t kSetupTitle[] = L"Glimmora 32-bit Setup";
constexpr const wchar_t kPublisher[] = L"Korvath Pellum";
