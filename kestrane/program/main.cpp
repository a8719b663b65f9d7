// KESTRANE: the program's entry.
#include <string>
#include <vector>

#include "kestrane/program/program.h"
#include "kestrane/winmgr/startup.h"

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    InstallProgramHooks();
    return WinMain(args);
}
