#include "frmTQ_PTN.h"

#include "ChartWidget.h"
#include "LinkEngine.h"
#include "Numbers.h"
#include "PatternChart.h"
#include "PatternFile.h"
#include "PatternFormat.h"
#include "PatternTable.h"
#include "PatternTransfer.h"
#include "RegisterValue.h"
#include "frmTQ_PTN_SEG.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Which file the editor opened, or failed to: silent unless asked for with
// QT_LOGGING_RULES="tq.pattern.file.info=true", so that a start with a file named on the
// command line or from the desktop can be followed without a display.
Q_LOGGING_CATEGORY(lcPatternFile, "tq.pattern.file", QtWarningMsg)

constexpr int SegmentCountMax = 10;
constexpr int GridSvRow = 1;
constexpr int GridTimeRow = 2;

constexpr int WaitZoneRow = 1;
constexpr int WaitTimeRow = 2;
constexpr int StartSvRow = 3;
constexpr int EndActionRow = 24;
constexpr int TimeUnitRow = 25;
constexpr int StartModeRow = 26;

QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

QPushButton* button(const QString& text, const QString& name)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    // Return in a field must not press a button: every field already writes as it changes.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* field(const QString& name, int width)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMaximumWidth(width);
    return edit;
}

} // namespace

frmTQ_PTN::frmTQ_PTN(LinkEngine* engine, QWidget* parent)
    : QDialog(parent), m_engine(engine), m_files(engine->pattern())
{
    setObjectName(QStringLiteral("frmTQ_PTN"));
    setWindowTitle(tr("Pattern"));

    m_tmu = new QComboBox;
    m_tmu->setObjectName(QStringLiteral("cmbTMU"));
    m_tmu->addItems(PatternFormat::timeUnits());
    m_wz = field(QStringLiteral("txtWZ"), 90);
    m_wtm1 = field(QStringLiteral("txtWTM1"), 40);
    m_wtm2 = field(QStringLiteral("txtWTM2"), 40);
    m_wtmUnit1 = new QLabel;
    m_wtmUnit1->setObjectName(QStringLiteral("lblWTMUnit1"));
    m_wtmUnit2 = new QLabel;
    m_wtmUnit2->setObjectName(QStringLiteral("lblWTMUnit2"));
    m_ssv = field(QStringLiteral("txtSSV"), 90);
    m_jc = new QComboBox;
    m_jc->setObjectName(QStringLiteral("cmbJC"));
    m_jc->addItems(PatternFormat::endActions());
    m_stc = new QComboBox;
    m_stc->setObjectName(QStringLiteral("cmbSTC"));
    m_stc->addItems(PatternFormat::startModes());

    auto* fields = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& caption, QWidget* widget) {
        fields->addWidget(new QLabel(caption), row, 0);
        fields->addWidget(widget, row++, 1, 1, 4);
    };
    addRow(tr("Time Unit"), m_tmu);
    addRow(tr("Wait Zone"), m_wz);
    fields->addWidget(new QLabel(tr("Wait Time")), row, 0);
    fields->addWidget(m_wtm1, row, 1);
    fields->addWidget(m_wtmUnit1, row, 2);
    fields->addWidget(m_wtm2, row, 3);
    fields->addWidget(m_wtmUnit2, row++, 4);
    addRow(tr("Start SV"), m_ssv);
    addRow(tr("End Action"), m_jc);
    addRow(tr("Start Mode"), m_stc);
    fields->setRowStretch(row, 1);

    // The header row and column are cells of the grid itself, as the caption texts are part
    // of what the editor shows.
    m_grid = new QTableWidget(3, SegmentCountMax + 1);
    m_grid->setObjectName(QStringLiteral("sprdSEG"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setDefaultSectionSize(54);
    m_grid->setColumnWidth(0, 46);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setFixedHeight(3 * 20 + 2 * m_grid->frameWidth());
    m_grid->setMinimumWidth(46 + SegmentCountMax * 54 + 2 * m_grid->frameWidth());
    const QBrush headerBrush = palette().brush(QPalette::Button);
    auto header = [&](int r, int c, const QString& text) {
        QTableWidgetItem* item = fixedItem(text);
        item->setBackground(headerBrush);
        m_grid->setItem(r, c, item);
    };
    header(0, 0, tr("SEG"));
    header(GridSvRow, 0, tr("SV"));
    header(GridTimeRow, 0, tr("TIME"));
    for (int k = 1; k <= SegmentCountMax; ++k) {
        header(0, k, QString::number(k));
        m_grid->setItem(GridSvRow, k, fixedItem(QString()));
        m_grid->setItem(GridTimeRow, k, fixedItem(QString()));
    }
    connect(m_grid, &QTableWidget::cellClicked, this,
            [this](int, int column) { clickSegment(column); });

    m_chart = new ChartWidget;
    m_chart->setObjectName(QStringLiteral("chtPattern"));
    m_chart->setMinimumSize(480, 260);
    m_3d = new QCheckBox(tr("3D"));
    m_3d->setObjectName(QStringLiteral("chk3D"));
    m_3d->setChecked(true);
    connect(m_3d, &QCheckBox::toggled, m_chart, &ChartWidget::ChartSet3D);

    m_dpLabel = new QLabel;
    m_dpLabel->setObjectName(QStringLiteral("lblDP"));
    m_dpLabel->hide();
    m_maxSegLabel = new QLabel;
    m_maxSegLabel->setObjectName(QStringLiteral("lblMaxSEG"));
    m_maxSegLabel->hide();
    m_fileLabel = new QLabel;
    m_fileLabel->setObjectName(QStringLiteral("lblFileName"));
    m_fileLabel->setFrameShape(QFrame::Panel);
    m_fileLabel->setFrameShadow(QFrame::Sunken);
    m_fileLabel->setMinimumWidth(300);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("lblMessage"));
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    QPalette messagePalette = m_message->palette();
    messagePalette.setColor(QPalette::WindowText, Qt::blue);
    m_message->setPalette(messagePalette);

    QPushButton* newButton = button(tr("&New"), QStringLiteral("btnNew"));
    QPushButton* openButton = button(tr("&Open"), QStringLiteral("btnOpen"));
    m_download = button(tr("&Download (PC->TQ)"), QStringLiteral("btnDownload"));
    m_upload = button(tr("&Upload (TQ->PC)"), QStringLiteral("btnUpload"));
    QPushButton* saveButton = button(tr("&Save"), QStringLiteral("btnSave"));
    QPushButton* saveAsButton = button(tr("Save &As"), QStringLiteral("btnSaveAs"));
    QPushButton* closeButton = button(tr("&Close"), QStringLiteral("btnClose"));
    connect(newButton, &QPushButton::clicked, this, &frmTQ_PTN::newPattern);
    connect(openButton, &QPushButton::clicked, this, &frmTQ_PTN::openPattern);
    connect(m_download, &QPushButton::clicked, this, &frmTQ_PTN::download);
    connect(m_upload, &QPushButton::clicked, this, &frmTQ_PTN::upload);
    connect(saveButton, &QPushButton::clicked, this, &frmTQ_PTN::savePattern);
    connect(saveAsButton, &QPushButton::clicked, this, &frmTQ_PTN::saveAsPattern);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* chartColumn = new QVBoxLayout;
    chartColumn->addWidget(m_chart, 1);
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(m_grid, 1);
    gridRow->addWidget(m_3d);
    chartColumn->addLayout(gridRow);
    auto* body = new QHBoxLayout;
    body->addLayout(fields);
    body->addLayout(chartColumn, 1);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(tr("File Name")));
    fileRow->addWidget(m_fileLabel, 1);
    fileRow->addWidget(m_dpLabel);
    fileRow->addWidget(m_maxSegLabel);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {newButton, openButton, m_download, m_upload, saveButton, saveAsButton, closeButton})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(fileRow);
    layout->addWidget(m_message);
    layout->addLayout(buttons);

    // Field edits: the text goes into the table as it changes, the limits apply when the edit
    // ends, so the table holds the final text before any transfer or save.
    connect(m_wz, &QLineEdit::textEdited, this, &frmTQ_PTN::editWaitZone);
    connect(m_wz, &QLineEdit::editingFinished, this, [this] { noteCorrection(finishWaitZone()); });
    connect(m_wtm1, &QLineEdit::textEdited, this, &frmTQ_PTN::editWaitTime);
    connect(m_wtm2, &QLineEdit::textEdited, this, &frmTQ_PTN::editWaitTime);
    for (QLineEdit* part : {m_wtm1, m_wtm2})
        connect(part, &QLineEdit::editingFinished, this,
                [this] { noteCorrection(finishWaitTime()); });
    connect(m_ssv, &QLineEdit::textEdited, this, &frmTQ_PTN::editStartSv);
    connect(m_ssv, &QLineEdit::editingFinished, this, [this] { noteCorrection(finishStartSv()); });
    connect(m_jc, &QComboBox::activated, this,
            [this](int index) { table().setText(EndActionRow, QString::number(index)); });
    connect(m_stc, &QComboBox::activated, this,
            [this](int index) { table().setText(StartModeRow, QString::number(index)); });
    connect(m_tmu, &QComboBox::activated, this, [this](int index) {
        table().setText(TimeUnitRow, QString::number(index));
        setUnitLabels();
    });

    m_graphTimer = new QTimer(this);
    m_graphTimer->setObjectName(QStringLiteral("tmrDispGraph"));
    m_graphTimer->setSingleShot(true);
    m_graphTimer->setInterval(GraphDelayMs);
    connect(m_graphTimer, &QTimer::timeout, this, &frmTQ_PTN::drawChart);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("tmrRefresh2"));
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(RefreshDelayMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &frmTQ_PTN::reload);

    m_transfer = new PatternTransfer(m_engine, this);
    connect(m_transfer, &PatternTransfer::message, this, &frmTQ_PTN::setMessage);
    connect(m_transfer, &PatternTransfer::tableChanged, this, &frmTQ_PTN::reload);

    // A transfer posted while the port opens or the meters are being identified would be
    // refused: the buttons follow the link in and out of its online state.
    setTransfersEnabled(m_engine->isOnline());
    connect(m_engine, &LinkEngine::onlineChanged, this, &frmTQ_PTN::setTransfersEnabled);

    prepareChart();
    reload();
}

