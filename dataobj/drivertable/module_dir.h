// The program directory as the library's current directory for the length of
// a scope (module loading, driver discovery).
#pragma once

#include <string>

namespace dataobj {

// The program directory in the system's form, with a trailing separator.
std::string ProgramDirectory();

class ProgramDirScope {
  public:
    ProgramDirScope();
    ~ProgramDirScope();
    ProgramDirScope(const ProgramDirScope &) = delete;
    ProgramDirScope &operator=(const ProgramDirScope &) = delete;

  private:
    std::string saved_;
    bool restore_ = false;
};

} // namespace dataobj
