// The text store: the text block and the two run tables, and the edit at the
// caret that keeps them consistent.
//
// Every edit is computed on copies of the run tables and committed only when
// every allocation it needs has succeeded, so that a failure leaves the text
// and both tables as they were.
#include <cstring>

#include "textctl/txprivate.h"

namespace tx {

namespace {

template <class T> std::vector<T> ReadBlock(HLOCAL h, uint16_t count) {
    std::vector<T> out;
    if (!h || count == 0)
        return out;
    auto *p = static_cast<T *>(LocalLock(h));
    if (!p)
        return out;
    out.assign(p, p + count);
    LocalUnlock(h);
    return out;
}

// Resizes (growing may fail) and fills a table block.
template <class T> bool WriteBlock(HLOCAL *h, uint16_t *count, const std::vector<T> &v) {
    size_t bytes = v.size() * sizeof(T);
    if (!*h) {
        *h = TxLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, bytes ? bytes : sizeof(T));
        if (!*h)
            return false;
    } else if (bytes > LocalSize(*h)) {
        if (!TxLocalReAlloc(*h, bytes, LMEM_MOVEABLE | LMEM_ZEROINIT))
            return false;
    } else if (bytes && bytes < LocalSize(*h)) {
        LocalReAlloc(*h, bytes, LMEM_MOVEABLE); // a failed shrink keeps the larger block
    }
    auto *p = static_cast<T *>(LocalLock(*h));
    if (!p)
        return false;
    if (bytes)
        std::memcpy(p, v.data(), bytes);
    LocalUnlock(*h);
    *count = static_cast<uint16_t>(v.size());
    return true;
}

void AdjustRunsInsert(std::vector<TxCharRun> &runs, uint16_t caret, int n) {
    if (runs.size() == 1) {
        runs[0].length = static_cast<uint16_t>(runs[0].length + n);
        return;
    }
    size_t i = static_cast<size_t>(TxRunAtPosition(runs.data(), caret, static_cast<uint16_t>(runs.size())) - 1);
    bool wasEmpty = runs[i].length == 0;
    runs[i].length = static_cast<uint16_t>(runs[i].length + n);
    for (size_t k = i + 1; k < runs.size(); k++)
        runs[k].start = static_cast<uint16_t>(runs[k].start + n);
    if (wasEmpty && i + 1 < runs.size() && RunsAgree(runs[i], runs[i + 1])) {
        runs[i].length = static_cast<uint16_t>(runs[i].length + runs[i + 1].length);
        TxReleaseFont(runs[i + 1].font);
        runs.erase(runs.begin() + static_cast<long>(i) + 1);
    }
}

void AdjustRunsDelete(TXControlData *cd, std::vector<TxCharRun> &runs, uint16_t caret, int d) {
    if (runs.size() == 1) {
        runs[0].length = static_cast<uint16_t>(runs[0].length - d);
        return;
    }
    size_t at = static_cast<size_t>(TxRunAtPosition(runs.data(), caret, static_cast<uint16_t>(runs.size())) - 1);
    if (runs[at].length == 0) {
        TxReleaseFont(runs[at].font);
        runs.erase(runs.begin() + static_cast<long>(at));
        cd->stateFlags |= kStateRunsDropped;
    }
    const int a = caret - d + 1, b = caret;
    std::vector<TxCharRun> out;
    for (const TxCharRun &r : runs) {
        int first = r.start, last = r.start + r.length - 1;
        int overlap = std::max(0, std::min(last, b) - std::max(first, a) + 1);
        TxCharRun k = r;
        k.length = static_cast<uint16_t>(r.length - overlap);
        if (overlap > 0 && k.length == 0)
            TxReleaseFont(r.font);
        else
            out.push_back(k);
    }
    if (out.empty()) {
        // The whole text went: the first run stays, empty.
        TxCharRun k = runs[0];
        k.length = 0;
        uint32_t r = TxRegisterFont(nullptr, k.font, nullptr);
        (void)r;
        out.push_back(k);
    }
    runs.swap(out);
    TxMergeRuns(runs);
}

} // namespace

void TxMergeRuns(std::vector<TxCharRun> &runs) {
    for (size_t i = 1; i < runs.size();) {
        if (RunsAgree(runs[i - 1], runs[i])) {
            runs[i - 1].length = static_cast<uint16_t>(runs[i - 1].length + runs[i].length);
            TxReleaseFont(runs[i].font);
            runs.erase(runs.begin() + static_cast<long>(i));
        } else {
            i++;
        }
    }
    uint16_t start = 1;
    for (TxCharRun &r : runs) {
        r.start = start;
        start = static_cast<uint16_t>(start + r.length);
    }
}

std::vector<TxCharRun> TxReadRuns(const TXControlData *cd) {
    return ReadBlock<TxCharRun>(cd->charRuns, cd->charRunCount);
}
bool TxWriteRuns(TXControlData *cd, const std::vector<TxCharRun> &runs) {
    return WriteBlock(&cd->charRuns, &cd->charRunCount, runs);
}
std::vector<TxParaRun> TxReadParaRuns(const TXControlData *cd) {
    return ReadBlock<TxParaRun>(cd->paraRuns, cd->paraRunCount);
}
bool TxWriteParaRuns(TXControlData *cd, const std::vector<TxParaRun> &runs) {
    return WriteBlock(&cd->paraRuns, &cd->paraRunCount, runs);
}