frmTQ_PTN::~frmTQ_PTN()
{
    closingSequence();
    // The base class hides the window as it goes, which ends the edit of a field with the
    // focus: its handlers must not run on what is left of this window.
    for (QLineEdit* edit : {m_wz, m_wtm1, m_wtm2, m_ssv})
        edit->disconnect(this);
}

PatternTable& frmTQ_PTN::table() const
{
    return m_engine->pattern();
}

int frmTQ_PTN::dp() const
{
    // The table's DP as it is now: a download takes the meter's DP into the table before
    // the editor shows it, and an entry must scale by the DP its row will be sent with.
    return table().dp();
}

QString frmTQ_PTN::message() const
{
    return m_message->text();
}

void frmTQ_PTN::setMessage(const QString& text)
{
    m_message->setText(text);
}

void frmTQ_PTN::setTransfersEnabled(bool online)
{
    m_download->setEnabled(online);
    m_upload->setEnabled(online);
}

void frmTQ_PTN::setUnitLabels()
{
    const QPair<QString, QString> units = PatternFormat::unitLabels(m_tmu->currentText());
    m_wtmUnit1->setText(units.first);
    m_wtmUnit2->setText(units.second);
}

void frmTQ_PTN::reload()
{
    const PatternTable& t = table();
    const int decimals = dp();
    m_dpLabel->setText(QString::number(decimals));

    m_tmu->setCurrentText(PatternFormat::timeUnitText(t.number(TimeUnitRow)));
    setUnitLabels();
    m_wz->setText(PatternFormat::waitZoneText(t.number(WaitZoneRow)));
    const QPair<QString, QString> wait = PatternFormat::timeParts(t.number(WaitTimeRow));
    m_wtm1->setText(wait.first);
    m_wtm2->setText(wait.second);
    m_ssv->setText(PatternFormat::setValueText(t.number(StartSvRow), decimals));
    m_jc->setCurrentText(PatternFormat::endActionText(t.number(EndActionRow)));
    m_stc->setCurrentText(PatternFormat::startModeText(t.number(StartModeRow)));

    QStringList times;
    for (int k = 1; k <= SegmentCountMax; ++k) {
        m_grid->item(GridSvRow, k)
            ->setText(PatternFormat::setValueText(t.number(2 * k + 2), decimals));
        const QString time = PatternFormat::timeText(t.number(2 * k + 3));
        m_grid->item(GridTimeRow, k)->setText(time);
        times << time;
    }
    m_segmentCount = PatternFormat::SegmentCount(times);
    m_maxSegLabel->setText(QString::number(m_segmentCount));
    m_graphTimer->start();
}

