// The save format and the files under it: each check of a loaded file names what is wrong, the
// game is untouched until a file passed all of them, and files are replaced, appended to and
// set aside without ever losing the old one.
#include <errno.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stddef.h>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "fixtures.h"
#include "game/items.h"
#include "game/message_log.h"
#include "game/recording.h"
#include "game/save.h"

namespace {

// A fresh folder for one test, made by the constructor and deleted with all its contents by the
// destructor, so tests never meet each other's files.
struct temp_folder {
    std::string path;
    temp_folder() {
        // This has to be a writable array, not a pointer to a literal: mkdtemp replaces the six
        // X's in place with the name it picked.
        char name[] = "/tmp/ash-save-test.XXXXXX";
        EXPECT_NE(mkdtemp(name), nullptr);
        path = name;
    }
    ~temp_folder() {
        // The delete is recursive because tests leave files and nested folders behind, such as
        // taken/inside.
        std::string rm = "rm -rf " + path;
        EXPECT_EQ(system(rm.c_str()), 0);
    }
    // The path comes back by value, so the pointer from (dir / "save").c_str() lasts only to the
    // end of its statement. Tests that need a path for longer keep the string itself.
    std::string operator/(const char *name) const { return path + "/" + name; }
};

// Replaces whatever the file held. The function returns nothing because the ASSERT macros of
// GoogleTest work only in void functions.
void write_bytes(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A sound little game in play: the invariants' fixture level with a named hero.
void small_game(void) {
    // The offset FIRST_CELL_AT counts on exactly two creatures on this map; adding or removing one
    // here moves the first cell in the save.
    load_fixture({"######", "#@.b.#", "#.d.>#", "######"});
    load_fixture_level(1, {"#####", "#<..#", "#####"});
    // The name must be made of letters: the checks refuse "B0b" for its digit.
    strcpy(game_state()->player_name, "Bob");
    drop_item_at(current_level(), ITEM_MACE, 1, 2);
    // Tests leave other modes behind, some of which cannot be saved, so each fresh game goes back
    // to play. The message history starts out empty again too, which
    // TheHistoryComesBackWithTheGame counts on.
    ui_mode = UI_PLAY;
}

// Where decode_save puts a record in these tests, apart from the game in play. What it holds lasts
// only until the next decode.
struct game decoded;

// Two tests further down name a string variable bytes, which hides this type inside them.
typedef std::vector<unsigned char> bytes;

// Where the contents of a save of small_game hold the surface's numbers and its first cell
// (the fixture has no creature on the surface but the boar and the deer), and how many bytes
// at the end are the history of the one line HISTORY_LINE.
const size_t LEVEL_AT = sizeof(struct game) - sizeof(((struct game *)nullptr)->levels);
// The 28 bytes are the level's own numbers, with the count of creature records in the last four,
// at offset 24. The records of the two creatures follow, then cell (0, 0), whose item count is its
// byte 16.
const size_t FIRST_CELL_AT = LEVEL_AT + 28 + 2 * sizeof(struct entity);
const char HISTORY_LINE[] = "You hit the boar.";
// Four bytes for the number of lines, four for the line's turn, then the text with its null byte:
// 4 + 4 + 18 = 26. So the count lies 26 bytes before the end of the contents and the turn 22 bytes
// before it.
const size_t HISTORY_TAIL = 4 + 4 + sizeof HISTORY_LINE;

// Inflates the file's contents, changes them, and puts them back compressed, sized and sealed.
void repack_contents(bytes &b, void (*change)(bytes &contents)) {
    bytes contents = save_contents(b);
    ASSERT_FALSE(contents.empty());
    change(contents);
    // The header's size field at offset 12 has to follow the changed length, or the file would be
    // refused for its size and not for the planted fault. It is set before repack, whose seal has
    // to match the final header.
    put_u32(b, 12, (uint32_t)contents.size());
    repack(b, contents.data(), contents.size());
}

// Gives the reason a file is refused, or an empty string when it is accepted. The reason starts
// out empty, so a refusal that gives no words looks like an acceptance and fails the tests too.
std::string refusal(const std::vector<unsigned char> &b) {
    int32_t mode;
    char why[SAVE_PROBLEM_SIZE] = "";
    if (decode_save(b.data(), b.size(), &decoded, &mode, why)) return "";
    return why;
}

} // namespace

TEST(SaveFormat, AGameReadsBackWithItsMode) {
    small_game();
    // These are the modes a save may carry. The quit question is tried separately below, since it
    // does not come back as itself.
    for (int32_t mode : {UI_PLAY, UI_PICKUP, UI_DROP, UI_INVENTORY, UI_BOSS_SLAIN, UI_VICTORY}) {
        SCOPED_TRACE(mode);
        std::vector<unsigned char> b = save_bytes(mode);
        // No mode is -1, so a decode that forgets to set the mode is noticed.
        int32_t read_mode = -1;
        char why[SAVE_PROBLEM_SIZE];
        ASSERT_TRUE(decode_save(b.data(), b.size(), &decoded, &read_mode, why)) << why;
        EXPECT_EQ(read_mode, mode);
        // The whole record is compared byte for byte. The contents leave out unused records, so
        // decoding has to restore those parts exactly as the game has them.
        EXPECT_EQ(memcmp(&decoded, game_state(), sizeof decoded), 0);
    }
    // The quit question is not kept: the game goes on in play.
    std::vector<unsigned char> b = save_bytes(UI_QUIT_CONFIRM);
    int32_t read_mode = -1;
    char why[SAVE_PROBLEM_SIZE];
    ASSERT_TRUE(decode_save(b.data(), b.size(), &decoded, &read_mode, why)) << why;
    EXPECT_EQ(read_mode, UI_PLAY);
    // The header as documented.
    EXPECT_EQ(memcmp(b.data(), "ASHMOORS", 8), 0);
    // The version is a 32-bit number with its lowest byte first, so for a small version byte 8
    // alone tells it.
    EXPECT_EQ(b[8], SAVE_FORMAT_VERSION);
    const size_t contents = save_contents(b).size();
    // Offset 12 holds the size of the contents before compression, lowest byte first: the bytes 10
    // 27 00 00 in hexadecimal would mean 10000.
    EXPECT_EQ((size_t)(b[12] | b[13] << 8 | b[14] << 16 | b[15] << 24), contents);
    EXPECT_LT(contents, sizeof(struct game) / 20) << "only the live records are kept";
}

// Each case copies one sound save, plants a single fault and looks for telling words in the
// refusal. Cases aimed at a check behind the checksum seal the file again, or the checksum would
// speak first; the two flipped cases leave the old seal to reach the checksum itself. The wrong
// first letter and the cut file are not resealed either, so their checks must come before the
// checksum.
TEST(SaveFormat, EachFaultOfAFileIsNamed) {
    struct {
        const char *name;
        void (*spoil)(std::vector<unsigned char> &b);
        const char *words;
    } cases[] = {
        {"empty",                                                     [](std::vector<unsigned char> &b) { b.clear(); },              "0 bytes long"                                      },
        {"cut in the header",                                         [](std::vector<unsigned char> &b) { b.resize(27); },
         "shorter than the header"                                                                                                                                                       },
        {"another file",                                              [](std::vector<unsigned char> &b) { b[0] = 'P'; },             "no saved game"                                     },
        {"a later version",
         [](std::vector<unsigned char> &b) {
             // This number has to stay above SAVE_FORMAT_VERSION; when the format moves on to 3,
             // the case needs a higher one.
             put_u32(b, 8, 3);
             reseal(b);
         },                                                                                                                          "format version 3"                                  },
        {"another record size, in version 1",
         [](std::vector<unsigned char> &b) {
             b = version1_save_bytes(UI_PLAY, game_state());
             // In version 1 the field at offset 12 is the size of the game record. Two sizes are
             // accepted, as TheHistoryComesBackWithTheGame shows, and 100 is neither.
             put_u32(b, 12, 100);
             reseal(b);
         },                                                                                                                          "record is 100 bytes"                               },
        {"contents larger than any game's",
         [](std::vector<unsigned char> &b) {
             // This is 2147483647, the largest signed 32-bit number, far beyond the bound on the
             // contents.
             put_u32(b, 12, 0x7FFFFFFF);
             reseal(b);
         },                                                                                                                          "more than any game's"                              },
        {"contents said to be shorter than they inflate to",
         [](std::vector<unsigned char> &b) {
             // A size of 100 passes the upper bound, so the fault shows only on inflating, when
             // the stream holds more than the 100 bytes it was given room for.
             put_u32(b, 12, 100);
             reseal(b);
         },                                                                                                                          "does not decompress"                               },
        {"cut in the record",                                         [](std::vector<unsigned char> &b) { b.resize(b.size() - 1); }, "but"                                               },
        {"bytes after the end",                                       [](std::vector<unsigned char> &b) { b.push_back(0); },         "but"                                               },
        {"a flipped bit",                                             [](std::vector<unsigned char> &b) { b[b.size() / 2] ^= 4; },   "checksum"                                          },
        {"a flipped mode",                                            [](std::vector<unsigned char> &b) { b[16] ^= 1; },             "checksum"                                          },
        {"no zlib stream",
         [](std::vector<unsigned char> &b) {
             // This is the first byte of the compressed stream. The low four bits of a zlib header
             // must be 8, for deflate, so a zero here is no zlib stream.
             b[SAVE_HEADER_SIZE] = 0;
             reseal(b);
         },                                                                                                                          "does not decompress"                               },
        {"the name entry",
         [](std::vector<unsigned char> &b) {
             // The interface mode lies at offset 16. The name entry and the game-over notice are
             // modes of the program, but no game can be resumed in them, so they are refused like
             // a number out of range.
             put_u32(b, 16, UI_NAME_ENTRY);
             reseal(b);
         },                                                                                                                          "interface mode"                                    },
        {"the game-over notice",
         [](std::vector<unsigned char> &b) {
             put_u32(b, 16, UI_GAME_OVER);
             reseal(b);
         },                                                                                                                          "interface mode"                                    },
        {"a mode out of range",
         [](std::vector<unsigned char> &b) {
             put_u32(b, 16, 9);
             reseal(b);
         },                                                                                                                          "interface mode"                                    },
        {"the quit question, which is saved as play",
         [](std::vector<unsigned char> &b) {
             put_u32(b, 16, UI_QUIT_CONFIRM);
             reseal(b);
         },                                                                                                                          "interface mode"                                    },
        {"1,000 bytes after the compressed record, sized and sealed",
         [](std::vector<unsigned char> &b) {
             // The stored compressed size and the checksum are both made to fit the longer file,
             // so neither gives it away. Only the end of the zlib stream itself tells that 1000
             // bytes follow it.
             b.resize(b.size() + 1000, 0x5A);
             reseal_with_size(b);
         },                                                                                                                          "1000 bytes follow the end of its compressed record"},
        {"one byte after the compressed record, sized and sealed",
         [](std::vector<unsigned char> &b) {
             b.push_back(0);
             reseal_with_size(b);
         },                                                                                                                          "1 bytes follow"                                    },
        {"a version 1 record one byte short, compressed and sealed",
         [](std::vector<unsigned char> &b) {
             b = version1_save_bytes(UI_PLAY, game_state());
             // The header still gives the full size here. A record one byte short inflates without
             // trouble but to too few bytes, hence "decompresses to"; the next case, one byte too
             // long, does not fit the room and counts as a failed decompression.
             repack(b, game_state(), sizeof(struct game) - 1);
         },                                                                                                                          "decompresses to"                                   },
        {"a version 1 record one byte long, compressed and sealed",
         [](std::vector<unsigned char> &b) {
             // The array is static, so its extra last byte, which memcpy does not reach, is zero.
             static unsigned char longer[sizeof(struct game) + 1];
             memcpy(longer, game_state(), sizeof(struct game));
             b = version1_save_bytes(UI_PLAY, game_state());
             repack(b, longer, sizeof longer);
         },                                                                                                                          "does not decompress"                               },
        {"contents one byte short, compressed and sealed",
         [](std::vector<unsigned char> &b) { repack_contents(b, [](bytes &c) { c.pop_back(); }); },
         "has no end"                                                                                                                                                                    },
        {"contents one byte long, compressed and sealed",
         [](std::vector<unsigned char> &b) {
             // The history has read its one line by then, and the added byte belongs to nothing.
             // The case before takes a byte away instead, which is the line's closing null.
             repack_contents(b, [](bytes &c) { c.push_back(0); });
         },                                                                                                                          "1 bytes follow the end of its message history"     },
        {"contents cut inside the record",
         [](std::vector<unsigned char> &b) { repack_contents(b, [](bytes &c) { c.resize(100); }); },
         "end inside the game record"                                                                                                                                                    },
        {"71 creature records on the surface",
         [](std::vector<unsigned char> &b) {
             // The count of creature records is 24 bytes into the level's numbers, and 71 is one
             // above the most a level can have.
             repack_contents(b, [](bytes &c) { put_u32(c, LEVEL_AT + 24, 71); });
         },                                                                                                                          "level 0 holds 71 creature records, not 0 to 70"    },
        {"a cell of 7 items",
         [](std::vector<unsigned char> &b) {
             repack_contents(b, [](bytes &c) { c[FIRST_CELL_AT + 16] = 7; });
         },                                                                                                                          "cell (0, 0) of level 0 holds 7 items"              },
        {"a cell of -1 items",
         [](std::vector<unsigned char> &b) {
             // The item count is a signed byte, so 0xFF reads as -1. A check of the upper bound
             // alone would let it through.
             repack_contents(b, [](bytes &c) { c[FIRST_CELL_AT + 16] = 0xFF; });
         },                                                                                                                          "holds -1 items"                                    },
        {"501 lines of history",
         [](std::vector<unsigned char> &b) {
             // The count of lines opens the history, and 501 is one above the limit. The reason
             // names the limit, although the contents hold just one line.
             repack_contents(b, [](bytes &c) { put_u32(c, c.size() - HISTORY_TAIL, 501); });
         },                                                                                                                          "holds 501 lines, more than 500"                    },
        {"a history line with no end",
         [](std::vector<unsigned char> &b) {
             // The last byte of the contents is the line's closing null; with a letter in its
             // place the text runs to the end of the contents.
             repack_contents(b, [](bytes &c) { c.back() = 'x'; });
         },                                                                                                                          "line 1 of its message history has no end"          },
        {"a history line of 128 letters",
         [](std::vector<unsigned char> &b) {
             repack_contents(b, [](bytes &c) {
                 // The letters go in before the closing null. With a MESSAGE_LENGTH of 128 and the
                 // 17 letters already there, 111 more make 128, one more than fits beside the null
                 // byte.
                 c.insert(c.end() - 1, MESSAGE_LENGTH - strlen(HISTORY_LINE), 'a');
             });
         },                                                                                                                          "longer than a line of the log"                     },
        {"a history line with a line break",
         [](std::vector<unsigned char> &b) {
             // Counted from the end come the null byte, the full stop and then the "r" of "boar",
             // which turns into the line break.
             repack_contents(b, [](bytes &c) { c[c.size() - 3] = '\n'; });
         },                                                                                                                          "line 1 of its message history holds a line break"  },
        {"a history line from a later turn",
         [](std::vector<unsigned char> &b) {
             // The line's turn follows the four bytes of the count. The game is at turn 7, so 8 is
             // the first turn that is too late.
             repack_contents(b, [](bytes &c) { put_u32(c, c.size() - HISTORY_TAIL + 4, 8); });
         },                                                                                                                          "came at a turn after the game's"                   },
    };
    small_game();
    game_state()->turn = 7;
    // A line from the game's own turn is allowed, so the save the cases start from is sound.
    restore_message_history(HISTORY_LINE, 7);
    const std::vector<unsigned char> sound = save_bytes();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own copy, so faults do not add up.
        std::vector<unsigned char> b = sound;
        c.spoil(b);
        const std::string why = refusal(b);
        ASSERT_NE(why, "");
        EXPECT_NE(why.find(c.words), std::string::npos) << why;
    }
}

