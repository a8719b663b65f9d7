// The plain text of a rich-text value without the rich-edit library: what a
// notepad page shows and what a copy of the entry carries when no control
// can be made. RTF is read through the shared tokeniser: text, paragraph
// ends, tabs, \'hh and \u; destinations that hold no text are left out.
#include <vector>

#include "alm32b/richtext.h"
#include "outside/rtfcore/rtf_lexer.h"

namespace {

constexpr size_t kMaxPlainText = 65535;

} // namespace

std::string RTF_PlainText(const char *value, size_t size) {
    std::string out;
    if (!value || !size || !value[0])
        return out;
    const auto *bytes = reinterpret_cast<const uint8_t *>(value);
    if (!rtfcore::Lexer::IsRtf(bytes, size)) {
        out.assign(value, strnlen(value, size));
        return out;
    }
    rtfcore::Lexer lexer(bytes, size);
    std::vector<bool> skip{false}; // per group: its text is no text of the document
    int pendingSkip = 0, uc = 1;
    auto put = [&](char c) {
        if (pendingSkip > 0) {
            pendingSkip--;
            return;
        }
        if (skip.back() || out.size() >= kMaxPlainText)
            return;
        if (c == '\r')
            out += "\r\n";
        else if (static_cast<unsigned char>(c) >= ' ' || c == '\t')
            out += c;
    };
    for (;;) {
        const rtfcore::Token t = lexer.Next();
        if (t.kind == rtfcore::TokenKind::kEnd || t.kind == rtfcore::TokenKind::kTooDeep)
            break;
        switch (t.kind) {
        case rtfcore::TokenKind::kGroupOpen:
            skip.push_back(skip.back());
            break;
        case rtfcore::TokenKind::kGroupClose:
            if (skip.size() > 1)
                skip.pop_back();
            pendingSkip = 0;
            break;
        case rtfcore::TokenKind::kSymbol:
            if (t.byte == '*')
                skip.back() = true;
            break;
        case rtfcore::TokenKind::kChar:
            put(static_cast<char>(t.byte));
            break;
        case rtfcore::TokenKind::kWord:
            if (t.word == "bin") {
                lexer.SkipBinary(t.hasParam ? t.param : 0);
            } else if (t.word == "fonttbl" || t.word == "colortbl" || t.word == "pntext" ||
                       rtfcore::IsSkippedDestination(t.word)) {
                skip.back() = true;
            } else if (t.word == "par" || t.word == "line") {
                put('\r');
            } else if (t.word == "tab") {
                put('\t');
            } else if (t.word == "uc" && t.hasParam) {
                uc = rtfcore::Clamp(t.param, 0, rtfcore::kMaxUnicodeSkip);
            } else if (t.word == "u" && t.hasParam) {
                put(rtfcore::UnicodeToAnsi(t.param));
                pendingSkip = skip.back() ? 0 : uc;
            }
            break;
        default:
            break;
        }
    }
    return out;
}
