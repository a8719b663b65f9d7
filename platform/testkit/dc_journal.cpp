// The DC journal.
#include "platform/testkit/dc_journal.h"

namespace testkit {

DcJournal::DcJournal() { prev_ = KstGdiSetJournalSink(this); }

DcJournal::~DcJournal() { KstGdiSetJournalSink(prev_); }

void DcJournal::Record(const KstJournalEntry &entry) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        entries_.push_back(entry);
    }
    if (prev_)
        prev_->Record(entry);
}

std::vector<KstJournalEntry> DcJournal::Entries() const {
    std::lock_guard<std::mutex> lock(mu_);
    return entries_;
}

std::vector<KstJournalEntry> DcJournal::Entries(HDC dc) const {
    std::vector<KstJournalEntry> out;
    for (const auto &e : Entries())
        if (e.hdc == dc)
            out.push_back(e);
    return out;
}

std::vector<KstJournalEntry> DcJournal::Entries(HWND window) const {
    std::vector<KstJournalEntry> out;
    for (const auto &e : Entries())
        if (e.hwnd == window)
            out.push_back(e);
    return out;
}

std::vector<std::string> DcJournal::Texts() const {
    std::vector<std::string> out;
    for (const auto &e : Entries())
        if (e.kind == KstJournalKind::Text)
            out.push_back(e.text);
    return out;
}

std::vector<std::string> DcJournal::Texts(HWND window) const {
    std::vector<std::string> out;
    for (const auto &e : Entries(window))
        if (e.kind == KstJournalKind::Text)
            out.push_back(e.text);
    return out;
}

size_t DcJournal::Count(KstJournalKind kind) const {
    size_t n = 0;
    for (const auto &e : Entries())
        n += e.kind == kind;
    return n;
}

void DcJournal::RecordFont(HDC hdc, HWND hwnd, const LOGFONTA &font) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        fonts_.push_back(font);
    }
    if (prev_)
        prev_->RecordFont(hdc, hwnd, font);
}

std::vector<LOGFONTA> DcJournal::Fonts() const {
    std::lock_guard<std::mutex> lock(mu_);
    return fonts_;
}

void DcJournal::Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    entries_.clear();
    fonts_.clear();
}

} // namespace testkit
