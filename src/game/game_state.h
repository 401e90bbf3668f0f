// The one game record, its limits, and the lookups every rule shares.
#pragma once

#include <stdint.h>

enum {
    LEVEL_COUNT = 3,
    MAP_WIDTH = 60,
    MAP_HEIGHT = 60,
    INVENTORY_SLOTS = 8,
    CELL_ITEM_CAPACITY = 6,
    ENTITY_CAPACITY = 70,
    ENTITY_LIVE_LIMIT = 69, // spawning stops here, one short of the table's room
    PLAYER_NAME_LENGTH = 12,
};
// The turn counter stops one short of its end: a turn never wraps to 0.
const uint32_t TURN_LIMIT = UINT32_MAX - 1;

// Cell flags.
enum {
    CELL_WALKABLE = 0x01,
    CELL_STAIRS_UP = 0x02,
    CELL_STAIRS_DOWN = 0x04,
    CELL_SEEN = 0x08,
    CELL_ARENA = 0x10,
};

// The hero's starting numbers.
enum {
    BASE_MAX_HP = 40,  // max_hp with no body item worn, and the starting health
    SIGHT_RADIUS = 10, // the starting sight_radius
};

enum slot_class { SLOT_BODY = 0, SLOT_WEAPON = 1 };

enum item_kind {
    ITEM_NONE = 0,
    ITEM_DAGGER,
    ITEM_MACE,
    ITEM_RAGGED_CLOTHES,
    ITEM_SPEAR,
    ITEM_CUTLASS,
    ITEM_HAMMER,
    ITEM_PADDED_JACK,
    ITEM_LEATHER_ARMOR,
    ITEM_CUIRASS,
    ITEM_STEEL_ARMOR,
    ITEM_BLACK_BLADE,
    ITEM_HEALING_ORB,
    ITEM_HEART_OF_BAPHOMET,
    ITEM_FORTUNE,
    ITEM_CRIMSON,
    ITEM_NEUTRALIZER,
    ITEM_IMPALER,
    ITEM_SCARABS_SHELL,
    ITEM_ONYX,
    ITEM_KIND_COUNT // 20 rows, ITEM_NONE included
};

enum entity_kind {
    ENTITY_WILD_BOAR = 0,
    ENTITY_DEER,
    ENTITY_CORPSE,
    ENTITY_BURNT_CORPSE,
    ENTITY_SANDWORM,
    ENTITY_SCARAB_WARRIOR,
    ENTITY_BLACK_KNIGHT,
    ENTITY_BAPHOMET,
    ENTITY_TREASURY_CHEST,
    ENTITY_ALTAR,
    ENTITY_KIND_COUNT
};

enum ui_mode_value {
    UI_PLAY = 0,
    UI_QUIT_CONFIRM,
    UI_NAME_ENTRY,
    UI_PICKUP,
    UI_DROP,
    UI_INVENTORY,
    UI_BOSS_SLAIN,
    UI_VICTORY,
    UI_GAME_OVER,
    UI_HELP,    // the help box; no turn passes while it is up
    UI_HISTORY, // the message history box; no turn passes
    UI_LOOK,    // the look cursor over the map; no turn passes
    UI_MODE_COUNT
};

struct item {
    uint8_t glyph;      // atlas code
    uint32_t color;     // 0xRRGGBB
    int32_t slot_class; // SLOT_BODY or SLOT_WEAPON: the equipped entry it takes
    int32_t kind;       // item_kind; 0 marks an empty record
    char name[27];      // display name; unique items end in " \x0f"
    char special[27];   // ability text of a unique item, empty for the rest
    int32_t damage;     // weapons: damage per hit
    int32_t hp;         // body items: bonus to max_hp when worn; the orb: health restored
};

struct entity {
    int32_t id;     // its own index in the level's entity table
    int32_t x, y;   // position on the level
    int32_t hp;     // dies when a blow leaves it at 0 or below
    int32_t damage; // dealt to the hero per hit
    uint8_t glyph;  // atlas code
    uint32_t color; // 0xRRGGBB
    int32_t kind;   // entity_kind
    char name[16];  // at most 15 characters
};

