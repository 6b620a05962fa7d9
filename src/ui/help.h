#pragma once
// The help viewer: one page of ZEMTOVA.HLP for CurrentHelpTopic, found through ZEMTOVA.IND.

namespace ui {

constexpr const char* HelpFileName = "ZEMTOVA.HLP";
constexpr const char* HelpIndexName = "ZEMTOVA.IND";

void ShowHelp();

}  // namespace ui