// Here the fault is planted in the game itself and then packed, so the file is well formed, with a
// right size and checksum, and only the checks of the record can refuse it. This needs save_bytes,
// which packs without checking; write_save would refuse these games.
TEST(SaveFormat, ARecordIsCheckedBeforeItIsTaken) {
    struct {
        const char *name;
        void (*spoil)(void);
        const char *words;
    } cases[] = {
        {"an entity index past the table",   [] { cell_at(current_level(), 4, 1)->entity = 40; },
         "stale entity 40"                                                                                             },
        {"a dead hero",                      [] { game_state()->hp = 0; },                        "dead"               },
        {"a name with a digit",              [] { strcpy(game_state()->player_name, "B0b"); },    "letters"            },
        {"a level out of range",             [] { game_state()->current_level = -1; },            "current_level"      },
        {"health of 100040 of 40",           [] { game_state()->hp = 100040; },                   "hp is 100040"       },
        {"a Healing Orb in the weapon slot",
         [] {
             struct game *g = game_state();
             make_item(ITEM_HEALING_ORB, &g->inventory[2]);
             // The orb's record now says slot class 1, the weapon slot, where its kind calls for
             // 0. That contradiction is the reason expected, whether or not the orb is worn.
             g->inventory[2].slot_class = SLOT_WEAPON;
             g->equipped[SLOT_WEAPON] = 2;
         },                                                                                       "slot_class 1, not 0"},
        {"a Healing Orb worn",
         [] {
             struct game *g = game_state();
             make_item(ITEM_HEALING_ORB, &g->inventory[2]);
             g->equipped[SLOT_BODY] = 2;
             // The slot class is left as make_item set it, so it gives no cause for complaint. The
             // 55 is the 40 of the health case above plus the 15 points an orb restores in
             // AWornOrbUsedUpLeavesAGameThatSavesAndLoads; the reason must name the orb, not the
             // total.
             g->max_hp = 55;
         },                                                                                       "a Healing Orb"      },
        {"a Dagger of damage 9",             [] { game_state()->inventory[0].damage = 9; },       "rolls 2 to 4"       },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The spoilers change the live game, so it is built anew for each case.
        small_game();
        c.spoil();
        const std::string why = refusal(save_bytes());
        EXPECT_NE(why.find(c.words), std::string::npos) << why;
    }
}

