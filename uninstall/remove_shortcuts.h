// Removes the setup's links that lead into this installation: the two
// desktop links and the links of the start-menu group "Glimmora" (also
// those of versions 4.54 and 4.53), for the current user and for all
// users. A link of that name that leads elsewhere (another installation)
// stays, and so do other files in the group, and the group then.
#pragma once

// folder: the installation folder, absolute, with its final backslash.
void RemoveShortcuts(const wchar_t* folder);

// Whether the link file at linkPath leads to a file of the installation in
// folder.
bool IsOwnLink(const wchar_t* linkPath, const wchar_t* folder);
