// International settings: the block the data-access library hands out at
// start-up (word 168), the shell's own part beside it, the current date and
// time texts and the international-services module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zvsqry01/intl.h"
#include "platform/base/types.h"

// The international settings record: the [intl] values decoded from the
// block of word 168, one localized summary-function name per summary command
// 4425-4432 and the measuring-system word (0 metric, nonzero inches).
class AIntlSettings {
  public:
    static constexpr int kSummaryCount = 8;

    // Decodes the block (76 bytes); null gives the defaults (US English).
    void Load(const uint8_t *block);
    const DriverIntlSettings &Values() const { return values_; }
    int32_t MeasuringSystem() const { return values_.measure; }
    // The list separator; ',' or ';' when it equals the decimal separator.
    char ListSeparator() const;
    // The name of summary command 4425-4432, "" for others.
    const char *SummaryName(int command) const;

  private:
    DriverIntlSettings values_{};
    char summaryNames_[kSummaryCount][32] = {};
};

// The program's record, reloaded from word 168 by RefreshIntlSettings (the
// start-up calls it after XInit; tests after setting the block).
AIntlSettings &IntlSettings();
void RefreshIntlSettings();

char IntlListSeparator();
char IntlDecimalSeparator();

// A date as "%02d%c%02d%c%02d" (two-digit year) in the international order
// and separator; the time in the international time format. buffer holds at
// least 9 characters for the date and 16 for the time.
void FormatDateText(const SYSTEMTIME &time, char *buffer, size_t size);
void FormatTimeText(const SYSTEMTIME &time, char *buffer, size_t size);
void FormatCurrentDate(char *buffer, size_t size);
void FormatCurrentTime(char *buffer, size_t size);

// The short-date (1), long-date (2) and time (3) pictures: settings 32341,
// 12623 and 21137, else the international module's default, blanks trimmed.
// The length; 0 (empty buffer) when there is none.
int ReadLanguageDefault1(char *buffer, size_t room, int flag);
int ReadLanguageDefault2(char *buffer, size_t room, int flag);
int ReadLanguageDefault3(char *buffer, size_t room, int flag);

// The international-services module "ZVSISO11.DLL", bound once (entries by
// ordinal: 1 init, 2 query, 3 term). Without it: the query leaves the
// buffer empty, the alternate subset leaves it unchanged.
bool EnsureQisBinding(HINSTANCE instance);
void ReleaseQisBinding();
int32_t CallQisQueryMagic(uint32_t locale, uint32_t item, uint32_t flag, char *buffer, uint32_t *size);
int32_t CallQisAlternateSubset(uint32_t locale, uint32_t item, uint32_t flags, char *buffer, uint32_t keyLength,
                               uint32_t *size);
