// Function library: text functions, wildcard matching (cmpLike), the
// capitalisation routines Lead and Proper, the prefix test CmpPrefix, and a
// number written out in words.
//
// Texts are bytes of the system code page with a length; positions count
// from 1; a blank text is not an empty text.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kstrexpr/text.h"
#include "misc/exprplat.h"
#include "misc/funcs.h"

namespace kx {

namespace {

constexpr size_t kNotFound = static_cast<size_t>(-1);

// The lowering of every byte, as LowerBuffer maps a text: byte by byte, the
// same wherever the byte stands. Made once, so that a match without case
// lowers each byte where it compares it instead of lowering copies; with
// the bytes that lower to each value, so that a search for one byte can
// look for each of them with memchr.
struct Lowering {
    std::array<uint8_t, 256> low{};
    std::array<uint8_t, 256> count{};               // bytes that lower to the value
    std::array<std::array<uint8_t, 2>, 256> from{}; // the first two of them
};

const Lowering &LowerTable() {
    static const Lowering table = [] {
        std::array<char, 256> bytes{};
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i);
        LowerBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        Lowering out;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const auto v = static_cast<uint8_t>(bytes[i]);
            out.low[i] = v;
            if (out.count[v] < 2)
                out.from[v][out.count[v]] = static_cast<uint8_t>(i);
            ++out.count[v];
        }
        return out;
    }();
    return table;
}

// Byte comparisons with case (kFold false) or with both sides lowered.
template <bool kFold> struct Bytes {
    const Lowering *lowering;
    uint8_t operator()(uint8_t c) const { return kFold ? lowering->low[c] : c; }

    // The first position from `from` on where the text holds c.
    size_t FindByte(const uint8_t *t, size_t tn, size_t from, uint8_t c) const {
        const auto find = [t](size_t at, size_t end, uint8_t x) {
            const void *hit = std::memchr(t + at, x, end - at);
            return hit ? static_cast<size_t>(static_cast<const uint8_t *>(hit) - t) : kNotFound;
        };
        if (!kFold)
            return find(from, tn, c);
        const uint8_t want = lowering->low[c];
        const uint8_t n = lowering->count[want];
        if (n <= 2) {
            // Each byte that lowers to want, the second only before the first.
            const size_t first = find(from, tn, lowering->from[want][0]);
            if (n == 1)
                return first;
            const size_t second = find(from, first == kNotFound ? tn : first, lowering->from[want][1]);
            return second != kNotFound ? second : first;
        }
        for (size_t i = from; i < tn; ++i)
            if (lowering->low[t[i]] == want)
                return i;
        return kNotFound;
    }
};

// A search for one long piece by the piece's own overlaps:
// overlaps[k] is the length of the longest proper prefix of the piece's
// first k + 1 bytes that is also their suffix (made once a piece). After a
// hit at h, a search from h + 1 goes on from the hit's end with the
// overlap of the whole piece instead of starting again at h + 1.
struct PieceSearch {
    std::vector<uint32_t> overlaps;
    size_t resumeFrom = kNotFound; // the search that can go on: from here
    size_t resumeAt = 0;           // reading the text here,
    size_t resumeLength = 0;       // with this much of the piece matched
    void Clear() {
        overlaps.clear();
        resumeFrom = kNotFound;
    }
};

