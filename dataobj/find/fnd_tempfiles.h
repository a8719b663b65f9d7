// The find engine's temporary index files ("AIDX" files) as the library's
// end sees them; fndlist.cpp keeps them open between the calls of a find.
#pragma once

namespace dataobj {

// Closes and deletes the temporary index files finds left open (XExit).
void CloseFindTempFiles();

} // namespace dataobj
