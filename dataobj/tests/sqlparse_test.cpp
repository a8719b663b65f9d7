// The SQL dialect's parser: the code conditions compile to, names and
// tables, select and sort lists, escapes, refusals and error words.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zvsqry01/sqlparse.h"
#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace {

using kst::LoadLE16;
using kst::LoadLE32;
using kst::LoadLEDouble;

struct Parsed {
    int32_t result;
    int32_t error;
};

Parsed Parse(const std::string &text, int32_t mode = SQL_MODE_OPEN) {
    EXPECT_EQ(SqlParseBegin(text.c_str(), mode), 0);
    const int32_t r = SqlParse();
    return {r, SqlParseError()};
}

std::string Number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A column reference as written: [table index "."] name, "*" for all
// columns, "#n" for a sort column number.
std::string Ref(uint32_t index) {
    const SqlColumnRef *c = SqlColumnRefAt(index);
    if (!c)
        return "?ref";
    std::string table = c->table < 0x8000 ? std::to_string(c->table) + "." : "";
    switch (c->kind) {
    case SQL_COLUMN_ALL:
        return table + "*";
    case SQL_COLUMN_SORT_NUMBER:
        return "#" + std::to_string(c->number);
    default:
        return table + c->name;
    }
}

// The code as words, one per instruction, up to its end.
std::string Disassemble(const uint8_t *code, size_t size) {
    static const char *const kOps[] = {"",  "<",  ">", "<=", ">=", "not", "and", "or",
                                       "=", "<>", "+", "-",  "*",  "/",   "neg"};
    std::string out;
    size_t at = 0;
    while (at < size && code[at] != 0) {
        const uint8_t op = code[at];
        if (!out.empty())
            out += ' ';
        if (op <= 14) {
            out += kOps[op];
            at += 1;
        } else if (op == 15) {
            out += "call" + std::to_string(LoadLE16(code + at + 1)) + "/" + std::to_string(LoadLE16(code + at + 3));
            at += 5;
        } else if (op == 16) {
            out += Number(LoadLEDouble(code + at + 1));
            at += 9;
        } else if (op == 17) {
            const uint8_t n = code[at + 1];
            out += "'" + std::string(reinterpret_cast<const char *>(code + at + 2), n) + "'";
            EXPECT_EQ(code[at + 2 + n], 0);
            at += n + 3;
        } else if (op == 21) {
            EXPECT_EQ(code[at + 1], 0);
            EXPECT_EQ(LoadLE16(code + at + 6), 0);
            out += Ref(LoadLE32(code + at + 2));
            at += 8;
        } else if (op == 27 || op == 28) {
            out += (op == 27 ? "date" : "time") + std::to_string(LoadLE32(code + at + 1));
            at += 5;
        } else {
            return out + "?op" + std::to_string(op);
        }
    }
    return out;
}

std::string Where() {
    const ParsedStatement *st = SqlParsedStatement();
    if (!st || !st->where)
        return "<none>";
    EXPECT_EQ(st->where[st->whereLength - 1], 0);
    return Disassemble(st->where, st->whereLength);
}

std::string Part(const KeyExpression *expr, uint32_t index, int32_t *direction = nullptr) {
    const uint8_t *code = nullptr;
    int32_t length = 0, type = 0, size = 0, dir = 0;
    if (!expr || exprPartS(expr, index, &code, &length, &type, &size, &dir) != 0)
        return "<no part>";
    if (direction)
        *direction = dir;
    EXPECT_EQ(code[length - 1], 0);
    return Disassemble(code, static_cast<size_t>(length));
}

class SqlParseTest : public ::testing::Test {
  protected:
    void TearDown() override { SqlParseEnd(); }
};

