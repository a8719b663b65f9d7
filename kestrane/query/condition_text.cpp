// The condition builders: one per value grid, each giving the SQL, the
// description, the item or the find form of the page's condition.
#include "kestrane/query/condition_text.h"

#include <cstdlib>
#include <memory>

#include "kestrane/query/date_literals.h"
#include "kestrane/shell/heap.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"

namespace {

// Field types of the join.
enum : uint16_t { kFieldTypeNumber = 0, kFieldTypeDate = 2, kFieldTypeTime = 3, kFieldTypeBoolean = 5 };

// Field properties of the driver form.
enum : int32_t {
    kPropFieldName = 1,
    kPropDateExpression = 2,
    kPropTimeExpression = 3,
    kPropYearOf = 7,
    kPropMonthOf = 8,
    kPropWeekDayOf = 9,
    kPropCurrentDate = 10,
    kPropMonthOn = 15,
    kPropMonthBack = 16,
    kPropNumericBoolean = 20,
    kPropTimeLiteral = 21,
};

constexpr size_t kSingleValueRoom = 100; // characters of the single-value cell read

bool IsDateComparison(int32_t label) {
    switch (label) {
    case kOpDateOn:
    case kOpDateNotOn:
    case kOpDateAfter:
    case kOpDateOnOrAfter:
    case kOpDateBefore:
    case kOpDateOnOrBefore:
    case kOpDateBetween:
        return true;
    default:
        return false;
    }
}

bool IsTimeComparison(int32_t label) {
    switch (label) {
    case kOpTimeAt:
    case kOpTimeNotAt:
    case kOpTimeLater:
    case kOpTimeAtOrLater:
    case kOpTimeEarlier:
    case kOpTimeAtOrEarlier:
    case kOpTimeBetween:
        return true;
    default:
        return false;
    }
}

// A number as typed when it is one (sign, digits, one decimal point, an
// exponent); anything else could change what the SQL does, so it goes in
// as a quoted literal.
bool IsNumberLiteral(const std::string &text) {
    if (text.empty())
        return false;
    char *end = nullptr;
    std::strtod(text.c_str(), &end);
    if (!end || *end != 0)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    return true;
}

std::string Quoted(const std::string &text) { return "'" + DoubleApostrophes(text) + "'"; }

// The choices the cells are compared with, loaded per build.
struct ChoiceTexts {
    std::string relativeMonths[3], months[12], relativeDays[3], weekDays[7], yes, no;
    ChoiceTexts() {
        for (int i = 0; i < 3; ++i) {
            relativeMonths[i] = LoadTextString(kChoiceThisMonth + i);
            relativeDays[i] = LoadTextString(kChoiceToday + i);
        }
        for (int i = 0; i < 12; ++i)
            months[i] = LoadTextString(kChoiceJanuary + i);
        for (int i = 0; i < 7; ++i)
            weekDays[i] = LoadTextString(kChoiceFirstWeekDay + i);
        yes = LoadTextString(kChoiceYes);
        no = LoadTextString(kChoiceNo);
    }
    static int IndexIn(const std::string *texts, int count, const std::string &cell) {
        for (int i = 0; i < count; ++i)
            if (!texts[i].empty() && texts[i] == cell)
                return i;
        return -1;
    }
};

// The texts of the rows of a value list or range, joined as the kind
// wants them: SQL conditions by " or " in parentheses, find texts by the
// list separator, description values as a word list ("a", "b" or "c").
class RowJoiner {
  public:
    explicit RowJoiner(int32_t kind) : kind_(kind) {}
    // A row's text; null (an SQL row that cannot be written) leaves it out.
    void Add(const std::optional<std::string> &text) {
        if (!text)
            return;
        if (kind_ == kConditionSql && any_)
            joined_.Append(" or ");
        else if (kind_ == kConditionFind && any_)
            joined_.Append(IntlListSeparator());
        if (kind_ == kConditionDescription)
            described_.push_back(*text);
        else
            joined_.Append(*text);
        any_ = true;
    }
    std::optional<std::string> Finish() const {
        if (!any_)
            return std::nullopt;
        if (kind_ == kConditionSql)
            return "(" + std::string(joined_.Text()) + ")";
        if (kind_ != kConditionDescription)
            return std::string(joined_.Text());
        std::vector<const char *> list;
        for (const std::string &p : described_)
            list.push_back(p.c_str());
        char *words = JoinWordList(int(list.size()), list.data(), 0);
        if (!words)
            return std::nullopt;
        std::string out = words;
        FreeHeapBlock(words);
        return out;
    }

