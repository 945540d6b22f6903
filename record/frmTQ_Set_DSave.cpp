/*
 * Edits the eight-line data-save settings file CFG/SaveData.INI under the application folder. The
 * constructor fills the controls from the file when SettingsFile::readLines supplies the lines,
 * otherwise from the in-memory settings. On OK the dialog validates the entries, clamps the
 * interval and writes the eight lines back in the order fill reads them. It then turns those same
 * lines into the SaveSettings that settings() returns. A left click on the read-only folder box
 * opens the folder chooser through the event filter.
 */
#include "frmTQ_Set_DSave.h"

#include "AppDir.h"
#include "Numbers.h"
#include "OkCancelRow.h"
#include "SettingsFile.h"
#include "frmDSave_Folder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// fill reads indexes 0..7 and lines() returns the same eight values in the same order, so both
// sides of the file agree on this count.
constexpr int LineCount = 8;
// clampInterval keeps the interval text within these bounds, counted in whatever unit cmbUnit
// shows.
constexpr int MinInterval = 1;
constexpr int MaxInterval = 60;

QComboBox* makeCombo(const char* name, const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    return combo;
}

QLineEdit* makeEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The combos only offer their fixed items, but a file may hold another text ("분" for
// minutes, say). It is added as an extra item, so it stays visible and is saved back as is.
void showText(QComboBox* combo, const QString& text)
{
    // The match is exact and case-sensitive, so "yes" in the file does not select "Yes" but
    // becomes a third item of cmbSave and is selected.
    int index = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) {
        combo->addItem(text);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

} // namespace

frmTQ_Set_DSave::frmTQ_Set_DSave(const SaveSettings& inMemory, QWidget* parent)
    : QDialog(parent), m_settings(inMemory),
      m_path(AppDir::filePath(QStringLiteral("CFG/SaveData.INI")))
{
    setWindowTitle(tr("Data Save Setting"));

    m_save = makeCombo("cmbSave", {QStringLiteral("Yes"), QStringLiteral("No")}, this);
    m_interval = makeEdit("txtInterval", this);
    m_unit = makeCombo("cmbUnit", {QStringLiteral("sec"), QStringLiteral("min")}, this);
    m_folder = makeEdit("txtFolder", this);
    m_folder->setReadOnly(true);
    // The box cannot be typed into; the event filter installed next makes a click open the folder
    // chooser instead.
    m_folder->setToolTip(QStringLiteral("클릭하면 폴더를 바꿀 수 있습니다."));
    m_folder->installEventFilter(this);
    m_fileName = makeEdit("txtFileName", this);
    m_byDate = new QCheckBox(tr("Save by date"), this);
    m_byDate->setObjectName(QStringLiteral("chkSaveDate"));
    m_hour = makeEdit("txtHour", this);
    m_minute = makeEdit("txtMin", this);
    // Five zeros' width is enough for the short numbers the interval, hour and minute boxes hold.
    for (QLineEdit* small : {m_interval, m_hour, m_minute})
        small->setMaximumWidth(small->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    m_example1 = new QLabel(this);
    m_example1->setObjectName(QStringLiteral("lblEx1"));
    m_example2 = new QLabel(this);
    m_example2->setObjectName(QStringLiteral("lblEx2"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Save"), this), 0, 0);
    grid->addWidget(m_save, 0, 1, Qt::AlignLeft);
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(m_interval);
    intervalRow->addWidget(new QLabel(tr("Unit"), this));
    intervalRow->addWidget(m_unit);
    intervalRow->addStretch();
    grid->addWidget(new QLabel(tr("Interval"), this), 1, 0);
    grid->addLayout(intervalRow, 1, 1);
    grid->addWidget(new QLabel(tr("Folder"), this), 2, 0);
    grid->addWidget(m_folder, 2, 1);
    grid->addWidget(new QLabel(tr("File Name"), this), 3, 0);
    grid->addWidget(m_fileName, 3, 1);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_byDate);
    dateRow->addSpacing(12);
    dateRow->addWidget(new QLabel(tr("TIME :"), this));
    dateRow->addWidget(m_hour);
    dateRow->addWidget(new QLabel(tr("H"), this));
    dateRow->addWidget(m_minute);
    dateRow->addWidget(new QLabel(tr("M"), this));
    dateRow->addStretch();

    auto* examples = new QVBoxLayout;
    examples->addWidget(new QLabel(tr("EX) Create filename "), this));
    examples->addWidget(m_example1);
    examples->addWidget(m_example2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(dateRow);
    layout->addLayout(examples);
    layout->addLayout(makeOkCancelRow(this));
    setMinimumWidth(380);

    // The optional is empty when readLines cannot supply the eight lines, and the in-memory
    // settings are shown instead.
    const std::optional<QStringList> fromFile = SettingsFile::readLines(m_path, LineCount);
    if (fromFile) {
        fill(*fromFile);
        // A folder named in the file is created at once if it is missing, so it exists even when
        // the dialog is then cancelled.
        const QString folder = fromFile->at(3);
        if (!folder.isEmpty() && !QDir(folder).exists())
            QDir().mkpath(folder);
    } else {
        fill(inMemory.toLines());
    }

    // Until the user touches the check box, the examples speak of meters whatever it says.
    m_example1->setText(QStringLiteral("-. Meter = 1 :  _01_YYYYMMDD.DAT"));
    m_example2->setText(QStringLiteral("-. Meter = 99 :  _99_YYYYMMDD.DAT"));

    connect(m_interval, &QLineEdit::editingFinished, this, &frmTQ_Set_DSave::clampInterval);
    connect(m_byDate, &QCheckBox::toggled, this, &frmTQ_Set_DSave::showExamples);
}

void frmTQ_Set_DSave::fill(const QStringList& lines)
{
    showText(m_save, lines[0]);
    m_interval->setText(lines[1]);
    showText(m_unit, lines[2]);
    m_folder->setText(lines[3]);
    m_fileName->setText(lines[4]);
    {
        // Blocking toggled while the box is set keeps loading from running showExamples, so the
        // meter examples stay until the user clicks. The box ends up checked only when the line's
        // leading number is 1.
        const QSignalBlocker blocker(m_byDate);
        m_byDate->setChecked(LeadingNumber(lines[5]) == 1);
    }
    m_hour->setText(lines[6]);
    m_minute->setText(lines[7]);
}

// Applied when the user leaves the box and again on OK, not on every key: typing "15" passes
// through "1", and a box just cleared to type anew must not turn into "1" at once.
void frmTQ_Set_DSave::clampInterval()
{
    // For example, "90" becomes "60" and "0" becomes "1"; a value already within 1..60 keeps its
    // text as typed.
    const double value = LeadingNumber(m_interval->text());
    if (value < MinInterval)
        m_interval->setText(QString::number(MinInterval));
    else if (value > MaxInterval)
        m_interval->setText(QString::number(MaxInterval));
}

void frmTQ_Set_DSave::showExamples(bool byDate)
{
    // After any toggle the examples speak of devices, and the date part appears only while saving
    // by date is on.
    if (byDate) {
        m_example1->setText(QStringLiteral("-. DEVICE = 1 :  _01_YYYYMMDD.DAT"));
        m_example2->setText(QStringLiteral("-. DEVICE = 99 :  _99_YYYYMMDD.DAT"));
    } else {
        m_example1->setText(QStringLiteral("-. DEVICE = 1 :  _01.DAT"));
        m_example2->setText(QStringLiteral("-. DEVICE = 99 :  _99.DAT"));
    }
}

QStringList frmTQ_Set_DSave::lines() const
{
    // The check box is written as "1" or "0", so fill's test for a leading 1 restores it on the
    // next opening.
    return {m_save->currentText(),
            m_interval->text(),
            m_unit->currentText(),
            m_folder->text(),
            m_fileName->text(),
            m_byDate->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
            m_hour->text(),
            m_minute->text()};
}

void frmTQ_Set_DSave::accept()
{
    // The folder is checked before the file name, so with both empty only "Select Folder." is
    // shown.
    if (m_folder->text().isEmpty()) {
        showMessage(tr("Select Folder."));
        return;
    }
    if (m_fileName->text().isEmpty()) {
        showMessage(tr("Input File Name."));
        return;
    }
    clampInterval();

    // The chosen folder and any missing parents are created before the settings that name it are
    // written.
    QDir().mkpath(m_folder->text());
    const QStringList saved = lines();
    // The settings take effect in this run whether or not the file could be written.
    SettingsFile::writeLines(m_path, saved);

    // Read back by the same rule the recorder uses on the file, so both agree; the interval
    // text is already within 1..60.
    if (const std::optional<SaveSettings> chosen = SaveSettings::fromLines(saved))
        m_settings = *chosen;
    // If fromLines rejects the lines, m_settings keeps its earlier value and the dialog still
    // closes as accepted.
    QDialog::accept();
}

void frmTQ_Set_DSave::showMessage(const QString& text)
{
    QMessageBox::information(this, windowTitle(), text, QMessageBox::Ok);
}

QString frmTQ_Set_DSave::chooseFolder(const QString& current)
{
    // selectedPath is read only when the chooser was accepted, so Cancel yields an empty string
    // and the caller keeps the old folder.
    frmDSave_Folder chooser(current, this);
    return chooser.exec() == QDialog::Accepted ? chooser.selectedPath() : QString();
}

bool frmTQ_Set_DSave::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left press on the folder box opens the chooser. The event is consumed whatever the
    // choice, and a cancelled choice leaves the text untouched.
    if (watched == m_folder && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QString chosen = chooseFolder(m_folder->text());
        if (!chosen.isEmpty())
            m_folder->setText(chosen);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
