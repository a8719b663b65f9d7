// The address layouts read from bytes the test writes: the layouts' walk,
// the separator texts an entry's flags name, the slots that outlive a
// change of layout and the placed-field cursor; bytes that run short end
// the list instead of being read past. The built-in label stock likewise.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/assist/labelfields.h"
#include "kestrane/assist/mailres.h"

namespace {

void Put16(std::string *s, int v) {
    s->push_back(char(v & 0xFF));
    s->push_back(char((v >> 8) & 0xFF));
}
void Put32(std::string *s, int32_t v) {
    for (int k = 0; k < 4; ++k)
        s->push_back(char((uint32_t(v) >> (8 * k)) & 0xFF));
}

struct Entry {
    int slot, line, flags;
};

std::string Layout(const std::string &name, const std::vector<Entry> &entries, int32_t count = INT32_MIN) {
    std::string s = name;
    s.resize(30, '\0');
    Put16(&s, 27978);
    Put16(&s, -3);
    Put16(&s, 0);
    Put32(&s, count != INT32_MIN ? count : int32_t(entries.size()));
    for (const Entry &e : entries) {
        Put16(&s, e.slot);
        Put16(&s, 0);
        Put16(&s, e.line);
        Put16(&s, 0);
        Put16(&s, e.flags);
        for (int32_t v : {10 * e.slot, 100 * e.line, 500, 100 * e.line + 90})
            Put32(&s, v);
    }
    return s;
}

// A separator table: entry k holds the text "<prefix>k".
std::string Table(const char *prefix) {
    std::string s;
    for (int k = 0; k < 4; ++k) {
        std::string e = prefix + std::to_string(k);
        e.resize(16, '\0');
        s += e;
    }
    return s;
}

class AddressLayoutsTest : public ::testing::Test {
  protected:
    void Use(const std::string &bytes) {
        bytes_ = bytes;
        res.SetBytes(reinterpret_cast<const uint8_t *>(bytes_.data()), bytes_.size());
        res.SetSeparators(Table("before "), Table("after "));
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        res.Reset();
        for (int k = 0; k < 20 && !res.AtEnd(); ++k) {
            names.push_back(res.GetName());
            res.Advance(1);
        }
        return names;
    }

