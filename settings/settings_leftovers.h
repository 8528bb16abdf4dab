// What a run ended during the settings conversion leaves behind: the
// conversion's temporary file beside the settings file.
#pragma once

// Removes kSettingsTempFileName in folder (ending in a backslash) and beside
// the settings file that folder's "glimmora32.ini" redirects to. Returns
// true when one was there.
bool RemoveSettingsLeftovers(const wchar_t* folder);
