#include "MessageBoxIcons.h"

#include <QString>

// The resources live in a static library, so their registration has to be referenced from
// code or the linker drops it; Q_INIT_RESOURCE must stand outside any namespace.
static void registerMessageBoxIcons()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(msgbox_icons);
        return true;
    }();
    (void)registered;
}

namespace pelgro::MessageBoxIcons {

namespace {

QString resourcePath(int id, int size)
{
    return QStringLiteral(":/pelgro/msgbox/%1-%2.png").arg(id, 2, 10, QLatin1Char('0')).arg(size);
}

} // namespace

bool Exists(int id)
{
    return id >= 1 && id <= kCount;
}

QPixmap Picture(int id, int size)
{
    if (!Exists(id) || (size != 32 && size != 16))
        return {};
    registerMessageBoxIcons();
    return QPixmap(resourcePath(id, size));
}

QIcon Icon(int id)
{
    if (!Exists(id))
        return {};
    QIcon icon;
    icon.addPixmap(Picture(id, 32));
    icon.addPixmap(Picture(id, 16));
    return icon;
}

} // namespace pelgro::MessageBoxIcons
