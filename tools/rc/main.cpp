// kstrc: compiles a resource script (see compiler.h for the syntax).
//
//   kstrc [-I dir]... [-o out.res] [--cpp out.cpp] [--depfile out.d] script.rc
//
// -o writes the compiled resource file, --cpp a C++ source that makes a code
// module carry the compiled resources, --depfile the Make-style list of the
// files read (for the build's dependency tracking). Errors go to stderr as
// "file:line: error: message"; the exit status is then 1 and no output file
// is left behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/rc/compiler.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: kstrc [-I dir]... [-o out.res] [--cpp out.cpp] [--depfile out.d] script.rc\n");
    return 2;
}

// Writes through a temporary name and renames, so that a build never sees a
// half-written file.
bool WriteAtomically(const std::string &path, const void *data, size_t size) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
        if (!out)
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::string DepEscape(const std::string &path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#')
            out += '\\';
        else if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    rc::Options options;
    std::string out_res, out_cpp, out_dep, script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string *dst) {
            if (i + 1 >= argc)
                return false;
            *dst = argv[++i];
            return true;
        };
        std::string dir;
        if (a == "-I") {
            if (!value(&dir))
                return Usage();
            options.include_dirs.push_back(dir);
        } else if (a.size() > 2 && a.compare(0, 2, "-I") == 0) {
            options.include_dirs.push_back(a.substr(2));
        } else if (a == "-o") {
            if (!value(&out_res))
                return Usage();
        } else if (a == "--cpp") {
            if (!value(&out_cpp))
                return Usage();
        } else if (a == "--depfile") {
            if (!value(&out_dep))
                return Usage();
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "kstrc: unknown option %s\n", a.c_str());
            return Usage();
        } else if (script.empty()) {
            script = a;
        } else {
            return Usage();
        }
    }
    if (script.empty() || (out_res.empty() && out_cpp.empty()))
        return Usage();

    rc::Result r = rc::CompileFile(script, options);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return 1;
    }
    if (!out_res.empty() && !WriteAtomically(out_res, r.image.data(), r.image.size())) {
        std::fprintf(stderr, "kstrc: cannot write %s\n", out_res.c_str());
        return 1;
    }
    if (!out_cpp.empty()) {
        std::string text = rc::EmbedAsCpp(r.image);
        if (!WriteAtomically(out_cpp, text.data(), text.size())) {
            std::fprintf(stderr, "kstrc: cannot write %s\n", out_cpp.c_str());
            return 1;
        }
    }
    if (!out_dep.empty()) {
        std::string text = DepEscape(!out_res.empty() ? out_res : out_cpp) + ":";
        for (const std::string &f : r.inputs)
            text += " \\\n  " + DepEscape(f);
        text += "\n";
        if (!WriteAtomically(out_dep, text.data(), text.size())) {
            std::fprintf(stderr, "kstrc: cannot write %s\n", out_dep.c_str());
            return 1;
        }
    }
    return 0;
}