void frmTQ_PTN::prepareChart()
{
    PatternChart::prepare(m_chart, palette().color(QPalette::Button), m_3d->isChecked());
}

void frmTQ_PTN::drawChart()
{
    QStringList svs;
    QStringList times;
    for (int k = 1; k <= SegmentCountMax; ++k) {
        svs << m_grid->item(GridSvRow, k)->text();
        times << m_grid->item(GridTimeRow, k)->text();
    }
    PatternChart::draw(m_chart, PatternFormat::ChartPoints(svs, times, m_segmentCount));
}

void frmTQ_PTN::clickSegment(int column)
{
    if (column < 1 || column > SegmentCountMax || column > m_segmentCount + 1)
        return;
    frmTQ_PTN_SEG dialog(&table(), column, m_grid->item(GridSvRow, column)->text(),
                         m_grid->item(GridTimeRow, column)->text(),
                         {m_wtmUnit1->text(), m_wtmUnit2->text()}, dp(), this);
    if (runDialog(&dialog) == QDialog::Accepted)
        m_refreshTimer->start();
}

void frmTQ_PTN::editWaitZone(const QString& text)
{
    // Shown and stored as the meter's register holds it, as the parameter screen shows it.
    table().setText(WaitZoneRow, text);
}

bool frmTQ_PTN::finishWaitZone()
{
    // Stored unscaled, so the register takes the number itself: hold it to 16 bits.
    const RegisterValue value = RegisterValue::fromEntry(m_wz->text(), 0);
    if (!value.clamped)
        return true;
    m_wz->setText(value.boundText);
    editWaitZone(value.boundText);
    return false;
}

