#include "ui/input/key_names.h"

#include <SDL2/SDL_stdinc.h>
#include <stdlib.h>
#include <string.h>

static bool same_name(const char *a, const char *b) {
    return SDL_strcasecmp(a, b) == 0;
}

// Key names the settings file may use beside single characters, case aside. "keypad N" and
// "FN" are read by numbered_key.
// name           key
static const struct {
    const char *name;
    SDL_Keycode key;
} named_keys[] = {
    {"Escape",       SDLK_ESCAPE     },
    {"Esc",          SDLK_ESCAPE     },
    {"Return",       SDLK_RETURN     },
    {"Enter",        SDLK_RETURN     },
    {"Backspace",    SDLK_BACKSPACE  },
    {"Tab",          SDLK_TAB        },
    {"Space",        SDLK_SPACE      },
    {"Delete",       SDLK_DELETE     },
    {"Insert",       SDLK_INSERT     },
    {"Home",         SDLK_HOME       },
    {"End",          SDLK_END        },
    {"Page Up",      SDLK_PAGEUP     },
    {"Page Down",    SDLK_PAGEDOWN   },
    {"Up",           SDLK_UP         },
    {"Down",         SDLK_DOWN       },
    {"Left",         SDLK_LEFT       },
    {"Right",        SDLK_RIGHT      },
    {"keypad Enter", SDLK_KP_ENTER   },
    {"keypad +",     SDLK_KP_PLUS    },
    {"keypad -",     SDLK_KP_MINUS   },
    {"keypad *",     SDLK_KP_MULTIPLY},
    {"keypad /",     SDLK_KP_DIVIDE  },
    {"keypad .",     SDLK_KP_PERIOD  },
};

// The characters a US layout types with Shift, and the key under them there; each is also
// its own key on layouts that have it.
static const char shifted_characters[] = "!@#$%^&*()_:\"~{}|<>?+";
static const char unshifted_keys[] = "1234567890-;'`[]\\,./=";
static_assert(sizeof shifted_characters == sizeof unshifted_keys, "a key under every character");

// "keypad 0" to "keypad 9" and "F1" to "F12"; 0 for another name.
static SDL_Keycode numbered_key(const char *name) {
    static const SDL_Keycode keypad[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                         SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
    static const SDL_Keycode function[] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                           SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};
    if (SDL_strncasecmp(name, "keypad ", 7) == 0 && name[7] >= '0' && name[7] <= '9' && !name[8])
        return keypad[name[7] - '0'];
    const size_t digits = strspn(name + (name[0] ? 1 : 0), "0123456789");
    if ((name[0] == 'F' || name[0] == 'f') && name[1] != '0' && digits >= 1 && digits <= 2 &&
        !name[1 + digits]) {
        const int n = atoi(name + 1);
        if (n >= 1 && n <= 12) return function[n - 1];
    }
    return 0;
}

int key_forms(const char *name, struct key_form *forms) {
    int8_t shift = -1, alt = NO_ALT; // shift -1: as the key itself has it
    for (bool more = true; more;) {
        more = false;
        static const struct {
            const char *prefix;
            int8_t shift, alt;
        } modifiers[] = {
            {"Shift+", WITH_SHIFT, -1      },
            {"Ctrl+",  -1,         WITH_CTL},
            {"Alt+",   -1,         WITH_ALT},
        };
        for (const auto &m : modifiers) {
            const size_t length = strlen(m.prefix);
            if (SDL_strncasecmp(name, m.prefix, length) != 0 || !name[length]) continue;
            if (m.shift >= 0) shift = m.shift;
            if (m.alt >= 0) {
                if (alt != NO_ALT) return 0; // Ctrl and Alt at once is no key of the game
                alt = m.alt;
            }
            name += length;
            more = true;
        }
    }
    int n = 0;
    const unsigned char c = (unsigned char)name[0];
    if (c > ' ' && c < 0x7f && !name[1]) {
        const char *shifted = strchr(shifted_characters, c);
        if (c >= 'A' && c <= 'Z') {
            forms[n++] = {(SDL_Keycode)(c - 'A' + 'a'), WITH_SHIFT, alt};
        } else if (c >= 'a' && c <= 'z') {
            forms[n++] = {(SDL_Keycode)c, SHIFT_ANY, alt};
        } else if (shifted) {
            forms[n++] = {(SDL_Keycode)c, SHIFT_ANY, alt};
            forms[n++] = {(SDL_Keycode)unshifted_keys[shifted - shifted_characters], WITH_SHIFT,
                          alt};
            if (c == '>') forms[n++] = {SDLK_LESS, WITH_SHIFT, alt}; // the ISO key's Shift
            if (c == '<') forms[0].shift = NO_SHIFT;                 // the ISO key's own
        } else {
            forms[n++] = {(SDL_Keycode)c, NO_SHIFT, alt}; // its Shift is another character
        }
    } else if (SDL_Keycode key = numbered_key(name)) {
        forms[n++] = {key, SHIFT_ANY, alt};
    } else {
        for (const auto &k : named_keys)
            if (n == 0 && same_name(k.name, name)) forms[n++] = {k.key, SHIFT_ANY, alt};
    }
    if (shift >= 0)
        for (int k = 0; k < n; k++)
            if (forms[k].shift != WITH_SHIFT) forms[k].shift = shift;
    return n;
}