// Four failing loads run against a game that differs from the saved one, and only then is that
// game compared, so a change by any of them shows. The good load at the end must replace both the
// record and the mode.
TEST(SaveFile, ALoadTouchesTheGameOnlyWhenEverythingHolds) {
    temp_folder dir;
    small_game();
    char why[SAVE_PROBLEM_SIZE];
    ASSERT_TRUE(write_save((dir / "save").c_str(), why)) << why;
    static struct game kept;
    memcpy(&kept, game_state(), sizeof kept);

    small_game();
    // Another turn and another mode than the saved game has: without a difference, a load that
    // wrongly took effect could not be seen.
    game_state()->turn = 77;
    ui_mode = UI_INVENTORY;
    static struct game before;
    memcpy(&before, game_state(), sizeof before);
    EXPECT_EQ(load_save((dir / "missing").c_str(), why), SAVE_MISSING);
    std::string bytes = read_file(dir / "save");
    // Nine bytes off the end make the length disagree with the header, which the "but" in the
    // reason stands for.
    write_bytes(dir / "broken", bytes.substr(0, bytes.size() - 9));
    EXPECT_EQ(load_save((dir / "broken").c_str(), why), SAVE_BROKEN);
    EXPECT_NE(strstr(why, "but"), nullptr) << why;
    // A file too large to be a save counts as broken, like one with wrong contents. Unreadable is
    // for a file whose bytes cannot be had at all, such as the folder below.
    write_bytes(dir / "too large", std::string(2 * sizeof(struct game), 'x'));
    EXPECT_EQ(load_save((dir / "too large").c_str(), why), SAVE_BROKEN) << why;
    // On Linux a folder can be opened for reading, but reading from it fails.
    EXPECT_EQ(mkdir((dir / "a folder").c_str(), 0700), 0);
    EXPECT_EQ(load_save((dir / "a folder").c_str(), why), SAVE_UNREADABLE) << why;
    EXPECT_EQ(memcmp(game_state(), &before, sizeof before), 0);
    EXPECT_EQ(ui_mode, UI_INVENTORY);

    ASSERT_EQ(load_save((dir / "save").c_str(), why), SAVE_LOADED) << why;
    EXPECT_EQ(memcmp(game_state(), &kept, sizeof kept), 0);
    EXPECT_EQ(ui_mode, UI_PLAY);
    char name[16];
    // The name is read from the file through the same kind of checks, so the broken save below
    // yields none.
    ASSERT_TRUE(saved_hero_name((dir / "save").c_str(), name, sizeof name, why)) << why;
    EXPECT_STREQ(name, "Bob");
    EXPECT_FALSE(saved_hero_name((dir / "broken").c_str(), name, sizeof name, why));
}

