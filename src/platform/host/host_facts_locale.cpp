#include "platform/host/host_facts_locale.h"

#include <langinfo.h>
#include <locale.h>

namespace platform::host {

bool ReadLocaleFacts(const char* name, LocaleFacts* f) {
    locale_t loc = newlocale(LC_ALL_MASK, name, locale_t(0));
    if (!loc) return false;
    f->telephonePrefix = nl_langinfo_l(_NL_TELEPHONE_INT_PREFIX, loc);
    f->language = nl_langinfo_l(_NL_ADDRESS_LANG_AB, loc);
    f->territory = nl_langinfo_l(_NL_ADDRESS_COUNTRY_AB2, loc);
    f->dateFormat = nl_langinfo_l(D_FMT, loc);
    f->timeFormat = nl_langinfo_l(T_FMT, loc);
    // localeconv answers for the thread's locale.
    locale_t previous = uselocale(loc);
    const lconv* lc = localeconv();
    f->currencySymbol = lc->currency_symbol;
    f->intCurrencySymbol = lc->int_curr_symbol;
    f->currencyPrecedes = lc->p_cs_precedes;
    f->separatedBySpace = lc->p_sep_by_space;
    f->fractionDigits = lc->frac_digits;
    f->thousandsSeparator = lc->thousands_sep;
    f->monetaryThousandsSeparator = lc->mon_thousands_sep;
    f->decimalPoint = lc->decimal_point;
    uselocale(previous);
    freelocale(loc);
    return true;
}

}  // namespace platform::host
