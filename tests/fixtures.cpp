/*
 * Draws small games from rows of letters into the shared game state and gives tests the means to
 * inspect them. Loading a fixture wipes that state, so whatever a test changes by hand must come
 * after the load. The save helpers work on the encoded bytes: a test takes them, alters header or
 * record, then seals them again so that the checksum matches what was altered. A save can also be
 * sent through encoding and decoding and compared with the running game, either once or at
 * intervals during a long play.
 */
#include "fixtures.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <zlib.h>

#include "game/entities.h"
#include "game/invariants.h"
#include "game/items.h"
#include "game/message_log.h"
#include "game/records.h"
#include "game/save.h"

// The fixture letter of each entity kind, in entity_kind order.
static const char entity_letters[] = "bdcxwskBTS";
// The array's size counts its closing null, hence the 1 taken off.
static_assert(sizeof entity_letters - 1 == ENTITY_KIND_COUNT, "one letter per entity kind");

// Gives the letter's place in the table, so 'c' gives 2, or -1 for a character that is no entity.
// The null is ruled out first because strchr would find the string's own terminator and return a
// place past the last kind.
static int entity_kind_for(char c) {
    const char *hit = c ? strchr(entity_letters, c) : nullptr;
    return hit ? (int)(hit - entity_letters) : -1;
}

// The level starts as solid wall and the rows carve floor out of it from the top left corner, so
// short or missing rows leave wall. The rows must fit within MAP_WIDTH by MAP_HEIGHT.
void load_fixture_level(int level_index, std::initializer_list<const char *> rows) {
    struct game *g = game_state();
    struct level *level = &g->levels[level_index];
    memset(level, 0, sizeof *level);
    level->width = MAP_WIDTH;
    level->height = MAP_HEIGHT;
    for (struct cell &c : level->cells) {
        // The memset left 0 here, which is the index of a real entity; a negative index marks an
        // empty cell.
        c.entity = -1;
        c.glyph = '#';
        c.color = 0x808080;
    }
    int y = 0;
    for (const char *row : rows) {
        for (int x = 0; row[x]; x++) {
            struct cell *c = cell_at(level, x, y);
            char ch = row[x];
            if (ch == '#') continue;
            // Whatever is not '#' becomes floor first, unknown characters included; the marks
            // below only add to it, so stairs and arena cells stay walkable.
            c->flags = CELL_WALKABLE;
            c->glyph = '.';
            c->color = 0x406040;
            if (ch == '<') {
                c->flags |= CELL_STAIRS_UP;
                c->glyph = '<';
                c->color = 0xFFFF1F;
                level->up_x = x;
                level->up_y = y;
            } else if (ch == '>') {
                c->flags |= CELL_STAIRS_DOWN;
                c->glyph = '>';
                c->color = 0x1F1FFF;
                level->down_x = x;
                level->down_y = y;
            } else if (ch == '*') {
                c->flags |= CELL_ARENA;
            } else if (ch == '@') {
                // Only the current level's '@' places the hero, so drawing another level leaves
                // the position alone. load_fixture sets current_level before it draws for this
                // reason.
                if (level_index == g->current_level) {
                    g->player_x = x;
                    g->player_y = y;
                }
            } else if (entity_kind_for(ch) >= 0) {
                spawn_entity(level, entity_kind_for(ch), x, y);
            }
        }
        y++;
    }
}

void load_fixture(std::initializer_list<const char *> rows, int level_index) {
    struct game *g = game_state();
    memset(g, 0, sizeof *g);
    clear_message_history(); // a new game, as new_game's
    g->current_level = level_index;
    for (int i = 0; i < LEVEL_COUNT; i++) {
        g->levels[i].width = MAP_WIDTH;
        g->levels[i].height = MAP_HEIGHT;
        for (struct cell &c : g->levels[i].cells)
            c.entity = -1;
    }
    load_fixture_level(level_index, rows);
    g->max_hp = 40;
    g->hp = 40;
    g->sight_radius = 10;
    g->target = -1;
    make_item(ITEM_DAGGER, &g->inventory[0]);
    // Set by hand so that tests can reckon with 3 whatever make_item gives a dagger.
    g->inventory[0].damage = 3;
    make_item(ITEM_RAGGED_CLOTHES, &g->inventory[1]);
    // The slots hold inventory indices: 0 is the dagger, 1 the clothes.
    g->equipped[SLOT_WEAPON] = 0;
    g->equipped[SLOT_BODY] = 1;
    // The mode lies outside struct game, so the memset above does not reset it.
    ui_mode = UI_PLAY;
}

