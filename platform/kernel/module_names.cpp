// Module names <-> module file names.
#include "platform/kernel/module.h"

#include "platform/kernel/module_private.h"

namespace kst::modules {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && EqualNoCase(s.substr(s.size() - suffix.size()), suffix);
}

std::string_view BaseName(std::string_view path) {
    size_t cut = path.find_last_of("/\\");
    if (cut != std::string_view::npos)
        path.remove_prefix(cut + 1);
    // A bare drive prefix ("C:NAME.DLL") is not part of the name either.
    if (path.size() >= 2 && path[1] == ':')
        path.remove_prefix(2);
    return path;
}

} // namespace kst::modules

using namespace kst::modules;

std::string KstModuleFileStem(std::string_view module_name) {
    std::string_view base = BaseName(module_name);
    if (EndsWithNoCase(base, ".dll"))
        base.remove_suffix(4);
    std::string stem(base);
    for (char &c : stem)
        c = AsciiLower(c);
    return stem;
}

std::string KstModuleNameOfFile(std::string_view file_name) {
    std::string_view base = BaseName(file_name);
    if (EndsWithNoCase(base, ".so"))
        base.remove_suffix(3);
    else if (EndsWithNoCase(base, ".res"))
        base.remove_suffix(4);
    else
        return std::string();
    if (base.empty())
        return std::string();
    std::string name(base);
    for (char &c : name)
        c = AsciiUpper(c);
    if (name.find('.') == std::string::npos)
        name += ".DLL";
    return name;
}