  private:
    int32_t kind_;
    ATextBuilder joined_; // keeps what it has when memory runs out
    std::vector<std::string> described_;
    bool any_ = false;
};

class Builder {
  public:
    explicit Builder(const ConditionState &s) : s_(s), op_(ConditionOperatorTable[s.operatorRow]) {
        texts_ = OperatorTextsOf(s.operatorRow);
        if (texts_.sqlTemplate.empty()) // no page has loaded the texts
            texts_ = {LoadTextString(op_.label), LoadTextString(op_.phrase), LoadTextString(op_.sqlTemplate),
                      LoadTextString(op_.findTemplate)};
        driverForm_ = s.driver && s.driver->HasProperty1();
    }

    // kinds 0 and 1 (text), 2 and 4 (item), 3 (find text) by the grid.
    std::optional<std::string> Text(int32_t kind) {
        switch (s_.grid) {
        case kGridValueList:
            return ValueList(kind);
        case kGridRange:
            return Range(kind);
        case kGridSingle:
            return Single(kind);
        case kGridChoice:
            return s_.choiceKind == kChoiceYesNo ? Single(kind) : ValueList(kind);
        case kGridNone:
            return NoValue(kind);
        default:
            return std::nullopt;
        }
    }

    const OperatorTexts &Texts() const { return texts_; }

  private:
    std::string Rewrite(int32_t property, int32_t field, std::string text) const {
        if (driverForm_)
            s_.driver->RewriteText(property, field, text);
        return text;
    }

    // The field reference R.
    std::string FieldReference() const {
        std::string name = s_.fieldName;
        if (driverForm_)
            s_.driver->RewriteText(kPropFieldName, s_.driverField, name);
        return SqlNameOf(s_.naming, name.c_str());
    }

    // The field reference as the operator compares it.
    std::string ComparedReference() const {
        std::string r = FieldReference();
        if (s_.fieldType == kFieldTypeDate && IsDateComparison(op_.label))
            r = Rewrite(kPropDateExpression, s_.driverField, r);
        else if (s_.fieldType == kFieldTypeTime)
            r = Rewrite(kPropTimeExpression, s_.driverField, r);
        return r;
    }

    // One operand in SQL form; nullopt when it cannot be written safely.
    std::optional<std::string> Operand(const std::string &raw) const {
        if (s_.fieldType == kFieldTypeDate && IsDateComparison(op_.label)) {
            const std::string literal = SqlDateLiteral(raw.c_str());
            if (literal.empty())
                return std::nullopt; // no date: the row is left out
            return Rewrite(kPropDateExpression, s_.driverField, literal);
        }
        if (s_.fieldType == kFieldTypeTime && IsTimeComparison(op_.label)) {
            const std::string literal = s_.timeEscape ? SqlTimeLiteral(raw.c_str()) : Quoted(raw);
            if (literal.empty())
                return std::nullopt;
            return Rewrite(kPropTimeLiteral, s_.driverField, literal);
        }
        // Templates put text operands in apostrophes; numbers and years
        // stand bare only when they are numbers.
        if (s_.fieldType == kFieldTypeNumber || op_.label == kOpInYear || s_.fieldType == kFieldTypeBoolean)
            return IsNumberLiteral(raw) ? raw : Quoted(raw);
        return DoubleApostrophes(raw);
    }