struct entity *entity_at(int x, int y) {
    struct level *level = current_level();
    int index = cell_at(level, x, y)->entity;
    return index < 0 ? nullptr : &level->entities[index];
}

// The pointers are set to null after the free, so message_log_count finds an empty log and a
// second clearing does no harm.
void clear_message_log(void) {
    for (struct message_entry &m : message_log) {
        free(m.text);
        m.text = nullptr;
        m.expires_at = 0;
    }
}

// Counts up to the first slot without text; anything after a gap would not be counted.
int message_log_count(void) {
    int n = 0;
    while (n < MESSAGE_SLOTS && message_log[n].text)
        n++;
    return n;
}

// Returns the first seed from 1 up whose draws satisfy the test, or 0, which is never tried, when
// none does. The generator is left where `draws` stopped, so the caller must seed it again to get
// the same draws.
unsigned find_seed(const std::function<bool()> &draws) {
    for (unsigned seed = 1; seed <= 1000000; seed++) {
        srand(seed);
        if (draws()) return seed;
    }
    return 0;
}

// Takes the next number and looks for its place in the seed's sequence: after three draws it is
// the fourth number, found at k = 3. A match leaves the generator one draw further on than before
// the call. Gives -1 when the number is not among the first 1000.
int draws_since(unsigned seed) {
    int next = rand();
    srand(seed);
    for (int k = 0; k < 1000; k++)
        if (rand() == next) return k;
    return -1;
}

void expect_log(std::initializer_list<const char *> lines) {
    // A wrong count returns from here, so the loop below never reads past the lines present; the
    // calling test goes on.
    ASSERT_EQ(message_log_count(), (int)lines.size());
    int k = 0;
    for (const char *line : lines)
        EXPECT_STREQ(message_log[k++].text, line);
}

void expect_sound(void) {
    const char *fault = check_invariants();
    EXPECT_EQ(fault, nullptr) << fault;
}

std::string escaped(const char *text) {
    std::string out;
    // Read as unsigned, since a negative char would be widened and printed with leading f digits.
    // A newline comes out as \x0a, and a doubled backslash keeps real ones apart from these codes.
    for (const unsigned char *c = (const unsigned char *)text; *c; c++) {
        char code[8];
        if (*c == '\\')
            snprintf(code, sizeof code, "\\\\");
        else if (*c >= ' ' && *c < 0x7f)
            snprintf(code, sizeof code, "%c", *c);
        else
            snprintf(code, sizeof code, "\\x%02x", *c);
        out += code;
    }
    return out;
}

// A file that cannot be opened gives the same empty string as an empty one, so callers must check
// for emptiness themselves.
std::string read_file(const std::string &path) {
    std::string bytes;
    if (FILE *file = fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, n);
        fclose(file);
    }
    return bytes;
}

std::vector<std::string> history_lines(void) {
    std::vector<std::string> lines;
    for (int k = 0; k < message_history_count(); k++) {
        uint32_t turn;
        const char *text = message_history(k, &turn);
        lines.push_back(std::to_string(turn) + " " + text);
    }
    return lines;
}

void expect_tool_reproduces(const char *tool, const char *committed_folder,
                            const std::vector<std::string> &files) {
    scratch_dir dir;
    ASSERT_NE(dir.path[0], 0);
    char command[4200];
    // The tool is looked for in the working folder, and is given the scratch folder as its only
    // argument.
    snprintf(command, sizeof command, "./%s '%s'", tool, dir.path);
    ASSERT_EQ(system(command), 0) << "the tool beside the test binaries failed: " << command;
    for (const std::string &file : files) {
        const std::string made = dir.file(file.c_str());
        const std::string committed = std::string(committed_folder) + "/" + file;
        std::string a = read_file(made), b = read_file(committed);
        // Without these two checks, two missing files would both read as empty and pass as equal.
        EXPECT_FALSE(a.empty()) << made;
        EXPECT_FALSE(b.empty()) << committed;
        EXPECT_TRUE(a == b) << committed << " differs from what " << tool << " makes";
    }
}

