#pragma once
// How the result screens are shown, kept from one start of the program to the next: the
// form (F2: classic or precise) and the look (F3: table or chart), in a small key=value
// file in the user's configuration directory, written whenever either changes.
#include <string>

#include "results/result_chart.h"
#include "results/result_screens.h"

namespace app {

struct ViewSettings {
    results::ResultForm form = results::ResultForm::Classic;
    results::ResultLook look = results::ResultLook::Table;
    bool operator==(const ViewSettings&) const = default;
};

// $XDG_CONFIG_HOME/zemtova/zemtova.conf where XDG_CONFIG_HOME is an absolute path (the
// XDG rule: a relative one is ignored), else $HOME/.config/zemtova/zemtova.conf; "" when
// neither names a folder.
std::string SettingsPath(const char* xdgConfigHome, const char* home);

// The file's text: "form=classic" or "form=precise", "look=table" or "look=chart", one a
// line, blanks around either side of the "=" allowed; blank lines and lines starting
// with "#" say nothing. Any other line makes the text damaged: false, `why` saying which
// line, and the settings as they were.
bool ParseSettings(const std::string& text, ViewSettings* settings, std::string* why);
std::string SettingsText(const ViewSettings& settings);

// Reads the file at `path`: only a regular file, never through a link, without waiting
// on a file that is not one. Damaged with `why` for a file that is there but does not
// read.
enum class SettingsRead { Missing, Read, Damaged };
SettingsRead ReadSettings(const std::string& path, ViewSettings* settings, std::string* why);

// Writes the file whole: under a name of its own in the same folder, then renamed over
// it, so that a reader or a kill at any moment finds the old file or the new one; never
// through a link in its place. Folders that are missing are made, for the user alone
// (0700). False with `why`.
bool WriteSettings(const std::string& path, const ViewSettings& settings, std::string* why);

// The full-screen program's choices at its start: the result screens start as the
// settings read say (or in the precise form for this start alone), and each change of F2
// or F3 made in them is written to `path` ("" keeps nothing). --precise is not written:
// the form kept is the one F2 chose last.
results::ResultChoices UseViewSettings(const std::string& path, const ViewSettings& read,
                                       bool preciseOnce);
// Why the last choice could not be kept, for one line on standard error at the end; ""
// when it was.
const std::string& ViewSettingsProblem();
void ResetViewSettings();

}  // namespace app
