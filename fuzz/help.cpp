// The help viewer on any index and help text: the input up to its first zero byte is
// ZEMTOVA.IND, the rest ZEMTOVA.HLP. Whatever they hold, F1 ends with the screen as it
// was before.
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_machine.h"
#include "tests/support/test_machine.h"
#include "ui/help.h"
#include "ui/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::BootForInput();
    const auto* zero = size ? static_cast<const uint8_t*>(std::memchr(data, 0, size)) : nullptr;
    const size_t indexBytes = zero ? size_t(zero - data) : size;
    fuzzing::WriteInput(ui::HelpIndexName, data, indexBytes);
    const size_t helpAt = zero ? indexBytes + 1 : size;
    fuzzing::WriteInput(ui::HelpFileName, data + helpAt, size - helpAt);

    ui::CurrentHelpTopic = "MAIN MENU";
    const std::vector<uint8_t> before = testmachine::ScreenCells();
    // One Space closes the page or the message; the viewer must not want another.
    testmachine::Keys({key::Space});
    bool returned = false;
    fuzzing::RunDialogue([&] {
        ui::ShowHelp();
        returned = true;
    });
    if (!returned) fuzzing::Broken("the viewer waited for more than one Space");
    if (testmachine::ScreenCells() != before) fuzzing::Broken("the screen was not put back");
    return 0;
}
