// The property entries through the test host: LibPropertyType from the type
// table, LibProperty and LibPropertySet reaching the dispatchers with
// numbers and pointers, the Unicode flag cleared for their call only.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/host/instance.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"

namespace {

class ChartPropertyEntries : public charttest::HostChart {};

} // namespace

TEST_F(ChartPropertyEntries, TypesFromTheTable) {
    ChtPropertyRecord list[] = {
        {0xA000, 0, 0, 0, 0}, {0xA106, 0, 0, 0, 0}, {0xB302, 0, 0, 0, 0}, {0x4E00, 0, 0, 0, 0},
        {0xD700, 0, 0, 0, 0}, {0xA00E, 0, 0, 0, 0}, {0x0F00, 0, 0, 0, 0}, {},
    };
    EXPECT_EQ(host.lib().LibPropertyType(nullptr, list), CHT_LIB_OK);
    const struct {
        uint16_t state;
        intptr_t value;
    } want[] = {{2, 1}, {2, 6}, {2, 4}, {2, 2}, {2, 0x209}, {1, 0}, {1, 0}};
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(list[i].state, want[i].state) << i;
        if (want[i].state == 2) {
            EXPECT_EQ(list[i].value, want[i].value) << i;
        }
    }
}

TEST_F(ChartPropertyEntries, NumbersAndPointersBothPassAndTheUnicodeFlagComesBack) {
    chart->text_in_unicode = 1;
    char text[32] = "x";
    // A pointer whose low 16 bits would read as a nonzero flag.
    const intptr_t flag_pointer =
        reinterpret_cast<intptr_t>(text) + ((reinterpret_cast<intptr_t>(text) & 0xFFFF) ? 0 : 1);
    struct Case {
        uint16_t id;
        intptr_t value;
        uint16_t state;
    } cases[] = {
        {49, 0, CHT_STATE_NO_BUFFER},                  // the colour table needs a pointer
        {0xBB01, 7, CHT_STATE_NO_BUFFER},              // a double needs one too
        {0xA000, reinterpret_cast<intptr_t>(text), 5}, // a short number needs a number
        {0xA018, flag_pointer, 5},                     // so does an unchecked one of a handler
        {0x0F00, reinterpret_cast<intptr_t>(text), CHT_STATE_UNKNOWN},
        {0x0F00, -2, CHT_STATE_UNKNOWN},
    };
    const uint16_t style = chart->variant;
    const uint16_t three_d = chart->option_word;
    for (const Case &c : cases) {
        ChtPropertyRecord r = {c.id, sizeof text, 0, 0, c.value};
        EXPECT_EQ(host.lib().LibPropertySet(chart, &r), CHT_LIB_OK);
        EXPECT_EQ(r.state, c.state) << std::hex << c.id << " " << c.value;
        EXPECT_EQ(chart->text_in_unicode, 1u);
    }
    // No pointer was taken for a number.
    EXPECT_EQ(chart->variant, style);
    EXPECT_EQ(chart->option_word, three_d);
    ChtPropertyRecord get[] = {{0x0F00, sizeof text, 0, 0, reinterpret_cast<intptr_t>(text)}, {}};
    EXPECT_EQ(host.lib().LibProperty(chart, get), CHT_LIB_OK);
    EXPECT_EQ(get[0].state, CHT_STATE_UNKNOWN);
    EXPECT_EQ(get[0].value, reinterpret_cast<intptr_t>(text)); // a failed read leaves the buffer's address
    EXPECT_EQ(chart->text_in_unicode, 1u);
    EXPECT_STREQ(text, "x");
}

// The states of LibProperty: 2 done, 1 unknown, 6 no buffer and 7 a short
// buffer, both with the size needed; a buffer exactly as long as the text is
// short by its terminator. Texts come as 8-bit characters whatever the
// instance's Unicode flag.
TEST_F(ChartPropertyEntries, TextStatesAndTheSizeNeeded) {
    constexpr uint16_t kSelectionName = 0xA010;
    chart->text_in_unicode = 1;
    chart->selected_kind = 1; // the title: "Title"
    chart->selection[0] = 0;
    chart->selection[1] = 0xFFFF;
    char exact[5];
    std::memset(exact, 'x', sizeof exact);
    char room[16] = {};
    ChtPropertyRecord list[] = {
        {kSelectionName, sizeof room, 0, 0, reinterpret_cast<intptr_t>(room)},
        {kSelectionName, sizeof exact, 0, 0, reinterpret_cast<intptr_t>(exact)},
        {kSelectionName, 3, 0, 0, 0},
        {0x0F00, 0, 0, 0, 0},
        {},
    };
    EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_EQ(list[0].state, CHT_STATE_DONE);
    EXPECT_STREQ(room, "Title");
    EXPECT_EQ(list[1].state, CHT_STATE_TOO_SMALL);
    EXPECT_EQ(list[1].size, 6);
    EXPECT_EQ(exact[0], 'x'); // nothing copied
    EXPECT_EQ(list[2].state, CHT_STATE_NO_BUFFER);
    EXPECT_EQ(list[2].size, 6);
    EXPECT_EQ(list[3].state, CHT_STATE_UNKNOWN);
    EXPECT_EQ(chart->text_in_unicode, 1u);
}
