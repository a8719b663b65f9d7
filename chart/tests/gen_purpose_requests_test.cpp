// The engine's own general-purpose requests that need no chart: a value
// formatted by a currency or date format of the language library (41) and
// the place of a data-sheet window's control (1010).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/host/gen_purpose.h"
#include "chart/store/number_format.h"
#include "chart/tests/engine_fixture.h"
#include "platform/user/window.h"

namespace {

class GenPurposeRequests : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        chIntlReset();
    }
    // Request 41 over value with the given format and output room; the
    // record as it came back, the output's text in *text.
    ChtParamPropertyRecord Format(double value, int32_t kind, int32_t index, uint16_t room, std::string *text,
                                  bool with_output = true, uint16_t id = CHT_TEXT_FORMATTED_VALUE) {
        ChtParamPropertyRecord r = {id, room, 0, 0, reinterpret_cast<intptr_t>(&value), kind, index};
        char out[40];
        std::memset(out, '#', sizeof out);
        out[sizeof out - 1] = 0;
        const intptr_t args[5] = {reinterpret_cast<intptr_t>(&r), 1, with_output ? reinterpret_cast<intptr_t>(out) : 0,
                                  0, 0};
        chFormatRequest(args);
        *text = out;
        return r;
    }
};

TEST_F(GenPurposeRequests, AValueFormattedByALanguageFormat) {
    const std::string untouched(39, '#');
    struct Case {
        double value;
        int32_t kind, index;
        uint16_t room;
        uint16_t state, size;
        const char *text; // nullptr: the output untouched
    };
    const Case cases[] = {
        // Dollars with their two decimals and thousands separators.
        {1234.5, CHT_FORMAT_CURRENCY, 1, 32, CHT_STATE_DONE, 9, "$1,234.50"},
        // A date in the month-first order of the United States.
        {36526.0, CHT_FORMAT_DATE, 3, 32, CHT_STATE_DONE, 8, "01/01/00"},
        // Room for the text but not its terminator: only the need is told.
        {1234.5, CHT_FORMAT_CURRENCY, 1, 9, CHT_STATE_TOO_SMALL, 10, nullptr},
        {1234.5, CHT_FORMAT_CURRENCY, 1, 0, CHT_STATE_TOO_SMALL, 10, nullptr},
        // Formats the language library does not have, or other kinds.
        {1.0, CHT_FORMAT_CURRENCY, 0, 32, CHT_STATE_UNKNOWN, 32, nullptr},
        {1.0, CHT_FORMAT_CURRENCY, 45, 32, CHT_STATE_UNKNOWN, 32, nullptr},
        {1.0, CHT_FORMAT_DATE, 8, 32, CHT_STATE_UNKNOWN, 32, nullptr},
        {1.0, 2, 0, 32, CHT_STATE_UNKNOWN, 32, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " kind " << c.kind << " index " << c.index << " room " << c.room);
        std::string text;
        const ChtParamPropertyRecord r = Format(c.value, c.kind, c.index, c.room, &text);
        EXPECT_EQ(r.state, c.state);
        EXPECT_EQ(r.size, c.size);
        EXPECT_EQ(text, c.text ? c.text : untouched.c_str());
    }
    std::string text;
    EXPECT_EQ(Format(5.0, CHT_FORMAT_CURRENCY, 1, 32, &text, false).state, CHT_STATE_NO_BUFFER);
    EXPECT_EQ(Format(5.0, CHT_FORMAT_CURRENCY, 1, 32, &text, true, 42).state, CHT_STATE_UNKNOWN);
    EXPECT_EQ(text, untouched);
    // Without a record or a value nothing is read or written.
    const intptr_t none[5] = {0, 1, 0, 0, 0};
    EXPECT_FALSE(chFormatRequest(none));
    ChtParamPropertyRecord no_value = {CHT_TEXT_FORMATTED_VALUE, 32, 0, 0, 0, CHT_FORMAT_CURRENCY, 1};
    char out[32] = {};
    const intptr_t args[5] = {reinterpret_cast<intptr_t>(&no_value), 1, reinterpret_cast<intptr_t>(out), 0, 0};
    EXPECT_FALSE(chFormatRequest(args));
    EXPECT_EQ(no_value.state, CHT_STATE_UNKNOWN);
}

TEST_F(GenPurposeRequests, TheAnimationRequestPlacesASheetWindowsControl) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ChartSheetWindow";
    RegisterClassA(&wc);
    const HWND sheet = CreateWindowExA(0, "ChartSheetWindow", "sheet", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, HWND(),
                                       HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(bool(sheet));
    const HWND control = CreateWindowExA(0, "ChartSheetWindow", "", WS_CHILD | WS_VISIBLE, 20, 30, 40, 16, sheet,
                                         HMENU(uint32_t(77)), HINSTANCE(), nullptr);
    ASSERT_TRUE(bool(control));
    ChtModuleState &m = chModule();
    ChtAnimationTarget target = {1, 0, 77};
    const ChtAnimationAnswer untouched = {-5, -5, -5, -5, 5};
    ChtAnimationAnswer answer = untouched;
    ChtAnimationRequest request = {CHT_ANIMATION_VERSION - 1, 1, &target, &answer};
    // Another version answers 0 and writes nothing.
    EXPECT_EQ(chAnimationRequest(&request), 0);
    EXPECT_EQ(answer.left, untouched.left);
    EXPECT_EQ(answer.window, untouched.window);
    // No such window open yet: 0, the answer cleared.
    request.version = CHT_ANIMATION_VERSION;
    EXPECT_EQ(chAnimationRequest(&request), 0);
    EXPECT_EQ(answer.left, 0);
    EXPECT_EQ(answer.window, 0u);
    m.sheet_windows[0] = sheet.Value();
    EXPECT_EQ(chAnimationRequest(&request), 1);
    EXPECT_EQ(answer.window, control.Value());
    EXPECT_EQ(answer.left, 0); // the control's own client corner
    EXPECT_EQ(answer.top, 0);
    EXPECT_EQ(answer.right, 40);
    EXPECT_EQ(answer.bottom, 16);
    // The other window, a window number beyond two, a missing control.
    for (const ChtAnimationTarget t :
         {ChtAnimationTarget{2, 0, 77}, ChtAnimationTarget{3, 0, 77}, ChtAnimationTarget{1, 0, 78}}) {
        target = t;
        EXPECT_EQ(chAnimationRequest(&request), 0);
    }
    // Missing records are never read or written.
    target = {1, 0, 77};
    EXPECT_EQ(chAnimationRequest(nullptr), 0);
    request.answer = nullptr;
    EXPECT_EQ(chAnimationRequest(&request), 0);
    request.answer = &answer;
    answer = untouched;
    request.target = nullptr;
    EXPECT_EQ(chAnimationRequest(&request), 0);
    EXPECT_EQ(answer.left, untouched.left);
    m.sheet_windows[0] = 0;
    DestroyWindow(sheet);
}

} // namespace
