// Speech where the speech service's client library is missing: the game goes on, and says so
// once in the log however often speech is asked for.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "fixtures.h"
#include "game/message_log.h"
#include "ui/settings.h"
#include "ui/speech.h"

TEST(Speech, WithoutTheLibraryTheLogSaysSoOnce) {
    scratch_dir home;
    setenv("XDG_DATA_HOME", home.path, 1);
    setenv("ASH_MOORS_SPEECH_LIBRARY", "libash-moors-missing-speech.so.0", 1);
    const std::string settings = home.file("settings");
    FILE *f = fopen(settings.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("speech=1\n", f);
    fclose(f);
    load_fixture({"###", "#@#", "###"});
    clear_message_log();
    load_settings_from(settings.c_str());
    ASSERT_TRUE(speech_setting) << "the settings' speech line";
    start_speech(-1, false);
    EXPECT_FALSE(speech_on());
    for (int k = 0; k < 4; k++) { // F3 off, on, off, on
        toggle_speech();
        speech_after_frame();
        EXPECT_FALSE(speech_on());
    }
    ASSERT_EQ(message_history_count(), 1) << history_lines().back();
    EXPECT_STREQ(message_history(0), "Speech is not available: libash-moors-missing-speech.so.0 "
                                     "could not be loaded (install speech-dispatcher).");
    log_message("The game goes on.");
    EXPECT_EQ(message_history_count(), 2);
}
