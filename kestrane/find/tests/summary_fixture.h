// What the summary tests share: calculated fields compiled from formula
// text (summary functions allowed) and added to the document's join.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/shell/appstate.h"
#include "kstrexpr/kstrexpr.h"

namespace summary_test {

// A calculated field of join whose formula text reads fields of table
// (summary functions allowed; its code may be longer than a kilobyte); 0
// when it could not be added.
inline FieldID AddCalculatedField(AJoin *join, TableID table, const char *name, const char *text) {
    std::vector<uint8_t> code(16384);
    int32_t length = int32_t(code.size()), summary = 0, parsed = 0, type = 0, size = 0;
    JoinResolver r{join, table, 0};
    EXPECT_EQ(exprParse(text, &length, code.data(), JoinResolveFieldName, &summary, &parsed, &r), 0) << text;
    EXPECT_EQ(exprType(code.data(), &type, &size), 0) << text;
    auto *rec = static_cast<CompiledExpressionRecord *>(dallocGFixed(sizeof(CompiledExpressionRecord)));
    std::memset(rec, 0, sizeof *rec);
    rec->code = static_cast<uint8_t *>(dallocGFixed(uint32_t(length)));
    std::memcpy(rec->code, code.data(), size_t(length));
    rec->codeLength = uint32_t(length);
    rec->resultType = type;
    rec->resultSize = size;
    const FieldID f = JoinAddCalculatedField(join, name, rec, 0, 0);
    if (!f)
        FreeCompiledExpression(rec);
    return f;
}

// Names the expression library's summary functions (61 to 68) in locale
// and makes it the program's.
inline void UseSummaryFunctionNames(ExprLocale &locale) {
    const char *names[] = {"SAvg", "SCount", "SSum", "SMin", "SMax", "SStdDev", "SVar", "SNPV"};
    for (int i = 0; i < 8; ++i)
        locale.functionNames[61 + i] = names[i];
    AppState().exprLocale = &locale;
}

} // namespace summary_test
