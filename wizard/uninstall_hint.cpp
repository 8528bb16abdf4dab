/*
 * Chooses the finish page's uninstall instruction from the reported version, the running system's
 * own major version and whether the start-menu group was made; SystemMajorVersion reads that major
 * version through ntdll.
 */
#include "wizard/uninstall_hint.h"

#include "common/windows_version.h"
#include "res/resource_ids.h"

namespace {
constexpr DWORD kFirstSettingsAppsMajor = 10;
constexpr DWORD kFirstVistaMajor = 6;
typedef LONG(WINAPI* RtlGetVersionFn)(OSVERSIONINFOW*);
}  // namespace

int UninstallHintStringId(const OSVERSIONINFOW& reported, DWORD systemMajorVersion, bool groupMade) {
    // Reported NT 6.2 decides by the real major version alone, group or not; an unreadable 0 falls
    // below 10, giving the control panel.
    if (IsReportedNt62(reported))
        return systemMajorVersion >= kFirstSettingsAppsMajor ? IDS_UNINSTALL_IN_SETTINGS
                                                             : IDS_UNINSTALL_IN_CONTROL_PANEL;
    if (groupMade) return 0;
    // Example: NT major 6 gives the control panel; NT 5 or non-NT, software.
    bool ntSix = reported.dwPlatformId == VER_PLATFORM_WIN32_NT && reported.dwMajorVersion >= kFirstVistaMajor;
    return ntSix ? IDS_UNINSTALL_IN_CONTROL_PANEL : IDS_UNINSTALL_IN_SOFTWARE;
}

DWORD SystemMajorVersion() {
    // ntdll is in every process; its version call is not subject to the
    // compatibility rules of GetVersionExW.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    RtlGetVersionFn getVersion =
        ntdll ? reinterpret_cast<RtlGetVersionFn>(
                    reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
              : nullptr;
    if (!getVersion) return 0;
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    if (getVersion(&version) != 0) return 0;
    return version.dwMajorVersion;
}
