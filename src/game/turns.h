// The hero's actions in play; spent turns let the creatures act.
#pragma once

struct command;

// Steps, attacks, waits and stairs; any other command is not play's and changes nothing.
void apply_command(const struct command *command);
void advance_turn(void);
