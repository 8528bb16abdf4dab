#include "shell/associations.h"

#include <wchar.h>
#include <windows.h>
#include <shlobj.h>

#include "common/bounded_format.h"
#include "common/path_text.h"
#include "common/registry.h"
#include "product/product.h"
#include "product/registry_names.h"

namespace {
// The change notice flushes without waiting for the shell.
static_assert(SHCNF_FLUSHNOWAIT == 0x3000, "SHCNF_FLUSHNOWAIT");

bool IsAlwaysPointedExtension(const wchar_t* ext) {
    for (const wchar_t* always : kAlwaysPointedExtensions)
        if (_wcsicmp(ext, always) == 0) return true;
    return false;
}

// The keys that the pass writes below for every extension, each had once per
// pass instead of walking from the root for every value.
struct PassKeys {
    PassKey machineClasses{HKEY_LOCAL_MACHINE, kMachineClassesKey};
    PassKey fileExts{HKEY_CURRENT_USER, kFileExtsKey};
    // Never created here: without the key the entries are left out.
    PassKey capabilities{HKEY_LOCAL_MACHINE, kCapabilityFileAssociationsKey, KEY_SET_VALUE};
};

// Points the extension at the ProgID: per user (and machine-wide on request)
// on XP, machine-wide elsewhere when the row is chosen or the extension is one
// of the three that are always pointed at the viewer.
void PointExtensionAtProgId(PassKeys& keys, const wchar_t* ext, const wchar_t* progId, bool isXp,
                            bool assocAllUsers, bool selected) {
    wchar_t extensionKey[kPathChars];
    if (!FormatFits(extensionKey, kExtensionSubKeyPattern, ext)) return;
    bool machineWide = isXp ? assocAllUsers : (selected || IsAlwaysPointedExtension(ext));
    if (isXp) {
        if (HKEY fileExts = keys.fileExts.get()) {
            WriteRegistryDefault(fileExts, extensionKey, L"");
            RegistryKey key;
            OpenRegistryKey(fileExts, extensionKey, KEY_ALL_ACCESS, &key);
            WriteRegistryString(key, kFileExtsProgIdValue, progId);
        }
    }
    if (!machineWide) return;
    if (HKEY classes = keys.machineClasses.get()) WriteRegistryDefault(classes, extensionKey, progId);
}

// The ProgID's class under HKLM: display name, open command, icon.
void WriteProgIdClass(PassKeys& keys, const wchar_t* progIdSuffix, const wchar_t* progId,
                      const wchar_t* openCommand, const wchar_t* iconValue) {
    HKEY classes = keys.machineClasses.get();
    if (!classes) return;
    // The class key is had once for its three values: the first of them
    // (its default value) would create it anyway.
    RegistryKey classKey;
    CreateRegistryKey(classes, progId, &classKey);
    if (!classKey) return;
    wchar_t displayName[kPathChars];
    if (FormatProgIdDisplayName(progIdSuffix, displayName, kPathChars))
        WriteRegistryDefault(classKey.get(), nullptr, displayName);
    WriteRegistryDefault(classKey.get(), kOpenCommandSubKey, openCommand);
    WriteRegistryDefault(classKey.get(), kDefaultIconSubKey, iconValue);
}

// Replaces the per-user choice of the extension with the ProgID.
void RewriteUserChoice(PassKeys& keys, const wchar_t* ext, const wchar_t* progId) {
    wchar_t userChoiceKey[kPathChars];
    HKEY fileExts = keys.fileExts.get();
    if (!fileExts || !FormatFits(userChoiceKey, kUserChoiceSubKeyPattern, ext)) return;
    RegDeleteKeyW(fileExts, userChoiceKey);  // a missing key is fine
    RegistryKey key;
    CreateRegistryKey(fileExts, userChoiceKey, &key);
    WriteRegistryString(key, kUserChoiceProgIdValue, progId);
}

void WriteCapabilityEntry(PassKeys& keys, const wchar_t* ext, const wchar_t* progId) {
    wchar_t valueName[kPathChars];
    if (FormatFits(valueName, kCapabilityValuePattern, ext))
        WriteRegistryString(keys.capabilities.get(), valueName, progId);
}

// RegisterExtension with the parent keys of the pass. Without
// changeAssociations the extension keeps whatever opens it now (its
// machine-wide class and the user's choice): the viewer is only registered
// as a program that can open it.
void RegisterExtensionInPass(PassKeys& keys, const wchar_t* ext, const wchar_t* progIdSuffix,
                             const wchar_t* openCommand, const wchar_t* iconValue, bool isXp,
                             bool isVistaOrLater, bool assocAllUsers, bool selected,
                             bool changeAssociations) {
    wchar_t progId[kPathChars];
    if (!FormatProgId(progIdSuffix, progId, kPathChars)) return;

    if (changeAssociations) PointExtensionAtProgId(keys, ext, progId, isXp, assocAllUsers, selected);
    WriteProgIdClass(keys, progIdSuffix, progId, openCommand, iconValue);
    if (!isVistaOrLater) return;
    WriteCapabilityEntry(keys, ext, progId);
    if (selected && changeAssociations) RewriteUserChoice(keys, ext, progId);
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
    PassKeys keys;
    RegisterExtensionInPass(keys, ext, progIdSuffix, openCommand, iconValue, isXp, isVistaOrLater,
                            assocAllUsers, selected, true);
}

void AddCapabilityAssociation(const wchar_t* ext, const wchar_t* progIdSuffix) {
    wchar_t progId[kPathChars];
    if (!FormatProgId(progIdSuffix, progId, kPathChars)) return;
    PassKeys keys;
    WriteCapabilityEntry(keys, ext, progId);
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

    // A run whose association question was not answered with yes changes no
    // association of the user's: on Vista and later it still writes the
    // classes and capability entries, which only offer the viewer as a choice.
    bool changeAssociations = confirmed != 0;
    PassKeys keys;
    for (int row = 0; row < FormatRowCount; ++row) {
        bool selected = selection && selection[row] != 0;
        if (!osClass.isVistaOrLater && !selected) continue;
        const FormatRow& format = FormatTable[row];
        wchar_t iconValue[kCommandChars];
        if (!FormatIconValue(format.iconKind, viewerExePath, iconValue, kCommandChars)) continue;
        for (int i = 0; i < FormatExtensionCount(format); ++i)
            RegisterExtensionInPass(keys, format.extensions[i].ext, format.extensions[i].progIdSuffix,
                                    openCommand, iconValue, osClass.isXp, osClass.isVistaOrLater,
                                    assocAllUsers != 0, selected, changeAssociations);
    }

    if (!associate) return;
    // Hiding Windows' own apps from Open-with changes the user's choices too.
    if (changeAssociations && IsWindows8OrLater()) DisableAppxOpenWith();
    SystemParametersInfoW(SPI_SETICONS, 0, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr);
}