TEST_F(SqlParseTest, ConditionsCompileToPostfixCode) {
    struct Case {
        const char *where;
        const char *code;
    } cases[] = {
        {"x IN (1,2)", "X 1 2 call106/3"},
        {"x NOT IN ('a')", "X 'a' call106/2 not"},
        {"x IN ({d '2000-01-01'}, const)", "X date730120 0 call106/3"},
        {"a = 1 OR b = 2 AND c = 3", "A 1 = B 2 = C 3 = and or"},
        {"a = 1 AND b = 2 OR c = 3", "A 1 = B 2 = and C 3 = or"},
        {"a - b - c = 0", "A B - C - 0 ="},
        {"-a * b = 1", "A neg B * 1 ="},
        {"a + b * c / 2 <> +d", "A B C * 2 / + D <>"},
        {"2 * - 3 < a", "2 3 neg * A <"},
        {"(a) = 1", "A 1 ="},
        {"(a = 1)", "A 1 ="},
        {"((a + 1) * 2 >= 4 OR (b <= 1)) AND c > 2", "A 1 + 2 * 4 >= B 1 <= or C 2 > and"},
        {"((a)) + 1 = 2", "A 1 + 2 ="},
        {"x = .5 AND y = 1. AND z = 12.25", "X 0.5 = Y 1 = and Z 12.25 = and"},
        {"b IS NULL", "B call24/1"},
        {"b IS NOT NULL OR (c IS NULL)", "B call24/1 not C call24/1 or"},
        {"x BETWEEN 1 AND 2 AND y NOT BETWEEN a AND b + 1", "X 1 2 call107/3 Y A B 1 + call107/3 not and"},
        {"name LIKE 'A%' OR name NOT LIKE '_b'", "NAME 'A%' call108/2 NAME '_b' call108/2 not or"},
        {"s = 'it''s'", "S 'it's' ="},
        {"\"Mixed Case\" = 'x'", "Mixed Case 'x' ="},
        {"x = const", "X 0 ="},
        {"d = {d '2000-02-29'} AND t = {t '12:30:15.5'}", "D date730179 = T time4501505 = and"},
        {"t = --(*t '0:0:0'*)--", "T time0 ="},
        {"{fn LEFT(Name,3)} = 'abc'", "NAME 3 call25/2 'abc' ="},
        {"--(* fn left(Name, 3) *)-- = 'abc'", "NAME 3 call25/2 'abc' ="},
        {"{fn PI()} > {fn FLOOR(x)} - {fn truncate(x, 1)}", "call36/0 X call57/1 X 1 call57/2 - >"},
        {"{fn CONCAT({fn UCASE(a)}, b)} = ''", "A call58/1 B call9/2 '' ="},
        {"a - --(*fn ABS(b)*)-- = 0", "A B call0/1 - 0 ="},
        {"- - (a) = 1", "A neg neg 1 ="},
    };
    for (const Case &c : cases) {
        const std::string text = std::string("SELECT a FROM t WHERE ") + c.where;
        const Parsed p = Parse(text);
        EXPECT_EQ(p.result, 0) << c.where;
        EXPECT_EQ(p.error, 0) << c.where;
        EXPECT_EQ(Where(), c.code) << c.where;
        // The code runs in the expression library once a case byte leads it.
        const ParsedStatement *st = SqlParsedStatement();
        ASSERT_NE(st->where, nullptr) << c.where;
        std::string withCase(1, '\x19');
        withCase.append(reinterpret_cast<const char *>(st->where), st->whereLength);
        uint32_t length = 0;
        EXPECT_EQ(exprCheckCode(reinterpret_cast<const uint8_t *>(withCase.data()),
                                static_cast<uint32_t>(withCase.size()), &length),
                  0)
            << c.where;
    }
}

TEST_F(SqlParseTest, RefusedStatements) {
    const char *cases[] = {
        "",
        "SELECT",
        "SELECT a",
        "SELECT a FROM",
        "SELECT a FROM t WHERE b IS",
        "SELECT a FROM t WHERE x = 1e3",
        "SELECT a FROM t WHERE x = 2.5E-3",
        "SELECT a FROM t WHERE x IN (-1)",
        "SELECT a FROM t WHERE x IN (a)",
        "SELECT a FROM t WHERE x IN ()",
        "SELECT a FROM t WHERE x IN ({fn PI()})",
        "SELECT a FROM t WHERE (b) IS NULL",
        "SELECT a FROM t WHERE a + 1 IS NULL",
        "SELECT a FROM t WHERE a = b = c",
        "SELECT a FROM t WHERE a",
        "SELECT a FROM t WHERE (a = 1) + 2 = 3",
        "SELECT a FROM t WHERE a NOT = 1",
        "SELECT a FROM t WHERE a LIKE b",
        "SELECT a FROM t WHERE a = 1 extra",
        "SELECT a FROM t WHERE -(a = 1)",
        "SELECT a FROM t WHERE {fn LEFT(a, 1)",
        "SELECT a FROM t WHERE a = {d 1}",
        "SELECT * , a FROM t",
        "SELECT a b FROM t",
        "SELECT a FROM t u v",
        "SELECT t.* + 1 FROM t",
        "SELECT a FROM t ORDER BY 2.5",
        "SELECT a FROM t ORDER a",
        "SELECT a FROM t.",
        "SELECT caf\xe9 FROM t",
        "SELECT my name FROM t",
        "select a from t where a = 1;",
    };
    for (const char *text : cases) {
        const Parsed p = Parse(text);
        EXPECT_EQ(p.result, 1) << text;
    }
    // Between double quotes any character belongs to the name.
    EXPECT_EQ(Parse("SELECT \"caf\xe9\", \"my name\" FROM t").result, 0);
}

