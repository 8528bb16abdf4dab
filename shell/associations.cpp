#include "shell/associations.h"

#include <wchar.h>
#include <windows.h>
#include <shlobj.h>

#include "app/product.h"
#include "install/path_helpers.h"
#include "shell/bounded_format.h"
#include "shell/registry_names.h"
#include "shell/registry_write.h"

namespace {
// The change notice flushes without waiting for the shell.
static_assert(SHCNF_FLUSHNOWAIT == 0x3000, "SHCNF_FLUSHNOWAIT");

bool IsAlwaysPointedExtension(const wchar_t* ext) {
    for (const wchar_t* always : kAlwaysPointedExtensions)
        if (_wcsicmp(ext, always) == 0) return true;
    return false;
}

// Points the extension at the ProgID: per user (and machine-wide on request)
// on XP, machine-wide elsewhere when the row is chosen or the extension is one
// of the three that are always pointed at the viewer.
void PointExtensionAtProgId(const wchar_t* ext, const wchar_t* progId, bool isXp,
                            bool assocAllUsers, bool selected) {
    wchar_t machineKey[kPathChars];
    bool haveMachineKey = FormatFits(machineKey, kMachineExtensionKeyPattern, ext);
    if (isXp) {
        wchar_t fileExtsKey[kPathChars];
        if (FormatFits(fileExtsKey, kFileExtsKeyPattern, ext)) {
            WriteRegistryDefault(HKEY_CURRENT_USER, fileExtsKey, L"");
            RegistryKey key;
            OpenRegistryKey(HKEY_CURRENT_USER, fileExtsKey, KEY_ALL_ACCESS, &key);
            WriteRegistryString(key, kFileExtsProgIdValue, progId);
        }
        if (assocAllUsers && haveMachineKey) WriteRegistryDefault(HKEY_LOCAL_MACHINE, machineKey, progId);
        return;
    }
    if ((selected || IsAlwaysPointedExtension(ext)) && haveMachineKey)
        WriteRegistryDefault(HKEY_LOCAL_MACHINE, machineKey, progId);
}

// The ProgID's class under HKLM: display name, open command, icon.
void WriteProgIdClass(const wchar_t* progIdSuffix, const wchar_t* progId,
                      const wchar_t* openCommand, const wchar_t* iconValue) {
    wchar_t key[kPathChars];
    wchar_t displayName[kPathChars];
    if (FormatFits(key, kProgIdClassKeyPattern, progId) &&
        FormatProgIdDisplayName(progIdSuffix, displayName, kPathChars))
        WriteRegistryDefault(HKEY_LOCAL_MACHINE, key, displayName);
    if (FormatFits(key, kProgIdOpenCommandKeyPattern, progId))
        WriteRegistryDefault(HKEY_LOCAL_MACHINE, key, openCommand);
    if (FormatFits(key, kProgIdDefaultIconKeyPattern, progId))
        WriteRegistryDefault(HKEY_LOCAL_MACHINE, key, iconValue);
}

// Replaces the per-user choice of the extension with the ProgID.
void RewriteUserChoice(const wchar_t* ext, const wchar_t* progId) {
    wchar_t userChoiceKey[kPathChars];
    if (!FormatFits(userChoiceKey, kUserChoiceKeyPattern, ext)) return;
    RegDeleteKeyW(HKEY_CURRENT_USER, userChoiceKey);  // a missing key is fine
    RegistryKey key;
    CreateRegistryKey(HKEY_CURRENT_USER, userChoiceKey, &key);
    WriteRegistryString(key, kUserChoiceProgIdValue, progId);
}
}  // namespace

bool FormatProgId(const wchar_t* progIdSuffix, wchar_t* out, size_t outChars) {
    return FormatFits(out, outChars, kProgIdPattern, kProductName, progIdSuffix);
}