// Run as an unprivileged user (the tests may run as root, whom no permission stops): a save
// that cannot be opened is unreadable, not broken, and its bytes are left alone.
TEST(SaveFile, ASaveThatCannotBeOpenedIsUnreadable) {
    temp_folder dir;
    // The folder comes from mkdtemp with mode 0700. Without this the child would fail on the
    // folder and never get as far as the file's own permissions.
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0); // reachable for the unprivileged user
    small_game();
    char why[SAVE_PROBLEM_SIZE];
    const std::string path = dir / "save";
    ASSERT_TRUE(write_save(path.c_str(), why)) << why;
    // With no permission bits left, everyone but root is refused, the owner too.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const std::string kept = read_file(path); // root reads it still
    const struct passwd *nobody = getpwnam("nobody");
    // Only root needs another user to become; for an ordinary user mode 0 is enough.
    if (geteuid() == 0 && !nobody) GTEST_SKIP() << "no unprivileged user (nobody) here";
    // Output still waiting in a buffer would be copied into the child by the fork.
    fflush(nullptr);
    // Giving up root cannot be undone, so a child process does it and the test itself keeps its
    // rights for the clean-up.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: setgroups and setgid need root's rights, which setuid gives up, so
        // setuid comes last.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
                               setuid(nobody->pw_uid) != 0))
            _exit(10);
        small_game();
        // The saved game was not at turn 5, so a load that took effect would show in the
        // comparison.
        game_state()->turn = 5;
        static struct game before;
        memcpy(&before, game_state(), sizeof before);
        char problem[SAVE_PROBLEM_SIZE], name[16];
        // A failed EXPECT in the child would not reach the parent, so each failure has its own
        // exit code, explained in the message below. Leaving by _exit also skips the destructor of
        // the child's copy of dir, which would otherwise try to delete the folder under the
        // parent.
        if (load_save(path.c_str(), problem) != SAVE_UNREADABLE) _exit(11);
        // The reason has to give both the system's words for a refused permission and the path.
        if (!strstr(problem, strerror(EACCES)) || !strstr(problem, path.c_str())) _exit(12);
        if (memcmp(game_state(), &before, sizeof before) != 0) _exit(13);
        if (saved_hero_name(path.c_str(), name, sizeof name, problem)) _exit(14);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Root of a user namespace (unshare -r, some build chroots) cannot become another user.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 10)
        GTEST_SKIP() << "root here cannot become the unprivileged user nobody";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << " (11: not unreadable, 12: no reason, 13: the game changed, "
        << "14: a hero's name was read)";
    EXPECT_EQ(read_file(path), kept);
}

