// Internals of the resource compiler: tokens, the preprocessor, expressions,
// and the image writer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/rc/compiler.h"

namespace rc {

// Where a token came from; file indexes name Preprocessor::files().
struct Location {
    int file = 0;
    int line = 0;
};

enum class Tok { Ident, Number, String, Punct, End };

struct Token {
    Tok kind = Tok::End;
    std::string text;     // identifier, punctuator, or the decoded bytes of a string
    uint32_t value = 0;   // a number's value
    bool is_long = false; // a number with the L suffix
    bool line_start = false;
    bool space_before = false;
    Location loc;
};

// A script error: reported as "file:line: error: message".
struct CompileError {
    Location loc;
    std::string message;
};

[[noreturn]] void Fail(const Location &loc, const std::string &message);

// Splits one file into tokens. Comments vanish; newlines only mark the next
// token as line_start. A C header is tokenized leniently: what the script
// syntax does not know becomes an inert punctuator instead of an error.
std::vector<Token> Tokenize(const std::string &text, int file, bool c_header);

// Runs the directives and expands macros, giving the token stream that the
// statement parser reads. Ends with one Tok::End token.
class Preprocessor {
  public:
    explicit Preprocessor(const Options &options) : options_(options) {}

    void RunText(const std::string &text, const std::string &name);
    const std::vector<Token> &output() const { return out_; }
    const std::vector<std::string> &files() const { return files_; }

  private:
    struct Macro {
        std::vector<Token> body;
    };
    struct Cond {
        bool parent_active;
        bool taken;  // some branch of this #if was taken
        bool active; // the current branch is taken
        bool seen_else;
        Location loc;
    };

    // directives_only: a C header, whose other text is ignored.
    void RunTokens(const std::vector<Token> &tokens, int depth, bool directives_only);
    void Directive(const std::vector<Token> &line, const Token &hash, int depth);
    void Include(const std::vector<Token> &line, const Token &hash, int depth);
    bool Active() const { return conds_.empty() || conds_.back().active; }
    bool EvalCondition(const std::vector<Token> &line, size_t from, const Location &loc);
    void Expand(const Token &tok, std::vector<Token> *out, std::set<std::string> *active, const Location &use,
                int depth);

    const Options &options_;
    std::vector<std::string> files_;
    std::set<std::string> once_;
    std::map<std::string, Macro> macros_;
    std::vector<Cond> conds_;
    std::vector<Token> out_;
};

// A numeric expression over tokens[*pos...]; advances *pos past it.
struct Value {
    int64_t value = 0;
    bool is_long = false;
};
// In preprocessor mode an identifier reads as 0 (as in C #if); otherwise it is an error.
Value ParseExpression(const std::vector<Token> &tokens, size_t *pos, bool preprocessor_mode);
bool StartsExpression(const Token &t);

// A resource type or id.
struct Key {
    bool is_name = false;
    uint16_t ordinal = 0;
    std::string name;
};
bool operator<(const Key &a, const Key &b);
bool operator==(const Key &a, const Key &b);

struct Resource {
    Key type;
    Key id;
    uint16_t language = 0;
    std::vector<uint8_t> data;
    Location loc;
};

// Lays the resources out as a compiled image. Fails (CompileError) on a
// duplicate (type, id, language) or an image over 4 GB.
std::vector<uint8_t> WriteImage(std::vector<Resource> resources);

// Where statements that name a file (BITMAP) look for it: beside the script
// file that names it (`files` are the preprocessor's, by Location::file),
// then in the include directories. Every file read is added to `read`.
struct DataFiles {
    const std::vector<std::string> *files = nullptr;
    const Options *options = nullptr;
    std::vector<std::string> read;
};

// Runs the statements of the preprocessed token stream. Without data_files
// a statement that names a file fails.
std::vector<Resource> ParseScript(const std::vector<Token> &tokens, DataFiles *data_files = nullptr);

} // namespace rc
