// The main window's ways in from the desktop: a .DAT file dropped on the window and the
// recent-files list under File (a file named on the command line comes through openDataFile).
#include "RecentFiles.h"
#include "frmGV_Main.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace {

/// The data file being dragged: exactly one local file whose name ends in .DAT (any case);
/// empty for anything else.
QString draggedDataFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    return path.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive) ? path : QString();
}

} // namespace

void frmGV_Main::dragEnterEvent(QDragEnterEvent* event)
{
    if (draggedDataFile(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // A copy, where the source offers one: a file manager that saw a move accepted would
    // delete the file the viewer is about to read.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void frmGV_Main::dropEvent(QDropEvent* event)
{
    const QString path = draggedDataFile(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    openDataFile(path);
}

void frmGV_Main::rememberRecent(const QString& path)
{
    // Merged into the list as stored now, so another viewer's entries are not undone. A list
    // that cannot be stored still serves this run; it is not worth a message.
    const QStringList list = RecentFiles::remember(m_recent, path, RecentMax);
    if (list == m_recent)
        return;
    m_recent = list;
    rebuildRecentMenu();
}

void frmGV_Main::forgetRecent(const QString& path)
{
    const QStringList list = RecentFiles::forget(m_recent, path, RecentMax);
    if (list == m_recent)
        return;
    m_recent = list;
    rebuildRecentMenu();
}

void frmGV_Main::rebuildRecentMenu()
{
    // Safe while an entry's own trigger is running: the entries open through the deferred
    // load, so the list changes (and these actions are deleted) only after it has returned.
    m_recentMenu->clear();
    if (m_recent.isEmpty()) {
        QAction* none = m_recentMenu->addAction(QStringLiteral("(none)"));
        none->setObjectName(QStringLiteral("mFileRecentNone"));
        none->setEnabled(false);
        return;
    }
    for (int i = 0; i < m_recent.size(); ++i) {
        const QString path = m_recent[i];
        // "&&" keeps an ampersand in a path from turning into a shortcut marker.
        QString shown = QDir::toNativeSeparators(path);
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* entry = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        entry->setObjectName(QStringLiteral("mFileRecent%1").arg(i + 1));
        connect(entry, &QAction::triggered, this, [this, path] { openDataFile(path); });
    }
}