    std::optional<std::string> RowSql(const std::string &r, const ConditionRow &row, bool range) const {
        const auto first = Operand(row.first);
        if (!first)
            return std::nullopt;
        std::vector<std::string> args{r, *first};
        if (range) {
            const auto second = Operand(row.second);
            if (!second)
                return std::nullopt;
            args.push_back(*second);
        }
        return FormatInserts(texts_.sqlTemplate, args);
    }

    // A month or day choice, or the year operator, in SQL.
    std::optional<std::string> ChoiceSql(const std::string &r, const std::string &cell) const {
        const std::string &t = texts_.sqlTemplate;
        const auto pair = [&t](const std::string &field, const std::string &operand) {
            return FormatInserts(t, {field, operand});
        };
        if (op_.label == kOpInYear) {
            const std::string field = driverForm_ ? Rewrite(kPropYearOf, s_.driverField, r) : SqlYear(r);
            return pair(field, IsNumberLiteral(cell) ? cell : Quoted(cell));
        }
        const std::string today = driverForm_ ? Rewrite(kPropCurrentDate, 0, "") : SqlCurrentDate();
        if (op_.label == kOpInMonth) {
            const std::string month = driverForm_ ? Rewrite(kPropMonthOf, 0, r) : SqlMonth(r);
            const std::string year = driverForm_ ? Rewrite(kPropYearOf, 0, r) : SqlYear(r);
            int i = ChoiceTexts::IndexIn(choices_.months, 12, cell);
            if (i >= 0)
                return pair(month, std::to_string(i + 1));
            i = ChoiceTexts::IndexIn(choices_.relativeMonths, 3, cell);
            if (i < 0)
                return std::nullopt;
            std::string monthOperand, yearOperand;
            if (driverForm_) {
                const int32_t moves[3] = {0, kPropMonthOn, kPropMonthBack};
                const std::string date = i == 0 ? today : Rewrite(moves[i], 0, today);
                monthOperand = Rewrite(kPropMonthOf, 0, date);
                yearOperand = Rewrite(kPropYearOf, 0, date);
            } else {
                const std::string current = SqlMonth(SqlCurrentDate());
                monthOperand = i == 0   ? current
                               : i == 1 ? SqlNextMonthNumber(current)
                                        : SqlPreviousMonthNumber(current);
                yearOperand = i == 0 ? SqlYear(SqlCurrentDate()) : i == 1 ? SqlYearOfNextMonth() : SqlYearOfLastMonth();
            }
            return "(" + pair(month, monthOperand) + " AND " + pair(year, yearOperand) + ")";
        }
        // The day choice.
        int i = ChoiceTexts::IndexIn(choices_.weekDays, 7, cell);
        if (i >= 0) {
            const std::string day = driverForm_ ? Rewrite(kPropWeekDayOf, 0, r) : SqlDayOfWeek(r);
            return pair(day, std::to_string(i == 6 ? 1 : i + 2)); // Sunday is day 1
        }
        i = ChoiceTexts::IndexIn(choices_.relativeDays, 3, cell);
        if (i < 0)
            return std::nullopt;
        const std::string field = driverForm_ ? Rewrite(kPropDateExpression, s_.driverField, r) : r;
        std::string operand = driverForm_ ? Rewrite(kPropDateExpression, s_.driverField, today) : today;
        if (i == 1)
            operand = SqlPlusOne(operand);
        else if (i == 2)
            operand = SqlMinusOne(operand);
        return pair(field, operand);
    }

