#include "kestrane/hqform/template_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/testkit/testkit.h"
#include "platform/user/controls/controls.h"

namespace {

std::string DataFile(const char *name) {
    std::ifstream in(std::string(KST_HQFORM_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A prepared text with the two NULs the reader puts behind it.
struct Text {
    explicit Text(const std::string &s) : bytes(s.begin(), s.end()) {
        bytes.resize(s.size() + 2, '\0');
        PrepareTemplateText(bytes.data(), s.size());
    }
    std::vector<char> bytes;
    size_t size() const { return bytes.size() - 2; }
};

struct Chain {
    explicit Chain(const std::string &s) : text(s) {
        result = BuildTemplateChain(text.bytes.data(), text.size(), "DESCRIPTION", &head);
    }
    ~Chain() {
        HGLOBAL none{};
        FreeTemplateList(&none, &head);
    }
    std::string Names() const {
        std::string out;
        for (const ATemplateEntry *t = head; t; t = t->next)
            out += std::string(out.empty() ? "" : "|") + t->name;
        return out;
    }
    Text text;
    ATemplateEntry *head = nullptr;
    int32_t result = -2;
};

// Every field line of a template as "name:type:length:decimals".
std::string Fields(const ATemplateEntry *t) {
    std::string out;
    char name[kTemplateFieldNameMax + 1];
    uint16_t type, length, decimals;
    for (const char *p = t->fieldLines; *p;) {
        p = ParseTemplateFieldLine(p, name, &type, &length, &decimals);
        out += std::string(out.empty() ? "" : "|") + name + ":" + std::to_string(type) + ":" + std::to_string(length) +
               ":" + std::to_string(decimals);
    }
    return out;
}

TEST(TemplateChain, ListsAndTheirEnds) {
    const std::string big(kTemplateLineMax - 10, 'x');
    struct Case {
        const char *what;
        std::string text;
        int32_t result;
        const char *names;
    } cases[] = {
        {"empty file", "", kTemplateListOk, ""},
        {"only blanks and line ends", "  \n\r\n \n", kTemplateListOk, ""},
        {"one template, no end line", "TEMPLATE \"A\"\nFILENAME \"A.DBF\"\nFIELD \"F\", S", kTemplateListOk, "A"},
        {"blanks before the template line", "   TEMPLATE \"A\"\nFILENAME \"A.DBF\"\n", kTemplateListOk, "A"},
        {"two blocks", "TEMPLATE \"A\"\nFILENAME \"a\"\nFIELD \"F\", S\n\nTEMPLATE \"B\"\nFILENAME \"b\"\n",
         kTemplateListOk, "A|B"},
        {"two end lines end the list",
         "TEMPLATE \"A\"\nFILENAME \"a\"\nFIELD \"F\", S\n\n\nTEMPLATE \"B\"\nFILENAME \"b\"\n", kTemplateListOk, "A"},
        {"blank-only lines end it too", "TEMPLATE \"A\"\nFILENAME \"a\"\n  \n \r\nTEMPLATE \"B\"\nFILENAME \"b\"\n",
         kTemplateListOk, "A"},
        {"empty template name", "TEMPLATE \"\"\nFILENAME \"a\"\n", kTemplateListDamaged, ""},
        {"no file line", "TEMPLATE \"A\"\nFIELD \"F\", S\n", kTemplateListDamaged, ""},
        {"file line indented", "TEMPLATE \"A\"\n FILENAME \"a\"\n", kTemplateListDamaged, ""},
        {"template line is the last", "TEMPLATE \"A\"", kTemplateListDamaged, ""},
        {"a bad second block drops the first", "TEMPLATE \"A\"\nFILENAME \"a\"\n\nTEMPLEAT \"B\"\nFILENAME \"b\"\n",
         kTemplateListDamaged, ""},
        {"name of 30", "TEMPLATE \"" + std::string(30, 'n') + "\"\nFILENAME \"a\"\n", kTemplateListOk,
         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
        {"name of 31", "TEMPLATE \"" + std::string(31, 'n') + "\"\nFILENAME \"a\"\n", kTemplateListDamaged, ""},
        {"field line of 255", "TEMPLATE \"A\"\nFILENAME \"a\"\nFIELD \"F\"," + big + "\n", kTemplateListOk, "A"},
        {"field line of 256", "TEMPLATE \"A\"\nFILENAME \"a\"\nFIELD \"F\"," + big + "y\n", kTemplateListDamaged, ""},
        {"field name of 32", "TEMPLATE \"A\"\nFILENAME \"a\"\nFIELD \"" + std::string(32, 'f') + "\", S\n",
         kTemplateListDamaged, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Chain chain(c.text);
        EXPECT_EQ(chain.result, c.result);
        EXPECT_EQ(chain.Names(), c.names);
    }
}

TEST(TemplateChain, DescriptionLines) {
    struct Case {
        const char *what;
        const char *line;
        const char *description;
        const char *fields;
    } cases[] = {
        {"none: the next line is a field", "FIELD \"F\", S, 5", "", "F:145:5:65535|G:146:65535:65535"},
        {"a description", "DESCRIPTION \"Some people\"", "Some people", "G:146:65535:65535"},
        {"the word, but not the pattern", "  see DESCRIPTION", "", "G:146:65535:65535"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Chain chain(std::string("TEMPLATE \"A\"\nFILENAME \"A.DBF\"\n") + c.line + "\nFIELD \"G\", d\n");
        ASSERT_EQ(chain.result, kTemplateListOk);
        ASSERT_NE(chain.head, nullptr);
        EXPECT_STREQ(chain.head->fileName, "A.DBF");
        EXPECT_STREQ(chain.head->description, c.description);
        EXPECT_EQ(Fields(chain.head), c.fields);
    }
}

TEST(TemplateFieldLine, Values) {
    struct Case {
        const char *line;
        const char *name;
        uint16_t type, length, decimals;
    } cases[] = {
        {"FIELD \"Amount\", N, 10, 2", "Amount", 144, 10, 2},
        {"  FIELD \"Remarks\", m", "Remarks", 149, kTemplateNone, kTemplateNone},
        {"FIELD \"Code\", S, 8", "Code", 145, 8, kTemplateNone},
        {"FIELD \"Sum\", c, 4", "Sum", 150, 4, kTemplateNone},
        {"FIELD \"Odd\", X, 4", "Odd", kTemplateNone, 4, kTemplateNone},
        {"FIELD \"Late\" , S, 4", "Late", kTemplateNone, kTemplateNone, kTemplateNone},
        {"FIELD \"Gap\", S ,4", "Gap", 145, kTemplateNone, kTemplateNone},
        {"FIELD \"Neg\", S, -4", "Neg", 145, kTemplateNone, kTemplateNone},
        {"FIELD \"\", S", "", kTemplateNone, kTemplateNone, kTemplateNone},
        {"   ", "", kTemplateNone, kTemplateNone, kTemplateNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        Text text(c.line);
        char name[kTemplateFieldNameMax + 1] = "junk";
        uint16_t type = 0, length = 0, decimals = 0;
        const char *next = ParseTemplateFieldLine(text.bytes.data(), name, &type, &length, &decimals);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(decimals, c.decimals);
        // A blank line answers its own end, any other the next line.
        const bool blank = std::strspn(c.line, " ") == std::strlen(c.line);
        EXPECT_EQ(next, text.bytes.data() + std::strlen(c.line) + (blank ? 0 : 1));
    }
}

std::vector<std::string> g_boxes;
int RecordBox(HWND, const char *text, const char *, UINT, uint32_t) {
    g_boxes.push_back(text ? text : "");
    return IDOK;
}

class TemplateFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        g_boxes.clear();
        MessageHooks().messageBoxWithHelp = RecordBox;
    }
    void TearDown() override {
        MessageHooks().messageBoxWithHelp = nullptr;
        FreeLanguageModule();
    }
};

TEST_F(TemplateFileTest, ProgramFolderFileFillsTheCombo) {
    ASSERT_TRUE(testkit::WriteFile(testkit::ProgramDir() + "/KSTMPLEN.DAT", DataFile("KSTMPLEN.DAT")));
    HWND combo =
        CreateWindowExA(0, "COMBOBOX", "", CBS_DROPDOWNLIST, 0, 0, 100, 100, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(combo);
    HGLOBAL list{};
    ATemplateEntry *head = nullptr;
    EXPECT_EQ(FillTemplateCombo(combo, &list, &head), 1);
    EXPECT_TRUE(list);
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
    char item[64];
    SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item));
    EXPECT_STREQ(item, "Orders");
    const ATemplateEntry *orders = TemplateAt(head, 1);
    ASSERT_NE(orders, nullptr);
    EXPECT_STREQ(orders->fileName, "ORDERS.DBF");
    EXPECT_EQ(Fields(orders), "Amount:144:10:2|Ordered:146:65535:65535");
    EXPECT_STREQ(head->description, "Names and addresses of people");
    EXPECT_EQ(TemplateAt(head, 2), nullptr);
    FreeTemplateList(&list, &head);
    EXPECT_FALSE(list);
    EXPECT_EQ(head, nullptr);
    EXPECT_TRUE(g_boxes.empty());
    DestroyWindow(combo);
}

// The list the program ships reads whole, every field line with a type.
TEST_F(TemplateFileTest, ShippedListReads) {
    HGLOBAL list{};
    ATemplateEntry *head = nullptr;
    ASSERT_EQ(ReadTemplateListFile(KST_SHIPPED_TEMPLATES, &list, &head), 1);
    std::string names;
    for (const ATemplateEntry *t = head; t; t = t->next) {
        names += std::string(t->name) + " ";
        EXPECT_NE(t->description[0], '\0') << t->name;
        int lines = 0;
        char name[kTemplateFieldNameMax + 1];
        uint16_t type, length, decimals;
        for (const char *p = t->fieldLines; *p; ++lines) {
            p = ParseTemplateFieldLine(p, name, &type, &length, &decimals);
            EXPECT_NE(type, kTemplateNone) << t->name << " " << name;
        }
        EXPECT_GT(lines, 0) << t->name;
    }
    EXPECT_EQ(names, "Addresses Orders Inventory ");
    FreeTemplateList(&list, &head);
}

TEST_F(TemplateFileTest, DamagedOrMissingFileKeepsNothing) {
    const std::string damaged = testkit::TempDir() + "/damaged.dat";
    ASSERT_TRUE(testkit::WriteFile(damaged, DataFile("damaged.dat")));
    for (const std::string &path : {damaged, testkit::TempDir() + "/missing.dat"}) {
        SCOPED_TRACE(path);
        g_boxes.clear();
        HGLOBAL list{};
        ATemplateEntry *head = nullptr;
        EXPECT_EQ(ReadTemplateListFile(path.c_str(), &list, &head), 0);
        EXPECT_FALSE(list);
        EXPECT_EQ(head, nullptr);
        EXPECT_EQ(g_boxes.size(), 1u);
    }
}

} // namespace
