// The test kit: what every test program gets from its main.
//
// Each test runs with a program directory, a settings directory and a
// temporary directory of its own, fresh and empty when the test starts and
// removed when it ends. They are handed to the platform layer through the
// environment, which the platform reads whenever it needs one of them:
//
//   KESTRANE_PROGRAM_DIR   where the program, its modules and default settings live
//   KESTRANE_SETTINGS_DIR  INI files and the registry
//   KESTRANE_TEMP_DIR      temporary files (TMPDIR points there too)
//   XDG_RUNTIME_DIR        the user's runtime directory (printouts), and
//   XDG_CACHE_HOME         the user's cache, both inside the test's own tree
//
// So no test touches the user's files or another test's.
#pragma once

#include <string>

namespace testkit {

// The current test's directories (absolute, no trailing slash).
const std::string &ProgramDir();
const std::string &SettingsDir();
const std::string &TempDir();

// The build's program directory, where the libraries, plug-ins and compiled
// resource modules of this build land.
const std::string &BuildBinDir();

// Copies a file from the build's program directory into the test's program
// directory (for a test that loads a plug-in or resource module from there).
// Returns false when the file does not exist or cannot be copied.
bool CopyFromBuild(const std::string &file_name);

// Writes a file (text or bytes) relative to a directory, creating parents.
bool WriteFile(const std::string &path, const std::string &contents);

} // namespace testkit
