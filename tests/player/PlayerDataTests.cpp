/*
 * Checks how player data is encoded, stored and read back, what the first start writes, and how
 * daily claims are counted. Values pass from CUserDataCenter through the CTools encoding into
 * UserDefault, and the tests look at them at several of these levels. Calling reopen on the store
 * between a write and a read shows that a value was really kept. The claim tests also fix the
 * shared clock, which has to be released afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "board/CDataCenter.h"
#include "data/Table.h"
#include "engine/base/Clock.h"
#include "engine/platform/UserDefault.h"
#include "player/CTools.h"
#include "player/CUserDataCenter.h"
#include "player/TempStore.h"

namespace {

TEST(Encoding, RoundTripsAnyBytes) {
    std::string all;
    // Appending byte by byte gets the zero byte in as well, which a C string literal would end at.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    const std::string cases[] = {"", "1", "12", "123", "1234", "-1", "2147483647", "我", "1|2|3|4|5|6", all};
    for (const std::string& text : cases) {
        const std::string encoded = CTools::pomelSaveData(text);
        // Every started group of three bytes becomes four characters, so the division must come
        // before the multiplication: 4 bytes give 6 / 3 * 4 = 8, and an empty text gives 0.
        EXPECT_EQ(encoded.size(), (text.size() + 2) / 3 * 4) << text;
        EXPECT_EQ(CTools::pomelParseData(encoded), text) << encoded;
    }
}

TEST(Encoding, PadsPartialGroupsAndUsesOnlyTheAlphabet) {
    const std::string alphabet = CTools::encodingAlphabet();
    ASSERT_EQ(alphabet.size(), 64u);
    // A repeated character would stand for two values and could not be decoded, so all 64 must
    // differ.
    EXPECT_EQ(std::set<char>(alphabet.begin(), alphabet.end()).size(), 64u);
    EXPECT_NE(alphabet, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");

    EXPECT_EQ(CTools::pomelSaveData("1").substr(2), "==");
    EXPECT_EQ(CTools::pomelSaveData("12").substr(3), "=");
    // The text has nine bytes, three full groups, so no padding sign turns up outside the
    // alphabet.
    for (char ch : CTools::pomelSaveData("10|5|2026")) EXPECT_NE(alphabet.find(ch), std::string::npos);
    // Three zero bytes are the first character four times.
    EXPECT_EQ(CTools::pomelSaveData(std::string(3, '\0')), std::string(4, alphabet[0]));
}

TEST(Encoding, DecodingStopsAtTheFirstForeignCharacter) {
    const std::string encoded = CTools::pomelSaveData("123456");
    // The first four characters hold "123"; the inserted sign ends decoding there, although a
    // valid second group follows.
    EXPECT_EQ(CTools::pomelParseData(encoded.substr(0, 4) + "=" + encoded.substr(4)), "123");
    EXPECT_EQ(CTools::pomelParseData(encoded.substr(0, 4) + "*" + encoded.substr(4)), "123");
    EXPECT_EQ(CTools::pomelParseData(""), "");
}

TEST(UserData, KeysAreNamedByTagAndValuesAreNotStoredInTheClear) {
    TempStore store;
    EXPECT_EQ(CTools::keyForTag(15), "Pomel15");
    CUserDataCenter::sharedUserDataCenter()->saveData(UD_DIAMOND, 12345);
    // Reading UserDefault directly shows the text as it is stored, before any decoding.
    const std::string raw = eng::UserDefault::getInstance()->getStringForKey("Pomel15", "");
    EXPECT_FALSE(raw.empty());
    EXPECT_EQ(raw.find("12345"), std::string::npos);
    EXPECT_EQ(CTools::pomelParseData(raw), "12345");

    store.reopen();
    EXPECT_EQ(CUserDataCenter::sharedUserDataCenter()->getIntData(UD_DIAMOND), 12345);
}

TEST(UserData, MissingKeysReadAsZeroAndEmpty) {
    TempStore store;
    CUserDataCenter* ud = CUserDataCenter::sharedUserDataCenter();
    EXPECT_EQ(ud->getIntData(UD_BEST_SCORE_BASE + 7), 0);
    EXPECT_EQ(ud->getStringData(UD_LOGIN_REWARD_TIME), "");
    // A value that is not a number reads as 0.
    CTools::saveDataByKeyValue(UD_MAP_GIFT, std::string("abc"));
    EXPECT_EQ(ud->getIntData(UD_MAP_GIFT), 0);
}

TEST(UserData, ChangeDataOnAnUnreadTagStartsFromTheStoredValue) {
    TempStore store;
    CUserDataCenter::sharedUserDataCenter()->saveData(UD_DIAMOND, 12);
    store.reopen();
    CUserDataCenter* ud = CUserDataCenter::sharedUserDataCenter();
    // The change has to load 12 before adding -5; starting from 0 would give -5 instead of 7. The
    // stored text is checked too, not just the value the data centre returns.
    ud->changeData(UD_DIAMOND, -5, true);
    EXPECT_EQ(ud->getIntData(UD_DIAMOND), 7);
    EXPECT_EQ(CTools::loadDataByKey(UD_DIAMOND), "7");
    store.reopen();
    EXPECT_EQ(CUserDataCenter::sharedUserDataCenter()->getIntData(UD_DIAMOND), 7);
}

TEST(UserData, TextValuesRoundTripThroughTheStore) {
    TempStore store;
    CUserDataCenter::sharedUserDataCenter()->saveData(UD_LOGIN_REWARD_TIME, std::string("126|11|23|10|0|5"));
    store.reopen();
    EXPECT_EQ(CUserDataCenter::sharedUserDataCenter()->getStringData(UD_LOGIN_REWARD_TIME), "126|11|23|10|0|5");
}

TEST(FirstRun, WritesEveryDefaultOnceAndNeverAgain) {
    TempStore store;
    Table::resetForTesting();
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    dc->dataInit();
    EXPECT_TRUE(dc->firstRun);
    EXPECT_EQ(dc->playerName, "我");
    CUserDataCenter* ud = CUserDataCenter::sharedUserDataCenter();
    // A missing key also reads as 0, so the rows expecting 0 cannot tell a written zero from a key
    // that was never written. The pending rows test neighbours such as 11 and 12, where the
    // default changes from 1 to 0.
    const struct {
        int tag;
        int value;
    } expected[] = {
        {UD_INITIALISED, 1},
        {UD_FREE_REVIVE, 1},
        {UD_DIAMOND, 10},
        {UD_LIFE, 5},
        {UD_MAX_LEVEL, 1},
        {UD_TURNTABLE_LEFT, 10},
        {UD_STAR_REWARD_ID, 9},
        {UD_START_IMAGE_VERSION, -1},
        {UD_DAZHAO_LEVEL, 1},
        {UD_MAP_LEVEL, 1},
        {UD_LOGIN_REWARD_READY, 1},
        {UD_TASK_PROGRESS_BASE + 8, 0},
        {UD_TOOL_BASE + 4, 0},
        {UD_TEACH_PENDING_BASE + 1, 1},
        {UD_TEACH_PENDING_BASE + 11, 1},
        {UD_TEACH_PENDING_BASE + 12, 0},
        {UD_TEACH_PENDING_BASE + 21, 1},
        {UD_TEACH_PENDING_BASE + 91, 1},
        {UD_TEACH_PENDING_BASE + 92, 0},
    };
    store.reopen();
    // The pointer was fetched before reopen and is still used here, so reopen must leave the
    // shared object in place.
    for (const auto& e : expected) EXPECT_EQ(ud->getIntData(e.tag), e.value) << "tag " << e.tag;
    EXPECT_TRUE(eng::UserDefault::getInstance()->hasKey("PIC"));
    EXPECT_TRUE(eng::UserDefault::getInstance()->hasKey("URL"));
    // A first-run key that only gets a value later.
    EXPECT_FALSE(eng::UserDefault::getInstance()->hasKey(CTools::keyForTag(UD_CONTINUE_DAY)));

    // Second start, after spending every gem: nothing is written again.
    ud->saveData(UD_DIAMOND, 0);
    store.reopen();
    // The same object is initialised again, so this call has to turn firstRun back to false
    // itself. A repeated write of the defaults would show as 10 gems instead of 0.
    dc->dataInit();
    EXPECT_FALSE(dc->firstRun);
    EXPECT_EQ(dc->playerName, "我");
    EXPECT_EQ(ud->getIntData(UD_DIAMOND), 0);
}

class ContinueDay : public ::testing::Test {
protected:
    // The clock is shared by the whole process; left fixed, it would give later tests a wrong
    // date.
    void TearDown() override { eng::Clock::getInstance()->useSystemClock(); }
    // Sets the clock to noon local time on the given date. The tm fields count years from 1900 and
    // months from 0, so 2026, 3, 10 becomes 126, 2, 10. Noon keeps an hour's shift from changing
    // the day, and -1 lets mktime work out daylight saving.
    static void at(int y, int mo, int d) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = 12;
        t.tm_isdst = -1;
        eng::Clock::getInstance()->setFixed(static_cast<double>(std::mktime(&t)));
    }
    // GoogleTest builds a new fixture for each test, so each one gets its own store object.
    TempStore store;
};

TEST_F(ContinueDay, CountsConsecutiveClaims) {
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    at(2026, 3, 10);
    EXPECT_EQ(dc->getContinueDay(), 1);  // never claimed
    dc->updateContinueDay();
    EXPECT_EQ(dc->getContinueDay(), 0);  // same day
    at(2026, 3, 11);
    EXPECT_EQ(dc->getContinueDay(), 2);
    dc->updateContinueDay();
    store.reopen();  // the stamp and the count survive a restart
    at(2026, 3, 12);
    EXPECT_EQ(dc->getContinueDay(), 3);
    // The last recorded claim is from 11 March, as nothing was recorded on the 12th; the gap is
    // three days and the count starts again at 1.
    at(2026, 3, 14);
    EXPECT_EQ(dc->getContinueDay(), 1);  // a day was missed
}

TEST_F(ContinueDay, RestartsAcrossAMonthEnd) {
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    at(2026, 3, 31);
    dc->getContinueDay();
    dc->updateContinueDay();
    at(2026, 4, 1);
    EXPECT_EQ(dc->getContinueDay(), 1);
}

TEST_F(ContinueDay, AStampWithFewerThanSixFieldsCountsAsMissing) {
    CTools::saveDataByKeyValue(UD_LOGIN_REWARD_TIME, std::string("126|2|10"));
    // The three fields present are not used in part: the time reads as 0, and the day count is 1,
    // as for a player who never claimed.
    EXPECT_EQ(CTools::getTimeFromXML(UD_LOGIN_REWARD_TIME), 0);
    at(2026, 3, 11);
    EXPECT_EQ(CDataCenter::sharedDataCenter()->getContinueDay(), 1);
}

}  // namespace