// The first position from `from` on where the text holds the n bytes of
// piece, compared as Bytes does. A short piece is tried at each place its
// first byte occurs (for a few bytes in a short text far quicker than a
// general substring search); a longer one by the piece's overlaps, so that
// the time stays linear in the text however the piece repeats itself (with
// case, the C library's search takes over wherever nothing of the piece is
// matched).
template <bool kFold>
size_t FindPiece(const Bytes<kFold> &b, const uint8_t *t, size_t tn, size_t from, const uint8_t *piece, size_t n,
                 PieceSearch *search) {
    if (tn - from < n)
        return kNotFound;
    constexpr size_t kShortPiece = 8;
    if (n <= kShortPiece) {
        for (size_t at = from; at + n <= tn;) {
            at = b.FindByte(t, tn - n + 1, at, piece[0]);
            if (at == kNotFound)
                return kNotFound;
            size_t k = 1;
            while (k < n && b(t[at + k]) == b(piece[k]))
                ++k;
            if (k == n)
                return at;
            ++at;
        }
        return kNotFound;
    }
    std::vector<uint32_t> &over = search->overlaps;
    if (over.size() != n) {
        over.assign(n, 0);
        for (size_t k = 1, len = 0; k < n; ++k) {
            while (len > 0 && b(piece[k]) != b(piece[len]))
                len = over[len - 1];
            if (b(piece[k]) == b(piece[len]))
                ++len;
            over[k] = static_cast<uint32_t>(len);
        }
    }
    size_t i = from, len = 0;
    if (from == search->resumeFrom)
        i = search->resumeAt, len = search->resumeLength;
    for (; i < tn; ++i) {
        if (!kFold && len == 0) {
            // Nothing of the piece matched up to here: the C library's
            // search goes on from here.
            const void *hit = memmem(t + i, tn - i, piece, n);
            if (!hit)
                return kNotFound;
            i = static_cast<size_t>(static_cast<const uint8_t *>(hit) - t) + n - 1;
            len = n;
        } else {
            const uint8_t c = b(t[i]);
            while (len > 0 && c != b(piece[len]))
                len = over[len - 1];
            if (c == b(piece[len]))
                ++len;
        }
        if (len == n) {
            const size_t hit = i + 1 - n;
            search->resumeFrom = hit + 1;
            search->resumeAt = i + 1;
            search->resumeLength = over[n - 1];
            return hit;
        }
    }
    return kNotFound;
}

template <bool kFold>
bool Match(const uint8_t *t, size_t tn, const uint8_t *p, size_t pn, bool sqlMode, const Bytes<kFold> &b) {
    const uint8_t many = sqlMode ? '%' : '*';
    const uint8_t one = sqlMode ? '_' : '?';
    const auto escaped = [&](size_t at) {
        return !sqlMode && p[at] == '\\' && at + 1 < pn && (p[at + 1] == '*' || p[at + 1] == '?' || p[at + 1] == '\\');
    };
    size_t ti = 0, pi = 0;
    size_t starPi = kNotFound; // pattern position after the last run of stars
    size_t starTi = 0;         // text position where that run's match ends now
    size_t literals = 0;       // plain characters that start the piece after the stars
    PieceSearch search;        // of that piece, when it is long
    // Moves the run of stars to the next text position, from starTi on, where
    // the piece after it can start, and the match on past the piece's plain
    // characters when they are more than one (a substring search instead of
    // a try at every position); false when there is none.
    const auto seek = [&]() {
        ti = starTi;
        pi = starPi;
        if (p[pi] == one)
            return ti < tn;
        if (literals > 1) {
            const size_t hit = FindPiece(b, t, tn, ti, p + pi, literals, &search);
            if (hit == kNotFound)
                return false;
            starTi = hit;
            ti = starTi + literals;
            pi += literals;
            return true;
        }
        const size_t hit = b.FindByte(t, tn, ti, p[escaped(pi) ? pi + 1 : pi]);
        if (hit == kNotFound)
            return false;
        ti = starTi = hit;
        return true;
    };
    while (ti < tn) {
        if (pi < pn && p[pi] == many) {
            while (pi < pn && p[pi] == many)
                ++pi;
            if (pi == pn)
                return true;
            starPi = pi;
            starTi = ti;
            literals = 0;
            search.Clear();
            while (starPi + literals < pn && p[starPi + literals] != many && p[starPi + literals] != one &&
                   !(!sqlMode && p[starPi + literals] == '\\'))
                ++literals;
            if (!seek())
                return false;
            continue;
        }
        if (pi < pn) {
            size_t at = pi, next = pi + 1;
            if (escaped(pi))
                at = next++;
            const bool same = p[pi] == one || b(t[ti]) == b(p[at]);
            if (same) {
                ++ti;
                pi = next;
                continue;
            }
        }
        if (starPi == kNotFound)
            return false;
        // The run of stars takes one character more: the piece after it
        // can only start where the text holds its first character.
        ++starTi;
        if (!seek())
            return false;
    }
    for (; pi < pn; ++pi)
        if (p[pi] != many)
            return false;
    return true;
}

} // namespace