    // A row's find text.
    std::string RowFind(const ConditionRow &row) const {
        if (s_.grid == kGridChoice) {
            if (op_.label == kOpInMonth) {
                const int i = ChoiceTexts::IndexIn(choices_.relativeMonths, 3, row.first);
                if (i == 0)
                    return FindThisMonthFormula(s_.findFieldName);
                if (i == 1)
                    return FindNextMonthFormula(s_.findFieldName);
                if (i == 2)
                    return FindLastMonthFormula(s_.findFieldName);
            } else if (op_.label == kOpOnDay) {
                const int i = ChoiceTexts::IndexIn(choices_.relativeDays, 3, row.first);
                if (i == 0)
                    return TodayFunctionText();
                if (i == 1)
                    return TodayPlusOneText();
                if (i == 2)
                    return TodayMinusOneText();
            }
        }
        if (s_.grid == kGridChoice || op_.label == kOpInYear)
            return FormatInserts(texts_.findTemplate, {s_.findFieldName, DoubleApostrophes(row.first)});
        return FormatInserts(texts_.findTemplate, {DoubleApostrophes(row.first)});
    }

    std::optional<std::string> ValueList(int32_t kind) {
        RowJoiner joined(kind);
        const bool sql = kind == kConditionSql;
        const std::string r = sql ? FieldReference() : std::string();
        const std::string compared = sql ? ComparedReference() : std::string();
        const bool chosen = s_.grid == kGridChoice || op_.label == kOpInYear;
        for (const ConditionRow &row : s_.rows) {
            if (row.first.empty())
                continue;
            if (sql)
                joined.Add(chosen ? ChoiceSql(r, row.first) : RowSql(compared, row, false));
            else if (kind == kConditionDescription)
                joined.Add(FormatInserts("\"%1\"", {row.first}));
            else if (kind == kConditionFind)
                joined.Add(RowFind(row));
        }
        return joined.Finish();
    }

    std::optional<std::string> Range(int32_t kind) {
        RowJoiner joined(kind);
        const std::string compared = kind == kConditionSql ? ComparedReference() : std::string();
        // The middle word is text of the language module: its percent signs
        // are not inserts.
        std::string middle;
        for (char c : LoadTextString(kTextRangeMiddle)) {
            middle += c;
            if (c == '%')
                middle += '%';
        }
        for (const ConditionRow &row : s_.rows) {
            if (row.first.empty() || row.second.empty())
                continue;
            if (kind == kConditionSql)
                joined.Add(RowSql(compared, row, true));
            else if (kind == kConditionDescription)
                joined.Add(FormatInserts("\"%1\" " + middle + " \"%2\"", {row.first, row.second}));
            else if (kind == kConditionFind)
                joined.Add(
                    FormatInserts(texts_.findTemplate, {DoubleApostrophes(row.first), DoubleApostrophes(row.second)}));
        }
        return joined.Finish();
    }

    std::optional<std::string> Single(int32_t kind) {
        std::string operand = s_.rows.empty() ? std::string() : s_.rows[0].first;
        if (operand.size() > kSingleValueRoom)
            operand.resize(kSingleValueRoom);
        if (operand.empty())
            return std::nullopt;
        const bool yesNo = s_.grid == kGridChoice && s_.choiceKind == kChoiceYesNo;
        std::string boolean;
        if (yesNo) {
            if (operand == choices_.yes)
                boolean = "1";
            else if (operand == choices_.no)
                boolean = "0";
        }
        if (kind == kConditionSql) {
            std::optional<std::string> value;
            if (!boolean.empty()) {
                int32_t numeric = 1;
                if (driverForm_ && s_.driver->FieldNumber(kPropNumericBoolean, &numeric) && numeric == 0)
                    value = "'" + boolean + "'";
                else
                    value = boolean;
            } else {
                value = Operand(operand);
            }
            if (!value)
                return std::nullopt;
            return "(" + FormatInserts(texts_.sqlTemplate, {ComparedReference(), *value}) + ")";
        }
        if (kind == kConditionDescription)
            return FormatInserts("\"%1\"", {operand});
        if (kind == kConditionFind)
            return FormatInserts(texts_.findTemplate, {boolean.empty() ? DoubleApostrophes(operand) : boolean});
        return std::nullopt;
    }