std::string TxReadText(const TXControlData *cd) {
    if (!cd->text)
        return std::string();
    auto *p = static_cast<const char *>(GlobalLock(cd->text));
    std::string s = p ? std::string(p, cd->textLength) : std::string();
    GlobalUnlock(cd->text);
    return s;
}

uint16_t TxReplaceText(TXControlData *cd, int n, const char *source, bool overwrite) {
    if (!cd->text)
        return kErrNoText;
    if (n == 0)
        return 0;
    const uint16_t caret = cd->selCaret;
    if (caret > cd->textLength)
        return kErrNoText;
    if (n < 0) {
        const int d = -n;
        if (d > cd->textLength || d > caret)
            return 0;
        std::vector<TxParaRun> paras = TxReadParaRuns(cd);
        if (!paras.empty()) {
            int f = TxParaAtPosition(paras.data(), caret - d, cd->paraRunCount) - 1;
            int l = TxParaAtPosition(paras.data(), caret, cd->paraRunCount) - 1;
            if (f == l) {
                paras[static_cast<size_t>(f)].last = static_cast<uint16_t>(paras[static_cast<size_t>(f)].last - d);
                for (size_t k = static_cast<size_t>(f) + 1; k < paras.size(); k++) {
                    paras[k].first = static_cast<uint16_t>(paras[k].first - d);
                    paras[k].last = static_cast<uint16_t>(paras[k].last - d);
                }
            } else {
                TxParaRunsOnDelete(paras, f, l, d, cd->stateFlags & kStateInternal);
            }
        }
        auto *text = static_cast<char *>(GlobalLock(cd->text));
        if (!text)
            return kErrDeleteLock;
        std::memmove(text + caret - d, text + caret, static_cast<size_t>(cd->textLength - caret) + 1);
        GlobalUnlock(cd->text);
        GlobalReAlloc(cd->text, static_cast<size_t>(cd->textLength - d) + 1, GMEM_MOVEABLE);
        TxWriteParaRuns(cd, paras); // never grows
        std::vector<TxCharRun> runs = TxReadRuns(cd);
        AdjustRunsDelete(cd, runs, caret, d);
        TxWriteRuns(cd, runs); // never grows
        cd->textLength = static_cast<uint16_t>(cd->textLength - d);
        cd->selCaret = static_cast<uint16_t>(cd->selCaret - d);
        cd->selAnchor = static_cast<uint16_t>(cd->selAnchor >= d ? cd->selAnchor - d : 0);
        cd->netChange += n;
        return 0;
    }
    if (overwrite) {
        auto *text = static_cast<char *>(GlobalLock(cd->text));
        if (!text)
            return kErrTextLock;
        int room = cd->textLength - caret;
        std::memcpy(text + caret, source, static_cast<size_t>(std::min(n, room)));
        GlobalUnlock(cd->text);
        cd->selCaret = static_cast<uint16_t>(caret + n);
        cd->selAnchor = static_cast<uint16_t>(cd->selAnchor + n);
        cd->stateFlags |= kStateOverwrote;
        return 0;
    }
    const size_t oldSize = static_cast<size_t>(cd->textLength) + 1;
    if (!TxGlobalReAlloc(cd->text, oldSize + n, GMEM_MOVEABLE))
        return kErrTextGrow;
    auto *text = static_cast<char *>(GlobalLock(cd->text));
    if (!text) {
        GlobalReAlloc(cd->text, oldSize, GMEM_MOVEABLE);
        return kErrTextLock;
    }
    std::memmove(text + caret + n, text + caret, oldSize - caret);
    std::memcpy(text + caret, source, static_cast<size_t>(n));
    // The paragraph runs: split at each line feed, or moved on.
    std::vector<TxParaRun> paras = TxReadParaRuns(cd);
    std::vector<TxParaRun> before = paras;
    bool ok = !paras.empty();
    if (ok) {
        int p = TxParaAtPosition(paras.data(), caret, cd->paraRunCount) - 1;
        ok = ErrorOf(TxParaRunsOnInsert(paras, p, cd, source, n)) == 0;
        if (ok && !TxWriteParaRuns(cd, paras)) {
            for (size_t k = before.size(); k < paras.size(); k++)
                TxReleaseParaFormat(paras[k].format);
            ok = false;
        }
    }
    if (!ok) {
        std::memmove(text + caret, text + caret + n, oldSize - caret);
        GlobalUnlock(cd->text);
        GlobalReAlloc(cd->text, oldSize, GMEM_MOVEABLE);
        return kErrParaRefused;
    }
    GlobalUnlock(cd->text);
    std::vector<TxCharRun> runs = TxReadRuns(cd);
    AdjustRunsInsert(runs, caret, n);
    TxWriteRuns(cd, runs); // never grows
    cd->textLength = static_cast<uint16_t>(cd->textLength + n);
    cd->selCaret = static_cast<uint16_t>(cd->selCaret + n);
    cd->selAnchor = static_cast<uint16_t>(cd->selAnchor + n);
    cd->netChange += n;
    return 0;
}

bool TxCaretInFirstWord(const TXControlData *cd) {
    std::string text = TxReadText(cd);
    for (size_t i = 0; i < cd->selCaret && i < text.size(); i++)
        if (text[i] == kParagraphEnd || text[i] == kLineBreak || text[i] == ' ' || text[i] == kTab)
            return false;
    return true;
}

} // namespace tx
