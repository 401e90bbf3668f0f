/*
 * Turns calendar dates into seeds and back, with daily_seed as the one judge of what a valid date
 * is.
 */
#include "game/daily.h"

#include <stdio.h>

static bool leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

static int days_in_month(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

uint32_t daily_seed(int year, int month, int day) {
    // The month is checked before days_in_month uses it as an index.
    if (year < DAILY_FIRST_YEAR || year > DAILY_LAST_YEAR || month < 1 || month > 12 || day < 1 ||
        day > days_in_month(year, month))
        return 0;
    return (uint32_t)year * 10000u + (uint32_t)month * 100u + (uint32_t)day;
}

uint32_t daily_seed_at(time_t when) {
    struct tm utc;
    if (!gmtime_r(&when, &utc)) return 0;
    return daily_seed(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
}

bool daily_date(uint32_t seed, char *date) {
    const int year = (int)(seed / 10000), month = (int)(seed / 100 % 100), day = (int)(seed % 100);
    date[0] = '\0';
    // 20270230 splits into 2027, 2 and 30, for which daily_seed gives 0, so it is refused. Seed 0
    // needs its own test, because its date also gives 0 and would match.
    if (daily_seed(year, month, day) != seed || seed == 0) return false;
    snprintf(date, DAILY_DATE_SIZE, "%04d-%02d-%02d", year, month, day);
    return true;
}