TEST_F(SqlParseTest, ErrorWords) {
    struct Case {
        const char *text;
        int32_t error;
    } cases[] = {
        {"SELECT a FROM t WHERE {fn NOSUCH(a)} = 1", SQL_ERR_NOFUNC},
        {"SELECT a FROM t WHERE {fn LEFT(a)} = 1", SQL_ERR_ARGCOUNT},
        {"SELECT a FROM t WHERE {fn LEFT(a, 1) *)-- = 1", SQL_ERR_SEMANTIC},
        {"SELECT a FROM t WHERE --(*fn LEFT(a, 1)} = 1", SQL_ERR_SEMANTIC},
        {"SELECT a FROM t WHERE {func LEFT(a, 1)} = 1", SQL_ERR_SEMANTIC},
        {"SELECT a FROM t WHERE x = {d '2000-02-30'}", SQL_ERR_SEMANTIC},
        {"SELECT a FROM t WHERE x = {d '2000-1'}", SQL_ERR_SEMANTIC},
        {"SELECT a FROM t WHERE x = {d '12000-01-01'}", SQL_ERR_SEMANTIC},
        {"SELECT a FROM t WHERE x = {t '25:61:00'}", SQL_ERR_SEMANTIC},
        {"SELECT a FROM t WHERE x = {t '23:59:60'}", SQL_ERR_SEMANTIC},
        {"SELECT a FROM t WHERE x = {t '12:00'}", SQL_ERR_SEMANTIC},
        {"SELECT a FROM t WHERE x = {t '12:00:00.'}", SQL_ERR_SEMANTIC},
        {"SELECT a FROM t WHERE x = {ts '2000-01-01'}", SQL_ERR_SEMANTIC},
        {"SELECT a FROM t WHERE x = {d '2000-01-01' *)--", SQL_ERR_SEMANTIC},
        {"SELECT a FROM t WHERE a.b.c.d = 1", SQL_ERR_SEMANTIC},
        {"SELECT a FROM a.b.c", SQL_ERR_SEMANTIC},
        {"SELECT a.b.c.* FROM t", SQL_ERR_SEMANTIC},
        {"SELECT a FROM x, x WHERE x.a = 1", SQL_ERR_SEMANTIC},
    };
    for (const Case &c : cases) {
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.result, 0) << c.text;
        EXPECT_EQ(p.error, c.error) << c.text;
    }
    // A text constant holds at most 255 characters.
    EXPECT_EQ(Parse("SELECT a FROM t WHERE s = '" + std::string(255, 'x') + "'").error, 0);
    EXPECT_EQ(Parse("SELECT a FROM t WHERE s = '" + std::string(256, 'x') + "'").error, SQL_ERR_SEMANTIC);
    // Unclosed texts and names end the statement and leave their word.
    Parsed p = Parse("SELECT a FROM t WHERE s = 'open");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.error, SQL_ERR_OPEN_STRING);
    p = Parse("SELECT \"open FROM t");
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.error, SQL_ERR_OPEN_NAME);
    // A number beyond the range of a double.
    EXPECT_EQ(Parse("SELECT a FROM t WHERE x = 1" + std::string(400, '0')).error, SQL_ERR_SEMANTIC);
    // One too small for a double is 0.
    ASSERT_EQ(Parse("SELECT a FROM t WHERE x = 0." + std::string(400, '0') + "1").error, 0);
    EXPECT_EQ(Where(), "X 0 =");
}

