// The form and look of the result screens kept from one start to the next: where the
// file is, what it reads, how it is written (whole, never through a link), and the
// full-screen program starting as it says and writing each change of F2 and F3.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/run_menu.h"
#include "app/view_settings.h"
#include "core/run_state.h"
#include "results/result_chart.h"
#include "results/result_screens.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"

namespace tmach = testmachine;
namespace fs = std::filesystem;
using app::SettingsRead;
using app::ViewSettings;
using results::ResultForm;
using results::ResultLook;

namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Spill(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

TEST(ViewSettings, ThePathFollowsTheXdgRule) {
    const struct {
        const char* xdg;
        const char* home;
        std::string path;
    } cases[] = {
        {"/etc/xdg-user", "/home/u", "/etc/xdg-user/zemtova/zemtova.conf"},
        {"/cfg/", "/home/u", "/cfg/zemtova/zemtova.conf"},
        {"relative/config", "/home/u", "/home/u/.config/zemtova/zemtova.conf"},  // ignored
        {"", "/home/u/", "/home/u/.config/zemtova/zemtova.conf"},
        {nullptr, "/home/u", "/home/u/.config/zemtova/zemtova.conf"},
        {nullptr, nullptr, ""},
        {"relative", "also-relative", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::SettingsPath(c.xdg, c.home), c.path)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(ViewSettings, TextsThatReadAndTextsThatDoNot) {
    const ViewSettings chartOnly{ResultForm::Classic, ResultLook::Chart};
    const ViewSettings both{ResultForm::Precise, ResultLook::Chart};
    using namespace std::string_literals;
    const struct {
        std::string text;
        bool reads;
        ViewSettings read;  // from the defaults
    } cases[] = {
        {"", true, {}},
        {"look=chart\n", true, chartOnly},
        {"# a comment\n\n  form = precise \r\nlook=chart", true, both},
        {"form=classic\nform=precise\n", true, {ResultForm::Precise, ResultLook::Table}},
        {"form=sideways\n", false, {}},
        {"look=chart\ncolour=blue\n", false, {}},
        {"precise\n", false, {}},
        {"form=Precise\n", false, {}},
        {"look=chart\0\n"s, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ViewSettings s;
        std::string why;
        EXPECT_EQ(app::ParseSettings(c.text, &s, &why), c.reads);
        EXPECT_EQ(s, c.read);  // a damaged text leaves the settings as they were
        if (!c.reads) {
            EXPECT_NE(why.find("line"), std::string::npos) << why;
        }
    }
    // What is written reads back as it was.
    for (const ViewSettings& s : {ViewSettings{}, chartOnly, both}) {
        ViewSettings back{ResultForm::Precise, ResultLook::Table};
        std::string why;
        EXPECT_TRUE(app::ParseSettings(app::SettingsText(s), &back, &why)) << why;
        EXPECT_EQ(back, s);
    }
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        tmach::Boot();
        dir = fs::path(tmach::TempDir()) / "config" / "zemtova";
        path = (dir / "zemtova.conf").string();
    }
    fs::path dir;
    std::string path;
};

TEST_F(SettingsFile, WrittenWholeInFoldersOfTheUsersOwnAndReadBack) {
    ViewSettings s;
    std::string why;
    EXPECT_EQ(app::ReadSettings(path, &s, &why), SettingsRead::Missing);
    const ViewSettings chosen{ResultForm::Precise, ResultLook::Chart};
    ASSERT_TRUE(app::WriteSettings(path, chosen, &why)) << why;
    for (const fs::path& folder : {dir.parent_path(), dir}) {
        struct stat st {};
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_EQ(app::ReadSettings(path, &s, &why), SettingsRead::Read) << why;
    EXPECT_EQ(s, chosen);
    // Nothing else is left in the folder; a temporary file a killed program left under
    // this process's name goes.
    Spill(dir / (".zemtova.conf." + std::to_string(getpid())), "half");
    ASSERT_TRUE(app::WriteSettings(path, ViewSettings{}, &why)) << why;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(Slurp(path), app::SettingsText(ViewSettings{}));
}

// A file that is there and does not read is damaged, and reading it never waits.
TEST_F(SettingsFile, WhatIsNotASettingsFileIsDamaged) {
    fs::create_directories(dir);
    const fs::path other = fs::path(tmach::TempDir()) / "elsewhere.conf";
    Spill(other, "look=chart\n");
    const struct {
        const char* what;
        void (*make)(const fs::path& at, const fs::path& other);
    } cases[] = {
        {"a line that does not read",
         [](const fs::path& at, const fs::path&) { Spill(at, "look=round\n"); }},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
        {"a pipe",
         [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a link", [](const fs::path& at, const fs::path& o) { fs::create_symlink(o, at); }},
        {"too long",
         [](const fs::path& at, const fs::path&) { Spill(at, std::string(5000, '#')); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        c.make(path, other);
        ViewSettings s;
        std::string why;
        EXPECT_EQ(app::ReadSettings(path, &s, &why), SettingsRead::Damaged);
        EXPECT_EQ(s, ViewSettings{});
        EXPECT_FALSE(why.empty());
    }
}

// Whoever put a link where the file or its folder goes: the file it points to is never
// written. A link in the file's place is replaced by the file; a link as the folder is
// refused.
TEST_F(SettingsFile, NeverWrittenThroughALink) {
    const fs::path victim = fs::path(tmach::TempDir()) / "victim";
    Spill(victim, "precious\n");
    fs::create_directories(dir);
    fs::create_symlink(victim, path);
    std::string why;
    ASSERT_TRUE(app::WriteSettings(path, ViewSettings{}, &why)) << why;
    EXPECT_EQ(Slurp(victim), "precious\n");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(Slurp(path), app::SettingsText(ViewSettings{}));

    const fs::path elsewhere = fs::path(tmach::TempDir()) / "elsewhere";
    fs::create_directories(elsewhere);
    fs::remove_all(dir);
    fs::create_directory_symlink(elsewhere, dir);
    EXPECT_FALSE(app::WriteSettings(path, ViewSettings{}, &why));
    EXPECT_NE(why.find("link"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// The processor and memory screen of this computer, nothing to measure, after the keys.
void ShowPaused(std::initializer_list<uint16_t> keys) {
    for (core::TestId t = 0; t < 15; ++t) tmach::ThisRun().scores[t] = 1000;
    tmach::Keys(keys);
    EXPECT_TRUE(tmach::Run([] {
        app::ShowGroup(core::TestGroup::ProcessorMemory, tmach::ThisRun(), results::Pause::ForSpace,
                       tmach::Choices());
    }));
}

TEST_F(SettingsFile, TheProgramStartsAsKeptAndKeepsEveryChange) {
    tmach::BootScreen();
    tmach::Choices() = app::UseViewSettings(path, {ResultForm::Precise, ResultLook::Chart}, false);
    EXPECT_EQ(tmach::Choices().shownForm, ResultForm::Precise);
    EXPECT_EQ(tmach::Choices().shownLook, ResultLook::Chart);
    ShowPaused({key::F3, key::Space});
    EXPECT_NE(tmach::RowText(23).find("Precise form"), std::string::npos);  // the table's line
    EXPECT_EQ(Slurp(path), app::SettingsText({ResultForm::Precise, ResultLook::Table}));
    ShowPaused({key::F2, key::Space});
    EXPECT_EQ(Slurp(path), app::SettingsText({ResultForm::Classic, ResultLook::Table}));
    EXPECT_EQ(app::ViewSettingsProblem(), "");

    // --precise is for one start: F3 keeps the look, and the form F2 chose last.
    tmach::BootScreen();
    tmach::Choices() = app::UseViewSettings(path, {ResultForm::Classic, ResultLook::Table}, true);
    EXPECT_EQ(tmach::Choices().shownForm, ResultForm::Precise);
    ShowPaused({key::F3, key::Space});
    EXPECT_EQ(Slurp(path), app::SettingsText({ResultForm::Classic, ResultLook::Chart}));

    // A file that cannot be written: the screens go on, and the end says why.
    tmach::BootScreen();
    Spill(fs::path(tmach::TempDir()) / "a-file", "");
    const std::string nowhere = tmach::TempDir() + "/a-file/zemtova/zemtova.conf";
    tmach::Choices() = app::UseViewSettings(nowhere, {}, false);
    ShowPaused({key::F2, key::F2, key::Space});
    EXPECT_EQ(tmach::Choices().shownForm, ResultForm::Classic);
    EXPECT_NE(app::ViewSettingsProblem().find("could not be kept in"), std::string::npos)
        << app::ViewSettingsProblem();
}

}  // namespace
