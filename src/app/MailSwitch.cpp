#include "MailSwitch.h"

#include "app/settings/basSettings.h"

namespace pelgro {

bool mailOnError() noexcept
{
    try {
        return basSettings::GetSendEmailOnError() != 0;
    } catch (...) {
        return false;
    }
}

} // namespace pelgro
