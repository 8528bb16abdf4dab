/*
 * Checks that LoadResourceString returns entries 1 to 11 of the running module's string table
 * unchanged, including their non-ASCII letters and "\n" line breaks. An id with no entry must
 * leave an empty string rather than the buffer's old content.
 */
#include <gtest/gtest.h>

#include "common/load_string.h"

namespace {
TEST(StringTable, TextsComeOutWithTheirUmlautsAndLineBreaks) {
    struct Case {
        int id;
        const wchar_t* text;
    } cases[] = {
        {1, L"&Beenden"},
        {2, L"&Fertig stellen"},
        {3, L"Installation beenden?"},
        {4, L"Glimmora Installation"},
        {5, L"Ung\u00fcltiges Zielverzeichnis!"},
        {6, L"Zielverzeichnis"},
        {7, L"Fehler beim Installieren!\n\n\u00dcberpr\u00fcfen Sie bitte ob Glimmora l\u00e4uft, das "
            L"Zielverzeichnis voll ist oder keine Schreibrechte vorhanden sind!\n\n(Der Installer sollte "
            L"im ADMIN-Modus gestartet werden, z.B. den Installer mit der rechten Maustaste anklicken)"},
        {8, L"Zielverzeichnis:"},
        {9, L"Sie m\u00f6chten die aktuellen Verkn\u00fcpfungen \u00e4ndern und einen oder mehrere "
            L"Dateitypen mit Glimmora verkn\u00fcpfen!\n\nSind Sie sicher!?"},
        {10, L"Warnung: Glimmora l\u00e4uft!\nBeenden Sie bitte Glimmora bevor Sie mit der Installation "
             L"fortsetzen!"},
        {11, L"Kann Zielverzeichnis nicht erstellen!\n\nBitte \u00fcberpr\u00fcfen Sie Ihre Schreibrechte "
             L"und System-Policies!\n\nVersuchen Sie das Zielverzeichnis zuerst h\u00e4ndisch zu erstellen."},
    };
    for (const auto& c : cases) {
        wchar_t text[1024] = {};
        // GetModuleHandleW(nullptr) is the running test executable, so the strings come from its
        // own resources.
        LoadResourceString(GetModuleHandleW(nullptr), c.id, text, 1024);
        EXPECT_STREQ(c.text, text) << c.id;
    }
    // The buffer starts with text so that the missing id must actively empty it.
    wchar_t missing[16] = L"junk";
    LoadResourceString(GetModuleHandleW(nullptr), 12, missing, 16);
    EXPECT_STREQ(L"", missing);
}
}  // namespace
