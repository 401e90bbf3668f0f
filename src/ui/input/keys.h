// The key table: a key press, with the modifiers it was pressed with, becomes the input it is in
// the mode that is up: a command for the rules or the boxes, or an action of the views. Every
// key of the game is a row of it, the look's and the replay viewer's included.
#pragma once

#include <SDL2/SDL_events.h>
#include <stddef.h>
#include <stdint.h>

#include "play/dispatch.h"
#include "ui/views/key_words.h"

// What a press of `key` with modifiers `mod` means while `mode` (a ui_mode, or KEYS_OF_REPLAY)
// is up; a modifier alone is marked as such. The pad and the pointer read the keys they stand
// for here.
struct play_input key_press_input(SDL_Keycode key, uint16_t mod, int32_t mode);
// The same for an event; anything but a key press means nothing.
struct play_input read_key(const SDL_Event *event, int32_t mode);
// What the key means in the table alone, whatever the player bound: the pad and the pointer
// stand for the keys their labels name.
struct play_input default_key_input(SDL_Keycode key, uint16_t mod, int32_t mode);

// The player's keys. An action is a name of the table's action column ("wait", "step_left",
// "close"); a key name is a character ("w", "<"), a named key ("Space", "Page Up", "keypad 5",
// "F5"), either after "Shift+", "Ctrl+" or "Alt+".
enum { KEY_NAME_SIZE = 24 }; // the longest key name kept, and its end
// Every key as the table has it.
void clear_key_bindings(void);
// `key_name` becomes a key of `action` in every mode the action works in: beside its keys when
// `add`, else in their place. A key that another action already has where this one works, or
// that would hide the boxes' digits or the name's letters, is refused. Returns 1, or 0 with the
// reason in `why` (which names the other action and its key).
int bind_key(const char *action, const char *key_name, bool add, char *why, size_t why_size);
// A ready set of bindings: "laptop" (y u b n step diagonally) or "left_hand" (around W A S D).
int bind_key_set(const char *set, char *why, size_t why_size);
// The key lines bound (a ready set's included).
int key_binding_count(void);
// Any of the blank-separated `actions` has a binding.
bool keys_rebound(const char *actions);
// The keys of the blank-separated `actions` in `mode` as the help names them: "h j k l,
// arrows, keypad 2 4 6 8", ". or keypad 5". "travel:stairs_up stairs_down" gives "t< or t>".
void keys_text(const char *actions, int32_t mode, char *out, size_t size);
// `text` with each of `words` (found in turn as words of their own, each after the one before)
// named from the keys as bound when one of its actions is rebound, in `size` bytes.
void name_keys_in(const char *text, const struct key_words *words, int count, char *out,
                  size_t size);
// Fills t->bound: "" while none of its words' actions is rebound, else the text named as bound
// and fitted to its place.
void name_keyed_text(const struct keyed_text *t);