// Every column reference of these conditions is the one column A, whose
// reference index stands where its FieldID would: the code runs unbound.
int32_t ValueOfA(uint32_t, void **value, int32_t *blank, void *context) {
    const double *v = static_cast<const double *>(context);
    *blank = v ? 0 : 1;
    if (v)
        std::memcpy(*value, v, 8);
    return 0;
}

// The expression library started, as the data-access library starts it.
class SqlEvalTest : public SqlParseTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvqr1cen.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("expresen.res"));
        ASSERT_EQ(XInit(&drivers_, &count_, nullptr, nullptr, nullptr, nullptr, nullptr, "EN", user_, pass_), 0);
    }
    void TearDown() override {
        SqlParseEnd();
        XExit();
    }
    DriverInfo *drivers_ = nullptr;
    int32_t count_ = 0;
    char user_[8] = {}, pass_[8] = {};
};

TEST_F(SqlEvalTest, ConditionsEvaluateAsSqlMeans) {
    struct Case {
        const char *where;
        bool blank;
        double a;
        bool want;
    } cases[] = {
        {"a IS NULL", true, 0, true},
        {"a IS NULL", false, 0, false},
        {"a IS NOT NULL", true, 0, false},
        {"a IS NOT NULL", false, 5, true},
        {"a IN (1, 2)", false, 2, true},
        {"a IN (1, 2)", false, 3, false},
        {"a NOT IN (1, 2)", false, 3, true},
        {"a BETWEEN 1 AND 3", false, 3, true},
        {"a NOT BETWEEN 1 AND 3", false, 0.5, true},
        {"-a * 2 = -8 AND a - 1 - 1 = 2", false, 4, true},
        {"a = 1 OR a = 2 AND a = 3", false, 1, true},
        {"(a = 1 OR a = 2) AND a = 3", false, 1, false},
        {"{fn ABS(a)} = 2.5", false, -2.5, true},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(Parse(std::string("SELECT a FROM t WHERE ") + c.where).error, 0) << c.where;
        ExprResult r{};
        const double a = c.a;
        ASSERT_EQ(exprEval(SqlParsedStatement()->where, &r, ValueOfA, nullptr, c.blank ? nullptr : (void *)&a), 0)
            << c.where;
        ASSERT_EQ(r.type, EXPR_BOOL) << c.where;
        EXPECT_EQ(*static_cast<const uint16_t *>(r.value) != 0, c.want) << c.where << " a=" << c.a;
    }
}

TEST_F(SqlParseTest, NamesAndTables) {
    for (const char *text : {"select * from emp", "SELECT * FROM EMP", "SeLeCt * FrOm Emp"}) {
        ASSERT_EQ(Parse(text).result, 0) << text;
        const SqlTableList *l = SqlTables();
        ASSERT_EQ(l->count, 1);
        EXPECT_STREQ(l->entries[0].name, "EMP");
        EXPECT_EQ(l->entries[0].owner, nullptr);
        EXPECT_EQ(l->entries[0].alias, nullptr);
        EXPECT_EQ(l->entries[0].kind, SQL_TABLE_FROM);
    }
    ASSERT_EQ(Parse("SELECT * FROM \"emp\"").result, 0);
    EXPECT_STREQ(SqlTables()->entries[0].name, "emp");

    // A qualifier naming a FROM table's alias is that table.
    ASSERT_EQ(Parse("SELECT t.a FROM emp t").result, 0);
    ASSERT_EQ(SqlTables()->count, 1);
    EXPECT_STREQ(SqlTables()->entries[0].name, "EMP");
    EXPECT_STREQ(SqlTables()->entries[0].alias, "T");
    EXPECT_EQ(Part(SqlParsedStatement()->selectList, 0), "0.A");

    // A qualifier no FROM table answers stays a table of its own.
    ASSERT_EQ(Parse("SELECT x.a FROM emp").result, 0);
    ASSERT_EQ(SqlTables()->count, 2);
    EXPECT_STREQ(SqlTables()->entries[0].name, "X");
    EXPECT_EQ(SqlTables()->entries[0].kind, SQL_TABLE_QUALIFIER);
    EXPECT_EQ(SqlTables()->entries[1].kind, SQL_TABLE_FROM);

    // owner.table.column, and a FROM table with its owner.
    ASSERT_EQ(Parse("SELECT o.emp.a, emp.b FROM o.emp, emp WHERE O.EMP.c = 1").result, 0);
    EXPECT_EQ(SqlParseError(), 0);
    const SqlTableList *l = SqlTables();
    ASSERT_EQ(l->count, 2);
    EXPECT_STREQ(l->entries[0].owner, "O");
    EXPECT_STREQ(l->entries[0].name, "EMP");
    EXPECT_EQ(l->entries[1].owner, nullptr);
    EXPECT_EQ(Part(SqlParsedStatement()->selectList, 0), "0.A");
    EXPECT_EQ(Part(SqlParsedStatement()->selectList, 1), "1.B");
    EXPECT_EQ(Where(), "0.C 1 =");

    // An empty quoted qualifier is a name like any other.
    ASSERT_EQ(Parse("SELECT \"\".a FROM x y WHERE \"\".b = 1").result, 0);
    ASSERT_EQ(SqlTables()->count, 2);
    EXPECT_STREQ(SqlTables()->entries[0].name, "");
    EXPECT_EQ(SqlTables()->entries[0].kind, SQL_TABLE_QUALIFIER);
    EXPECT_EQ(Where(), "0.B 1 =");

    ASSERT_EQ(Parse("SELECT o.emp.a, emp.b FROM o.emp, emp WHERE O.EMP.c = 1").result, 0);
    // A caller renames a table it opened.
    EXPECT_EQ(SqlSetTableName(1, "/data/emp.dbf"), 0);
    EXPECT_STREQ(SqlTables()->entries[1].name, "/data/emp.dbf");
    EXPECT_EQ(SqlSetTableName(2, "x"), SQL_ERR_SEMANTIC);
}

