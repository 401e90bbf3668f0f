// The daily game: one seed a day, the same for every player on every build. The seed of a date
// is its UTC year, month and day written as the number yyyymmdd (20270102 for 2 January 2027),
// so that a seed of that form is the daily game of its date however the game was begun.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <time.h>

enum {
    DAILY_FIRST_YEAR = 1970, // the years a daily seed can name
    DAILY_LAST_YEAR = 9999,
    DAILY_DATE_SIZE = 11, // "YYYY-MM-DD" and its end
};

// The seed of the date, or 0 for no date of the calendar.
uint32_t daily_seed(int year, int month, int day);
// The seed of the UTC date at `when`.
uint32_t daily_seed_at(time_t when);
// The date a seed is the daily game of, as "YYYY-MM-DD" into `date` (DAILY_DATE_SIZE bytes);
// false (and "") for a seed of another form.
bool daily_date(uint32_t seed, char *date);
