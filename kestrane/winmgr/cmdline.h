// The program's command line: switches introduced by "/" or "-" and the
// names of documents to open.
//
//   USER=name  PWD=password  INI=file  L=language  BROADCAST=name
//   EMBEDDING  AUTOMATION  P (print the documents)  NOLOGO
//
// Switch names are case-insensitive. The command line is outside input:
// every value is checked for length, and an unknown switch or a path too
// long is reported (the caller shows the message and starts with the empty
// frame). An argument that starts with "/" but names no switch is a file
// name (an absolute path). "BROADCAST=" and print are kept but nothing acts on them yet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kCommandLinePathMax = 259; // MAX_PATH less the terminator
constexpr size_t kCommandLineNameMax = 64;  // user name, password, language, broadcast name

struct CommandLine {
    std::string userName;
    std::string password;
    std::string iniFile;
    std::string language;
    std::string broadcast;
    bool embedding = false;
    bool automation = false;
    bool print = false;
    bool noLogo = false;
    std::vector<std::string> files;
};

enum class CommandLineError { kNone, kUnknownSwitch, kTooLong };

// Parses args (without the program's name). On an error the record holds
// what was read before it, and *bad names the offending argument.
CommandLineError ParseCommandLine(const std::vector<std::string> &args, CommandLine *out, std::string *bad);
