// Global atoms: string and integer atoms, case, use counts, errors.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/atom.h"

namespace {

std::string NameOf(ATOM a) {
    char buf[300];
    UINT n = GlobalGetAtomNameA(a, buf, sizeof buf);
    return std::string(buf, n);
}

TEST(Atom, StringAtomsIgnoreCaseAndCountUses) {
    ATOM a = GlobalAddAtomA("Cellix Query");
    ASSERT_GE(a, 0xC000);
    EXPECT_EQ(GlobalAddAtomA("CELLIX QUERY"), a);
    EXPECT_EQ(GlobalFindAtomA("cellix query"), a);
    EXPECT_EQ(NameOf(a), "Cellix Query"); // the first spelling is kept
    ATOM accented = GlobalAddAtomA("\xC9t\xE9");
    EXPECT_EQ(GlobalFindAtomA("\xE9T\xC9"), accented);
    EXPECT_NE(accented, a);

    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtomA("Cellix Query"), a); // one use left
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    SetLastError(0);
    EXPECT_EQ(GlobalFindAtomA("Cellix Query"), 0);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GlobalDeleteAtom(a), a);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(NameOf(a), "");
    GlobalDeleteAtom(accented);
}

TEST(Atom, IntegerAtoms) {
    EXPECT_EQ(GlobalAddAtomA(MAKEINTATOM(42)), 42);
    EXPECT_EQ(GlobalAddAtomA("#42"), 42);
    EXPECT_EQ(GlobalFindAtomA("#1234"), 1234);
    EXPECT_EQ(NameOf(42), "#42");
    EXPECT_EQ(GlobalDeleteAtom(42), 0);
    ATOM named = GlobalAddAtomA("#4x"); // not a number: an ordinary name
    EXPECT_GE(named, 0xC000);
    GlobalDeleteAtom(named);
}

TEST(Atom, BadNamesAndBuffers) {
    struct {
        LPCSTR name;
    } bad[] = {{nullptr}, {""}, {MAKEINTATOM(0)}, {MAKEINTATOM(0xC000)}, {"#49152"}};
    for (const auto &c : bad) {
        SetLastError(0);
        EXPECT_EQ(GlobalAddAtomA(c.name), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(GlobalAddAtomA(std::string(256, 'x').c_str()), 0);
    ATOM a = GlobalAddAtomA(std::string(255, 'y').c_str());
    ASSERT_NE(a, 0);
    char small[4];
    EXPECT_EQ(GlobalGetAtomNameA(a, small, sizeof small), 3u);
    EXPECT_STREQ(small, "yyy");
    EXPECT_EQ(GlobalGetAtomNameA(a, small, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    GlobalDeleteAtom(a);
}

} // namespace