// A game the next start would refuse is not written: the last save stays, and why is told; the
// save writer's check of a game packed unchecked refuses it too.
TEST(SaveFile, AnUnsoundGameIsNotWritten) {
    // One sound save is written first. Each case then spoils the game and tries both ways of
    // saving: write_save, which must leave that file as it was, and pack_save followed by
    // check_packed_save. Both must give the same words.
    struct {
        const char *name;
        void (*spoil)(void);
        const char *words;
    } cases[] = {
        {"a Healing Orb in the weapon slot",
         [] {
             struct game *g = game_state();
             make_item(ITEM_HEALING_ORB, &g->inventory[2]);
             g->inventory[2].slot_class = SLOT_WEAPON;
             g->equipped[SLOT_WEAPON] = 2;
         },                                                                                       "slot_class 1"  },
        {"a worn slot freed",                [] { game_state()->inventory[0].kind = ITEM_NONE; }, "free slot 0"   },
        {"health of 100040",                 [] { game_state()->hp = 100040; },                   "hp is 100040"  },
        {"a dead hero",                      [] { game_state()->hp = 0; },                        "dead"          },
        {"a name with a digit",              [] { strcpy(game_state()->player_name, "B0b"); },    "letters"       },
        {"the name entry",                   [] { ui_mode = UI_NAME_ENTRY; },                     "interface mode"},
        {"the game-over notice",             [] { ui_mode = UI_GAME_OVER; },                      "interface mode"},
        {"a history line from a later turn", [] { restore_message_history("Later.", 10); },
         "turn after"                                                                                             },
        {"a history line with a line break", [] { restore_message_history("Two\nlines", 9); },
         "line break"                                                                                             },
    };
    temp_folder dir;
    const std::string path = dir / "save";
    char why[SAVE_PROBLEM_SIZE];
    small_game();
    ASSERT_TRUE(write_save(path.c_str(), why)) << why;
    const std::string kept = read_file(path);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // This undoes the fault of the case before, including its mode and its history line.
        small_game();
        // Turn 9 sets the two history cases apart: a line from turn 10 is too late, while the one
        // from turn 9 is in time and can be refused only for its line break.
        game_state()->turn = 9;
        c.spoil();
        // Emptied so that words left from the case before cannot pass for this one's.
        why[0] = '\0';
        EXPECT_FALSE(write_save(path.c_str(), why));
        EXPECT_NE(strstr(why, "the game is unsound"), nullptr) << why;
        EXPECT_NE(strstr(why, c.words), nullptr) << why;
        EXPECT_EQ(read_file(path), kept);
        EXPECT_EQ(remove_leftover_temporaries(dir.path.c_str()), 0); // nothing was written
        // Packed unchecked for the save writer, which refuses it for the same reason.
        static struct game packed;
        // Packing does not judge the game. The fault comes out only in check_packed_save, which
        // unpacks what was packed here into its first argument, so the two calls belong together
        // in this order.
        pack_save();
        why[0] = '\0';
        EXPECT_FALSE(check_packed_save(&packed, why));
        EXPECT_NE(strstr(why, "the game is unsound"), nullptr) << why;
        EXPECT_NE(strstr(why, c.words), nullptr) << why;
    }
    // A sound game packed so reads back as the game.
    small_game();
    static struct game packed;
    pack_save();
    ASSERT_TRUE(check_packed_save(&packed, why)) << why;
    // The digests can agree only if check_packed_save has filled the record, since nothing else
    // writes to it.
    EXPECT_EQ(game_digest(&packed), game_digest(game_state()));
    // The quit question is written, as play.
    small_game();
    // This mode is fine in a running game although a file that carries it is refused; the writer
    // turns it into play, and the load below gets play back.
    ui_mode = UI_QUIT_CONFIRM;
    ASSERT_TRUE(write_save(path.c_str(), why)) << why;
    EXPECT_EQ(load_save(path.c_str(), why), SAVE_LOADED) << why;
    EXPECT_EQ(ui_mode, UI_PLAY);
}

