// The program directory: where driver modules, the driver registry file and
// the language resource modules live. It is the platform's program
// directory, so that a library installed elsewhere still finds the program's
// modules.
#include "dataobj/drivertable/module_dir.h"

#include "platform/kernel/dirs.h"
#include "platform/kernel/file.h"
#include "platform/kernel/path.h"

namespace dataobj {

std::string ProgramDirectory() {
    std::string ansi;
    if (!KstUtf8ToAnsi(KstProgramDir(), &ansi))
        ansi = KstProgramDir();
    if (ansi.empty() || (ansi.back() != '/' && ansi.back() != '\\'))
        ansi += '\\';
    return ansi;
}

ProgramDirScope::ProgramDirScope() {
    char buf[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    if (n > 0 && n < sizeof buf) {
        saved_.assign(buf, n);
        restore_ = true;
    }
    SetCurrentDirectoryA(ProgramDirectory().c_str());
}

ProgramDirScope::~ProgramDirScope() {
    if (restore_)
        SetCurrentDirectoryA(saved_.c_str());
}

} // namespace dataobj
