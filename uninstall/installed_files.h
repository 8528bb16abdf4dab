// Paths of the installed members in an installation's folder.
#pragma once

#include "product/installed_members.h"

// folder + member name with "/" turned into "\" (kUninstallPathChars);
// false when it does not fit.
bool MemberPath(const wchar_t* folder, const wchar_t* member, wchar_t* out);