TEST_F(SqlParseTest, SelectAndSortLists) {
    ASSERT_EQ(Parse("SELECT * FROM t").result, 0);
    const ParsedStatement *st = SqlParsedStatement();
    ASSERT_EQ(exprPartCountS(st->selectList), 1u);
    EXPECT_EQ(Part(st->selectList, 0), "*");
    EXPECT_EQ(SqlColumnRefAt(0)->table, SQL_TABLE_ALL);
    EXPECT_EQ(st->where, nullptr);
    EXPECT_EQ(st->orderBy, nullptr);

    const std::string text = "SELECT a, t.*, Age*2 ,  {fn LEFT(b, 1)} FROM t ORDER BY 2 DESC, a ASC, t.b";
    ASSERT_EQ(Parse(text).result, 0);
    EXPECT_EQ(SqlParseError(), 0);
    st = SqlParsedStatement();
    ASSERT_EQ(exprPartCountS(st->selectList), 4u);
    ASSERT_EQ(st->itemCount, 4u);
    const char *items[] = {"a", "t.*", "Age*2", "{fn LEFT(b, 1)}"};
    const char *codes[] = {"A", "0.*", "AGE 2 *", "B 1 call25/2"};
    for (uint32_t i = 0; i < 4; ++i) {
        const SqlSpan sp = st->itemSpans[i];
        EXPECT_EQ(text.substr(sp.first, sp.last - sp.first + 1), items[i]);
        EXPECT_EQ(Part(st->selectList, i), codes[i]);
    }
    ASSERT_EQ(exprPartCountS(st->orderBy), 3u);
    const char *sorts[] = {"#2", "A", "0.B"};
    const int32_t directions[] = {0, 1, 1};
    for (uint32_t i = 0; i < 3; ++i) {
        int32_t dir = -1;
        EXPECT_EQ(Part(st->orderBy, i, &dir), sorts[i]);
        EXPECT_EQ(dir, directions[i]);
    }
    EXPECT_EQ(SqlColumnRefAt(SqlColumnRefCount()), nullptr);
}

TEST_F(SqlParseTest, CallerKeepsAKeyExpression) {
    ASSERT_EQ(Parse("SELECT a FROM t ORDER BY a").result, 0);
    ParsedStatement *st = SqlParsedStatement();
    KeyExpression *kept = st->selectList;
    st->selectList = nullptr;
    // The order list may be edited in place; the parse deletes the new block.
    const uint8_t code[] = {16, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0};
    ASSERT_EQ(exprInsPartS(&st->orderBy, 0, code, sizeof code, EXPR_NUMBER, 8, 1), 0);
    EXPECT_EQ(SqlParseEnd(), 0);
    EXPECT_EQ(SqlParseEnd(), 0);
    EXPECT_EQ(SqlParsedStatement(), nullptr);
    EXPECT_EQ(exprPartCountS(kept), 1u);
    exprDelS(kept);
}

