// The folders that installations made in their installation folder, kept
// in that folder ("gm_folders.dat"), so that the uninstaller removes a
// folder only when an installation made it: the installation folder itself
// (entry "."), member folders (relative names such as "Plugins" or
// "Help\Sub"), and a settings folder outside (an absolute name).
//
// The file is UTF-16LE with a byte-order mark, one name a line, CR LF. It
// is replaced as a whole: written beside itself with kStagedSuffix first.
#pragma once
#include <stddef.h>

#include "common/path_text.h"

constexpr const wchar_t kFolderRecordFileName[] = L"gm_folders.dat";
// The entry of the installation folder itself.
constexpr const wchar_t kInstallationFolderEntry[] = L".";

class FolderRecord {
public:
    static constexpr int kMaxNames = 64;
    static constexpr size_t kNameChars = 260;  // a name with its terminator
    static constexpr size_t kFileBytes = 2 + kMaxNames * (kNameChars + 1) * sizeof(wchar_t);

    // Reads the record file at path; false (and no names) when it is
    // missing, not in the record's form, or larger than a record can be.
    // Lines that are too long or empty are passed over.
    bool Read(const wchar_t* path);

    // Adds name with "/" turned into "\" and without separators at its end;
    // a name that is there already (any letter case) is not added twice.
    // False when the name is empty, does not fit, or the record is full.
    bool Add(const wchar_t* name);
    // Adds every name of other.
    void AddAll(const FolderRecord& other);
    // Whether name (in the same form as Add makes it) is recorded.
    bool Has(const wchar_t* name) const;

    int count() const { return m_count; }
    const wchar_t* name(int index) const { return m_names[index]; }

    // Writes the record to path by way of a staged file beside it, which
    // then replaces the file; the staged file is removed when that fails.
    bool Write(const wchar_t* path) const;

private:
    int m_count = 0;
    wchar_t m_names[kMaxNames][kNameChars] = {};
};

// path + kStagedSuffix in out (outChars); false when it does not fit.
bool StagedRecordPath(const wchar_t* path, wchar_t* out, size_t outChars);

// The record's path in folder (with its final backslash) into out
// (outChars); false when it does not fit.
bool FolderRecordPath(const wchar_t* folder, wchar_t* out, size_t outChars);

// A change of the record in an installation folder for one extraction: the
// folders the caller made and the ones the walk is about to make are added
// (the file is written only when that adds a name). Unless Keep() is
// called, the destructor restores the record as it was: removed when there
// was none, rewritten otherwise.
class FolderRecordUpdate {
public:
    FolderRecordUpdate() = default;
    ~FolderRecordUpdate();
    FolderRecordUpdate(const FolderRecordUpdate&) = delete;
    FolderRecordUpdate& operator=(const FolderRecordUpdate&) = delete;

    // Reads the record in folder (absolute, with its final backslash) and
    // writes the union with additions. A record that cannot be written is
    // not an error: the uninstaller then keeps the folders that it cannot
    // prove were made.
    void Apply(const wchar_t* folder, const FolderRecord& additions);
    void Keep() { m_kept = true; }

private:
    wchar_t m_path[kDoublePathChars] = {};
    FolderRecord m_before;
    bool m_existed = false;
    bool m_written = false;
    bool m_kept = false;
};
