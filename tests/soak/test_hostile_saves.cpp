// Saved games that were damaged or forged: bit flips, cuts, wrong lengths and versions, records
// with indices out of their arrays written with a valid checksum, and contents (the live
// records and the message history) changed under a valid seal; one file in 50 is of the format
// version before. Every one either loads as a sound game, which is then played on with its
// history, or is refused with a reason; some go the whole way through the start of a session,
// which sets the file aside and says so.
//
// HOSTILE_SAVES sizes the run (100,000 files by default, about 6 s here, more under the
// sanitizers).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../quest/play_driver.h"
#include "../quest/summary_line.h"
#include "device_fixtures.h"
#include "fixtures.h"
#include "game/message_log.h"
#include "game/save.h"
#include "session/session.h"

namespace {

int env_number(const char *name, int fallback) {
    const char *text = getenv(name);
    int n = text ? atoi(text) : 0;
    return n > 0 ? n : fallback;
}

// A game some hundred keys in: items on the floor and in the pack, creatures hurt and slain.
void played_game(uint32_t seed) {
    struct quest_driver d;
    driver_init(&d, seed, true);
    srand(seed);
    new_game();
    while (d.keys < 400 && driver_act(&d) == DRIVER_PLAYING && !d.broken[0]) {}
    ASSERT_FALSE(d.broken[0]) << d.broken;
    if (ui_mode != UI_PLAY) ui_mode = UI_PLAY;
}

// Out-of-range values for the fields the rules index with, each written into a copy of a
// sound record. Where in the level or which entity is drawn from `r`. Some make a record no
// game can reach, always: those must be refused.
struct forgery {
    const char *name;
    void (*forge)(struct game *g, struct driver_random *r);
    bool refused = false; // always refused
};

int32_t wild(struct driver_random *r) {
    static const int32_t values[] = {-1,   -2,        3,         6,          7,       8,
                                     20,   60,        69,        70,         71,      255,
                                     3600, INT32_MAX, INT32_MIN, 0x40000000, -1000000};
    return values[driver_next(r) % (sizeof values / sizeof values[0])];
}

struct level *any_level(struct game *g, struct driver_random *r) {
    return &g->levels[driver_next(r) % LEVEL_COUNT];
}

struct cell *any_cell(struct game *g, struct driver_random *r) {
    return &any_level(g, r)->cells[driver_next(r) % (MAP_WIDTH * MAP_HEIGHT)];
}

struct entity *any_entity(struct game *g, struct driver_random *r) {
    struct level *level = any_level(g, r);
    return &level->entities[driver_next(r) % (level->entity_count > 0 ? level->entity_count : 1)];
}

struct item *any_carried(struct game *g, struct driver_random *r) {
    return &g->inventory[driver_next(r) % 2]; // the starting kit is always there
}

// Health just past what armour or the deadliest turn allow, and far past it.
int32_t impossible_health(struct driver_random *r) {
    static const int32_t values[] = {76, 77, 100, 100040, -10, -11, -1000};
    return values[driver_next(r) % (sizeof values / sizeof values[0])];
}

// A Healing Orb in a free slot, worn: in the weapon slot as a weapon, or on the body.
void wear_orb(struct game *g, struct driver_random *r) {
    int slot = 2;
    while (slot < INVENTORY_SLOTS - 1 && g->inventory[slot].kind != ITEM_NONE)
        slot++;
    make_item(ITEM_HEALING_ORB, &g->inventory[slot]);
    if (driver_next(r) % 2) {
        g->inventory[slot].slot_class = SLOT_WEAPON;
        g->equipped[SLOT_WEAPON] = slot;
    } else {
        const int worn = g->equipped[SLOT_BODY];
        g->max_hp += g->inventory[slot].hp - (worn >= 0 ? g->inventory[worn].hp : 0);
        g->equipped[SLOT_BODY] = slot;
    }
}

const struct forgery forgeries[] = {
    {"cell entity",        [](struct game *g, struct driver_random *r) { any_cell(g, r)->entity = wild(r); }         },
    {"cell item count",    [](struct game *g, struct driver_random *r) { any_cell(g, r)->item_count = (int8_t)wild(r); }},
    {"entity count",       [](struct game *g, struct driver_random *r) { any_level(g, r)->entity_count = wild(r); } },
    {"entity id",          [](struct game *g, struct driver_random *r) { any_entity(g, r)->id = wild(r); }          },
    {"entity kind",        [](struct game *g, struct driver_random *r) { any_entity(g, r)->kind = wild(r); }        },
    {"entity position",    [](struct game *g, struct driver_random *r) { any_entity(g, r)->x = wild(r); }           },
    {"entity hp",          [](struct game *g, struct driver_random *r) { any_entity(g, r)->hp = wild(r); }          },
    {"entity damage",      [](struct game *g, struct driver_random *r) { any_entity(g, r)->damage = wild(r); }      },
    {"entity name",        [](struct game *g, struct driver_random *r) { memset(any_entity(g, r)->name, 'A', 16); }},
    {"target",             [](struct game *g, struct driver_random *r) { g->target = wild(r); }                    },
    {"equipped",           [](struct game *g, struct driver_random *r) { g->equipped[driver_next(r) % 2] = wild(r); }},
    {"carried kind",       [](struct game *g, struct driver_random *r) { any_carried(g, r)->kind = wild(r); }      },
    {"carried class",      [](struct game *g, struct driver_random *r) { any_carried(g, r)->slot_class = wild(r); }},
    {"carried damage",     [](struct game *g, struct driver_random *r) { any_carried(g, r)->damage = wild(r); }    },
    {"carried hp",         [](struct game *g, struct driver_random *r) { any_carried(g, r)->hp = wild(r); }        },
    {"carried name",       [](struct game *g, struct driver_random *r) { memset(any_carried(g, r)->name, 'A', 27); }},
    {"current level",      [](struct game *g, struct driver_random *r) { g->current_level = wild(r); }             },
    {"deepest level",      [](struct game *g, struct driver_random *r) { g->deepest_level = wild(r); }             },
    {"hero x",             [](struct game *g, struct driver_random *r) { g->player_x = wild(r); }                  },
    {"hero y",             [](struct game *g, struct driver_random *r) { g->player_y = wild(r); }                  },
    {"hero hp",            [](struct game *g, struct driver_random *r) { g->hp = wild(r); }                        },
    {"max hp",             [](struct game *g, struct driver_random *r) { g->max_hp = wild(r); }                    },
    {"sight radius",       [](struct game *g, struct driver_random *r) { g->sight_radius = wild(r); }              },
    {"name unterminated",  [](struct game *g, struct driver_random *) { memset(g->player_name, 'a', 16); }        },
    {"level width",        [](struct game *g, struct driver_random *r) { any_level(g, r)->width = wild(r); }       },
    {"stairs up",          [](struct game *g, struct driver_random *r) { any_level(g, r)->up_x = wild(r); }        },
    {"stairs down",        [](struct game *g, struct driver_random *r) { any_level(g, r)->down_y = wild(r); }      },
    {"slain count",        [](struct game *g, struct driver_random *r) { g->creatures_slain = wild(r); }           },
    {"recorded flag",      [](struct game *g, struct driver_random *r) { g->recorded = wild(r); }                  },
    {"impossible health",  [](struct game *g, struct driver_random *r) { g->hp = impossible_health(r); }, true},
    {"a worn orb",         wear_orb,                                                                        true},
    {"a weapon off its roll",
     [](struct game *g, struct driver_random *r) {
         struct item *weapon = &g->inventory[g->equipped[SLOT_WEAPON] >= 0 ? g->equipped[SLOT_WEAPON] : 0];
         weapon->damage += driver_next(r) % 2 ? 20 : -20;
     }, true},
    {"a creature above its kind",
     [](struct game *g, struct driver_random *r) {
         for (struct level &level : g->levels)
             if (level.entity_count > 0) {
                 level.entities[driver_next(r) % level.entity_count].hp += 1000;
                 return;
             }
     }, true},
    {"stray bytes",
     [](struct game *g, struct driver_random *r) {
         unsigned char *bytes = (unsigned char *)g;
         for (int k = 0; k < 4; k++)
             bytes[driver_next(r) % sizeof *g] = (unsigned char)driver_next(r);
     }                                                                                                               },
};
const int forgery_count = (int)(sizeof forgeries / sizeof forgeries[0]);

struct tally {
    long files, loaded, refused, forged, forged_loaded, through_session;
    long bound_to_fail, failed_bound; // files no sound game makes; of them, those that loaded
    long contents_changed;            // files whose contents were changed under the seal
};

// A save that loaded must be a game the rules can go on with, its history in the log: a few
// hundred random keys.
void play_on(const struct game *loaded, int32_t mode, const struct saved_history *history,
             struct driver_random *r, const char *what) {
    memcpy(game_state(), loaded, sizeof *loaded);
    ui_mode = mode;
    clear_message_history();
    for (int k = 0; k < history->count; k++)
        restore_message_history(history->text[k], history->turn[k]);
    quit_requested = 0;
    static const SDL_Keycode keys[] = {SDLK_h,    SDLK_j,      SDLK_k,     SDLK_l,    SDLK_KP_7,
                                       SDLK_KP_9, SDLK_KP_1,   SDLK_KP_3,  SDLK_LESS, SDLK_PERIOD,
                                       SDLK_i,    SDLK_d,      SDLK_COMMA, SDLK_1,    SDLK_2,
                                       SDLK_3,    SDLK_ESCAPE, SDLK_RETURN};
    for (int k = 0; k < 200 && ui_mode != UI_NAME_ENTRY; k++) {
        SDL_Event event = key_press(keys[driver_next(r) % (sizeof keys / sizeof keys[0])]);
        bool shift = driver_next(r) % 3 == 0;
        frame_with_event(&event, shift);
        if (const char *broken = check_invariants()) {
            ADD_FAILURE() << what << ": a loaded save broke after " << k << " keys: " << broken;
            return;
        }
    }
}

// How many bytes at the end of a save's contents the log's history takes.
size_t history_bytes(void) {
    size_t n = 4;
    for (int k = 0; k < message_history_count(); k++)
        n += 4 + strlen(message_history(k)) + 1;
    return n;
}

// Changes the inflated contents of a save: bytes anywhere or in the history, a cut or an
// extension, or a history no game logs. Returns true when no sound game makes the result.
bool change_contents(std::vector<unsigned char> &c, size_t history_size, uint32_t game_turn,
                     struct driver_random *r) {
    const size_t history_at = c.size() - history_size;
    const size_t first_turn_at = history_at + 4;
    switch (driver_next(r) % 6) {
    case 0: // a few bytes anywhere
        for (int k = 1 + (int)(driver_next(r) % 4); k > 0; k--)
            c[driver_next(r) % c.size()] = (unsigned char)driver_next(r);
        return false;
    case 1: // a few bytes of the history
        for (int k = 1 + (int)(driver_next(r) % 4); k > 0; k--)
            c[history_at + driver_next(r) % history_size] = (unsigned char)driver_next(r);
        return false;
    case 2: // cut anywhere
        c.resize(driver_next(r) % c.size());
        return true;
    case 3: // bytes after the end
        for (int k = 1 + (int)(driver_next(r) % 40); k > 0; k--)
            c.push_back((unsigned char)driver_next(r));
        return true;
    case 4: // the first line logged after the game's turn
        put_u32(c, first_turn_at, game_turn + 1 + driver_next(r) % 1000);
        return true;
    default: { // a line break in the text of the first line
        const size_t text_at = first_turn_at + 4;
        const size_t length = strlen((const char *)&c[text_at]);
        c[text_at + driver_next(r) % length] = '\n';
        return true;
    }
    }
}

TEST(HostileSaves, EveryFileLoadsSoundOrIsRefused) {
    const int total = env_number("HOSTILE_SAVES", 100000);
    played_game(11);
    static struct game base, scratch;
    static struct saved_history history;
    memcpy(&base, game_state(), sizeof base);
    const std::vector<unsigned char> sound = save_bytes(UI_PLAY, &base);
    ASSERT_GT(sound.size(), (size_t)SAVE_HEADER_SIZE);
    // The same game as the version before saved it, for one file in 50.
    const std::vector<unsigned char> sound_version1 = version1_save_bytes(UI_PLAY, &base);
    const std::vector<unsigned char> sound_contents = save_contents(sound);
    const size_t history_size = history_bytes();
    ASSERT_GT(message_history_count(), 0) << "the played game logged nothing";
    ASSERT_LT(history_size, sound_contents.size());

    struct tally t;
    memset(&t, 0, sizeof t);
    struct driver_random r = {0x5eed1u};
    char why[SAVE_PROBLEM_SIZE];
    std::vector<unsigned char> bytes;
    for (int n = 0; n < total; n++) {
        const int kind = n % 100;
        bytes = n % 50 == 49 ? sound_version1 : sound;
        bool forged = false, must_refuse = false;
        if (kind < 60) { // flips of one to eight bits
            const int flips = 1 + (int)(driver_next(&r) % 8);
            for (int f = 0; f < flips; f++) {
                const size_t at = driver_next(&r) % bytes.size();
                bytes[at] ^= (unsigned char)(1u << (driver_next(&r) % 8));
            }
        } else if (kind < 75) { // cut short
            bytes.resize(driver_next(&r) % bytes.size());
        } else if (kind < 82) { // grown: bytes after the end, the size and checksum made right
            const size_t extra = 1 + driver_next(&r) % (driver_next(&r) % 2 ? 64 : 1000);
            for (size_t k = 0; k < extra; k++)
                bytes.push_back((unsigned char)driver_next(&r));
            const uint32_t seal = driver_next(&r) % 3;
            if (seal == 1) reseal(bytes);
            if (seal == 2) reseal_with_size(bytes);
            must_refuse = true;
        } else if (kind < 88) { // a header field changed and sealed again
            const size_t fields[] = {0, 8, 12, 16, 20};
            const size_t at = fields[driver_next(&r) % 5];
            put_u32(bytes, at, (uint32_t)wild(&r));
            reseal(bytes);
        } else if (kind < 91) { // a compressed record that is no zlib stream, sealed
            for (size_t at = SAVE_HEADER_SIZE + driver_next(&r) % 64; at < bytes.size(); at += 97)
                bytes[at] = (unsigned char)driver_next(&r);
            reseal(bytes);
        } else if (kind == 91 && n % 400 < 100) { // a forged record, compressed and sealed
            memcpy(&scratch, &base, sizeof scratch);
            const struct forgery *f = &forgeries[t.forged % forgery_count];
            f->forge(&scratch, &r);
            bytes = save_bytes(UI_PLAY, &scratch);
            forged = true;
            must_refuse = f->refused;
            t.forged++;
        } else if (kind == 92) { // changed contents, compressed and sealed
            std::vector<unsigned char> contents = sound_contents;
            bytes = sound;
            must_refuse = change_contents(contents, history_size, base.turn, &r);
            put_u32(bytes, 12, (uint32_t)contents.size());
            repack(bytes, contents.data(), contents.size());
            t.contents_changed++;
        } else { // the rest: one flipped byte in the compressed record
            bytes[SAVE_HEADER_SIZE + driver_next(&r) % (bytes.size() - SAVE_HEADER_SIZE)] ^= 0xFF;
        }

        t.files++;
        t.bound_to_fail += must_refuse;
        int32_t mode = -1;
        why[0] = '\0';
        if (decode_save(bytes.data(), bytes.size(), &scratch, &mode, why, &history)) {
            t.loaded++;
            if (must_refuse && t.failed_bound++ < 5)
                ADD_FAILURE() << "file " << n << " loaded, and no sound game makes it ("
                              << (forged ? forgeries[(t.forged - 1) % forgery_count].name
                                         : "bytes after the record, or a history no game logs")
                              << ")";
            if (forged) t.forged_loaded++;
            ASSERT_EQ(check_record(&scratch), nullptr);
            ASSERT_TRUE(mode_is_kept(mode)) << mode;
            play_on(&scratch, mode, &history, &r,
                    forged ? forgeries[(t.forged - 1) % forgery_count].name : "a mutated file");
        } else {
            t.refused++;
            ASSERT_NE(why[0], '\0') << "file " << n << " was refused without a reason";
        }
    }

    char line[400];
    snprintf(line, sizeof line,
             "hostile saves: %ld files, %ld refused with a reason, %ld loaded sound and played on "
             "(%ld forged records with a valid checksum, %ld of them loaded; %ld with changed "
             "contents; %ld files no game makes, %ld of them loaded)",
             t.files, t.refused, t.loaded, t.forged, t.forged_loaded, t.contents_changed,
             t.bound_to_fail, t.failed_bound);
    report_summary("hostile_saves", line);
    EXPECT_EQ(t.files, total);
    EXPECT_GT(t.forged, 0);
    EXPECT_GT(t.contents_changed, 0);
    EXPECT_GT(t.bound_to_fail, 0);
    EXPECT_EQ(t.failed_bound, 0);
}

// The last line of the log, or "".
std::string last_log_line(void) {
    int n = message_log_count();
    return n > 0 ? message_log[n - 1].text : "";
}

// In a child with a player's folder of its own: damaged files put where the save is kept, then
// the start of a session. A refused one is set aside byte for byte as save.bad, the log says
// so, and the name entry of a new game opens.
TEST(HostileSaves, ARefusedSaveIsSetAsideAndANewGameBegins) {
    const int files = env_number("HOSTILE_SESSION_SAVES", 100);
    char folder[] = "/tmp/ash-hostile.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("XDG_DATA_HOME", folder, 1);
        freopen("/dev/null", "w", stderr);
        const std::string save = std::string(folder) + "/ash-moors/save";
        const std::string bad = save + ".bad";
        played_game(12);
        static struct game base;
        memcpy(&base, game_state(), sizeof base);
        const std::vector<unsigned char> sound = save_bytes(UI_INVENTORY, &base);
        struct driver_random r = {77};
        const struct start_options plain = {false, 0, false, false};
        int failures = 0;
        for (int n = 0; n < files && failures == 0; n++) {
            std::vector<unsigned char> bytes = sound;
            if (n % 3 == 0)
                bytes.resize(driver_next(&r) % bytes.size());
            else
                bytes[driver_next(&r) % bytes.size()] ^= (unsigned char)(1 + driver_next(&r) % 255);
            mkdir((std::string(folder) + "/ash-moors").c_str(), 0700);
            FILE *f = fopen(save.c_str(), "wb");
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
            clear_message_log();
            start_session(&plain);
            const std::string said = last_log_line();
            if (said.rfind("Welcome back", 0) == 0) {
                // A flip that changed nothing the checks see (a flip in a bit zlib ignores).
                failures +=
                    ui_mode != UI_INVENTORY || memcmp(game_state(), &base, sizeof base) != 0;
                continue;
            }
            failures += said != "The saved game could not be read, so a new game begins; the "
                                "old file was kept as save.bad.";
            failures += ui_mode != UI_NAME_ENTRY;
            failures += access(save.c_str(), F_OK) == 0;
            failures += read_file(bad) != std::string(bytes.begin(), bytes.end());
            if (failures) fprintf(stdout, "file %d: the log said '%s'\n", n, said.c_str());
            unlink(bad.c_str());
        }
        fflush(stdout);
        _exit(failures == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::string rm = std::string("rm -rf ") + folder;
    EXPECT_EQ(system(rm.c_str()), 0);
}

} // namespace
