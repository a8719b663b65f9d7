// The RTF tokeniser (see rtf_lexer.h): one pass over the bytes, every read
// bounded by the buffer's end.
#include "outside/rtfcore/rtf_lexer.h"

#include <algorithm>
#include <cstring>

#include "platform/base/codepage.h"

namespace rtfcore {

namespace {

constexpr uint32_t kCodePage = 1252;

constexpr const char *kSkippedDestinations[] = {
    "annotation", "atnid",    "author",     "bkmkend",   "bkmkstart",  "buptim",   "category",     "colorschememapping",
    "comment",    "company",  "creatim",    "doccomm",   "docvar",     "fldinst",  "footer",       "footerf",
    "footerl",    "footerr",  "footnote",   "ftncn",     "ftnsep",     "ftnsepc",  "generator",    "header",
    "headerf",    "headerl",  "headerr",    "hlinkbase", "info",       "keywords", "latentstyles", "listoverridetable",
    "listtable",  "object",   "operator",   "pict",      "printim",    "private",  "revtbl",       "revtim",
    "rsidtbl",    "rxe",      "stylesheet", "subject",   "tc",         "template", "title",        "txe",
    "xe",         "xmlnstbl", "themedata",  "datastore", "nonshppict", "shp",      "shpinst",      "sp",
};

} // namespace

int32_t Clamp(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::min(std::max(v, lo), hi)); }

bool Lexer::IsRtf(const uint8_t *data, size_t size) {
    static const char kMagic[] = "{\\rtf";
    return data && size >= sizeof kMagic - 1 && std::memcmp(data, kMagic, sizeof kMagic - 1) == 0;
}

Token Lexer::Next() {
    Token t;
    while (pos_ < n_ && !done_) {
        const uint8_t c = d_[pos_];
        if (c == '{') {
            pos_++;
            if (depth_ >= kMaxGroupDepth) {
                done_ = true;
                t.kind = TokenKind::kTooDeep;
                return t;
            }
            depth_++;
            t.kind = TokenKind::kGroupOpen;
            return t;
        }
        if (c == '}') {
            pos_++;
            if (depth_ > 0 && --depth_ == 0)
                done_ = true;
            t.kind = TokenKind::kGroupClose;
            return t;
        }
        if (c == '\r' || c == '\n') {
            pos_++;
            continue;
        }
        if (c != '\\') {
            pos_++;
            t.kind = TokenKind::kChar;
            t.byte = c;
            return t;
        }
        pos_++; // the backslash
        if (pos_ >= n_)
            break;
        const uint8_t s = d_[pos_];
        if (IsLetter(s)) {
            const size_t start = pos_;
            while (pos_ < n_ && IsLetter(d_[pos_]))
                pos_++;
            const size_t letters = pos_ - start;
            bool negative = false;
            if (pos_ + 1 < n_ && d_[pos_] == '-' && IsDigit(d_[pos_ + 1])) {
                negative = true;
                pos_++;
            }
            const size_t digits = pos_;
            int64_t value = 0;
            while (pos_ < n_ && IsDigit(d_[pos_])) {
                if (pos_ - digits < kMaxDigits)
                    value = value * 10 + (d_[pos_] - '0');
                pos_++;
            }
            const size_t count = pos_ - digits;
            if (pos_ < n_ && d_[pos_] == ' ')
                pos_++;
            if (letters > kMaxWordLength || count > kMaxDigits)
                continue; // too long to be a word anybody knows
            t.kind = TokenKind::kWord;
            t.word.assign(reinterpret_cast<const char *>(d_ + start), letters);
            t.hasParam = count > 0;
            t.param = Clamp(negative ? -value : value, INT32_MIN, INT32_MAX);
            return t;
        }
        pos_++;
        if (s == '\'') {
            if (pos_ + 1 < n_ && IsHex(d_[pos_]) && IsHex(d_[pos_ + 1])) {
                t.kind = TokenKind::kChar;
                t.byte = static_cast<uint8_t>(Hex(d_[pos_]) * 16 + Hex(d_[pos_ + 1]));
                pos_ += 2;
                return t;
            }
            continue; // a broken escape stands for nothing
        }
        if (s == '\\' || s == '{' || s == '}') {
            t.kind = TokenKind::kChar;
            t.byte = s;
            return t;
        }
        t.kind = TokenKind::kSymbol;
        t.byte = s;
        return t;
    }
    done_ = true;
    return t;
}

void Lexer::SkipBinary(int32_t n) {
    const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
    pos_ += std::min(count, n_ - pos_);
}

bool IsSkippedDestination(const std::string &word) {
    for (const char *s : kSkippedDestinations)
        if (word == s)
            return true;
    return false;
}

char UnicodeToAnsi(int32_t n) {
    const WCHAR w = static_cast<WCHAR>(n < 0 ? n + 65536 : n);
    char c = '?';
    BOOL used = FALSE;
    if (WideCharToMultiByte(kCodePage, 0, &w, 1, &c, 1, "?", &used) != 1)
        c = '?';
    return c;
}

} // namespace rtfcore
