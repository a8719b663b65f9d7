// The rich-edit document (see richdoc.h): text with formats, edits and the
// questions the control asks of a range.
#include "outside/pgriched/richdoc.h"

#include <algorithm>

#include "pgriched/richedit.h"

namespace pgriched {

namespace {

constexpr char kParaEnd = '\r';
// Format tables are compacted before their 16-bit indices run out.
constexpr size_t kTableCompactAt = 0xFF00;

} // namespace

Document::Document() { Clear(); }

void Document::Clear() {
    text_.clear();
    chars_.clear();
    charFormats_.assign(1, defaultChar_);
    paraFormats_.assign(1, ParaFormat{});
    paras_.assign(1, 0);
}

void Document::SetDefault(const CharFormat &f) {
    // Text still in the old default takes the new one.
    charFormats_[0] = f;
    defaultChar_ = f;
}

uint16_t Document::CharIndex(const CharFormat &f) {
    for (size_t i = 0; i < charFormats_.size(); i++)
        if (charFormats_[i] == f)
            return static_cast<uint16_t>(i);
    if (charFormats_.size() >= kTableCompactAt) {
        std::vector<CharFormat> used{charFormats_[0]};
        std::vector<uint16_t> map(charFormats_.size(), 0);
        std::vector<bool> seen(charFormats_.size(), false);
        for (uint16_t &c : chars_) {
            if (c && !seen[c]) {
                seen[c] = true;
                map[c] = static_cast<uint16_t>(used.size());
                used.push_back(charFormats_[c]);
            }
            c = map[c];
        }
        charFormats_.swap(used);
    }
    charFormats_.push_back(f);
    return static_cast<uint16_t>(charFormats_.size() - 1);
}

uint16_t Document::ParaIndex(const ParaFormat &p) {
    for (size_t i = 0; i < paraFormats_.size(); i++)
        if (paraFormats_[i] == p)
            return static_cast<uint16_t>(i);
    if (paraFormats_.size() >= kTableCompactAt) {
        std::vector<ParaFormat> used;
        for (uint16_t &i : paras_) {
            used.push_back(paraFormats_[i]);
            i = static_cast<uint16_t>(used.size() - 1);
        }
        paraFormats_.swap(used);
    }
    paraFormats_.push_back(p);
    return static_cast<uint16_t>(paraFormats_.size() - 1);
}

const CharFormat &Document::CharAt(size_t pos) const {
    if (pos < chars_.size())
        return charFormats_[chars_[pos]];
    if (!chars_.empty())
        return charFormats_[chars_.back()];
    return charFormats_[0];
}

size_t Document::ParaNumber(size_t pos) const {
    pos = std::min(pos, text_.size());
    return static_cast<size_t>(std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(pos), kParaEnd));
}

size_t Document::ParaStart(size_t pos) const {
    pos = std::min(pos, text_.size());
    const size_t r = pos ? text_.rfind(kParaEnd, pos - 1) : std::string::npos;
    return r == std::string::npos ? 0 : r + 1;
}

size_t Document::ParaEnd(size_t pos) const {
    const size_t r = text_.find(kParaEnd, std::min(pos, text_.size()));
    return r == std::string::npos ? text_.size() : r;
}

const ParaFormat &Document::ParaAt(size_t pos) const { return paraFormats_[paras_[ParaNumber(pos)]]; }

size_t Document::Replace(size_t from, size_t to, const std::string &text, const CharFormat &f, size_t room) {
    from = std::min(from, text_.size());
    to = std::clamp(to, from, text_.size());
    std::string clean;
    clean.reserve(std::min(text.size(), room));
    for (size_t i = 0; i < text.size() && clean.size() < room; i++) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                i++;
            clean += kParaEnd;
        } else if (c >= ' ' || c == '\t') {
            clean += static_cast<char>(c);
        }
    }
    // Paragraphs: the ends taken out go with their paragraphs; the joined
    // paragraph keeps the format of the one the range ends in. New ends
    // split the paragraph at from, both halves in its format.
    const size_t firstPara = ParaNumber(from);
    const size_t removed = static_cast<size_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(from),
                                                          text_.begin() + static_cast<std::ptrdiff_t>(to), kParaEnd));
    const uint16_t kept = paras_[firstPara + removed];
    paras_.erase(paras_.begin() + static_cast<std::ptrdiff_t>(firstPara),
                 paras_.begin() + static_cast<std::ptrdiff_t>(firstPara + removed));
    paras_[firstPara] = kept;
    const size_t added = static_cast<size_t>(std::count(clean.begin(), clean.end(), kParaEnd));
    paras_.insert(paras_.begin() + static_cast<std::ptrdiff_t>(firstPara), added, kept);

    const uint16_t index = CharIndex(f);
    text_.replace(from, to - from, clean);
    chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(from), chars_.begin() + static_cast<std::ptrdiff_t>(to));
    chars_.insert(chars_.begin() + static_cast<std::ptrdiff_t>(from), clean.size(), index);
    return clean.size();
}

