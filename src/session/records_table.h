// --records: the finished games, the best first, as the program prints them.
#pragma once

#include <stdint.h>
#include <stdio.h>

struct finished_game;

// The ranked table, a heading and one row per game.
void print_records(FILE *out, const struct finished_game *rows, int count);

// The table on standard output, the reasons of anything left out on standard error; the exit
// status. With a daily seed (daily.h), only the daily games of its date.
int show_records(uint32_t daily_only = 0);
