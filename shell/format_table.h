// The fixed table of the file formats offered for association. Row i of the
// table is row i of the associations list and entry i of an AssocSelection.
#pragma once

enum IconKind { FileIcon, ViewerIcon0, VideoIcon9, AudioIcon8 };

struct FormatExtension {
    const wchar_t* ext;           // lower case, without the dot
    const wchar_t* progIdSuffix;  // ProgID is "Glimmora." + suffix
};

struct FormatRow {
    const wchar_t* label;
    const wchar_t* description;
    FormatExtension extensions[3];  // unused entries have a null ext
    IconKind iconKind;
};

constexpr int FormatRowCount = 61;
constexpr int ImageRowCount = 47;
constexpr int AssocSelectionSize = 62;

// An AssocSelection: entry i nonzero selects row i; entry 61 is never read.
typedef int AssocSelection[AssocSelectionSize];

extern const FormatRow FormatTable[FormatRowCount];

// Number of extensions of a row (1 to 3).
int FormatExtensionCount(const FormatRow& row);
