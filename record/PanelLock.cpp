#include "PanelLock.h"

#include "ColorValue.h"

#include <QColor>

PanelLock::PanelLock(QObject* parent) : QObject(parent) {}

void PanelLock::lock()
{
    setLocked(true);
}

void PanelLock::unlock()
{
    setLocked(false);
}

void PanelLock::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    emit lockChanged(locked);
}

QString PanelLock::menuText(bool locked)
{
    return locked ? tr("&Lock OFF") : tr("&Lock ON");
}

QString PanelLock::buttonText(bool locked)
{
    return locked ? tr("Lock OFF") : tr("Lock ON");
}

int PanelLock::buttonColor(bool locked)
{
    // Light red draws the eye to a locked panel; light green is the quiet everyday state.
    return locked ? ColorValue::fromColor(QColor(255, 128, 128))
                  : ColorValue::fromColor(QColor(192, 255, 192));
}