// Wildcard matching of a counted text against a counted pattern: mode 0 "*"
// "?" with "\" as escape, SQL mode "%" "_".
//
// The pattern reads left to right as a run of stars (any text, also none),
// the one-character wildcard (exactly one character), or a literal (one
// character, compared without case unless exactCase): in mode 0 a backslash
// before "*", "?" or "\" makes that character a literal, and any other
// backslash is a literal itself. Without case each byte of both sides is
// lowered where it is compared, as the code page maps it; the wildcards are
// read from the pattern as given.
//
// The match goes forward only and remembers just the last run of stars: when
// a later piece fails, that run takes one character more and the piece after
// it is tried again from there. An earlier star never needs to take more,
// because whatever an earlier run could absorb the last one can too. So a
// match costs at most text length x pattern length steps, never an
// exponential search.
bool LikeMatch(const char *t, size_t tn, const char *p, size_t pn, bool sqlMode, bool exactCase) {
    const auto *ut = reinterpret_cast<const uint8_t *>(t);
    const auto *up = reinterpret_cast<const uint8_t *>(p);
    if (exactCase)
        return Match(ut, tn, up, pn, sqlMode, Bytes<false>{nullptr});
    return Match(ut, tn, up, pn, sqlMode, Bytes<true>{&LowerTable()});
}