// The history goes into the save and comes back with it, all 500 lines at their longest and
// the sun sign of a unique item's name; a load that fails leaves the history as it was, and a
// save of the version before, which has none, empties it.
TEST(SaveFile, TheHistoryComesBackWithTheGame) {
    temp_folder dir;
    const std::string path = dir / "save";
    char why[SAVE_PROBLEM_SIZE];
    small_game();
    // The lines below come from turns up to 519. At an earlier turn than that the game would be
    // unsound and write_save would refuse it.
    game_state()->turn = 600;
    // One letter less than MESSAGE_LENGTH leaves room for the null byte, so this is the longest
    // line that can be kept.
    const std::string longest(MESSAGE_LENGTH - 1, 'w');
    // Twenty lines more than the history holds, so the oldest are pushed out: of turns 0 to 519
    // the last 500 stay, and the message logged next pushes out one more. Every seventh line is of
    // full length. The others hold the control character 0x0f, which must pass although a line
    // break is refused.
    for (uint32_t k = 0; k < MESSAGE_HISTORY + 20; k++)
        restore_message_history(k % 7 == 0 ? longest.c_str() : "You pick up the Onyx \x0f.", k);
    log_message("You hit the boar.");
    const std::vector<std::string> saved = history_lines();
    ASSERT_EQ(saved.size(), (size_t)MESSAGE_HISTORY);
    ASSERT_TRUE(write_save(path.c_str(), why)) << why;

    const std::string bytes = read_file(path);
    // A single missing byte is enough to refuse the file.
    write_bytes(dir / "broken", bytes.substr(0, bytes.size() - 1));
    small_game();
    // A line the save does not have: it must survive the failed load and be gone after the good
    // one.
    restore_message_history("Not from the save.", 0);
    EXPECT_EQ(load_save((dir / "broken").c_str(), why), SAVE_BROKEN);
    // The helper history_lines puts each line's turn before its text, hence the 0.
    EXPECT_EQ(history_lines(), std::vector<std::string>{"0 Not from the save."});
    ASSERT_EQ(load_save(path.c_str(), why), SAVE_LOADED) << why;
    EXPECT_EQ(history_lines(), saved);
    EXPECT_EQ(game_state()->turn, 600u);

    // Version 1, and its older record without the kills by kind: the game, no history.
    small_game();
    game_state()->slain_by_kind[ENTITY_DEER] = 2;
    game_state()->creatures_slain = 2;
    static struct game kept;
    memcpy(&kept, game_state(), sizeof kept);
    // The older record simply stops where slain_by_kind begins. A new field placed before it would
    // move this offset away from the size the old files have.
    const size_t sizes[] = {sizeof(struct game), offsetof(struct game, slain_by_kind)};
    for (size_t record_size : sizes) {
        SCOPED_TRACE(record_size);
        const std::vector<unsigned char> old =
            version1_save_bytes(UI_INVENTORY, &kept, record_size);
        write_bytes(dir / "old", std::string(old.begin(), old.end()));
        // Put back in each round, since the load of the round before has emptied the history and
        // there would be nothing left to clear.
        restore_message_history("Not from the save.", 0);
        ASSERT_EQ(load_save((dir / "old").c_str(), why), SAVE_LOADED) << why;
        EXPECT_EQ(message_history_count(), 0);
        EXPECT_EQ(ui_mode, UI_INVENTORY);
        // Compared only up to slain_by_kind, the part that both record sizes hold.
        EXPECT_EQ(memcmp(game_state(), &kept, offsetof(struct game, slain_by_kind)), 0);
        // The full record brings back the 2 deer; the older one has no such counts, and the load
        // must set them to 0 and not keep the 2 of the game in play.
        EXPECT_EQ(game_state()->slain_by_kind[ENTITY_DEER], record_size == sizeof kept ? 2 : 0);
    }
}

