// The registry's keys and values in memory, and the text file that keeps
// one root of them.
//
// File format (one file per root, code-page-1252 bytes made printable):
//
//   KESTRANE REGISTRY 1
//   []
//   [Software]
//   [Software\Zorva]
//   [Software\Zorva\Y2K]
//   "Range"=dword:00000050
//   "Path"=sz:"C:%5CZORVA"
//   ""=hex(3):01,02,ff
//
// A "[...]" line names a key by its path from the root ("[]" is the root);
// the lines after it are its values: a quoted name ("" is the default value),
// "=" and the data: "dword:" and eight hexadecimal digits (REG_DWORD, four
// bytes), "sz:" and a quoted text (REG_SZ whose bytes end with one zero,
// stored without it), or "hex(TYPE):" and bytes as two hexadecimal digits
// each, comma-separated (any other type or layout). In names, paths and
// texts a byte below 0x20 or above 0x7E and each of % " [ ] \ = is written
// as "%" and two hexadecimal digits. Every key is written, in order, so that
// empty keys persist; keys are listed before their subkeys.
//
// Reading is lenient and never fails: a line of no known form, a value line
// that is not whole, and a last line without its line end (a file cut
// short) are skipped; a key line makes the key and its parents.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace kst::registry {

// Orders key names without regard to case (code-page-1252 folding).
struct KST_EXPORT NoCaseLess {
    bool operator()(const std::string &a, const std::string &b) const;
};

struct Value {
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct KST_EXPORT Key {
    std::string name; // as first written
    std::map<std::string, std::unique_ptr<Key>, NoCaseLess> subkeys;
    std::vector<Value> values; // in the order they were first set

    Value *FindValue(std::string_view name);
    // The subkey of this name, made when missing and make is set.
    Key *Child(const std::string &name, bool make, bool *made = nullptr);
};

// Parses a root's file; never fails (see above).
KST_EXPORT std::unique_ptr<Key> ParseHive(std::string_view bytes);
KST_EXPORT std::string SerializeHive(const Key &root);

} // namespace kst::registry