struct cell {
    uint8_t glyph;                         // terrain glyph; 0 on rock surrounded by rock
    uint32_t color;                        // terrain colour 0xRRGGBB
    uint32_t flags;                        // CELL_* bits
    int32_t entity;                        // index of the entity standing here, -1 for none
    struct item items[CELL_ITEM_CAPACITY]; // the first item_count are live
    int8_t item_count;                     // live items, 0 to 6
};

struct level {
    struct cell cells[MAP_WIDTH * MAP_HEIGHT]; // row after row: x + y * width
    int32_t width, height;                     // 60 by 60 once built
    int32_t down_x, down_y;                    // down staircase, levels 0 and 1
    int32_t up_x, up_y;                        // up staircase, levels 1 and 2
    struct entity entities[ENTITY_CAPACITY];   // the first entity_count are live
    int32_t entity_count;                      // live records, from index 0
};

struct game {
    uint32_t turn;                          // turns the hero has spent
    int32_t player_x, player_y;             // the hero's cell on the current level
    int32_t max_hp;                         // BASE_MAX_HP plus the worn body item's hp
    int32_t hp;                             // the hero dies at 0 or below
    int32_t sight_radius;                   // reveal, light and creature activity radius
    struct item inventory[INVENTORY_SLOTS]; // kind 0 marks a free slot
    int32_t equipped[2];                    // by slot_class: inventory index or -1
    char player_name[16];                   // at most 12 letters
    int32_t target;                         // entity last attacked on this level, or -1
    struct level levels[LEVEL_COUNT];       // 0 is the surface
    int32_t current_level;                  // the level the hero is on
    int32_t deepest_level;                  // the deepest level the hero has stood on
    int32_t creatures_slain;                // creatures the hero has killed, chests not counted
    int32_t recorded;                       // 1 once this game's end is in the records
    // Added last, so that a save of the record without it reads as a prefix (its kills unknown).
    int32_t slain_by_kind[ENTITY_KIND_COUNT]; // creatures_slain by entity_kind, since then
};

// Interface globals: set by the rules, read by the presentation.
extern int32_t ui_mode;
extern int quit_requested;

// What happened in the game since the caller last asked: bits the rules post where it happens.
enum game_event {
    GAME_EVENT_LEVEL_CHANGED = 1u << 0, // the hero took a staircase
    GAME_EVENT_HERO_DIED = 1u << 1,     // the game-over notice is up
    GAME_EVENT_BOSS_SLAIN = 1u << 2,    // Baphomet fell
    GAME_EVENT_GAME_WON = 1u << 3,      // the heart destroyed on the altar
    GAME_EVENT_NEW_GAME = 1u << 4,      // a new game began, at its name entry
    GAME_EVENT_SHAKE = 1u << 5,         // the map should shake
    GAME_EVENT_FLASH = 1u << 6,         // the map should flash
};
void post_game_event(uint32_t events);
// The events posted since the last call, cleared.
uint32_t take_game_events(void);

// The quit question again, saying first that the game could not be saved and why: its text
// holds at most FAILED_SAVE_TEXT_SIZE bytes with its end.
enum { FAILED_SAVE_TEXT_SIZE = 4600 };
void ask_quit_after_failed_save(const char *why);
// True while that question is up: a yes then quits although the game is not saved.
bool quit_question_names_failed_save(void);
// The question's text, empty unless the question names a failed save.
const char *failed_save_question(void);
// Forgets the failed save: the next quit question is the plain one.
void forget_failed_save(void);

extern const struct cell outside_cell;

struct game *game_state(void);
struct level *current_level(void);
// True when (x, y) is a cell of the level, not beyond its edge.
bool on_map(const struct level *level, int x, int y);
const struct cell *cell_at(const struct level *level, int x, int y);
struct cell *cell_at(struct level *level, int x, int y); // off the map: outside_cell, never written
bool is_blocked(const struct level *level, int x, int y);
bool can_step(const struct level *level, int x, int y);
void random_free_cell(const struct level *level, int *x, int *y);
void reveal_around_player(void);
// The levels from the surface down: the name the panel shows, and the article a sentence puts
// before it ("in the Sand Tunnels").
struct level_row {
    const char *name;
    const char *article;
};
extern const struct level_row level_rows[LEVEL_COUNT];

// True when the level's cell (x, y) lies within the hero's sight radius: what stands there is seen.
bool in_light(int x, int y);
bool chance(int pct);
int rand_range(int lo, int hi);
int sign_of(int v);
void start_shake(void);
void start_flash(void);