void Document::ApplyChar(size_t from, size_t to, uint32_t mask, const CharFormat &f) {
    from = std::min(from, text_.size());
    to = std::clamp(to, from, text_.size());
    for (size_t i = from; i < to; i++) {
        CharFormat c = charFormats_[chars_[i]];
        if (mask & CFM_FACE) {
            c.face = f.face;
            c.pitchFamily = f.pitchFamily;
        }
        if (mask & CFM_CHARSET)
            c.charset = f.charset;
        if (mask & CFM_SIZE)
            c.height = f.height;
        if (mask & CFM_OFFSET)
            c.offset = f.offset;
        if (mask & CFM_COLOR) {
            c.colour = f.colour;
            c.autoColour = f.autoColour;
        }
        if (mask & CFM_BOLD)
            c.bold = f.bold;
        if (mask & CFM_ITALIC)
            c.italic = f.italic;
        if (mask & CFM_UNDERLINE)
            c.underline = f.underline;
        if (mask & CFM_STRIKEOUT)
            c.strike = f.strike;
        chars_[i] = CharIndex(c);
    }
}

void Document::ApplyPara(size_t from, size_t to, uint32_t mask, const ParaFormat &p) {
    const size_t first = ParaNumber(from), last = ParaNumber(std::max(from, to));
    for (size_t n = first; n <= last && n < paras_.size(); n++) {
        ParaFormat q = paraFormats_[paras_[n]];
        if (mask & PFM_NUMBERING)
            q.numbering = p.numbering;
        if (mask & PFM_STARTINDENT)
            q.start = p.start;
        if (mask & PFM_RIGHTINDENT)
            q.right = p.right;
        if (mask & PFM_OFFSET)
            q.offset = p.offset;
        if (mask & PFM_ALIGNMENT)
            q.align = p.align;
        if (mask & PFM_TABSTOPS)
            q.tabs = p.tabs;
        paras_[n] = ParaIndex(q);
    }
}

uint32_t Document::CharSettled(size_t from, size_t to, CharFormat *f) const {
    from = std::min(from, text_.size());
    to = std::clamp(to, from, text_.size());
    *f = CharAt(from == to && from > 0 ? from - 1 : from);
    uint32_t mask = CFM_ALL;
    for (size_t i = from + 1; i < to; i++) {
        const CharFormat &c = charFormats_[chars_[i]];
        if (c.face != f->face || c.pitchFamily != f->pitchFamily)
            mask &= ~CFM_FACE;
        if (c.charset != f->charset)
            mask &= ~CFM_CHARSET;
        if (c.height != f->height)
            mask &= ~CFM_SIZE;
        if (c.offset != f->offset)
            mask &= ~CFM_OFFSET;
        if (c.colour != f->colour || c.autoColour != f->autoColour)
            mask &= ~CFM_COLOR;
        if (c.bold != f->bold)
            mask &= ~CFM_BOLD;
        if (c.italic != f->italic)
            mask &= ~CFM_ITALIC;
        if (c.underline != f->underline)
            mask &= ~CFM_UNDERLINE;
        if (c.strike != f->strike)
            mask &= ~CFM_STRIKEOUT;
    }
    return mask;
}

uint32_t Document::ParaSettled(size_t from, size_t to, ParaFormat *p) const {
    const size_t first = ParaNumber(from), last = ParaNumber(std::max(from, to));
    *p = paraFormats_[paras_[first]];
    uint32_t mask = PFM_ALL;
    for (size_t n = first + 1; n <= last && n < paras_.size(); n++) {
        const ParaFormat &q = paraFormats_[paras_[n]];
        if (q.numbering != p->numbering)
            mask &= ~PFM_NUMBERING;
        if (q.start != p->start)
            mask &= ~PFM_STARTINDENT;
        if (q.right != p->right)
            mask &= ~PFM_RIGHTINDENT;
        if (q.offset != p->offset)
            mask &= ~PFM_OFFSET;
        if (q.align != p->align)
            mask &= ~PFM_ALIGNMENT;
        if (q.tabs != p->tabs)
            mask &= ~PFM_TABSTOPS;
    }
    return mask;
}

std::string Document::PlainText(size_t from, size_t to) const {
    from = std::min(from, text_.size());
    to = std::clamp(to, from, text_.size());
    std::string out;
    out.reserve(to - from);
    for (size_t i = from; i < to; i++) {
        out += text_[i];
        if (text_[i] == kParaEnd)
            out += '\n';
    }
    return out;
}

} // namespace pgriched
