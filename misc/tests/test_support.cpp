#include "misc/tests/test_support.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"

namespace exprtest {

namespace {

// The caller's module of ExprInit (the data-access library passes its own
// language module): the true/false words and the bit counts.
HMODULE CallerModule() {
    EXPECT_TRUE(testkit::CopyFromBuild("exprcallen.res"));
    return LoadLibraryA("EXPRCALLEN.DLL");
}

} // namespace

HMODULE CallerModuleForTests() { return CallerModule(); }

ExprLocale *Start() {
    static ExprLocale *locale = [] {
        EXPECT_TRUE(testkit::CopyFromBuild("expresen.res"));
        ExprLocale *l = nullptr;
        ExprHostHooks *h = nullptr;
        int32_t st = ExprInit(CallerModule(), &l, &h, 1, "EN");
        EXPECT_EQ(st, 0);
        return l;
    }();
    if (!locale)
        return nullptr;
    ExprLocale &l = *locale;
    l.thousandsSeparator = ',';
    l.decimalSeparator = '.';
    l.listSeparator = ',';
    l.time24Hour = 0;
    l.timeSeparator = ':';
    std::strcpy(l.amText, "AM");
    std::strcpy(l.pmText, "PM");
    l.hourLeadingZero = l.monthLeadingZero = l.dayLeadingZero = 0;
    l.yearFlag = 1;
    l.dateOrder = 0;
    l.dateSeparator = '/';
    std::strcpy(l.currencySymbol, "$");
    return locale;
}

const std::vector<Field> &Fields() {
    static const std::vector<Field> fields = {
        {"Price", 101, EXPR_NUMBER, 8, 0},      {"Note", 102, EXPR_TEXT, 20, 0},
        {"Code", 103, EXPR_TEXT, 8, 1},         {"Due", 104, EXPR_DATE, 4, 0},
        {"At", 105, EXPR_TIME, 4, 0},           {"Paid", 106, EXPR_BOOL, 2, 0},
        {"Memo", 107, EXPR_LONGTEXT, 4, 0},     {"\"Unit Price\"", 108, EXPR_NUMBER, 8, 0},
        {"Orders.Qty", 109, EXPR_NUMBER, 8, 0}, {"Blob", 110, 6, 4, 0},
    };
    return fields;
}

int32_t FieldNames(const char *table, const char *field, uint32_t *fieldId, int32_t *type, int32_t *size,
                   int32_t *caseFlag, void *) {
    std::string full = table ? std::string(table) + "." + field : std::string(field);
    for (const Field &f : Fields())
        if (strcasecmp(f.name.c_str(), full.c_str()) == 0) {
            *fieldId = f.id;
            *type = f.type;
            *size = f.size;
            *caseFlag = f.caseFlag;
            return 0;
        }
    return -1;
}

int32_t FieldValues(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    const Record &r = *static_cast<const Record *>(context);
    *blank = 1;
    if (auto it = r.numbers.find(fieldId); it != r.numbers.end()) {
        std::memcpy(*value, &it->second, 8);
        *blank = 0;
    } else if (auto t = r.texts.find(fieldId); t != r.texts.end()) {
        if (fieldId == 107) {
            auto *lt = static_cast<ExprLongText *>(*value);
            lt->text = t->second.c_str();
            lt->length = static_cast<uint32_t>(t->second.size());
        } else {
            std::strcpy(*reinterpret_cast<char **>(value), t->second.c_str());
        }
        *blank = 0;
    } else if (auto d = r.integers.find(fieldId); d != r.integers.end()) {
        std::memcpy(*value, &d->second, 4);
        *blank = 0;
    } else if (auto b = r.bools.find(fieldId); b != r.bools.end()) {
        std::memcpy(*value, &b->second, 2);
        *blank = 0;
    } else if (fieldId == 102 || fieldId == 103) {
        **reinterpret_cast<char **>(value) = 0;
    }
    return 0;
}

std::vector<uint8_t> Compile(const std::string &text, int32_t *status) {
    std::vector<uint8_t> code(512);
    int32_t len = static_cast<int32_t>(code.size());
    int32_t parsed = 0;
    int32_t st = exprParse(text.c_str(), &len, code.data(), FieldNames, nullptr, &parsed, nullptr);
    if (status)
        *status = st;
    else
        EXPECT_EQ(st, 0) << text;
    code.resize(st == 0 ? static_cast<size_t>(len) : 0);
    return code;
}

std::string Show(const ExprResult &r) {
    static const char kLetters[] = "NTDILB";
    std::string s(1, kLetters[r.type >= 0 && r.type <= 5 ? r.type : 0]);
    if (r.blank)
        return s + ":blank";
    switch (r.type) {
    case EXPR_NUMBER: {
        double d;
        std::memcpy(&d, r.value, 8);
        char b[64];
        doubletoa(d, sizeof b, b);
        return s + ":" + b;
    }
    case EXPR_TEXT:
        return s + ":" + std::string(static_cast<const char *>(r.value), static_cast<size_t>(r.size));
    case EXPR_BOOL: {
        uint16_t b;
        std::memcpy(&b, r.value, 2);
        return s + ":" + (b ? "1" : "0");
    }
    default: {
        uint32_t u;
        std::memcpy(&u, r.value, 4);
        return s + ":" + std::to_string(u);
    }
    }
}

} // namespace exprtest