    std::string bytes_;
    AMailAssistantRes res;
};

TEST_F(AddressLayoutsTest, EntriesAndTheirTexts) {
    Use(Layout("Address", {{0, 0, 0}, {3, 1, 0x0313}, {2, 2, 0x0100}, {1, 3, 0x0213}}) + std::string(1, '\0'));
    res.Reset();
    EXPECT_EQ(res.GetName(), "Address");
    EXPECT_EQ(res.GetEntryCount(), 4);
    EXPECT_EQ(res.GetLayoutWord(), -3);
    EXPECT_EQ(res.GetPicture(), 27978);
    EXPECT_EQ(res.GetEntrySlot(1), 3);
    EXPECT_EQ(res.GetEntryLine(2), 2);
    EXPECT_EQ(res.GetEntryRect(1).top, 100);
    std::string text;
    // 0x0313: the text before is entry 1 (offset 16), the text after entry
    // 3 (offset 48).
    ASSERT_TRUE(res.GetTextBefore(1, &text));
    EXPECT_EQ(text, "before 1");
    ASSERT_TRUE(res.GetTextAfter(1, &text));
    EXPECT_EQ(text, "after 3");
    EXPECT_FALSE(res.GetTextBefore(0, &text));
    EXPECT_FALSE(res.GetTextAfter(0, &text));
    EXPECT_FALSE(res.GetTextBefore(2, &text));
    // 0x0213: the same texts named, but only the one before is there.
    ASSERT_TRUE(res.GetTextBefore(3, &text));
    EXPECT_EQ(text, "before 1");
    EXPECT_FALSE(res.GetTextAfter(3, &text));
    // Entries outside the layout have nothing.
    EXPECT_EQ(res.GetEntrySlot(4), -1);
    EXPECT_FALSE(res.GetTextAfter(-1, &text));
}

// A separator index past its table gives no text, never the bytes beyond.
TEST_F(AddressLayoutsTest, SeparatorIndexOutsideItsTable) {
    Use(Layout("Address", {{0, 0, 0x02F9}}) + std::string(1, '\0'));
    res.Reset();
    std::string text = "x";
    EXPECT_FALSE(res.GetTextBefore(0, &text)); // index 15 of a 4-entry table
    EXPECT_FALSE(res.GetTextAfter(0, &text));  // index 9
}

TEST_F(AddressLayoutsTest, LayoutWithoutEntriesIsSkipped) {
    Use(Layout("Empty", {}) + Layout("Second", {{1, 0, 0}}) + std::string(1, '\0'));
    EXPECT_EQ(Layout("Empty", {}).size(), 40u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Empty", "Second"}));
    res.Reset();
    res.Advance(0);
    EXPECT_EQ(res.GetName(), "Empty");
    res.Advance(-2);
    EXPECT_EQ(res.GetName(), "Empty");
    res.Advance(1);
    EXPECT_EQ(res.GetEntrySlot(0), 1);
}

TEST_F(AddressLayoutsTest, ShortOrDamagedBytesEndTheList) {
    const std::string good = Layout("One", {{0, 0, 0}});
    const struct {
        const char *what;
        std::string bytes;
        std::vector<std::string> names;
    } cases[] = {
        {"no end record", good, {"One"}},
        {"an entry cut short", good + Layout("Two", {{1, 0, 0}, {2, 1, 0}}).substr(0, 60), {"One"}},
        {"a count far past the end", good + Layout("Huge", {{1, 0, 0}}, 0x7FFFFFFF), {"One"}},
        {"a negative count", good + Layout("Negative", {{1, 0, 0}}, -1), {"One"}},
        {"a name without its end", good + std::string(40, 'A'), {"One"}},
        {"a head cut short", good + std::string("Tail\0\0", 6), {"One"}},
        {"nothing", std::string(), {}},
    };
    for (const auto &c : cases) {
        Use(c.bytes);
        EXPECT_EQ(Names(), c.names) << c.what;
        res.Reset();
        res.Advance(5);
        EXPECT_TRUE(res.AtEnd()) << c.what;
        EXPECT_EQ(res.GetEntryCount(), 0) << c.what;
    }
}

// The slots belong to the object: a field placed into slot 3 shows in
// another layout wherever that one names slot 3; a slot index outside 0-12
// holds nothing.
TEST_F(AddressLayoutsTest, SlotsOutliveTheLayout) {
    Use(Layout("A", {{0, 0, 0}, {3, 1, 0}, {13, 2, 0}}) + Layout("B", {{5, 0, 0}, {3, 0, 0}, {-1, 1, 0}}) +
        std::string(1, '\0'));
    res.Reset();
    res.SetSlotField(1, 0x00010002);
    res.SetSlotField(2, 0x00010003); // slot 13: ignored
    EXPECT_EQ(res.GetSlotField(2), 0u);
    EXPECT_EQ(res.CountAssignedFields(), 1);
    res.Advance(1);
    EXPECT_EQ(res.GetSlotField(1), 0x00010002u);
    EXPECT_EQ(res.GetSlotField(0), 0u);
    res.SetSlotField(2, 0x00010004); // slot -1: ignored
    EXPECT_EQ(res.GetSlotField(2), 0u);
    EXPECT_EQ(res.CountAssignedFields(), 1);
}

TEST_F(AddressLayoutsTest, NextAssignedFieldGoesRoundOnce) {
    Use(Layout("Four", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 2, 0}}) + std::string(1, '\0'));
    res.Reset();
    res.ResetFieldCursor();
    int32_t entry = -1;
    EXPECT_EQ(res.NextAssignedField(&entry), 0u); // every slot empty: 0 after four tries
    res.SetSlotField(3, 0x00010004);
    res.SetSlotField(1, 0x00010002);
    res.ResetFieldCursor();
    std::vector<std::pair<FieldID, int32_t>> got;
    for (int k = 0; k < 3; ++k) {
        const FieldID f = res.NextAssignedField(&entry);
        got.emplace_back(f, entry);
    }
    // In entry order, then round again.
    EXPECT_EQ(got, (std::vector<std::pair<FieldID, int32_t>>{{0x00010002, 1}, {0x00010004, 3}, {0x00010002, 1}}));
}

TEST(LabelStockTest, RecordsEndAtAnEmptyNameOrTheBytesEnd) {
    auto record = [](const char *name, std::vector<int> values) {
        std::string s = name;
        s.resize(48, '\0');
        for (int v : values)
            Put16(&s, v);
        return s;
    };
    const std::string a = record("Letter", {5, 2625, 1000, 3, 10, 0, 500, 188, 125, 0});
    const std::string b = record("Custom", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::string end(68, '\0');
    std::string bytes = a + b + end + a;
    std::vector<LabelStock> stock = ReadLabelStock(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    ASSERT_EQ(stock.size(), 2u);
    EXPECT_EQ(stock[0].name, "Letter");
    EXPECT_EQ(stock[0].width, 2625);
    EXPECT_EQ(stock[0].across, 3);
    EXPECT_EQ(stock[0].gapAcross, 125);
    EXPECT_EQ(stock[1].unit, 0);
    // A record cut short, or whose name runs through its 48 bytes, ends it.
    bytes = a + a.substr(0, 60);
    EXPECT_EQ(ReadLabelStock(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()).size(), 1u);
    bytes = a + std::string(68, 'N');
    EXPECT_EQ(ReadLabelStock(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()).size(), 1u);
    EXPECT_TRUE(ReadLabelStock(nullptr, 0).empty());
}

} // namespace
