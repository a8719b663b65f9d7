// The general-purpose requests through the test host: the table of codes,
// the transfer-format descriptor, the requests left to the host.
#include <gtest/gtest.h>

#include <string>

#include "chart/core/instance.h"
#include "chart/core/object_types.h"
#include "chart/host/gen_purpose.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"

namespace {

constexpr intptr_t kUntouched = -77;

class ChartGenPurposeTest : public charttest::HostChart {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HostChart::SetUp());
        host.codes.clear();
        host.counts.clear();
    }
    int32_t Request(int32_t code, intptr_t a = 0, intptr_t b = 0, intptr_t *result = nullptr) {
        return host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, code, a, b, 3, 4, 5, result);
    }
};

TEST_F(ChartGenPurposeTest, TheTableOfCodes) {
    enum Answer { kEngine, kHost };
    struct Case {
        int32_t code;
        int32_t status;
        intptr_t result;
        Answer by;
    };
    const Case cases[] = {
        {1, 0, 1, kEngine}, // the selection is the chart itself
        {6, 0, 1, kEngine},
        {9, 0, 0, kEngine},
        {10, 1, kUntouched, kEngine},
        // The style options applied again (host_colours_test).
        // (The paste requests 17 and 18 are the engine's: paste_data_test.)
        {2001, 0, 1, kEngine},
        // The link requests on a chart without links: no state, nothing to
        // update or make inactive, no server opened.
        {2002, 0, 0, kEngine},
        {2003, 0, kUntouched, kEngine},
        {2004, 0, kUntouched, kEngine},
        {2005, 0, 0, kEngine},
        // Everything else is the host's, with its answer as the status.
        {0, 7, kUntouched, kHost},
        {5, 7, kUntouched, kHost},
        {16, 7, kUntouched, kHost},
        {1003, 7, kUntouched, kHost},
        {1012, 7, kUntouched, kHost},
        {2006, 7, kUntouched, kHost},
        {12345, 7, kUntouched, kHost},
        {-1, 7, kUntouched, kHost},
    };
    host.gen_purpose_answer = 7;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        host.gen_purpose.clear();
        intptr_t result = kUntouched;
        EXPECT_EQ(Request(c.code, 11, 22, &result), c.status);
        EXPECT_EQ(result, c.result);
        if (c.by == kHost) {
            ASSERT_EQ(host.gen_purpose.size(), 1u);
            const ChtGenPurposeBlock &block = host.gen_purpose[0];
            EXPECT_EQ(block.code, c.code);
            EXPECT_EQ(block.args[0], 11);
            EXPECT_EQ(block.args[1], 22);
            EXPECT_EQ(block.args[2], 3);
            EXPECT_EQ(block.args[3], 4);
            EXPECT_EQ(block.args[4], 5);
            EXPECT_EQ(block.result, &result);
        } else {
            EXPECT_TRUE(host.gen_purpose.empty());
        }
    }
    EXPECT_TRUE(host.unexpected.empty());
}

TEST_F(ChartGenPurposeTest, OnlyTheChartItselfIsTheChart) {
    // The selection's object type decides, not its index: the title's frame
    // is index 0 of the title, the chart's own index is none.
    const struct {
        uint8_t type;
        uint16_t index;
        intptr_t is_chart;
    } cases[] = {
        {ChtObjChart, uint16_t(CHT_INDEX_NONE), 1},
        {ChtObjChart, 0, 1},
        {ChtObjTitle, 0, 0},
        {ChtObjSeries, 1, 0},
        {ChtObjXAxis, 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.type));
        chart->selected_kind = c.type;
        chart->selection[0] = c.index;
        for (int32_t code : {1, 6}) {
            intptr_t result = kUntouched;
            EXPECT_EQ(Request(code, 0, 0, &result), 0);
            EXPECT_EQ(result, c.is_chart);
        }
    }
    // No result pointer: nothing is written, nothing breaks.
    EXPECT_EQ(Request(1), 0);
    EXPECT_EQ(Request(9), 0);
}

TEST_F(ChartGenPurposeTest, TheEnginesOwnTransferFormat) {
    const ChtTransferFormat *own = nullptr;
    intptr_t result = 0;
    EXPECT_EQ(Request(14, reinterpret_cast<intptr_t>(&own), 0, &result), 0);
    EXPECT_EQ(result, 1);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->format, 0);
    EXPECT_EQ(own->target_device, nullptr);
    EXPECT_EQ(own->aspect, CHT_ASPECT_CONTENT);
    EXPECT_EQ(own->index, -1);
    EXPECT_EQ(own->medium, CHT_MEDIUM_GLOBAL);

    // Request 25 knows its own descriptor by its address, not by its value.
    EXPECT_EQ(Request(25, reinterpret_cast<intptr_t>(own)), 0);
    const ChtTransferFormat copy = *own;
    EXPECT_EQ(Request(25, reinterpret_cast<intptr_t>(&copy)), 1);
    EXPECT_EQ(Request(25, 0), 1);
}

