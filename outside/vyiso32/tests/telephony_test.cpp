// The fake line device: off without its journal, its blocks grown to the
// size asked for, addresses translated for its one location, calls and
// drops in the journal and the dialing state posted to the routed window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32_telephony.h"

namespace {

class FakeLine : public ::testing::Test {
  protected:
    void SetUp() override {
        journal_ = testkit::TempDir() + "/journal.txt";
        setenv(PL_FAKE_LINE_VARIABLE, journal_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv(PL_FAKE_LINE_VARIABLE);
        PlClearError();
    }
    std::string Journal() const {
        std::ifstream in(journal_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A block of size bytes with its size in the first word.
    static std::vector<uint32_t> Block(uint32_t size) {
        std::vector<uint32_t> b((size + 3) / 4 + 1, 0);
        b[0] = size;
        return b;
    }
    static std::string At(const std::vector<uint32_t> &b, uint32_t offset) {
        return reinterpret_cast<const char *>(b.data()) + offset;
    }
    std::string journal_;
};

TEST(NoTelephony, WithoutTheJournalThereIsNoLine) {
    unsetenv(PL_FAKE_LINE_VARIABLE);
    EXPECT_FALSE(PlHasTelephony());
    EXPECT_EQ(PlGetLineCount(), 0u);
    EXPECT_EQ(PlNegotiateVersion(HWND(), 0), 0u);
    EXPECT_FALSE(PlMakeCall(HWND(), 0, 0, "1234", "1234"));
    PlClearError();
}

TEST_F(FakeLine, BlocksTellTheSizeTheyNeedAndFillWhenItFits) {
    ASSERT_TRUE(PlHasTelephony());
    ASSERT_EQ(PlGetLineCount(), 2u);
    EXPECT_EQ(PlNegotiateVersion(HWND(), 2), 0u) << "no third device";
    uint32_t version = PlNegotiateVersion(HWND(), 1);
    ASSERT_NE(version, 0u);
    std::vector<uint32_t> small = Block(sizeof(PLLINEDEVCAPS));
    ASSERT_TRUE(PlGetLineCaps(HWND(), 1, version, 0, small.data()));
    auto *caps = reinterpret_cast<PLLINEDEVCAPS *>(small.data());
    EXPECT_GT(caps->neededSize, caps->totalSize);
    EXPECT_EQ(caps->lineNameSize, 0u) << "nothing placed in a block too small";
    std::vector<uint32_t> big = Block(caps->neededSize);
    ASSERT_TRUE(PlGetLineCaps(HWND(), 1, version, 0, big.data()));
    caps = reinterpret_cast<PLLINEDEVCAPS *>(big.data());
    EXPECT_EQ(At(big, caps->lineNameOffset), "Fake Modem Two");
    EXPECT_EQ(caps->numAddresses, 1u);
    std::vector<uint32_t> tiny = Block(8);
    EXPECT_FALSE(PlGetCountries(HWND(), 0, version, tiny.data())) << "smaller than the fixed part";

    std::vector<uint32_t> countries = Block(4096);
    ASSERT_TRUE(PlGetCountries(HWND(), 0, version, countries.data()));
    auto *list = reinterpret_cast<PLCOUNTRYLIST *>(countries.data());
    ASSERT_GT(list->numCountries, 3u);
    uint32_t germany = PlCountryNumber(49);
    ASSERT_GE(germany, PL_COUNTRY_ID_FIRST);
    auto *entries = reinterpret_cast<const PLCOUNTRYENTRY *>(reinterpret_cast<const char *>(countries.data()) +
                                                             list->countryListOffset);
    const PLCOUNTRYENTRY &e = entries[germany - PL_COUNTRY_ID_FIRST];
    EXPECT_EQ(e.countryCode, 49u);
    EXPECT_EQ(At(countries, e.countryNameOffset), "Germany");
    EXPECT_EQ(PlCountryNumber(germany), germany);
    EXPECT_EQ(PlCountryNumber(1800), 0u);

    std::vector<uint32_t> places = Block(4096);
    ASSERT_TRUE(PlGetLocations(HWND(), version, places.data()));
    auto *where = reinterpret_cast<PLTRANSLATECAPS *>(places.data());
    ASSERT_EQ(where->numLocations, 1u);
    auto *home = reinterpret_cast<const PLLOCATIONENTRY *>(reinterpret_cast<const char *>(places.data()) +
                                                           where->locationListOffset);
    EXPECT_EQ(home->permanentLocationID, where->currentLocationID);
    EXPECT_EQ(home->countryID, 49u);
    EXPECT_EQ(At(places, home->cityCodeOffset), "89");
}

TEST_F(FakeLine, AddressesAreTranslatedForTheLocation) {
    const struct {
        const char *canonical, *dialable;
    } cases[] = {
        {"+49 (89) 1234", "1234"}, {"+49 (30) 1234", "0301234"}, {"+44 (171) 555-6789", "00441715556789"},
        {"+49 555 12", "55512"},   {"555-1234", "5551234"},      {"+1-800 123", "0018001 23"},
    };
    uint32_t version = PlNegotiateVersion(HWND(), 0);
    for (const auto &c : cases) {
        std::vector<uint32_t> out = Block(1064);
        ASSERT_TRUE(PlTranslateNumber(HWND(), 0, version, c.canonical, 0, 2, out.data())) << c.canonical;
        auto *o = reinterpret_cast<PLTRANSLATEOUTPUT *>(out.data());
        std::string dialable = At(out, o->dialableOffset);
        dialable.erase(std::remove(dialable.begin(), dialable.end(), ' '), dialable.end());
        std::string wanted = c.dialable;
        wanted.erase(std::remove(wanted.begin(), wanted.end(), ' '), wanted.end());
        EXPECT_EQ(dialable, wanted) << c.canonical;
        EXPECT_EQ(At(out, o->displayableOffset), c.canonical);
    }
    std::vector<uint32_t> out = Block(1064);
    EXPECT_FALSE(PlTranslateNumber(HWND(), 0, version, "no digits", 0, 2, out.data()));
}

TEST_F(FakeLine, CallsAndDropsAreJournalledAndTheDialingStateIsPosted) {
    HWND window = CreateWindowExA(0, "Static", "", 0, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    constexpr UINT kState = 0x8123;
    ASSERT_TRUE(PlRouteCallState(window, kState));
    EXPECT_FALSE(PlMakeCall(window, 0, 1, "1234", "1234")) << "one address per device";
    ASSERT_TRUE(PlMakeCall(window, 1, 0, "0301234", "+49 (30) 1234"));
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, window, kState, kState, PM_REMOVE));
    EXPECT_EQ(m.lParam, static_cast<LPARAM>(PL_CALLSTATE_DIALING));
    EXPECT_TRUE(PlDropCall(window, 0));
    PlRouteCallState(HWND(), 0);
    ASSERT_TRUE(PlMakeCall(window, 0, 0, "5", "5"));
    EXPECT_FALSE(PeekMessageA(&m, window, kState, kState, PM_REMOVE)) << "reports stopped";
    EXPECT_EQ(Journal().substr(0, 59), "call 1 device 1 dial 0301234 show +49 (30) 1234\ndrop\ncall 2");
    DestroyWindow(window);
}

} // namespace