namespace {

// The text of argument entry sv after conversion to text.
std::string TextArg(int32_t argc, int32_t i, bool *blank) {
    StackValue *sv = ToText(Arg(argc, i));
    *blank = sv->blank != 0;
    return TextOfEntry(sv);
}

// A number argument; *blank tells whether it was blank.
double NumberArg(int32_t argc, int32_t i, bool *blank) {
    StackValue *sv = ToNumber(Arg(argc, i));
    *blank = sv->blank != 0;
    return sv->blank ? 0.0 : sv->v.num;
}

void BlankText(int32_t argc) { SetBlankResult(ResultEntry(argc), EXPR_TEXT); }

// Case-sensitive comparison of the OEM forms of two counted texts, bytes
// unsigned: equal when every byte of a matches the first bytes of b.
// The conversion goes byte by byte, so equal bytes have equal OEM forms;
// two printable 7-bit characters are their own OEM forms in every OEM
// page, so two different ones differ there too. Only other pairs are
// converted.
bool OemPrefixEqual(const char *a, size_t an, const char *b) {
    auto printable = [](uint8_t c) { return c >= 0x20 && c < 0x7F; };
    for (size_t i = 0; i < an; ++i) {
        const uint8_t x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
        if (x == y)
            continue;
        if (printable(x) && printable(y))
            return false;
        char pair[2] = {static_cast<char>(x), static_cast<char>(y)};
        ToOemBuffer(pair, 2);
        if (pair[0] != pair[1])
            return false;
    }
    return true;
}

bool PrefixOf(const char *a, size_t an, const char *b, size_t bn, bool exactCase) {
    if (bn < an)
        return false;
    if (!exactCase)
        return CompareNoCaseN(a, static_cast<int32_t>(an), b, static_cast<int32_t>(an)) == 0;
    return OemPrefixEqual(a, an, b);
}

// ---------------------------------------------------------------------------

// 2: code of the first character.
void FnAsc(int32_t argc, void *) {
    bool blank;
    std::string t = TextArg(argc, 0, &blank);
    SetNumberResult(ResultEntry(argc), t.empty() ? 0.0 : static_cast<uint8_t>(t[0]));
}

// 8: the character of a code (its low 8 bits after limiting to 255).
void FnChr(int32_t argc, void *) {
    bool blank;
    double d = NumberArg(argc, 0, &blank);
    if (blank)
        return BlankText(argc);
    if (d > 255)
        d = 255;
    if (!(d > -2147483648.0)) // far below (and NaN): the low byte of the limit
        d = -2147483648.0;
    char c = static_cast<char>(static_cast<uint8_t>(static_cast<int64_t>(std::trunc(d))));
    SetTextResult(ResultEntry(argc), &c, 1);
}

// 9: the non-blank arguments joined.
void FnConcat(int32_t argc, void *) {
    std::string out;
    bool any = false;
    for (int32_t i = 0; i < argc; ++i) {
        bool blank;
        std::string t = TextArg(argc, i, &blank);
        if (!blank) {
            any = true;
            out += t;
        }
    }
    StackValue *r = ResultEntry(argc);
    if (!r)
        return;
    if (!any)
        SetBlankResult(r, EXPR_TEXT);
    else
        SetTextResult(r, out);
}

// 20: repeated text.
void FnFill(int32_t argc, void *) {
    bool tb, cb;
    std::string t = TextArg(argc, 0, &tb);
    double c = NumberArg(argc, 1, &cb);
    if (tb || cb)
        return BlankText(argc);
    if (t.empty())
        return SetTextResult(ResultEntry(argc), "", 0);
    uint32_t n = std::min<uint32_t>(CountOf(c), 65534);
    n = std::min<uint32_t>(n, static_cast<uint32_t>(65535 / t.size()));
    std::string out;
    out.reserve(n * t.size());
    for (uint32_t i = 0; i < n; ++i)
        out += t;
    SetTextResult(ResultEntry(argc), out);
}

// 25 and 44: left and right parts.
void LeftRight(int32_t argc, bool left) {
    bool tb, cb;
    std::string t = TextArg(argc, 0, &tb);
    double c = NumberArg(argc, 1, &cb);
    if (tb || cb)
        return BlankText(argc);
    uint32_t n = CountOf(c);
    if (n < t.size())
        t = left ? t.substr(0, n) : t.substr(t.size() - n);
    SetTextResult(ResultEntry(argc), t);
}
void FnLeft(int32_t n, void *) { LeftRight(n, true); }
void FnRight(int32_t n, void *) { LeftRight(n, false); }

// 26: length; a blank text is 0.
void FnLength(int32_t argc, void *) {
    StackValue *a = ToText(Arg(argc, 0));
    SetNumberResult(ResultEntry(argc), a->blank ? 0.0 : a->textLength);
}

// 27 and 108: pattern matching without regard to case; never blank.
void Like(int32_t argc, bool sql) {
    bool tb, pb;
    std::string t = TextArg(argc, 0, &tb), p = TextArg(argc, 1, &pb);
    SetBoolResult(ResultEntry(argc), LikeMatch(t.data(), t.size(), p.data(), p.size(), sql, false));
}
void FnLike(int32_t n, void *) { Like(n, false); }
void FnSqlLike(int32_t n, void *) { Like(n, true); }

// 30, 58: case over the length; 40, 110: Proper and Lead.
template <typename F> void Recase(int32_t argc, F f) {
    bool blank;
    std::string t = TextArg(argc, 0, &blank);
    if (blank)
        return BlankText(argc);
    f(t);
    SetTextResult(ResultEntry(argc), t);
}
void FnLower(int32_t n, void *) {
    Recase(n, [](std::string &t) { LowerBuffer(t.data(), static_cast<uint32_t>(t.size())); });
}
void FnUpper(int32_t n, void *) {
    Recase(n, [](std::string &t) { UpperBuffer(t.data(), static_cast<uint32_t>(t.size())); });
}
void FnProper(int32_t n, void *) {
    Recase(n, [](std::string &t) { Proper(t.data()); });
}
void FnCapital(int32_t n, void *) {
    Recase(n, [](std::string &t) { Lead(t.data()); });
}

// 31: count characters from position start.
void FnMid(int32_t argc, void *) {
    bool tb, sb, cb;
    std::string t = TextArg(argc, 0, &tb);
    double s = NumberArg(argc, 1, &sb), c = NumberArg(argc, 2, &cb);
    uint32_t start = CountOf(s), count = CountOf(c);
    if (tb || sb || cb || start == 0 || start > t.size())
        return BlankText(argc);
    SetTextResult(ResultEntry(argc), t.substr(start - 1, count));
}

// 37: position of search in the text at or after start.
void FnPosition(int32_t argc, void *) {
    bool tb, fb, sb;
    std::string t = TextArg(argc, 0, &tb), f = TextArg(argc, 1, &fb);
    double s = NumberArg(argc, 2, &sb);
    StackValue *r = nullptr;
    if (tb || fb || sb) {
        r = ResultEntry(argc);
        return SetBlankResult(r, EXPR_NUMBER);
    }
    double start = s < 1 ? 1 : std::trunc(std::min(s, 65534.0));
    double pos = 0;
    if (start <= static_cast<double>(t.size())) {
        size_t at = t.find(f, static_cast<size_t>(start) - 1);
        if (at != std::string::npos)
            pos = static_cast<double>(at + 1);
    }
    SetNumberResult(ResultEntry(argc), pos);
}

// 39: prefix, text.
void FnPrefix(int32_t argc, void *) {
    bool ab, bb;
    std::string a = TextArg(argc, 0, &ab), b = TextArg(argc, 1, &bb);
    bool r;
    if (ab || bb)
        r = ab && bb;
    else
        r = PrefixOf(a.data(), a.size(), b.data(), b.size(), gExprLibrary.caseFlag != 0);
    SetBoolResult(ResultEntry(argc), r);
}

// 43: text, start, count, new.
void FnReplace(int32_t argc, void *) {
    bool tb, sb, cb, nb;
    std::string t = TextArg(argc, 0, &tb);
    double s = NumberArg(argc, 1, &sb), c = NumberArg(argc, 2, &cb);
    std::string add = TextArg(argc, 3, &nb);
    if (tb || sb || cb)
        return BlankText(argc);
    uint32_t start = s < 1 ? 1 : CountOf(s);
    size_t at = t.empty() ? 0 : std::min<size_t>(start - 1, t.size() - 1);
    size_t count = std::min<size_t>(CountOf(c), t.size() - at);
    SetTextResult(ResultEntry(argc), t.substr(0, at) + add + t.substr(at + count));
}

// 49 and 50: leading characters in (or not in) a set.
void SpanOf(int32_t argc, bool in) {
    bool tb, sb;
    std::string t = TextArg(argc, 0, &tb), set = TextArg(argc, 1, &sb);
    if (tb || sb)
        return SetBlankResult(ResultEntry(argc), EXPR_NUMBER);
    size_t n = 0;
    while (n < t.size() && (set.find(t[n]) != std::string::npos) == in)
        ++n;
    SetNumberResult(ResultEntry(argc), static_cast<double>(n));
}
void FnSpan(int32_t n, void *) { SpanOf(n, true); }
void FnSpanExcluding(int32_t n, void *) { SpanOf(n, false); }

// 55: replace or delete one character.
void FnTranslate(int32_t argc, void *) {
    bool tb, cb, rb;
    std::string t = TextArg(argc, 0, &tb), c = TextArg(argc, 1, &cb), rep = TextArg(argc, 2, &rb);
    if (tb || cb)
        return BlankText(argc);
    if (!c.empty()) {
        std::string out;
        for (char ch : t) {
            if (ch != c[0])
                out += ch;
            else if (!rep.empty())
                out += rep[0];
        }
        t = out;
    }
    SetTextResult(ResultEntry(argc), t);
}

// 56: without leading and trailing blanks; only blanks give a blank.
void FnTrim(int32_t argc, void *) {
    bool blank;
    std::string t = TextArg(argc, 0, &blank);
    size_t b = t.find_first_not_of(' ');
    if (blank || b == std::string::npos)
        return BlankText(argc);
    size_t e = t.find_last_not_of(' ');
    SetTextResult(ResultEntry(argc), t.substr(b, e - b + 1));
}

// 69: exact equality by the platform's case-sensitive comparison.
void FnExact(int32_t argc, void *) {
    bool ab, bb;
    std::string a = TextArg(argc, 0, &ab), b = TextArg(argc, 1, &bb);
    bool r = (ab || bb) ? (ab && bb) : CompareExact(a.c_str(), b.c_str()) == 0;
    SetBoolResult(ResultEntry(argc), r);
}

// 70: equal sounds-like keys.
void FnSoundsLike(int32_t argc, void *) {
    bool ab, bb;
    std::string a = TextArg(argc, 0, &ab), b = TextArg(argc, 1, &bb);
    if (ab || bb)
        return SetBlankResult(ResultEntry(argc), EXPR_BOOL);
    SetBoolResult(ResultEntry(argc), SoundKey(a.data(), a.size()) == SoundKey(b.data(), b.size()));
}

// 109: a number in words.
void Words(std::string &out, double x, int32_t decimals) {
    const ExprLocale &l = Loc();
    auto put = [&out](const char *w) {
        out += ' ';
        out += w ? w : "";
    };
    auto word = [&l](int32_t n) { return n >= 0 && n < 100 ? l.numberWords[n] : nullptr; };
    if (x >= 1e12) {
        put(l.overflowText);
        return;
    }
    if (x < 0) {
        put(l.minusText);
        Words(out, -x, 0);
        return;
    }
    bool wrote = false;
    const struct {
        double scale;
        const char *word;
    } scales[] = {{1e9, l.billionsWord}, {1e6, l.millionsWord}, {1e3, l.thousandsWord}, {100, l.hundredsWord}};
    for (const auto &s : scales) {
        if (x >= s.scale) {
            double q = std::floor(x / s.scale);
            Words(out, q, 0);
            if (l.scaleWordsFlag)
                put(s.word);
            x -= q * s.scale;
            wrote = true;
        }
    }
    const int32_t r = static_cast<int32_t>(std::floor(x));
    if (r >= 1 && r <= 99) {
        if (l.scaleWordsFlag || r < 10) {
            put(word(r));
        } else {
            put(word(r / 10));
            put(word(r % 10));
        }
        wrote = true;
    }
    if (!wrote && x < 1)
        put(l.zeroWord);
    const double f = x - std::floor(x);
    const char *one = nullptr, *many = nullptr;
    double scale = 0;
    switch (decimals) {
    case 1:
        scale = 10, one = l.tenthWord, many = l.tenthsWord;
        break;
    case 2:
        scale = 100, one = l.hundredthWord, many = l.hundredthsWord;
        break;
    case 3:
        scale = 1000, one = l.thousandthWord, many = l.thousandthsWord;
        break;
    default:
        return;
    }
    put(l.joinWord);
    const int32_t k = static_cast<int32_t>(std::floor(f * scale + 0.1));
    if (decimals == 1)
        put(word(k));
    else if (k == 0)
        put(word(0));
    else
        Words(out, k, 0);
    if (l.scaleWordsFlag)
        put(k == 1 ? one : many);
}

void FnNumWords(int32_t argc, void *) {
    bool xb, db;
    double x = NumberArg(argc, 0, &xb), d = NumberArg(argc, 1, &db);
    if (xb || std::isnan(x))
        return BlankText(argc);
    std::string out;
    Words(out, x, static_cast<int32_t>(std::isnan(d) ? 0 : std::trunc(std::max(-10.0, std::min(d, 10.0)))));
    if (!out.empty())
        out.erase(0, 1);
    if (!out.empty())
        UpperBuffer(out.data(), 1);
    SetTextResult(ResultEntry(argc), out);
}

const bool kRegistered = [] {
    RegisterFunction(2, FnAsc);
    RegisterFunction(8, FnChr);
    RegisterFunction(9, FnConcat);
    RegisterFunction(20, FnFill);
    RegisterFunction(25, FnLeft);
    RegisterFunction(26, FnLength);
    RegisterFunction(27, FnLike);
    RegisterFunction(30, FnLower);
    RegisterFunction(31, FnMid);
    RegisterFunction(37, FnPosition);
    RegisterFunction(39, FnPrefix);
    RegisterFunction(40, FnProper);
    RegisterFunction(43, FnReplace);
    RegisterFunction(44, FnRight);
    RegisterFunction(49, FnSpan);
    RegisterFunction(50, FnSpanExcluding);
    RegisterFunction(55, FnTranslate);
    RegisterFunction(56, FnTrim);
    RegisterFunction(58, FnUpper);
    RegisterFunction(69, FnExact);
    RegisterFunction(70, FnSoundsLike);
    RegisterFunction(108, FnSqlLike);
    RegisterFunction(109, FnNumWords);
    RegisterFunction(110, FnCapital);
    return true;
}();

} // namespace

} // namespace kx

