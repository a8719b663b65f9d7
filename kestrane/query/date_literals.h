// Dates in conditions: escape-clause literals and expressions for SQL, and
// the find formulas of the relative month and day choices.
#pragma once

#include <string>

// "{d 'yyyy-mm-dd'}" of a typed date (read in the locale's date order);
// empty when the text is no date.
std::string SqlDateLiteral(const char *text);
// "{t 'hh:mm:ss'}" of a typed time; empty when the text is no time.
std::string SqlTimeLiteral(const char *text);
std::string SqlCurrentDate();
std::string SqlMonth(const std::string &x);
std::string SqlYear(const std::string &x);
std::string SqlDayOfWeek(const std::string &x);
// Month number of the month after / before month expression x.
std::string SqlNextMonthNumber(const std::string &x);
std::string SqlPreviousMonthNumber(const std::string &x);
std::string SqlPlusOne(const std::string &x);
std::string SqlMinusOne(const std::string &x);
// The year of the month after / before the current one, in escape clauses:
// the current year moved on when the current month is December, back when
// it is January.
std::string SqlYearOfNextMonth();
std::string SqlYearOfLastMonth();

// The find language's call of its today function ("@Today()" without the
// expression library's language module), and that call plus or minus one.
const std::string &TodayFunctionText();
const std::string &TodayPlusOneText();
const std::string &TodayMinusOneText();
// Find formulas asking that field name n lie in the current, the next or
// the last month of the local date.
std::string FindThisMonthFormula(const std::string &n);
std::string FindNextMonthFormula(const std::string &n);
std::string FindLastMonthFormula(const std::string &n);
// Forgets the texts computed from the language module, so that the next
// call reads it again (a changed language, tests).
void ResetFindDateTexts();