// A record that wears a Healing Orb as a weapon is not saved; once the orb is used, nothing
// is worn in its place and the game saves and loads again.
TEST(SaveFile, AWornOrbUsedUpLeavesAGameThatSavesAndLoads) {
    temp_folder dir;
    const std::string path = dir / "save";
    char why[SAVE_PROBLEM_SIZE];
    small_game();
    struct game *g = game_state();
    make_item(ITEM_HEALING_ORB, &g->inventory[2]);
    g->inventory[2].slot_class = SLOT_WEAPON;
    g->equipped[SLOT_WEAPON] = 2;
    // Low enough for the healing to show in full: 20 and the orb's 15 make 35, still below the
    // maximum.
    g->hp = 20;
    EXPECT_FALSE(write_save(path.c_str(), why));
    // Using the orb frees inventory slot 2. Were the weapon slot still pointing there, the game
    // would wear a free slot, which the checks refuse; it has to become -1.
    use_item(2);
    ASSERT_TRUE(write_save(path.c_str(), why)) << why;
    static struct game saved;
    memcpy(&saved, g, sizeof saved);
    small_game();
    ASSERT_EQ(load_save(path.c_str(), why), SAVE_LOADED) << why;
    // The pointer g was taken before the load, so this also needs load_save to fill the record in
    // place.
    EXPECT_EQ(memcmp(g, &saved, sizeof saved), 0);
    EXPECT_EQ(g->equipped[SLOT_WEAPON], -1);
    EXPECT_EQ(g->hp, 35);
}