bool frmTQ_PTN::finishEdits()
{
    // A button pressed by its shortcut leaves the focus in the field, so its edit has not
    // ended: the limits run here before the table is sent or saved.
    bool unchanged = finishWaitZone();
    unchanged = finishWaitTime() && unchanged;
    unchanged = finishStartSv() && unchanged;
    return unchanged;
}

void frmTQ_PTN::noteCorrection(bool unchanged)
{
    // The edit ended because a press on Download took the focus: that press must not send
    // the corrected text before the operator has seen it.
    if (!unchanged && QApplication::focusWidget() == m_download)
        m_correctionUnseen = true;
}

void frmTQ_PTN::editWaitTime()
{
    table().setText(WaitTimeRow,
                    NumberText(PatternFormat::timeValue(m_wtm1->text(), m_wtm2->text())));
}

bool frmTQ_PTN::finishWaitTime()
{
    const QString first = PatternFormat::limitFirstPart(m_wtm1->text());
    const QString second = PatternFormat::limitSecondPart(m_wtm2->text());
    const bool unchanged = first == m_wtm1->text() && second == m_wtm2->text();
    if (first != m_wtm1->text())
        m_wtm1->setText(first);
    if (second != m_wtm2->text())
        m_wtm2->setText(second);
    editWaitTime();
    return unchanged;
}

void frmTQ_PTN::editStartSv(const QString& text)
{
    // The unrounded product: the download rounds it.
    table().setText(StartSvRow, NumberText(LeadingNumber(text) * std::pow(10.0, dp())));
}

bool frmTQ_PTN::finishStartSv()
{
    // SSV × 10^DP goes to a 16-bit register: a number past it would wrap into another value.
    const RegisterValue value = RegisterValue::fromEntry(m_ssv->text(), dp());
    if (!value.clamped)
        return true;
    m_ssv->setText(value.boundText);
    editStartSv(value.boundText);
    return false;
}

void frmTQ_PTN::newPattern()
{
    table().resetToDefaults();
    reload();
}

