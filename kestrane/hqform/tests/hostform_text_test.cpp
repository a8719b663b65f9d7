// The host form import's text operations and its variable list.
#include <gtest/gtest.h>

#include "kestrane/hqform/hostform_text.h"

namespace {

TEST(HostFormText, SubstringsPositionsAndDigits) {
    EXPECT_EQ(QcfSubstr("ABC", 2, 4, '*'), "BC**");
    EXPECT_EQ(QcfSubstr("ABC", 4, 2, '*'), "");
    EXPECT_EQ(QcfSubstrFrom("ABC", 3), "C");
    EXPECT_EQ(QcfSubstrFrom("ABC", 4), "");
    EXPECT_EQ(QcfPos("ABAB", "B", 3), 4);
    EXPECT_EQ(QcfPos("ABAB", "B", 5), 0);
    EXPECT_EQ(QcfPos("ABAB", "", 1), 0);
    EXPECT_EQ(QcfFindAnyOf("&12 x", " ", 2), 4);
    EXPECT_EQ(QcfFindAnyOf("&12 x", "&", 0), 1);
    EXPECT_EQ(QcfFindAnyOf("&12 x", "#", 1), 0);
    EXPECT_EQ(QcfIsDigits(""), 0);
    EXPECT_EQ(QcfIsDigits("12a"), 0);
    EXPECT_EQ(QcfIsDigits("007"), 1);
    EXPECT_EQ(QcfToLong("  -42x"), -42);
    EXPECT_EQ(QcfToLong("99999999999"), INT32_MAX);
    EXPECT_EQ(QcfCharAt("AB", 9), 'B');
    EXPECT_EQ(QcfCharAt("", 1), 0);
    EXPECT_EQ(QcfTrim("  a b  "), "a b");
}

TEST(HostFormText, ChangesReplaceOccurrencesOrWholeTokens) {
    std::string text = "&1+&1";
    QcfChangeStr(text, "&1", "<<F>>", 1, 9999);
    EXPECT_EQ(text, "<<F>>+<<F>>");
    text = "aaaa";
    QcfChangeStr(text, "aa", "b", 2, 1); // from position 2, at most one
    EXPECT_EQ(text, "aba");
    text = "&A &AB &A.";
    EXPECT_EQ(QcfChangeToken(text, "&A", "x", " ."), 2);
    EXPECT_EQ(text, "x &AB x.");
}

TEST(HostFormText, VariablesKeepNameOrder) {
    AQcfVariableList list;
    list.set("B", "", "");
    list.set("D", "", "");
    list.set("C", "", "");
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.nameAt(2), "C"); // between B and D
    list.set("C", "value", "third");
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.entryAt(2).value, "value");
    EXPECT_EQ(list.entryAt(2).third, "third");
    int32_t at = 0;
    EXPECT_EQ(list.find("A", &at), 0);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(list.find("E", &at), 0);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(list.entryAt(0).name, "");
    EXPECT_EQ(list.nameAt(4), "");
}

} // namespace