TEST_F(SqlParseTest, NestingIsBounded) {
    auto nested = [](int n) { return "SELECT a FROM t WHERE " + std::string(n, '(') + "a = 1" + std::string(n, ')'); };
    EXPECT_EQ(Parse(nested(100)).result, 0);
    EXPECT_EQ(Where(), "A 1 =");
    EXPECT_EQ(Parse(nested(150)).result, 1);
    // Hostile depths end the parse long before the machine stack.
    const int deep = 200000;
    EXPECT_EQ(Parse(nested(deep)).result, 1);
    EXPECT_EQ(Parse("SELECT a FROM t WHERE a = " + std::string(deep, '-') + "1").result, 1);
    std::string escapes;
    for (int i = 0; i < deep / 10; ++i)
        escapes += "{fn ABS(";
    EXPECT_EQ(Parse("SELECT " + escapes + "a FROM t").result, 1);
    EXPECT_EQ(Parse("SELECT a FROM t WHERE a IN (" + std::string(deep, '(')).result, 1);
    // Long flat chains are no nesting.
    std::string chain = "a = 1";
    for (int i = 0; i < 2000; ++i)
        chain += " AND a + 1 - 2 * 3 = 1";
    EXPECT_EQ(Parse("SELECT a FROM t WHERE " + chain).result, 0);
}

TEST_F(SqlParseTest, FindModeTakesTheGivenTables) {
    ASSERT_EQ(SqlParseBegin("SELECT * FROM emp e WHERE e.a = 1 AND b = 2 ORDER BY c", SQL_MODE_FIND), 0);
    EXPECT_EQ(SqlAddTable(nullptr, "EMP", nullptr), 0);
    EXPECT_EQ(SqlAddTable("", "DEPT", "D"), 1);
    EXPECT_EQ(SqlAddTable(nullptr, "", nullptr), SQL_ERR_SEMANTIC);
    EXPECT_EQ(SqlParse(), 0);
    EXPECT_EQ(SqlParseError(), 0);
    EXPECT_EQ(SqlTables()->count, 2);
    EXPECT_STREQ(SqlTables()->entries[0].alias, "E");
    EXPECT_EQ(Where(), "0.A 1 = B 2 = and");
    // One parse per text; no table joins the caller's after it.
    EXPECT_EQ(SqlParse(), 1);
    EXPECT_EQ(SqlAddTable(nullptr, "LATE", nullptr), SQL_ERR_SEMANTIC);

    // A qualifier read before FROM names the FROM alias.
    ASSERT_EQ(SqlParseBegin("SELECT d.x FROM dept d WHERE d.y = 1", SQL_MODE_FIND), 0);
    EXPECT_EQ(SqlAddTable(nullptr, "DEPT", nullptr), 0);
    EXPECT_EQ(SqlParse(), 0);
    EXPECT_EQ(SqlParseError(), 0);

    // A table the caller did not give cannot be found.
    ASSERT_EQ(SqlParseBegin("SELECT * FROM other WHERE a = 1", SQL_MODE_FIND), 0);
    EXPECT_EQ(SqlAddTable(nullptr, "EMP", nullptr), 0);
    EXPECT_EQ(SqlParse(), 0);
    EXPECT_EQ(SqlParseError(), SQL_ERR_SEMANTIC);

    EXPECT_EQ(SqlParseBegin("SELECT a FROM t", 2), SQL_ERR_SEMANTIC);
    EXPECT_EQ(SqlParse(), 1);
    EXPECT_EQ(SqlAddTable(nullptr, "T", nullptr), SQL_ERR_SEMANTIC);
}

TEST(SqlKeywords, AreKnownWithoutRegardToCase) {
    for (const char *w : {"and", "ASC", "Between", "by", "CONST", "desc", "from", "in", "is", "like", "not", "null",
                          "or", "order", "select", "WHERE"})
        EXPECT_EQ(SqlIsKeyword(w), 1) << w;
    for (const char *w : {"", "selects", "fn", "group", "sel"})
        EXPECT_EQ(SqlIsKeyword(w), 0) << w;
    EXPECT_EQ(SqlIsKeyword(nullptr), 0);
}

} // namespace