// ---------------------------------------------------------------------------
// Exports.

KSTREXPR_API int32_t cmpLike(char *text, char *pattern, int32_t mode, int32_t exactCase) {
    const char *t = text ? text : "";
    const char *p = pattern ? pattern : "";
    return kx::LikeMatch(t, std::strlen(t), p, std::strlen(p), mode != 0, exactCase != 0) ? 1 : 0;
}

KSTREXPR_API char *Lead(char *text) {
    if (!text)
        return text;
    kx::LowerBuffer(text, static_cast<uint32_t>(std::strlen(text)));
    for (char *p = text; *p; ++p) {
        if (kx::IsLeadByte(*p)) {
            kx::UpperBuffer(p, p[1] ? 2 : 1);
            break;
        }
        if (kx::IsAlpha(*p)) {
            kx::UpperBuffer(p, 1);
            break;
        }
    }
    return text;
}

KSTREXPR_API char *Proper(char *text) {
    if (!text)
        return text;
    kx::LowerBuffer(text, static_cast<uint32_t>(std::strlen(text)));
    bool afterWordChar = false;
    for (char *p = text; *p;) {
        const bool lead = kx::IsLeadByte(*p) && p[1];
        const bool wordChar = lead || kx::IsAlpha(*p);
        if (wordChar && !afterWordChar)
            kx::UpperBuffer(p, lead ? 2 : 1);
        afterWordChar = wordChar;
        p += lead ? 2 : 1;
    }
    return text;
}

KSTREXPR_API int32_t CmpPrefix(char *a, int32_t blankA, char *b, int32_t blankB, int32_t exactCase,
                               int32_t evalCompare) {
    (void)evalCompare; // both case-sensitive forms compare OEM bytes
    if (blankA || blankB)
        return blankA && blankB ? 1 : 0;
    const char *x = a ? a : "", *y = b ? b : "";
    return kx::PrefixOf(x, std::strlen(x), y, std::strlen(y), exactCase != 0) ? 1 : 0;
}
