#include "common/run_lock.h"

#include <strsafe.h>

namespace {
// The mutex's name inside the private namespace.
const wchar_t kMutexInNamespace[] = L"RunLock";
// Longest lock name: room for "Global\" and the name.
constexpr size_t kNameChars = 128;

// The private-namespace functions of kernel32, looked up at run time: the
// program also starts on systems without them.
struct NamespaceFunctions {
    typedef HANDLE(WINAPI* CreateBoundaryFn)(LPCWSTR, ULONG);
    typedef BOOL(WINAPI* AddSidFn)(HANDLE*, PSID);
    typedef VOID(WINAPI* DeleteBoundaryFn)(HANDLE);
    typedef HANDLE(WINAPI* CreateNamespaceFn)(LPSECURITY_ATTRIBUTES, LPVOID, LPCWSTR);
    typedef HANDLE(WINAPI* OpenNamespaceFn)(LPVOID, LPCWSTR);
    typedef BOOLEAN(WINAPI* CloseNamespaceFn)(HANDLE, ULONG);

    CreateBoundaryFn createBoundary = nullptr;
    AddSidFn addSid = nullptr;
    DeleteBoundaryFn deleteBoundary = nullptr;
    CreateNamespaceFn createNamespace = nullptr;
    OpenNamespaceFn openNamespace = nullptr;
    CloseNamespaceFn closeNamespace = nullptr;

    NamespaceFunctions() {
        HMODULE kernel = GetModuleHandleW(L"kernel32.dll");  // loaded in every process; nothing is loaded here
        if (!kernel) return;
        createBoundary = Find<CreateBoundaryFn>(kernel, "CreateBoundaryDescriptorW");
        addSid = Find<AddSidFn>(kernel, "AddSIDToBoundaryDescriptor");
        deleteBoundary = Find<DeleteBoundaryFn>(kernel, "DeleteBoundaryDescriptor");
        createNamespace = Find<CreateNamespaceFn>(kernel, "CreatePrivateNamespaceW");
        openNamespace = Find<OpenNamespaceFn>(kernel, "OpenPrivateNamespaceW");
        closeNamespace = Find<CloseNamespaceFn>(kernel, "ClosePrivateNamespace");
    }
    bool available() const {
        return createBoundary && addSid && deleteBoundary && createNamespace && openNamespace && closeNamespace;
    }
    template <typename Fn>
    static Fn Find(HMODULE module, const char* name) {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
};

// Permissions of the namespace and the mutex: SYSTEM and the Administrators
// have every right, nobody else any.
class AdministratorsOnly {
public:
    AdministratorsOnly() {
        DWORD size = sizeof(m_system);
        if (!CreateWellKnownSid(WinLocalSystemSid, nullptr, m_system, &size)) return;
        size = sizeof(m_administrators);
        if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, m_administrators, &size)) return;
        PACL acl = reinterpret_cast<PACL>(m_acl);
        if (!InitializeAcl(acl, sizeof(m_acl), ACL_REVISION) ||
            !AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, m_system) ||
            !AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, m_administrators) ||
            !InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl, FALSE))
            return;
        m_attributes = {sizeof(m_attributes), &m_descriptor, FALSE};
        m_built = true;
    }
    AdministratorsOnly(const AdministratorsOnly&) = delete;
    AdministratorsOnly& operator=(const AdministratorsOnly&) = delete;

    SECURITY_ATTRIBUTES* attributes() { return m_built ? &m_attributes : nullptr; }
    PSID administrators() { return m_administrators; }

private:
    alignas(DWORD) BYTE m_system[SECURITY_MAX_SID_SIZE] = {};
    alignas(DWORD) BYTE m_administrators[SECURITY_MAX_SID_SIZE] = {};
    alignas(DWORD) BYTE m_acl[256] = {};
    SECURITY_DESCRIPTOR m_descriptor = {};
    SECURITY_ATTRIBUTES m_attributes = {};
    bool m_built = false;
};

// Dispatches what is queued for the thread; false once a WM_QUIT came,
// which is posted again for the thread's own loop.
bool PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}
}  // namespace

RunLock::RunLock(const wchar_t* name, DWORD maxWaitMs, RunLockWait* wait) {
    Open(name);
    if (m_mutex) Wait(maxWaitMs, wait);
}

RunLock::~RunLock() {
    if (m_held) ReleaseMutex(m_mutex);
    if (m_mutex) CloseHandle(m_mutex);
    NamespaceFunctions functions;
    if (m_namespace && functions.available()) functions.closeNamespace(m_namespace, 0);
    if (m_boundary && functions.available()) functions.deleteBoundary(m_boundary);
}

void RunLock::Open(const wchar_t* name) {
    AdministratorsOnly security;
    if (!security.attributes()) return;
    NamespaceFunctions functions;
    if (functions.available()) {
        m_boundary = functions.createBoundary(name, 0);
        if (m_boundary && functions.addSid(&m_boundary, security.administrators())) {
            // Made by the first run, opened by the others; a namespace that
            // its last run closed between the two calls is made again.
            for (int attempt = 0; attempt < 3 && !m_namespace; ++attempt) {
                m_namespace = functions.createNamespace(security.attributes(), m_boundary, name);
                if (!m_namespace && GetLastError() == ERROR_ALREADY_EXISTS)
                    m_namespace = functions.openNamespace(m_boundary, name);
            }
        }
        if (m_namespace) {
            wchar_t inNamespace[kNameChars];
            if (SUCCEEDED(StringCchPrintfW(inNamespace, kNameChars, L"%s\\%s", name, kMutexInNamespace)))
                m_mutex = CreateMutexW(security.attributes(), FALSE, inNamespace);
            return;  // never the global name beside a namespace of the lock's name
        }
    }
    wchar_t global[kNameChars];
    if (SUCCEEDED(StringCchPrintfW(global, kNameChars, L"Global\\%s", name)))
        m_mutex = CreateMutexW(security.attributes(), FALSE, global);
}

void RunLock::Wait(DWORD maxWaitMs, RunLockWait* wait) {
    const DWORD start = GetTickCount();
    bool pumping = true;
    for (;;) {
        DWORD waited = GetTickCount() - start;
        DWORD left = waited < maxWaitMs ? maxWaitMs - waited : 0;
        DWORD result = pumping ? MsgWaitForMultipleObjects(1, &m_mutex, FALSE, left, QS_ALLINPUT)
                               : WaitForSingleObject(m_mutex, left);
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0) {
            m_held = true;
            return;
        }
        if (result == WAIT_TIMEOUT) {
            m_timedOut = true;
            return;
        }
        if (!pumping || result != WAIT_OBJECT_0 + 1) return;  // the wait itself failed
        pumping = PumpMessages();
        if (wait && !wait->KeepWaiting()) {
            m_gaveUp = true;
            return;
        }
    }
}
