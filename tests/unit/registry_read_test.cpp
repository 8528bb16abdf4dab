// The one registry reader, on values written with the raw registry calls,
// and the uninstaller's empty-key rule that reads through it.
#include <gtest/gtest.h>

#include <string.h>
#include <wchar.h>

#include <string>

#include "common/owners.h"
#include "common/registry.h"
#include "guarded_buffer.h"
#include "registry_sandbox.h"

namespace {
// The test reads into 16 characters. A stored text fits in 30 bytes: 14
// characters and their terminator. (Whether 15 characters stored without a
// terminator fit differs between systems: Wine wants room to add one.)
constexpr size_t kRoom = 16;
// A key under HKEY_CURRENT_USER, which each test's RegistrySandbox redirects into its own
// throwaway key.
const wchar_t kKey[] = L"Software\\Glimmora Read Test";

// Writes through the raw API with an exact byte count, so a test can store what the helpers would
// not, such as text without a terminator or a number. An ASSERT failure here ends only this
// helper, not the calling test.
void WriteRaw(HKEY root, const wchar_t* subKey, const wchar_t* name, DWORD type, const void* data,
              DWORD bytes) {
    RegistryKey key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, subKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                             key.receive(), nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), bytes));
}

void WriteText(HKEY root, const wchar_t* subKey, const wchar_t* name, DWORD type, const wchar_t* text,
               bool terminated = true) {
    // The byte count of the text, with the terminator unless terminated is false. "ohne Ende" is 9
    // characters: 20 bytes with the terminator, 18 without.
    DWORD bytes = static_cast<DWORD>((wcslen(text) + (terminated ? 1 : 0)) * sizeof(wchar_t));
    WriteRaw(root, subKey, name, type, text, bytes);
}

TEST(RegistryRead, TextsThatFitAreReadOtherValuesLeaveTheBufferEmpty) {
    RegistrySandbox sandbox;
    ASSERT_TRUE(sandbox.active());
    // Fourteen characters and a terminator are the most that fit in kRoom; fifteen is one too
    // many, even though the buffer holds 16 characters.
    const std::wstring fourteen(14, L'x'), fifteen(15, L'y');
    WriteText(HKEY_CURRENT_USER, kKey, nullptr, REG_SZ, L"C:\\Glimmora\\");
    WriteText(HKEY_CURRENT_USER, kKey, L"Expand", REG_EXPAND_SZ, L"%ProgramFiles%");
    WriteText(HKEY_CURRENT_USER, kKey, L"Full", REG_SZ, fourteen.c_str());
    WriteText(HKEY_CURRENT_USER, kKey, L"Unterminated", REG_SZ, L"ohne Ende", false);
    WriteText(HKEY_CURRENT_USER, kKey, L"TooLong", REG_SZ, fifteen.c_str());
    // Sixteen characters without a terminator are too long even though nothing is stored after
    // them.
    WriteText(HKEY_CURRENT_USER, kKey, L"TooLongUnterminated", REG_SZ, (fifteen + L"y").c_str(), false);
    WriteText(HKEY_CURRENT_USER, kKey, L"Empty", REG_SZ, L"");
    const DWORD number = 0x00410041;  // reads as "AA" if the type went unchecked
    WriteRaw(HKEY_CURRENT_USER, kKey, L"Number", REG_DWORD, &number, sizeof(number));
    const wchar_t multi[] = L"eins\0zwei\0";
    WriteRaw(HKEY_CURRENT_USER, kKey, L"Multi", REG_MULTI_SZ, multi, sizeof(multi));
    // Six bytes are "AB" with its terminator, stored as binary, so the read must be refused on the
    // type alone.
    WriteRaw(HKEY_CURRENT_USER, kKey, L"Binary", REG_BINARY, L"AB", 6);

    struct Case {
        const wchar_t* subKey;
        const wchar_t* name;
        int read;
        const wchar_t* text;
        DWORD type;
    } cases[] = {
        {kKey, nullptr, 1, L"C:\\Glimmora\\", REG_SZ},
        {kKey, L"", 1, L"C:\\Glimmora\\", REG_SZ},
        {kKey, L"Expand", 1, L"%ProgramFiles%", REG_EXPAND_SZ},  // as stored, not expanded
        {kKey, L"Full", 1, fourteen.c_str(), REG_SZ},
        {kKey, L"Unterminated", 1, L"ohne Ende", REG_SZ},
        {kKey, L"Empty", 1, L"", REG_SZ},
        {kKey, L"TooLong", 0, L"", 0},
        {kKey, L"TooLongUnterminated", 0, L"", 0},
        {kKey, L"Number", 0, L"", 0},
        {kKey, L"Multi", 0, L"", 0},
        {kKey, L"Binary", 0, L"", 0},
        {kKey, L"Missing", 0, L"", 0},
        {L"Software\\Glimmora Read Test\\Missing", nullptr, 0, L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << (c.name ? c.name : L"(default)"));
        // Each buffer starts with stale text, so an empty result proves that a refused read clears
        // the buffer rather than leaving it as it was.
        GuardedBuffer<kRoom> out(L"stale text");
        // The reader returns 1 for a text that fits and 0 for everything else, and the buffer must
        // be empty whenever it returns 0.
        EXPECT_EQ(c.read, ReadRegistryString(HKEY_CURRENT_USER, c.subKey, c.name, out.text, kRoom));
        EXPECT_STREQ(c.text, out.text);
        EXPECT_TRUE(out.GuardsIntact());

        RegistryKey key;
        // The missing key cannot be opened, so its case must have read 0 through the path form,
        // and the handle form is skipped.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, c.subKey, 0, KEY_QUERY_VALUE, key.receive()) != ERROR_SUCCESS) {
            EXPECT_EQ(0, c.read);
            continue;
        }
        GuardedBuffer<kRoom> fromKey(L"stale text");
        // Preset to a value no case expects, so the check below shows that the type is written
        // only when a read succeeds.
        DWORD type = 0xFFFF;
        EXPECT_EQ(c.read, ReadRegistryKeyString(key.get(), c.name, fromKey.text, kRoom, &type));
        EXPECT_STREQ(c.text, fromKey.text);
        EXPECT_EQ(c.read ? c.type : 0xFFFFu, type);  // the type only of a text read
        EXPECT_TRUE(fromKey.GuardsIntact());
    }
}

