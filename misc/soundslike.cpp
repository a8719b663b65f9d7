// Sounds-like keys: a rule engine over the ordered rule list of the language
// resource library (ExprLocale soundsLikeRules with one code character each;
// code 0 consumes letters and writes nothing).
//
// Rule language, matched at the current input position with each input
// character upper-cased:
//   c          the character equals c (consumes it)
//   -          negation of the next test (inside a group: until the group ends)
//   <          only at the start of a word        >  only at the end of input
//   (a,b,...)  alternatives, the first that matches is taken
//   %          the next test looks at the character before (first % only);
//              the rule then counts one consumed character less
//   &          look ahead: the rule counts one consumed character less
#include <cstring>
#include <string>
#include <vector>

#include "kstrexpr/text.h"
#include "misc/exprplat.h"
#include "misc/funcs.h"

namespace kx {

namespace {

struct Matcher {
    const uint8_t *in;
    size_t len;
    size_t start;
    bool wordStart;
    const uint8_t *upper; // 256-entry upper-case table

    size_t ip = 0;
    int32_t consumed = 0;
    bool lookbackDone = false, usedLookback = false, usedAhead = false;

    // Matches elements from r up to the end of the rule, or (inGroup) up to
    // the ',' or ')' that ends the alternative. Returns false on failure;
    // *r is left after what was read.
    bool Sequence(const char **r, bool inGroup, bool groupNeg) {
        bool neg = groupNeg;
        while (**r) {
            const char c = **r;
            if (inGroup && (c == ',' || c == ')'))
                return true;
            ++*r;
            switch (c) {
            case '-':
                neg = true;
                continue;
            case '<':
                if (!(wordStart && ip == start))
                    return false;
                continue;
            case '>':
                if (ip < len)
                    return false;
                continue;
            case '%':
                usedLookback = true;
                if (!lookbackDone) {
                    if (ip == 0 || (wordStart && ip == start))
                        return false;
                    --ip;
                    lookbackDone = true;
                }
                continue;
            case '&':
                usedAhead = true;
                continue;
            case ',':
            case ')':
                continue; // outside a group: ignored
            case '(':
                if (!Group(r, neg))
                    return false;
                if (!groupNeg)
                    neg = false;
                continue;
            default: {
                if (ip >= len)
                    return false;
                const bool same = upper[in[ip]] == static_cast<uint8_t>(c);
                if (same == neg)
                    return false;
                ++ip;
                ++consumed;
                if (!groupNeg)
                    neg = false;
                continue;
            }
            }
        }
        return true;
    }

    // *r is just after '('. Tries each alternative; on success skips to
    // after the matching ')'.
    bool Group(const char **r, bool neg) {
        bool matched = false;
        for (;;) {
            const size_t saveIp = ip;
            const int32_t saveConsumed = consumed;
            const bool saveLook = lookbackDone;
            if (!matched) {
                const char *alt = *r;
                if (Sequence(&alt, true, neg)) {
                    matched = true;
                    *r = alt;
                } else {
                    ip = saveIp, consumed = saveConsumed, lookbackDone = saveLook;
                }
            }
            // Skip to the end of this alternative (nested groups counted).
            int depth = 0;
            while (**r && !(depth == 0 && (**r == ',' || **r == ')'))) {
                if (**r == '(')
                    ++depth;
                else if (**r == ')')
                    --depth;
                ++*r;
            }
            if (**r == ',') {
                ++*r;
                continue;
            }
            if (**r == ')')
                ++*r;
            return matched;
        }
    }
};

// Consumed characters of rule at position pos, or 0 when it does not match.
int32_t MatchRule(const char *rule, const uint8_t *in, size_t len, size_t pos, bool wordStart, const uint8_t *upper) {
    Matcher m{in, len, pos, wordStart, upper};
    m.ip = pos;
    const char *r = rule;
    if (!m.Sequence(&r, false, false) || m.consumed <= 0)
        return 0;
    int32_t n = m.consumed;
    if (m.usedLookback && n > 1)
        --n;
    if (m.usedAhead && n > 1)
        --n;
    return n;
}

// Reduces runs of equal characters in key[from, *end) to one.
void Squeeze(std::string *key, size_t from) {
    if (key->size() < from + 2)
        return;
    size_t w = from + 1;
    for (size_t i = from + 1; i < key->size(); ++i)
        if ((*key)[i] != (*key)[w - 1])
            (*key)[w++] = (*key)[i];
    key->resize(w);
}

} // namespace

std::string SoundKey(const char *text, size_t n) {
    static uint8_t upper[256];
    static bool upperReady = false;
    if (!upperReady) {
        char all[256];
        for (int i = 0; i < 256; ++i)
            all[i] = static_cast<char>(i);
        UpperBuffer(all + 1, 255);
        for (int i = 0; i < 256; ++i)
            upper[i] = static_cast<uint8_t>(all[i]);
        upperReady = true;
    }
    const ExprLocale &l = Loc();
    const auto *in = reinterpret_cast<const uint8_t *>(text);
    std::vector<uint16_t> types(n ? n : 1, 0);
    if (!CharTypes(text, static_cast<int32_t>(n), types.data()))
        std::fill(types.begin(), types.end(), 0);
    std::string key;
    size_t wordFrom = 0;
    bool wordStart = true;
    for (size_t i = 0; i < n;) {
        if (types[i] & kCharDigit) {
            key += text[i++];
            continue;
        }
        if (!(types[i] & kCharAlpha)) {
            Squeeze(&key, wordFrom);
            wordFrom = key.size();
            wordStart = true;
            while (i < n && !(types[i] & (kCharDigit | kCharAlpha)))
                ++i;
            continue;
        }
        int32_t used = 0;
        uint8_t code = 0;
        for (uint32_t r = 0; r < l.soundsLikeRuleCount && !used; ++r) {
            const char *rule = l.soundsLikeRules ? l.soundsLikeRules[r] : nullptr;
            if (rule && rule[0]) {
                used = MatchRule(rule, in, n, i, wordStart, upper);
                if (used)
                    code = l.soundsLikeCodes ? l.soundsLikeCodes[r] : 0;
            }
        }
        if (used) {
            if (code)
                key += static_cast<char>(code);
            i += static_cast<size_t>(used);
        } else {
            Squeeze(&key, wordFrom);
            wordFrom = key.size();
            ++i;
        }
        wordStart = false;
    }
    Squeeze(&key, wordFrom);
    return key;
}

} // namespace kx

KSTREXPR_API int32_t MakeSound(const char *text, char *key) {
    const char *t = text ? text : "";
    std::string k = kx::SoundKey(t, std::strlen(t));
    if (key) {
        std::memcpy(key, k.data(), k.size());
        key[k.size()] = 0;
    }
    return static_cast<int32_t>(k.size() + 1);
}
