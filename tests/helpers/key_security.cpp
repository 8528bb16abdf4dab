// Sets the access rules of a registry key below HKEY_LOCAL_MACHINE, as an
// administrator or a policy may have: "deny" keeps everyone from deleting
// the key or changing its values (reading stays allowed), "allow" gives
// everyone full access again.
//   key_security.exe deny|allow <subkey of HKEY_LOCAL_MACHINE>
// Exit codes: 1 usage, 2 the key cannot be opened, 3 the rules cannot be set.
#include <wchar.h>
#include <windows.h>
#include <sddl.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 1;
    const wchar_t* rules = nullptr;
    if (wcscmp(argv[1], L"deny") == 0) rules = L"D:P(D;CI;SDKW;;;WD)(A;CI;KA;;;WD)";
    if (wcscmp(argv[1], L"allow") == 0) rules = L"D:P(A;CI;KA;;;WD)";
    if (!rules) return 1;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, argv[2], 0, WRITE_DAC | READ_CONTROL, &key) != ERROR_SUCCESS) return 2;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    bool set = ConvertStringSecurityDescriptorToSecurityDescriptorW(rules, SDDL_REVISION_1, &descriptor, nullptr) &&
               RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
    LocalFree(descriptor);
    RegCloseKey(key);
    return set ? 0 : 3;
}