// A key goes only when nothing but an empty text default value is left in it.
TEST(RegistryTree, AKeyLeftEmptyGoesAndAnyOtherKeyStays) {
    RegistrySandbox sandbox;
    ASSERT_TRUE(sandbox.active());
    struct Case {
        const char* what;
        void (*fill)(const wchar_t* key);
        // deleted tells whether DeleteRegistryKeyIfEmpty must remove the key after fill has put in
        // its content.
        bool deleted;
    } cases[] = {
        {"nothing in it", [](const wchar_t*) {}, true},
        {"an empty default value", [](const wchar_t* key) { WriteText(HKEY_CURRENT_USER, key, nullptr, REG_SZ, L""); }, true},
        {"an empty default without terminator",
         [](const wchar_t* key) { WriteRaw(HKEY_CURRENT_USER, key, nullptr, REG_SZ, L"", 0); }, true},
        {"a default value", [](const wchar_t* key) { WriteText(HKEY_CURRENT_USER, key, nullptr, REG_SZ, L"x"); }, false},
        {"a long default value",
         [](const wchar_t* key) { WriteText(HKEY_CURRENT_USER, key, nullptr, REG_SZ, L"Glimmora"); }, false},
        {"an empty expandable default",
         [](const wchar_t* key) { WriteText(HKEY_CURRENT_USER, key, nullptr, REG_EXPAND_SZ, L""); }, false},
        {"an empty named value", [](const wchar_t* key) { WriteText(HKEY_CURRENT_USER, key, L"NoOpenWith", REG_SZ, L""); }, false},
        {"a number default",
         [](const wchar_t* key) {
             // A zero number in the default value is not a text, so the key stays.
             DWORD zero = 0;
             WriteRaw(HKEY_CURRENT_USER, key, nullptr, REG_DWORD, &zero, sizeof(zero));
         },
         false},
        {"a subkey",
         [](const wchar_t* key) {
             // A subkey keeps its parent even when the parent holds no value.
             std::wstring sub = std::wstring(key) + L"\\shell";
             RegistryKey made;
             RegCreateKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, made.receive(),
                             nullptr);
         },
         false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own numbered key under one parent, so nothing from an earlier case is
        // left in a later one.
        std::wstring key = L"Software\\Glimmora Empty Test\\" + std::to_wstring(index++);
        {
            RegistryKey made;
            ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE,
                                                     nullptr, made.receive(), nullptr));
        }
        c.fill(key.c_str());
        DeleteRegistryKeyIfEmpty(HKEY_CURRENT_USER, key.c_str());
        // Checked by opening the key afterwards: it must be gone exactly in the cases marked
        // deleted.
        EXPECT_EQ(!c.deleted, RegistrySandbox::KeyExists(HKEY_CURRENT_USER, key.c_str()));
    }
}
}  // namespace
