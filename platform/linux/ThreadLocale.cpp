/*
 * Sets the calling thread's character-type locale to C.UTF-8 for the object's lifetime and
 * restores the previous thread locale afterwards. It changes nothing when C.UTF-8 is unavailable.
 */
#include "platform/ThreadLocale.h"

#include <locale.h>

namespace platform {

ScopedUtf8Locale::ScopedUtf8Locale()
{
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!utf8) return;
    m_locale = utf8;
    m_previous = uselocale(utf8);
}

ScopedUtf8Locale::~ScopedUtf8Locale()
{
    if (!m_locale) return;
    uselocale(static_cast<locale_t>(m_previous));
    freelocale(static_cast<locale_t>(m_locale));
}

}  // namespace platform
