// Speech, off until asked for: F3, the settings' speech line or --speech turn it on. While on it
// says each new log line as it is posted, the look's line as the cursor moves, a box's title and
// rows when it opens and the row the pointer or pad marks, and on F4 the hero's status. A line
// of the log is never cut short; a new look line, box row or status cuts short the one before.
#pragma once

// The player's choice as the settings file keeps it (read by load_settings).
extern bool speech_setting;
// The command line's --speech: 1 on, 0 off, -1 not given.
extern int speech_asked;
// Whether speech is on in this run.
bool speech_on(void);
// At start-up: on or off as the settings say, unless the command line said (`asked` 1 or 0;
// -1 for nothing), which is then remembered when `remember` holds. A replay asks without
// remembering and is silent unless asked.
void start_speech(int asked, bool remember);
// F3: speech on or off, remembered.
void toggle_speech(void);
// F4: the hero's health, damage and level, and the creatures in sight with their directions.
void speak_status(void);
// Before each frame is drawn: a failure of the speech service told once in the log (the service's
// thread wakes the loop for it).
void tell_speech_failure(void);
// After each frame is drawn: what the look, the boxes and the marks now show, said where it
// changed.
void speech_after_frame(void);
// The status line F4 says, for the tests.
void status_line(char *out, unsigned long size);
