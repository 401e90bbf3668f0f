// The data folder is found beside the program first, then installed relative to it, then in the
// prefix the program was built for; with none of them there the program's folder stands in.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/paths.h"

namespace {

struct data_case {
    bool beside, installed, built_for; // which of the three folders exist
    enum data_place place;
    const char *folder; // the folder chosen, under the test's root ("" when none is)
};

// beside  installed  built-for  chosen               folder
static const data_case data_cases[] = {
    {true,  true,  true,  DATA_BESIDE_PROGRAM, ""                             },
    {true,  false, false, DATA_BESIDE_PROGRAM, ""                             },
    {false, true,  true,  DATA_INSTALLED,      "/usr/share/games/ash-moors/"  },
    {false, true,  false, DATA_INSTALLED,      "/usr/share/games/ash-moors/"  },
    {false, false, true,  DATA_BUILT_FOR,      "/built/share/games/ash-moors/"},
    {false, false, false, DATA_NOWHERE,        ""                             },
};

static void make_folders(const std::string &path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

TEST(DataPath, TheFirstFolderThatExistsIsChosen) {
    for (const data_case &c : data_cases) {
        char made[] = "/tmp/data_path_XXXXXX";
        ASSERT_NE(mkdtemp(made), nullptr);
        char real[PATH_MAX];
        ASSERT_NE(realpath(made, real), nullptr);
        const std::string root = real, program = root + "/usr/games/";
        make_folders(program);
        if (c.beside) make_folders(program + "data");
        if (c.installed) make_folders(root + "/usr/share/games/ash-moors");
        if (c.built_for) make_folders(root + "/built/share/games/ash-moors");

        char folder[PATH_MAX] = "";
        const std::string built_for = root + "/built/share/games/ash-moors/";
        const enum data_place place = choose_data_folder(
            program.c_str(), "../share/games/ash-moors/", built_for.c_str(), folder, sizeof folder);
        SCOPED_TRACE(testing::Message() << "beside " << c.beside << ", installed " << c.installed
                                        << ", built-for " << c.built_for);
        EXPECT_EQ(place, c.place);
        if (c.folder[0]) { EXPECT_EQ(std::string(folder), root + c.folder); }
        system(("rm -rf '" + root + "'").c_str());
    }
}

TEST(DataPath, AnUnknownProgramFolderIsNotTakenForTheWorkingDirectory) {
    char made[] = "/tmp/data_path_XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(made), 0);
    char folder[PATH_MAX] = "";
    // "." exists relative to the working directory, but the program's folder is not known.
    EXPECT_EQ(choose_data_folder("", ".", "", folder, sizeof folder), DATA_NOWHERE);
    EXPECT_EQ(choose_data_folder("/nonexistent-folder/", ".", "", folder, sizeof folder),
              DATA_NOWHERE);
    ASSERT_EQ(chdir(here), 0);
    rmdir(made);
}

} // namespace
