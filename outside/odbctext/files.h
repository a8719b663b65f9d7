// The file work of the driver's data sources, through the platform's file
// calls: paths are the system's (either separator, a drive letter, code page
// 1252), as a data source's "Database" gives them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "outside/odbctext/engine.h"

namespace odbctext {

// Whether path names an existing directory.
bool IsDirectory(const std::string &path);
bool FileExists(const std::string &path);
// The names of the files (not directories) in a directory.
bool ListFiles(const std::string &directory, std::vector<std::string> *names, Diag *diag);
// A whole file of at most kMaxTableFileBytes; a missing file is SQLSTATE
// S0002 (no such table) naming table.
bool ReadWholeFile(const std::string &path, const std::string &table, std::string *bytes, Diag *diag);

// A file written under a temporary name in the target's directory and
// renamed to the target by Commit. Destroyed uncommitted, it removes the
// temporary file and leaves the target as it was.
class TempFile {
  public:
    // The temporary file, empty and open for writing; none (with the
    // reason) when it cannot be made.
    static std::unique_ptr<TempFile> Create(const std::string &directory, Diag *diag);
    ~TempFile();

    bool Write(std::string_view bytes, Diag *diag);
    // Overwrites bytes at a position already written.
    bool WriteAt(uint32_t position, std::string_view bytes, Diag *diag);
    // Closes the file and puts it in the target's place: replace false fails
    // (S0001) when the target exists; replace true removes the target first.
    bool Commit(const std::string &target, bool replace, Diag *diag);

  private:
    struct State;
    explicit TempFile(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// 1252 <-> 850 for the files of an "OEM" data source.
std::string OemToAnsi(std::string_view text);
std::string AnsiToOem(std::string_view text);
// Today, for a dBASE header.
void Today(int *year, int *month, int *day);
// A value in a definition file (an INI file at path); false when it cannot
// be written there.
bool WriteDefinition(const std::string &path, const std::string &section, const std::string &key, const char *value);

} // namespace odbctext
