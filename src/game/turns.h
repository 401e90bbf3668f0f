// The hero's actions in play; spent turns let the creatures act.
#pragma once

struct command;

// Every this many turns a hurt hero regains a health point.
enum { REGENERATION_PERIOD = 20 };
// The line that tells of it.
extern const char regeneration_line[];

// Steps, attacks, waits and stairs; any other command is not play's and changes nothing.
void apply_command(const struct command *command);
void advance_turn(void);
