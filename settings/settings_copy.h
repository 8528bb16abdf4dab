// Changing a settings file on a copy beside it ("glimmora32.ini_temp"): the
// file itself is only ever replaced whole, by a copy that took every change,
// so that a run ended at any moment leaves it as it was or complete.
#pragma once
#include "common/path_text.h"

// One settings file changed through the profile functions on a copy in the
// same folder. Begin, entries, Commit; an uncommitted copy is removed when
// the owner goes.
class SettingsCopy {
public:
    SettingsCopy() = default;
    ~SettingsCopy() { Discard(); }
    SettingsCopy(const SettingsCopy&) = delete;
    SettingsCopy& operator=(const SettingsCopy&) = delete;

    // Starts on the file at path (kPathChars at most). The copy holds the
    // file's bytes; with wide, a file in the ANSI code page, or no file,
    // starts as its UTF-16 form instead, so that entries keep every
    // character. False when no copy can be made: entries are then dropped
    // and the file stays as it is.
    bool Begin(const wchar_t* path, bool wide);

    // Whether path names the file that the copy was begun on (letter case
    // and relative parts aside).
    bool IsFor(const wchar_t* path) const;

    // Writes one entry into the copy; a null value deletes the key. The
    // texts must live until Commit. A write that fails spoils the copy.
    void WriteEntry(const wchar_t* section, const wchar_t* key, const wchar_t* value);

    // Reads one entry as the file holds it (value of kPathChars characters,
    // empty when missing).
    void ReadEntry(const wchar_t* section, const wchar_t* key, wchar_t* value) const;

    // Puts the copy in place of the file when every step succeeded and the
    // copy, read back from the disk, holds every entry of the file besides
    // the written ones and each written one as written (a write that did not
    // reach a full disk is not always reported); else removes it and the
    // file stays as it was. True when the file holds every entry now.
    bool Commit();

private:
    struct Entry {
        const wchar_t* Section;
        const wchar_t* Key;
        const wchar_t* Value;  // null: deleted
    };
    static constexpr int kMaxEntries = 16;

    void Discard();
    bool HoldsEverything() const;
    bool IsWritten(const wchar_t* section, const wchar_t* line) const;

    wchar_t m_file[kPathChars] = {};
    wchar_t m_copy[kPathChars] = {};
    bool m_begun = false;
    bool m_intact = false;
    Entry m_written[kMaxEntries] = {};
    int m_writtenCount = 0;
};