std::vector<unsigned char> save_bytes(int32_t mode, const struct game *g) {
    size_t size;
    char why[SAVE_PROBLEM_SIZE];
    const unsigned char *bytes = encode_save(g, mode, &size, why);
    EXPECT_NE(bytes, nullptr) << why;
    return bytes ? std::vector<unsigned char>(bytes, bytes + size) : std::vector<unsigned char>();
}

// Lowest byte first: 0x01020304 is stored as 04 03 02 01. The four bytes must already exist.
void put_u32(std::vector<unsigned char> &bytes, size_t at, uint32_t v) {
    for (int k = 0; k < 4; k++)
        bytes[at + k] = (unsigned char)(v >> (8 * k));
}

// The checksum covers the first 24 header bytes and the payload, passing over the rest of the
// header, where the checksum itself is stored. The bytes must hold at least a whole header, or the
// payload's length would wrap around.
void reseal(std::vector<unsigned char> &bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, bytes.data(), 24);
    crc = crc32(crc, bytes.data() + SAVE_HEADER_SIZE, (uInt)(bytes.size() - SAVE_HEADER_SIZE));
    put_u32(bytes, 24, (uint32_t)crc);
}

void reseal_with_size(std::vector<unsigned char> &bytes) {
    // The payload size lies within the 24 bytes checksummed, so it must be written before
    // resealing.
    put_u32(bytes, 20, (uint32_t)(bytes.size() - SAVE_HEADER_SIZE));
    reseal(bytes);
}

// Keeps the header and replaces the payload with the compressed record. The record size at byte 12
// is left as it was, so a caller changing the size must write it there and reseal.
void repack(std::vector<unsigned char> &bytes, const void *record, size_t size) {
    // Holds the buffer's capacity going into compress2 and the length really used coming out.
    uLongf packed = compressBound((uLong)size);
    std::vector<unsigned char> payload(packed);
    ASSERT_EQ(compress2(payload.data(), &packed, (const Bytef *)record, (uLong)size, 1), Z_OK);
    bytes.resize(SAVE_HEADER_SIZE);
    bytes.insert(bytes.end(), payload.begin(), payload.begin() + (long)packed);
    reseal_with_size(bytes);
}

// Builds the header by hand, with the version at byte 8, the record size at 12 and the mode at 16;
// repack fills in the payload size and checksum last. The record is the first record_size bytes of
// the game, which must not exceed the struct.
std::vector<unsigned char> version1_save_bytes(int32_t mode, const struct game *g,
                                               size_t record_size) {
    std::vector<unsigned char> bytes(SAVE_HEADER_SIZE);
    memcpy(bytes.data(), "ASHMOORS", 8);
    put_u32(bytes, 8, 1);
    put_u32(bytes, 12, (uint32_t)record_size);
    put_u32(bytes, 16, (uint32_t)(mode == UI_QUIT_CONFIRM ? UI_PLAY : mode));
    repack(bytes, g, record_size);
    return bytes;
}

std::vector<unsigned char> save_contents(const std::vector<unsigned char> &bytes) {
    if (bytes.size() < SAVE_HEADER_SIZE) return {};
    // The top byte is widened before its shift, since 128 or more shifted by 24 as an int would
    // reach the sign bit.
    uLongf size = bytes[12] | bytes[13] << 8 | bytes[14] << 16 | (uLongf)bytes[15] << 24;
    std::vector<unsigned char> contents(size);
    if (uncompress(contents.data(), &size, bytes.data() + SAVE_HEADER_SIZE,
                   (uLong)(bytes.size() - SAVE_HEADER_SIZE)) != Z_OK)
        return {};
    contents.resize(size);
    return contents;
}

