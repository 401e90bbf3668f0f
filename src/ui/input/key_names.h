// Keys by name, as the settings file's key lines write them: a character ("w", "<"), a named
// key ("Space", "Page Up", "keypad 5", "F5"), either after "Shift+", "Ctrl+" or "Alt+".
#pragma once

#include <SDL2/SDL_keycode.h>
#include <stdint.h>

enum { SHIFT_ANY = 0, NO_SHIFT, WITH_SHIFT };     // whether Shift is held, or either way
enum { ALT_ANY = 0, WITH_ALT, WITH_CTL, NO_ALT }; // Alt held, Ctrl held, neither, or any
enum { KEY_FORMS = 3 };                           // '>' is '>', Shift+period or Shift+'<'

// A key with what must be held with it.
struct key_form {
    SDL_Keycode key;
    int8_t shift, alt;
};

// The forms the key `name` takes (without "Ctrl+" or "Alt+", neither may be held; a character a US
// layout types with Shift is also its key with Shift, a letter in capitals is the letter with
// Shift); their count, 0 for a name that is no key (Ctrl and Alt at once included).
int key_forms(const char *name, struct key_form *forms);
