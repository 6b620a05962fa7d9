#pragma once
// The help viewer: one page of ZEMTOVA.HLP for CurrentHelpTopic, found through ZEMTOVA.IND.

namespace ui {

constexpr const char* HelpFileName = "ZEMTOVA.HLP";
constexpr const char* HelpIndexName = "ZEMTOVA.IND";

void ShowHelp();
// The name stands for one of the help files the viewer reads (in the current directory
// or a data directory), however it is spelt (case, path, a link to it): nothing the
// program writes may go over them or in front of them.
bool IsHelpFile(const char* name);

}  // namespace ui
