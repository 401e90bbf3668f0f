// --records: the finished games, the best first, as the program prints them.
#pragma once

// The table on standard output, the reasons of anything left out on standard error; the exit
// status.
int show_records(void);
