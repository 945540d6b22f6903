#include "AppIcon.h"

// Placeholder until the drawings land.
namespace AppIcon {

QStringList names()
{
    return {QStringLiteral("tq"), QStringLiteral("tq-gview"), QStringLiteral("tq-data"),
            QStringLiteral("tq-pattern")};
}

QImage draw(const QString&, int)
{
    return {};
}

QIcon icon(const QString&)
{
    return {};
}

} // namespace AppIcon
