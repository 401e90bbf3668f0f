// The message log: five newest lines, each removed eight seconds after it was posted, at most one
// per frame. Expiry is tested by setting expires_at directly instead of waiting.
#include <SDL2/SDL_timer.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "game/message_log.h"

namespace {

void clear_log(void) {
    for (auto &entry : message_log) {
        free(entry.text);
        entry.text = nullptr;
        entry.expires_at = 0;
    }
}

// The log's lines from entry 0, up to the first empty entry, joined by '|'.
std::string log_lines(void) {
    std::string lines;
    for (int k = 0; k < MESSAGE_SLOTS && message_log[k].text; k++) {
        if (k) lines += '|';
        lines += message_log[k].text;
    }
    return lines;
}

bool entries_after_first_empty_are_empty(void) {
    int k = 0;
    while (k < MESSAGE_SLOTS && message_log[k].text)
        k++;
    for (; k < MESSAGE_SLOTS; k++)
        if (message_log[k].text) return false;
    return true;
}

// A tick count that something can lie before; the clock starts at 0.
uint32_t now_after_start(void) {
    uint32_t now;
    while ((now = SDL_GetTicks()) == 0) {}
    return now;
}

class MessageLog : public ::testing::Test {
  protected:
    void SetUp() override { clear_log(); }
    void TearDown() override { clear_log(); }
};

TEST_F(MessageLog, StartsEmptyAndStaysEmptyFrameAfterFrame) {
    for (uint32_t frame = 0; frame < 10; frame++)
        expire_messages(frame * 1000);
    EXPECT_EQ("", log_lines());
    EXPECT_TRUE(entries_after_first_empty_are_empty());
}

TEST_F(MessageLog, FiveLinesFillTheEntriesInOrderAndASixthPushesOutTheOldest) {
    const char *lines[] = {"one", "two", "three", "four", "five"};
    for (const char *line : lines)
        log_push(line);
    EXPECT_EQ("one|two|three|four|five", log_lines());
    log_push("six");
    EXPECT_EQ("two|three|four|five|six", log_lines());
    log_push("seven");
    EXPECT_EQ("three|four|five|six|seven", log_lines());
}

TEST_F(MessageLog, PushingOutKeepsEachLinesOwnExpiry) {
    for (int k = 0; k < MESSAGE_SLOTS; k++)
        log_push("line");
    for (int k = 0; k < MESSAGE_SLOTS; k++)
        message_log[k].expires_at = 1000 + k;
    log_push("new");
    for (int k = 0; k < MESSAGE_SLOTS - 1; k++)
        EXPECT_EQ(1001u + k, message_log[k].expires_at);
}

// The log reads no clock: the caller says what time it is before a command.
TEST_F(MessageLog, ALineLivesEightSecondsFromTheTimeItIsGiven) {
    set_message_time(1000);
    log_push("You wait.");
    set_message_time(4000000000u);
    log_message("You regain %d health point.", 1);
    EXPECT_EQ(message_log[0].expires_at, 9000u);
    EXPECT_EQ(message_log[1].expires_at, 4000008000u);
    set_message_time(0);
}

TEST_F(MessageLog, KeepsItsOwnCopy) {
    char line[16] = "You pick up";
    log_push(line);
    strcpy(line, "changed");
    EXPECT_EQ("You pick up", log_lines());
    EXPECT_NE(line, message_log[0].text);
}

TEST_F(MessageLog, FormatsLikePrintfAndCutsAt127Characters) {
    log_message("You hit the %s for %d damage.", "Wild Boar", 3);
    EXPECT_EQ("You hit the Wild Boar for 3 damage.", log_lines());
    clear_log();
    const std::string long_name(300, 'x');
    log_message("%s", long_name.c_str());
    EXPECT_EQ(std::string(127, 'x'), log_lines());
}

TEST_F(MessageLog, LinesExpireOnePerFrameOldestFirst) {
    const uint32_t now = now_after_start();
    log_push("a");
    log_push("b");
    log_push("c");
    for (auto &entry : message_log)
        entry.expires_at = now - 1; // all posted in the same ms
    expire_messages(now);
    EXPECT_EQ("b|c", log_lines());
    expire_messages(now);
    EXPECT_EQ("c", log_lines());
    expire_messages(now);
    EXPECT_EQ("", log_lines());
    expire_messages(now);
    EXPECT_EQ("", log_lines());
    EXPECT_TRUE(entries_after_first_empty_are_empty());
}

TEST_F(MessageLog, ALineStaysUntilItsTimeHasPassed) {
    const uint32_t now = now_after_start();
    log_push("a");
    message_log[0].expires_at = now + 60000;
    expire_messages(now);
    EXPECT_EQ("a", log_lines());
    // Compared as a plain unsigned value: the largest tick never passes.
    message_log[0].expires_at = UINT32_MAX;
    expire_messages(now);
    EXPECT_EQ("a", log_lines());
}

// A line posted to expire at tick T is still shown at T and gone at T + 1.
TEST_F(MessageLog, ALineIsKeptThroughItsLastTickAndRemovedAfterIt) {
    log_push("a");
    message_log[0].expires_at = 5000;
    expire_messages(5000);
    EXPECT_EQ("a", log_lines());
    expire_messages(5001);
    EXPECT_EQ("", log_lines());
}

TEST_F(MessageLog, OnlyTheOldestLineIsExamined) {
    const uint32_t now = now_after_start();
    log_push("old but lasting");
    log_push("newer, expired");
    message_log[0].expires_at = now + 60000;
    message_log[1].expires_at = now - 1;
    expire_messages(now);
    EXPECT_EQ("old but lasting|newer, expired", log_lines());
}

TEST_F(MessageLog, AFullLogShrinksFromTheTopAndRefillsAtTheBottom) {
    const uint32_t now = now_after_start();
    const char *lines[] = {"1", "2", "3", "4", "5"};
    for (const char *line : lines)
        log_push(line);
    message_log[0].expires_at = now - 1;
    expire_messages(now);
    EXPECT_EQ("2|3|4|5", log_lines());
    EXPECT_EQ(nullptr, message_log[4].text);
    log_push("6");
    EXPECT_EQ("2|3|4|5|6", log_lines());
}

} // namespace
