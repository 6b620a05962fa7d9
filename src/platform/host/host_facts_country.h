#pragma once
// The DOS country record (INT 21h 38h) made from the host locale's answers.
#include "platform/board/country_config.h"
#include "platform/host/host_facts_locale.h"

namespace platform::host {

CountryConfig CountryFromLocale(const LocaleFacts& facts);

}  // namespace platform::host
