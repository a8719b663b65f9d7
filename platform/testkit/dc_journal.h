// The DC journal: a record of the text runs and shapes drawn while it
// lives, for tests that assert what was drawn.
//
//   testkit::DcJournal journal;
//   ... code that paints ...
//   EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"Name", "Address"}));
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/gdi_hooks.h"

namespace testkit {

class DcJournal : public KstJournalSink {
  public:
    DcJournal(); // starts recording (the journal before it is kept and restored)
    ~DcJournal() override;
    DcJournal(const DcJournal &) = delete;
    DcJournal &operator=(const DcJournal &) = delete;

    std::vector<KstJournalEntry> Entries() const;
    std::vector<KstJournalEntry> Entries(HDC dc) const;
    std::vector<KstJournalEntry> Entries(HWND window) const;
    // The text runs, in the order drawn (of one DC or window when given).
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(HWND window) const;
    size_t Count(KstJournalKind kind) const;
    // The fonts selected into DCs, in the order selected.
    std::vector<LOGFONTA> Fonts() const;
    void Clear();

    void Record(const KstJournalEntry &entry) override;
    void RecordFont(HDC hdc, HWND hwnd, const LOGFONTA &font) override;

  private:
    mutable std::mutex mu_;
    std::vector<KstJournalEntry> entries_;
    std::vector<LOGFONTA> fonts_;
    KstJournalSink *prev_;
};

} // namespace testkit