TEST_F(ChartGenPurposeTest, RenderingAnotherFormatDoesNothing) {
    intptr_t result = kUntouched;
    EXPECT_EQ(Request(4, reinterpret_cast<intptr_t>("Rich Text Format"), 0, &result), 0);
    EXPECT_EQ(result, 0);
    result = kUntouched;
    EXPECT_EQ(Request(4, 0, 0, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(host.codes.empty()); // not even the host was asked
}

TEST_F(ChartGenPurposeTest, ClassRequests) {
    const auto &lib = host.lib();
    struct Case {
        int32_t code;
        int32_t status;
    };
    const Case cases[] = {
        {1000, 0}, {1001, 0}, {1002, 1}, {1003, 1}, {1004, 14}, {2006, 2}, {0, 14}, {12345, 14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        intptr_t dummy = 0; // an undo record the engine never handed out; not a descriptor
        EXPECT_EQ(lib.LibClassGenPurpose(c.code, reinterpret_cast<intptr_t>(&dummy), 0, 0, 0, 0), c.status);
    }
    EXPECT_TRUE(host.gen_purpose.empty());
}

// Request 41 through both entries: the engine's formatted text, the result
// 1 when one was written; an animation request of another version answers 0.
TEST_F(ChartGenPurposeTest, AFormattedValueAndTheAnimationVersion) {
    double value = 5.0;
    char out[16] = {};
    ChtParamPropertyRecord record = {CHT_TEXT_FORMATTED_VALUE,           sizeof out,          0, 0,
                                     reinterpret_cast<intptr_t>(&value), CHT_FORMAT_CURRENCY, 1};
    intptr_t result = kUntouched;
    EXPECT_EQ(host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, CHT_GP_FORMAT_REQUEST,
                                       reinterpret_cast<intptr_t>(&record), 1, reinterpret_cast<intptr_t>(out), 0, 0,
                                       &result),
              0);
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(out, "$5.00");
    out[0] = 0;
    record.size = sizeof out;
    EXPECT_EQ(host.lib().LibClassGenPurpose(CHT_CLASS_GP_FORMAT_REQUEST, reinterpret_cast<intptr_t>(&record), 1,
                                            reinterpret_cast<intptr_t>(out), 0, 0),
              0);
    EXPECT_EQ(record.state, CHT_STATE_DONE);
    EXPECT_STREQ(out, "$5.00");
    ChtAnimationAnswer answer = {1, 2, 3, 4, 5};
    ChtAnimationTarget target = {1, 0, 1};
    ChtAnimationRequest animation = {CHT_ANIMATION_VERSION - 1, 1, &target, &answer};
    EXPECT_EQ(Request(CHT_GP_ANIMATION, reinterpret_cast<intptr_t>(&animation), 0, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(answer.right, 3);
    EXPECT_TRUE(host.gen_purpose.empty());
}

// Version 768 without flags: the caller's pieces do not match; the user is
// told, the answer is 0 and the answer record is left as it was.
TEST_F(ChartGenPurposeTest, AnAnimationRequestWithoutFlagsTellsTheUser) {
    ChtAnimationAnswer answer = {1, 2, 3, 4, 5};
    ChtAnimationTarget target = {1, 0, 1};
    ChtAnimationRequest animation = {CHT_ANIMATION_VERSION, 0, &target, &answer};
    std::string told;
    testkit::Respond("the version message", [&] {
        told = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    intptr_t result = kUntouched;
    EXPECT_EQ(Request(CHT_GP_ANIMATION, reinterpret_cast<intptr_t>(&animation), 0, &result), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(told, "Wrong version of animation executables");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(answer.left, 1);
    EXPECT_EQ(answer.window, 5u);
    EXPECT_TRUE(host.gen_purpose.empty());
}

TEST_F(ChartGenPurposeTest, NoInstance) {
    intptr_t result = kUntouched;
    EXPECT_EQ(host.lib().LibGenPurpose(nullptr, nullptr, nullptr, nullptr, 1, 0, 0, 0, 0, 0, &result),
              CHT_LIB_NO_INSTANCE);
    EXPECT_EQ(result, kUntouched);
}

} // namespace
