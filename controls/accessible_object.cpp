/*
 * Gives the custom controls their own MSAA objects. For a WM_GETOBJECT that asks for the client
 * object, AccessibleObjectAnswer sets up COM on the thread, loads oleacc.dll from the system
 * folder on first use, has it create the system's standard object for the window and wraps that in
 * a ControlAccessible. The wrapper answers name, value, role, state and default action itself,
 * from the window and, for a link, from the CHyperLink attached to it. It passes position, parent,
 * navigation, focus, selection and hit-testing to the standard object, and LresultFromObject turns
 * the wrapper into the message's result.
 */
#include "controls/accessible_object.h"

#include <new>

#include <oleacc.h>
#include <strsafe.h>

#include "common/owners.h"
#include "common/path_text.h"
#include "common/system_library.h"
#include "controls/hyperlink.h"

const wchar_t kLinkDefaultAction[] = L"\u00d6ffnen";

namespace {
// Window text longer than this, terminator included, is cut.
constexpr size_t kNameChars = kDoublePathChars;
// IAccessible's id, spelled out, whichever library a build links.
const IID kIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

typedef LRESULT(WINAPI* LresultFromObjectFn)(REFIID, WPARAM, LPUNKNOWN);
typedef HRESULT(WINAPI* CreateStdAccessibleObjectFn)(HWND, LONG, REFIID, void**);

struct Oleacc {
    LresultFromObjectFn lresultFromObject;
    CreateStdAccessibleObjectFn createStdAccessibleObject;
};

// oleacc.dll from the system folder, loaded once and kept.
const Oleacc& OleaccFunctions() {
    // Loading is tried only once: after a failed load both pointers stay null and every later call
    // answers 0 without trying again.
    static Oleacc functions = {};
    static bool loaded = false;
    if (loaded) return functions;
    loaded = true;
    wchar_t path[kPathChars] = {};
    if (!BuildSystemLibraryPath(L"oleacc.dll", path, kPathChars)) return functions;
    HMODULE oleacc = LoadLibraryW(path);
    if (!oleacc) return functions;
    functions.lresultFromObject = reinterpret_cast<LresultFromObjectFn>(
        reinterpret_cast<void*>(GetProcAddress(oleacc, "LresultFromObject")));
    functions.createStdAccessibleObject = reinterpret_cast<CreateStdAccessibleObjectFn>(
        reinterpret_cast<void*>(GetProcAddress(oleacc, "CreateStdAccessibleObject")));
    return functions;
}

// Only the object itself is addressed, since these objects have no child ids.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Starts with one reference, owned by its creator, and holds one reference to the standard object,
// which it gives up when its own count reaches zero.
class ControlAccessible : public IAccessible {
public:
    // isLink: the hyperlink; else a static text.
    ControlAccessible(HWND control, IAccessible* standard, bool isLink)
        : m_refs(1), m_control(control), m_standard(standard), m_isLink(isLink) {}

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0) {
            m_standard->Release();
            delete this;
        }
        return static_cast<ULONG>(refs);
    }

    // IDispatch: the object is reached through its interface only.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    // No type information is offered, so named dispatch calls are refused and clients use the
    // IAccessible methods directly.
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible: what makes it a link.
    STDMETHODIMP get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP get_accChild(VARIANT, IDispatch** child) override {
        if (!child) return E_POINTER;
        *child = nullptr;
        // With no children, any child request is invalid.
        return E_INVALIDARG;
    }
    STDMETHODIMP get_accName(VARIANT child, BSTR* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        if (!IsSelf(child)) return E_INVALIDARG;
        // Clients can keep the object after its window is gone, and from then on it reports
        // disconnected.
        if (!IsWindow(m_control)) return RPC_E_DISCONNECTED;
        wchar_t text[kNameChars] = {};
        wchar_t plain[kNameChars] = {};
        GetWindowTextW(m_control, text, kNameChars);
        // For example, the window text "&Save && close" becomes "Save & close".
        TextWithoutAccessMarks(text, plain, kNameChars);
        *name = SysAllocString(plain);
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override {
        if (!value) return E_POINTER;
        *value = nullptr;
        if (!IsSelf(child)) return E_INVALIDARG;
        // A static text has no value: S_FALSE with a null string.
        if (!m_isLink) return S_FALSE;
        CHyperLink* link = static_cast<CHyperLink*>(CWnd::FromHandlePermanent(m_control));
        // No link object attached to the handle means the control is gone.
        if (!link) return RPC_E_DISCONNECTED;
        *value = SysAllocString(link->m_url);
        return *value ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* description) override {
        return NoText(child, description);
    }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        VariantInit(role);
        if (!IsSelf(child)) return E_INVALIDARG;
        role->vt = VT_I4;
        role->lVal = m_isLink ? ROLE_SYSTEM_LINK : ROLE_SYSTEM_STATICTEXT;
        return S_OK;
    }
    STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        VariantInit(state);
        if (!IsSelf(child)) return E_INVALIDARG;
        state->vt = VT_I4;
        // Computed on every call, so focus, hover and visibility are those of the moment.
        state->lVal = m_isLink ? LinkAccessibleState(m_control) : StaticTextState(m_control);
        return S_OK;
    }
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* help) override { return NoText(child, help); }
    // There is no help topic, so both outputs are cleared and the answer is S_FALSE.
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return S_FALSE;
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return NoText(child, shortcut);
    }
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (!action) return E_POINTER;
        *action = nullptr;
        if (!IsSelf(child)) return E_INVALIDARG;
        // Static text has no default action, which matches DISP_E_MEMBERNOTFOUND in
        // accDoDefaultAction.
        if (!m_isLink) return S_FALSE;
        *action = SysAllocString(kLinkDefaultAction);
        return *action ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP accDoDefaultAction(VARIANT child) override {
        if (!IsSelf(child)) return E_INVALIDARG;
        if (!m_isLink) return DISP_E_MEMBERNOTFOUND;
        // Opened once this call has returned: the caller waits for it, and
        // the browser may take a while to start.
        return PostMessageW(m_control, kOpenLinkMessage, 0, 0) ? S_OK : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

    // IAccessible: the window's place, as the system's object knows it.
    STDMETHODIMP get_accParent(IDispatch** parent) override { return m_standard->get_accParent(parent); }
    // These calls are passed through unchanged, so the window's place, focus and neighbours come
    // from the system's standard object.
    STDMETHODIMP get_accFocus(VARIANT* focus) override { return m_standard->get_accFocus(focus); }
    STDMETHODIMP get_accSelection(VARIANT* selection) override {
        return m_standard->get_accSelection(selection);
    }
    STDMETHODIMP accSelect(long flags, VARIANT child) override { return m_standard->accSelect(flags, child); }
    STDMETHODIMP accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return m_standard->accLocation(left, top, width, height, child);
    }
    STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return m_standard->accNavigate(direction, start, end);
    }
    STDMETHODIMP accHitTest(long left, long top, VARIANT* child) override {
        return m_standard->accHitTest(left, top, child);
    }