void frmTQ_PTN::openPattern()
{
    const QString chosen = askOpenFileName();
    if (!chosen.isEmpty())
        openFile(chosen);
}

void frmTQ_PTN::openFile(const QString& file)
{
    if (m_files.open(file) != PatternFileCommands::Result::Done) {
        qCInfo(lcPatternFile, "Could not open %s", qUtf8Printable(file));
        setMessage(QStringLiteral("File Open Fail."));
        return;
    }
    showFileName();
    reload();
    qCInfo(lcPatternFile, "Opened %s", qUtf8Printable(m_files.fileName()));
}

void frmTQ_PTN::showFileName()
{
    m_fileLabel->setText(m_files.fileName());
}

void frmTQ_PTN::savePattern()
{
    if (m_files.fileName().isEmpty()) {
        saveAsPattern();
        return;
    }
    finishEdits();
    if (m_files.save() == PatternFileCommands::Result::Failed)
        setMessage(QStringLiteral("File Save Fail."));
}

void frmTQ_PTN::saveAsPattern()
{
    const QString chosen = askSaveFileName(m_files.fileName());
    if (chosen.isEmpty())
        return;
    finishEdits();
    const PatternFileCommands::Result result = m_files.saveAs(chosen);
    // A file that was not written must not look saved.
    if (result == PatternFileCommands::Result::Failed)
        setMessage(QStringLiteral("File Save Fail."));
    showFileName();
}

void frmTQ_PTN::download()
{
    // A correction made as part of this press is shown by it, whether the press then goes
    // on or is refused: the next press must not be held for it again.
    const bool unseen = m_correctionUnseen;
    m_correctionUnseen = false;
    switch (m_transfer->downloadRefusal()) {
    case PatternTransfer::Refusal::None:
        break;
    case PatternTransfer::Refusal::Offline:
        return; // the link takes nothing now; the button is disabled
    case PatternTransfer::Refusal::NotPolled:
        // Whether the program runs is not known yet after the link came online.
        showMessageBox(QStringLiteral("Disable Download.(Meter not read yet...)"));
        return;
    case PatternTransfer::Refusal::ProgramRunning:
        showMessageBox(QStringLiteral("Disable Download.(Program Running...)"));
        return;
    }
    // The values go out as the screen shows them now. A limit that changes a field here, or
    // did so as part of this press, was not seen: show it and wait for the next press.
    if (!finishEdits() || unseen)
        return;
    // A list shows its first entry for a table value outside it (a file or an upload can
    // hold one): the value written is the entry shown. Only here, so a save keeps the texts.
    table().setText(EndActionRow, QString::number(m_jc->currentIndex()));
    table().setText(StartModeRow, QString::number(m_stc->currentIndex()));
    table().setText(TimeUnitRow, QString::number(m_tmu->currentIndex()));
    m_transfer->download(table());
}

void frmTQ_PTN::upload()
{
    if (m_engine->isOnline())
        m_transfer->upload();
}

void frmTQ_PTN::showEvent(QShowEvent* event)
{
    m_closed = false;
    QDialog::showEvent(event);
}

void frmTQ_PTN::done(int result)
{
    closingSequence();
    QDialog::done(result);
}

void frmTQ_PTN::closingSequence()
{
    if (m_closed)
        return;
    m_closed = true;
    // The window's going ends the edit of a field: the table keeps the limited value.
    finishEdits();
    // A transfer under way ends with the window: nothing of it is written or stored later.
    m_transfer->cancel();
    m_engine->setWaitingWindow(false);
}

int frmTQ_PTN::runDialog(QDialog* dialog)
{
    return dialog->exec();
}

QString frmTQ_PTN::askOpenFileName()
{
    return QFileDialog::getOpenFileName(this, tr("Open"), QString(), PatternFile::filter());
}

QString frmTQ_PTN::askSaveFileName(const QString& preset)
{
    return QFileDialog::getSaveFileName(this, tr("Save As"), preset, PatternFile::filter());
}

void frmTQ_PTN::showMessageBox(const QString& text)
{
    QMessageBox::information(this, windowTitle(), text, QMessageBox::Ok);
}
