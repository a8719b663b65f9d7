// The program's command line.
#include "kestrane/winmgr/cmdline.h"

#include <cctype>

namespace {

bool StartsWithNoCase(const std::string &text, const char *prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

bool EqualsNoCase(const std::string &text, const char *word) {
    return StartsWithNoCase(text, word) && text.size() == std::char_traits<char>::length(word);
}

struct ValueSwitch {
    const char *prefix;
    std::string CommandLine::*field;
    size_t max;
};
const ValueSwitch kValueSwitches[] = {
    {"USER=", &CommandLine::userName, kCommandLineNameMax},       {"PWD=", &CommandLine::password, kCommandLineNameMax},
    {"INI=", &CommandLine::iniFile, kCommandLinePathMax},         {"L=", &CommandLine::language, kCommandLineNameMax},
    {"BROADCAST=", &CommandLine::broadcast, kCommandLineNameMax},
};

struct FlagSwitch {
    const char *name;
    bool CommandLine::*field;
};
const FlagSwitch kFlagSwitches[] = {
    {"EMBEDDING", &CommandLine::embedding},
    {"AUTOMATION", &CommandLine::automation},
    {"P", &CommandLine::print},
    {"NOLOGO", &CommandLine::noLogo},
};

} // namespace

CommandLineError ParseCommandLine(const std::vector<std::string> &args, CommandLine *out, std::string *bad) {
    for (const std::string &arg : args) {
        if (arg.empty())
            continue;
        if (arg[0] != '/' && arg[0] != '-') {
            if (arg.size() > kCommandLinePathMax) {
                *bad = arg;
                return CommandLineError::kTooLong;
            }
            out->files.push_back(arg);
            continue;
        }
        std::string body = arg.substr(1);
        bool known = false;
        for (const ValueSwitch &s : kValueSwitches) {
            if (StartsWithNoCase(body, s.prefix)) {
                std::string value = body.substr(std::char_traits<char>::length(s.prefix));
                if (value.size() > s.max) {
                    *bad = arg;
                    return CommandLineError::kTooLong;
                }
                out->*s.field = value;
                known = true;
                break;
            }
        }
        for (const FlagSwitch &s : kFlagSwitches) {
            if (!known && EqualsNoCase(body, s.name)) {
                out->*s.field = true;
                known = true;
            }
        }
        if (!known && arg[0] == '/') {
            // On this system an absolute path starts with "/" as well: an
            // argument that is no switch is a file name.
            if (arg.size() > kCommandLinePathMax) {
                *bad = arg;
                return CommandLineError::kTooLong;
            }
            out->files.push_back(arg);
            continue;
        }
        if (!known) {
            *bad = arg;
            return CommandLineError::kUnknownSwitch;
        }
    }
    return CommandLineError::kNone;
}