private:
    // Private, so the object is deleted only by Release when its count reaches zero.
    virtual ~ControlAccessible() = default;

    // Shared answer for text properties the controls do not have: S_FALSE with a null string for
    // the object itself, E_INVALIDARG for any child.
    static HRESULT NoText(const VARIANT& child, BSTR* text) {
        if (!text) return E_POINTER;
        *text = nullptr;
        return IsSelf(child) ? S_FALSE : E_INVALIDARG;
    }

    // Always read-only, and invisible while the window is hidden; it is never reported as
    // focusable.
    static LONG StaticTextState(HWND control) {
        LONG state = STATE_SYSTEM_READONLY;
        if (!IsWindowVisible(control)) state |= STATE_SYSTEM_INVISIBLE;
        return state;
    }

    LONG m_refs;
    HWND m_control;
    IAccessible* m_standard;  // owned reference
    bool m_isLink;
};
}  // namespace

void TextWithoutAccessMarks(const wchar_t* text, wchar_t* out, size_t outChars) {
    if (!out || outChars == 0) return;
    size_t used = 0;
    // used + 1 < outChars keeps a place for the terminator, so outChars 4 with "abcdef" gives
    // "abc".
    for (const wchar_t* p = text; *p && used + 1 < outChars; ++p) {
        // An "&" is dropped and the character after it is copied as is, so "&&" yields one "&" and
        // "&F" yields "F".
        if (*p == L'&') {
            ++p;
            // A lone "&" at the very end is dropped.
            if (!*p) break;
        }
        out[used++] = *p;
    }
    out[used] = L'\0';
}

LONG LinkAccessibleState(HWND link) {
    // A link is always focusable and linked, and the other bits follow the window and the link
    // object. For example, a visible, enabled, focused, visited link that is not hovered reports
    // FOCUSABLE, LINKED, FOCUSED and TRAVERSED.
    LONG state = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_LINKED;
    if (!IsWindowVisible(link)) state |= STATE_SYSTEM_INVISIBLE;
    if (!IsWindowEnabled(link)) state |= STATE_SYSTEM_UNAVAILABLE;
    if (GetFocus() == link) state |= STATE_SYSTEM_FOCUSED;
    // The visited and hover flags are read only when a link object is attached to the window.
    CHyperLink* object = static_cast<CHyperLink*>(CWnd::FromHandlePermanent(link));
    if (object && object->m_visited) state |= STATE_SYSTEM_TRAVERSED;
    if (object && object->m_hovering) state |= STATE_SYSTEM_HOTTRACKED;
    return state;
}

namespace {
LRESULT AccessibleResult(HWND link, WPARAM wParam, bool isLink) {
    const Oleacc& oleacc = OleaccFunctions();
    // Without oleacc.dll or either function there is no object, and the caller falls back to the
    // system's answer.
    if (!oleacc.lresultFromObject || !oleacc.createStdAccessibleObject) return 0;
    IAccessible* standard = nullptr;
    if (FAILED(oleacc.createStdAccessibleObject(link, OBJID_CLIENT, kIAccessible,
                                                reinterpret_cast<void**>(&standard))) ||
        !standard)
        return 0;
    // If allocation fails, the standard object's reference is given back here, because the wrapper
    // that would own it was not made.
    ControlAccessible* object = new (std::nothrow) ControlAccessible(link, standard, isLink);
    if (!object) {
        standard->Release();
        return 0;
    }
    LRESULT result = oleacc.lresultFromObject(kIAccessible, wParam, static_cast<IAccessible*>(object));
    // Drops the construction reference. If LresultFromObject failed, this deletes the wrapper and
    // releases the standard object with it.
    object->Release();
    // A failure comes back as a negative HRESULT and is turned into 0, so the control lets the
    // system answer.
    return result > 0 ? result : 0;
}
}  // namespace

LRESULT AccessibleObjectAnswer(HWND control, WPARAM wParam, LPARAM lParam, bool isLink, bool* comReady) {
    // Compares only the low 32 bits, so the negative OBJID_CLIENT matches whether or not lParam
    // carries it sign-extended.
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
    // The object is handed over through COM, which this thread may not have
    // set up yet; it stays set up as long as the control lives.
    if (!*comReady) *comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    // A failed CoInitializeEx leaves *comReady false, so it is tried again on the next message,
    // and the object is still asked for.
    return AccessibleResult(control, wParam, isLink);
}
