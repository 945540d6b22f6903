/*
 * A folder picker: a combo box of file-system roots plus the home folder, a tree of directories
 * under the chosen root, and a label holding the folder picked. The tree starts at the application
 * folder, and the label at the folder passed in, or the application folder when that is empty. A
 * click or activation in the tree, or a root chosen in the combo box, writes that path into the
 * label. OK takes the label's text as the result.
 */
#include "frmDSave_Folder.h"

#include "AppDir.h"
#include "OkCancelRow.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

frmDSave_Folder::frmDSave_Folder(const QString& current, QWidget* parent)
    : QDialog(parent), m_drives(new QComboBox(this)), m_tree(new QTreeView(this)),
      m_model(new QFileSystemModel(this)), m_path(new QLabel(this))
{
    setWindowTitle(tr("Select Folder"));

    m_drives->setObjectName(QStringLiteral("drvList"));

    // Directories only, without "." and "..", so the tree lists nothing but folders.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_tree->setObjectName(QStringLiteral("dirList"));
    m_tree->setModel(m_model);
    // Only the folder names matter here; size, type and date would just crowd the list.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->setColumnHidden(column, true);
    m_tree->setHeaderHidden(true);

    auto* caption = new QLabel(tr("Selected Folder"), this);
    m_path->setObjectName(QStringLiteral("lblPath"));
    m_path->setFrameShape(QFrame::StyledPanel);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_path->setMinimumHeight(m_path->fontMetrics().height() + 6);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_drives);
    layout->addWidget(m_tree, 1);
    layout->addWidget(caption);
    layout->addWidget(m_path);
    layout->addLayout(makeOkCancelRow(this));
    resize(360, 420);

    const QString appDir = AppDir::path();
    fillDrives();
    m_model->setRootPath(appDir);
    // The view's root is the model's index for the same path just given as the model's root path.
    m_tree->setRootIndex(m_model->index(appDir));
    m_path->setText(current.isEmpty() ? appDir : current);

    connect(m_tree, &QTreeView::clicked, this, &frmDSave_Folder::choose);
    connect(m_tree, &QTreeView::activated, this, &frmDSave_Folder::choose);
    connect(m_drives, &QComboBox::activated, this,
            [this](int index) { showRoot(m_drives->itemData(index).toString()); });
}

// There are no drive letters here: the file-system roots and the home folder take their place.
void frmDSave_Folder::fillDrives()
{
    QStringList entries;
    const QFileInfoList roots = QDir::drives();
    for (const QFileInfo& root : roots)
        entries << root.absoluteFilePath();
    const QString home = QDir::homePath();
    if (!entries.contains(home))
        entries << home;

    // The entry that holds the application folder is shown as the current one; the deepest
    // wins, so an application folder below home shows home rather than "/".
    const QString appDir = AppDir::path();
    int current = 0;
    int currentLength = -1;
    for (int i = 0; i < entries.size(); ++i) {
        QString prefix = entries[i];
        if (!prefix.endsWith(QLatin1Char('/')))
            prefix += QLatin1Char('/');
        // The trailing slash keeps "/home/ab" from counting as inside "/home/a". For example, with
        // appDir "/home/u/app", both "/" and "/home/u" hold it, and "/home/u" wins on length (7 >
        // 1).
        const bool holds = appDir == entries[i] || appDir.startsWith(prefix);
        if (holds && entries[i].size() > currentLength) {
            current = i;
            currentLength = int(entries[i].size());
        }
        // The item data keeps the plain path for showRoot; only the shown text uses native
        // separators.
        m_drives->addItem(QDir::toNativeSeparators(entries[i]), entries[i]);
    }
    m_drives->setCurrentIndex(current);
}

void frmDSave_Folder::showRoot(const QString& path)
{
    m_model->setRootPath(path);
    m_tree->setRootIndex(m_model->index(path));
    // Choosing a root selects that root itself until a folder in the tree is clicked.
    m_path->setText(path);
}

void frmDSave_Folder::choose(const QModelIndex& index)
{
    if (index.isValid())
        m_path->setText(m_model->filePath(index));
}

void frmDSave_Folder::accept()
{
    // With an empty label, OK does nothing and the dialog stays open.
    if (m_path->text().isEmpty())
        return;
    m_selected = m_path->text();
    QDialog::accept();
}
