#pragma once

namespace platform {

// Called after every write the preference store has committed. On the desktop the commit is
// on disk already; in a web page the store's file lives in memory over IndexedDB, and the page
// copies it there at once (see browser/shell.html), so a closed tab loses nothing.
void StoreWritten();

}  // namespace platform
