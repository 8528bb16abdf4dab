// The names that a run gives the files it keeps beside a member while it
// works on it, so that what a run ended in the middle leaves behind can be
// told from anything else in the folder (payload/leftovers.h): a member's
// staged file is its final name with kStagedSuffix; an existing file waits
// under its final name with kSetAsideSuffix while the member takes its
// place. The folder record is staged the same way (payload/folder_record.h).
#pragma once
#include <stddef.h>

#include "product/path_limits.h"

constexpr size_t kMemberNameChars = 324;  // a member's name in wide characters, terminator included

// Suffix of the staged file of a member while the archive is being checked.
constexpr const wchar_t kStagedSuffix[] = L".gm_part";
// Suffix under which an existing file waits while its member is put in
// place; never longer than kStagedSuffix, so that the staged name is the
// longest path a run creates.
constexpr const wchar_t kSetAsideSuffix[] = L".gm_old";
static_assert(sizeof(kSetAsideSuffix) <= sizeof(kStagedSuffix), "the staged name is the longest");
static_assert(sizeof(kStagedSuffix) / sizeof(wchar_t) - 1 == kLongestWorkSuffixChars,
              "the target folder's limit counts the longest suffix of a run");
// A member's name with either suffix, terminator included.
constexpr size_t kStagedNameChars = kMemberNameChars + sizeof(kStagedSuffix) / sizeof(wchar_t) - 1;

namespace staging_names {
// The characters that a and b share at their start.
constexpr size_t SharedStartChars(const wchar_t* a, const wchar_t* b) {
    size_t n = 0;
    while (a[n] && a[n] == b[n]) ++n;
    return n;
}
}  // namespace staging_names

// The start that both suffixes share (".gm_"): an extension of the run's
// own, which no member's name carries, so that a folder search for it finds
// leftovers and nothing else of the installation.
constexpr size_t kSuffixStemChars = staging_names::SharedStartChars(kStagedSuffix, kSetAsideSuffix);
static_assert(kStagedSuffix[0] == L'.' && kSuffixStemChars > 1, "both suffixes start with one extension of their own");

// A search pattern for every name with either suffix: "*", the shared
// stem, "*".
struct LeftoverPattern {
    wchar_t text[1 + kSuffixStemChars + 2];
};
constexpr LeftoverPattern BuildLeftoverPattern() {
    LeftoverPattern pattern = {};
    pattern.text[0] = L'*';
    for (size_t i = 0; i < kSuffixStemChars; ++i) pattern.text[1 + i] = kStagedSuffix[i];
    pattern.text[1 + kSuffixStemChars] = L'*';
    return pattern;
}
constexpr LeftoverPattern kLeftoverPattern = BuildLeftoverPattern();

// finalName followed by suffix in out (outChars); false when it does not fit.
bool SuffixedName(const wchar_t* finalName, const wchar_t* suffix, wchar_t* out, size_t outChars);