    std::optional<std::string> NoValue(int32_t kind) {
        if (kind == kConditionSql) {
            if (!s_.queryPage || !driverForm_)
                return std::nullopt;
            return "(" + FormatInserts(texts_.sqlTemplate, {ComparedReference()}) + ")";
        }
        if (kind == kConditionDescription)
            return std::string(" ");
        if (kind == kConditionFind)
            return FormatInserts(texts_.findTemplate, {});
        return std::nullopt;
    }

    const ConditionState &s_;
    const ConditionOperator &op_;
    OperatorTexts texts_;
    ChoiceTexts choices_;
    bool driverForm_ = false;
};

bool Selected(const ConditionState &s) {
    return !s.fieldName.empty() && s.operatorRow >= 0 && s.operatorRow < kConditionOperatorCount;
}

std::string ConnectorWord(const ConditionState &s) { return LoadTextString(s.andChecked ? kTextAnd : kTextOr); }

} // namespace

std::string DoubleApostrophes(const std::string &text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

std::optional<std::string> BuildConditionText(const ConditionState &s, int32_t kind) {
    if (!Selected(s) || (kind != kConditionSql && kind != kConditionDescription))
        return std::nullopt;
    Builder builder(s);
    const auto text = builder.Text(kind);
    if (!text)
        return std::nullopt;
    if (kind == kConditionSql) {
        if (s.first)
            return text;
        return FormatInserts(" %1 %2", {ConnectorWord(s), *text});
    }
    if (text->empty())
        return std::nullopt;
    const std::string &phrase = builder.Texts().phrase;
    if (s.first)
        return FormatInserts(LoadTextString(kTemplateFirstSentence), {s.tableName, s.fieldName, phrase, *text});
    return FormatInserts(LoadTextString(kTemplateNextSentence),
                         {ConnectorWord(s), s.tableName, s.fieldName, phrase, *text});
}

AConditionItemBase *BuildConditionItem(const ConditionState &s, int32_t kind) {
    if (!Selected(s) || (kind != kConditionFieldItem && kind != kConditionNamedItem))
        return nullptr;
    std::unique_ptr<AConditionItemBase> item;
    if (kind == kConditionFieldItem) {
        auto field = std::make_unique<AFieldConditionItem>();
        field->fields.push_back(s.fieldId);
        item = std::move(field);
    } else {
        auto named = std::make_unique<ANamedConditionItem>();
        named->tableName = s.tableName;
        named->fieldName = s.fieldName;
        item = std::move(named);
    }
    item->operatorIndex = uint16_t(s.operatorRow);
    const bool yesNo = s.grid == kGridChoice && s.choiceKind == kChoiceYesNo;
    if (s.grid == kGridSingle || yesNo) {
        std::string operand = s.rows.empty() ? std::string() : s.rows[0].first;
        if (operand.size() > kSingleValueRoom)
            operand.resize(kSingleValueRoom);
        if (operand.empty())
            return nullptr;
        item->firstOperands.push_back(operand);
        item->secondOperands.emplace_back();
    } else if (s.grid != kGridNone) {
        const bool range = s.grid == kGridRange;
        for (const ConditionRow &row : s.rows) {
            if (row.first.empty() || (range && row.second.empty()))
                continue;
            item->firstOperands.push_back(row.first);
            item->secondOperands.push_back(range ? row.second : std::string());
        }
        if (item->firstOperands.empty())
            return nullptr;
    }
    item->connector = s.first ? kConnectorFirst : s.andChecked ? kConnectorAnd : kConnectorOr;
    return item.release();
}

bool WriteFindCondition(const ConditionState &s, FindConditionSink *sink) {
    if (!sink || !Selected(s))
        return false;
    Builder builder(s);
    const auto text = builder.Text(kConditionFind);
    if (!text)
        return false;
    if (s.hasAndButton && !s.andChecked)
        sink->NewRequest();
    sink->SetCondition(s.fieldId, *text);
    return true;
}
