#include "hwinfo/report_frame.h"

#include "ui/screen.h"
#include "ui/window.h"

namespace hwinfo {

void ReportScreen(const char* title, uint16_t cursor) {
    const uint8_t attr = uint8_t(ui::ColourScheme.ScreenText);
    ui::ClearScreen(attr);
    ui::DrawFrame(ui::WholeScreen, title, attr);
    ui::SetCursorPos(cursor);
}

}  // namespace hwinfo