// Encodes the running game, decodes it into separate memory and compares record, mode and message
// history, naming the first difference. The running game itself is not changed.
testing::AssertionResult save_round_trips(void) {
    static struct game loaded, saved;
    static struct saved_history history;
    size_t size;
    char why[SAVE_PROBLEM_SIZE];
    const unsigned char *bytes = encode_save(game_state(), ui_mode, &size, why);
    if (!bytes) return testing::AssertionFailure() << "not encoded: " << why;
    int32_t mode = -1;
    // Filled with a pattern rather than zeros, so that a byte the decoder leaves unwritten shows
    // up in the comparison.
    memset(&loaded, 0xA5, sizeof loaded);
    memset(&history, 0xA5, sizeof history);
    if (!decode_save(bytes, size, &loaded, &mode, why, &history))
        return testing::AssertionFailure() << "not decoded: " << why;
    memcpy(&saved, game_state(), sizeof saved);
    // Clears what a save does not carry, in the copy only, so that it cannot count as a
    // difference.
    clear_unsaved_records(&saved);
    if (memcmp(&loaded, &saved, sizeof loaded) != 0)
        return testing::AssertionFailure() << "the record read back differs";
    // The quit question is not kept as a mode: a game saved while it is open reads back as in
    // play.
    const int32_t expected = ui_mode == UI_QUIT_CONFIRM ? UI_PLAY : ui_mode;
    if (mode != expected)
        return testing::AssertionFailure() << "mode " << mode << " read back for " << ui_mode;
    if (history.count != message_history_count())
        return testing::AssertionFailure()
               << history.count << " history lines read back of " << message_history_count();
    for (int k = 0; k < history.count; k++) {
        uint32_t turn;
        const char *text = message_history(k, &turn);
        if (strcmp(text, history.text[k]) != 0 || turn != history.turn[k])
            return testing::AssertionFailure() << "history line " << k << " read back otherwise";
    }
    return testing::AssertionSuccess();
}

void save_watch_init(struct save_watch *w, int period) {
    memset(w, 0, sizeof *w);
    w->period = period;
    // A value matching neither an index nor -1 makes the first comparison count as a change.
    w->equipped[SLOT_BODY] = w->equipped[SLOT_WEAPON] = -2; // none seen yet
}

testing::AssertionResult watch_save(struct save_watch *w) {
    const struct game *g = game_state();
    // A dead hero and the name entry are never saved.
    if (!mode_is_kept(ui_mode) || g->hp <= 0) return testing::AssertionSuccess();
    // Checked at each kept state, while the costlier round trip below is made only at some of
    // them.
    if (const char *fault = kept_game_fault(g, ui_mode))
        return testing::AssertionFailure() << "a save of this state would be refused: " << fault;
    w->states++;
    w->since_trip++;
    const bool changed = memcmp(w->inventory, g->inventory, sizeof w->inventory) != 0 ||
                         memcmp(w->equipped, g->equipped, sizeof w->equipped) != 0;
    // With a period of 100, a round trip comes at the 100th state since the last, or from the 25th
    // on if the inventory or equipment has changed.
    if (w->since_trip < w->period && !(changed && w->since_trip >= w->period / 4))
        return testing::AssertionSuccess();
    // Copied only when a trip is made, so a change seen too early still counts as one once the
    // quarter has passed.
    memcpy(w->inventory, g->inventory, sizeof w->inventory);
    memcpy(w->equipped, g->equipped, sizeof w->equipped);
    w->since_trip = 0;
    w->round_trips++;
    return save_round_trips();
}

scratch_dir::scratch_dir() {
    // Remembered so that a forked child, which inherits the object, does not delete the folder its
    // parent is still using.
    owner = (int)getpid();
    snprintf(path, sizeof path, "%sash_moors_XXXXXX", testing::TempDir().c_str());
    if (!mkdtemp(path)) {
        ADD_FAILURE() << "mkdtemp " << path << ": " << strerror(errno);
        // An empty path marks the failure, for callers to test and for the destructor to leave
        // alone.
        path[0] = 0;
    }
}

scratch_dir::~scratch_dir() {
    if (!path[0] || owner != (int)getpid()) return;
    std::string command = std::string("rm -rf '") + path + "'";
    if (system(command.c_str()) != 0) {}
}

// A death test may run its child as a fresh start of the program, which would make a folder of its
// own. The first process passes its folder on through the environment, so both name the same file;
// being static, the folder lasts until that process exits.
std::string death_test_file(const char *name) {
    static const char variable[] = "ASH_MOORS_DEATH_TEST_DIR";
    if (const char *inherited = getenv(variable)) return std::string(inherited) + "/" + name;
    static scratch_dir dir;
    setenv(variable, dir.path, 1);
    return dir.file(name);
}

struct finished_game finished_row(const char *name, int won, int deepest, uint32_t turns) {
    struct finished_game f;
    // Zeroes the bytes after the strings too, so rows made from equal arguments can be compared
    // byte by byte.
    memset(&f, 0, sizeof f);
    snprintf(f.date, sizeof f.date, "2026-12-22 06:00");
    snprintf(f.name, sizeof f.name, "%s", name);
    f.won = won;
    f.deepest = deepest;
    f.turns = turns;
    f.slain = 3;
    return f;
}
