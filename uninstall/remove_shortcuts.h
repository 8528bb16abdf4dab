// Removes the setup's links: the two desktop links and the start-menu group
// "Glimmora" with its links (also those of versions 4.54 and 4.53), for the
// current user and for all users. Other files in the group stay, and so does
// the group then.
#pragma once

void RemoveShortcuts();