TEST(AtomicFile, AReplaceThatFailsLeavesTheOldFile) {
    temp_folder dir;
    char why[FILE_PROBLEM_SIZE];
    const std::string path = dir / "file";
    ASSERT_TRUE(write_file_atomically(path.c_str(), "old", 3, why)) << why;
    // The first call had no file to replace, this one has. The length is passed along, and no null
    // byte is written.
    ASSERT_TRUE(write_file_atomically(path.c_str(), "newer", 5, why)) << why;
    EXPECT_EQ(read_file(path), "newer");
    EXPECT_EQ(remove_leftover_temporaries((dir / "").c_str()), 0);

    // A folder in the way of the rename: refused, nothing left behind.
    ASSERT_EQ(mkdir((dir / "taken").c_str(), 0700), 0);
    // A file cannot be renamed over a folder. By then the new contents are already in a temporary
    // beside it, which the failed call has to remove itself; the count of 0 below shows that it
    // did.
    ASSERT_EQ(mkdir((dir / "taken/inside").c_str(), 0700), 0);
    EXPECT_FALSE(write_file_atomically((dir / "taken").c_str(), "x", 1, why));
    EXPECT_NE(strstr(why, "Could not replace"), nullptr) << why;
    EXPECT_EQ(remove_leftover_temporaries((dir / "").c_str()), 0);
    // No folder at all.
    EXPECT_FALSE(write_file_atomically((dir / "none/file").c_str(), "x", 1, why));
    EXPECT_NE(strstr(why, strerror(ENOENT)), nullptr) << why;
    // The reason names the temporary, the path with .new added, because creating it is the first
    // step that fails.
    EXPECT_NE(strstr(why, "none/file.new"), nullptr) << why;
}

TEST(AtomicFile, ReadsAreBoundedAndAppendsWhole) {
    temp_folder dir;
    char why[FILE_PROBLEM_SIZE];
    const std::string path = dir / "lines";
    ASSERT_TRUE(append_line(path.c_str(), "one", why)) << why;
    // The second line goes after the first, and append_line adds the line break itself.
    ASSERT_TRUE(append_line(path.c_str(), "two", why)) << why;
    EXPECT_EQ(read_file(path), "one\ntwo\n");
    // A line too long to be appended in one piece is refused outright; not even its beginning may
    // end up in the file.
    std::string long_line(2000, 'x');
    EXPECT_FALSE(append_line(path.c_str(), long_line.c_str(), why));
    EXPECT_EQ(read_file(path), "one\ntwo\n");

    char buffer[8];
    // The file is 8 bytes long and fills the buffer exactly, so the contents get no null byte and
    // only the returned length tells where they end.
    EXPECT_EQ(read_whole_file(path.c_str(), buffer, 8, why), 8);
    // One byte too little is an error and not a shortened read, so a caller never takes part of a
    // file for the whole.
    EXPECT_EQ(read_whole_file(path.c_str(), buffer, 7, why), -1);
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(read_whole_file((dir / "missing").c_str(), buffer, 8, why), -1);
    // The return value is -1 for a missing file as for one too large; only errno tells them apart.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_NE(strstr(why, "missing"), nullptr) << why;
}

// The first file set aside gets the plain ending, the later ones a number from 2 up, as the
// earlier names are taken.
TEST(AtomicFile, ASetAsideFileNeverReplacesAnother) {
    temp_folder dir;
    char why[FILE_PROBLEM_SIZE], kept_as[FILE_PROBLEM_SIZE];
    const std::string path = dir / "save";
    for (const char *expected : {"save.bad", "save.bad.2", "save.bad.3"}) {
        // Each file holds the name it should end up with, so reading it afterwards proves that no
        // later round wrote over it.
        write_bytes(path, expected);
        ASSERT_TRUE(move_aside(path.c_str(), "bad", kept_as, why)) << why;
        EXPECT_EQ(std::string(kept_as), dir / expected);
        EXPECT_NE(access(path.c_str(), F_OK), 0);
    }
    EXPECT_EQ(read_file(dir / "save.bad"), "save.bad");
    EXPECT_EQ(read_file(dir / "save.bad.2"), "save.bad.2");
    // The last round moved the file away, so the source is missing now.
    EXPECT_FALSE(move_aside(path.c_str(), "bad", kept_as, why)); // nothing there to move
    EXPECT_NE(strstr(why, strerror(ENOENT)), nullptr) << why;
}
