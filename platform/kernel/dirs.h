// Where the program, its settings and its temporary files live.
//
// Each is read from the environment at every call (tests give every test its
// own directories), falling back to the user's usual places:
//
//   KstProgramDir()   KESTRANE_PROGRAM_DIR, else the directory of the running
//                     executable. Modules, resource files and default
//                     settings files are found here.
//   KstSettingsDir()  KESTRANE_SETTINGS_DIR, else $XDG_CONFIG_HOME/kestrane,
//                     else ~/.config/kestrane. Created when missing.
//   KstTempDir()      KESTRANE_TEMP_DIR, else $TMPDIR, else /tmp.
//   KstDataDir()      KESTRANE_DATA_DIR, else $XDG_DATA_HOME/kestrane, else
//                     ~/.local/share/kestrane. The user's own documents and
//                     the folders the programs keep them in by default (never
//                     the program directory, which an installation or a
//                     build replaces). Created when missing.
//   KstPrintoutDir()  $XDG_RUNTIME_DIR/kestrane when $XDG_RUNTIME_DIR is a
//                     directory of this user's that nobody else may write,
//                     else $XDG_CACHE_HOME/kestrane/printouts, else
//                     ~/.cache/kestrane/printouts. Files the program writes
//                     for this user alone (printouts): created when missing
//                     as a real directory (never through a link), owned by
//                     this user and open to nobody else (mode 0700); "" when
//                     no such directory can be had.
//
// All are absolute paths without a trailing slash (except "/" itself).
#pragma once

#include <string>

#include "platform/base/api.h"

KST_EXPORT std::string KstProgramDir();
KST_EXPORT std::string KstSettingsDir();
KST_EXPORT std::string KstTempDir();
KST_EXPORT std::string KstDataDir();
KST_EXPORT std::string KstPrintoutDir();
