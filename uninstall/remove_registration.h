// Removes what the setup registered: the viewer's classes, its "Applications"
// entry, the browse verb, its capabilities, the uninstall entry, and every
// per-user and machine-wide pointer of an extension to one of the viewer's
// ProgIDs. Pointers to other programs stay.
#pragma once

void RemoveRegistration();

// True when value names one of the viewer's file-type ProgIDs ("Glimmora."
// and a suffix), compared without regard to case.
bool IsViewerProgId(const wchar_t* value);