bool FormatProgIdDisplayName(const wchar_t* progIdSuffix, wchar_t* out, size_t outChars) {
    wchar_t upper[kPathChars];
    if (!FormatFits(upper, L"%s", progIdSuffix)) {
        if (outChars) out[0] = L'\0';
        return false;
    }
    for (wchar_t* c = upper; *c; ++c)
        if (*c >= L'a' && *c <= L'z') *c = static_cast<wchar_t>(*c - L'a' + L'A');
    return FormatFits(out, outChars, kProgIdDisplayNamePattern, kProductName, upper);
}

bool FormatIconValue(IconKind kind, const wchar_t* viewerExePath, wchar_t* out, size_t outChars) {
    switch (kind) {
    case FileIcon:
        // A literal "%1", not a pattern: the file provides its own icon.
        if (outChars == 0) return false;
        if (SUCCEEDED(StringCchCopyW(out, outChars, kFileIconValue))) return true;
        out[0] = L'\0';
        return false;
    case ViewerIcon0: return FormatFits(out, outChars, kViewerIcon0Pattern, viewerExePath);
    case VideoIcon9: return FormatFits(out, outChars, kVideoIcon9Pattern, viewerExePath);
    case AudioIcon8: return FormatFits(out, outChars, kAudioIcon8Pattern, viewerExePath);
    }
    if (outChars) out[0] = L'\0';
    return false;
}

void RegisterExtension(const wchar_t* ext, const wchar_t* progIdSuffix, const wchar_t* openCommand,
                       const wchar_t* iconValue, bool isXp, bool isVistaOrLater, bool assocAllUsers,
                       bool selected) {
    wchar_t progId[kPathChars];
    if (!FormatProgId(progIdSuffix, progId, kPathChars)) return;

    PointExtensionAtProgId(ext, progId, isXp, assocAllUsers, selected);
    WriteProgIdClass(progIdSuffix, progId, openCommand, iconValue);
    if (!isVistaOrLater) return;
    AddCapabilityAssociation(ext, progIdSuffix);
    if (selected) RewriteUserChoice(ext, progId);
}

void AddCapabilityAssociation(const wchar_t* ext, const wchar_t* progIdSuffix) {
    wchar_t valueName[kPathChars];
    wchar_t progId[kPathChars];
    if (!FormatFits(valueName, kCapabilityValuePattern, ext) ||
        !FormatProgId(progIdSuffix, progId, kPathChars))
        return;
    // Never created here: without the key the entry is left out.
    RegistryKey key;
    OpenRegistryKey(HKEY_LOCAL_MACHINE, kCapabilityFileAssociationsKey, KEY_SET_VALUE, &key);
    WriteRegistryString(key, valueName, progId);
}

void DisableAppxOpenWith() {
    for (const wchar_t* appxKey : kAppxOpenWithKeys) {
        RegistryKey key;
        CreateRegistryKey(HKEY_CURRENT_USER, appxKey, &key);
        WriteRegistryString(key, kNoOpenWithValue, L"");
    }
}

void RunAssociationPass(const int* selection, const wchar_t* openCommand,
                        const wchar_t* viewerExePath, ShellOsClass osClass, int assocAllUsers,
                        int confirmed, int associate) {
    if (!confirmed && !osClass.isVistaOrLater) return;

    for (int row = 0; row < FormatRowCount; ++row) {
        bool selected = selection && selection[row] != 0;
        if (!osClass.isVistaOrLater && !selected) continue;
        const FormatRow& format = FormatTable[row];
        wchar_t iconValue[kCommandChars];
        if (!FormatIconValue(format.iconKind, viewerExePath, iconValue, kCommandChars)) continue;
        for (int i = 0; i < FormatExtensionCount(format); ++i)
            RegisterExtension(format.extensions[i].ext, format.extensions[i].progIdSuffix,
                              openCommand, iconValue, osClass.isXp, osClass.isVistaOrLater,
                              assocAllUsers != 0, selected);
    }

    if (!associate) return;
    if (IsWindows8OrLater()) DisableAppxOpenWith();
    SystemParametersInfoW(SPI_SETICONS, 0, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr);
}
