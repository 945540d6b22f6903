/*
 * Runs the parameter screen for one meter: a table view over ParameterTable refreshed from the
 * engine's image, with a progress bar and a blinking message fed by the engine and a
 * ParameterSession. Opening marks the engine as waiting and starts a reading. Clicking a data cell
 * goes through DispatchParameterClick; unless the session refuses, a group dialog is built from
 * the shown texts, their decimals and the raw register values, then run modally. On OK, its write
 * request is posted through the session. Closing, by done or by the destructor, runs
 * closingSequence once.
 */
#include "frmTQ_Parameter.h"

#include "LinkEngine.h"
#include "ParamDialog.h"
#include "ParameterLayout.h"
#include "ParameterSession.h"
#include "ParameterTable.h"
#include "frmTQ_P_ALM.h"
#include "frmTQ_P_AT.h"
#include "frmTQ_P_Control.h"
#include "frmTQ_P_HBA.h"
#include "frmTQ_P_IN.h"
#include "frmTQ_P_OUT.h"
#include "frmTQ_P_PID.h"
#include "frmTQ_P_RET.h"
#include "frmTQ_P_Remote.h"
#include "frmTQ_P_SV.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace PL = ParameterLayout;

frmTQ_Parameter::frmTQ_Parameter(LinkEngine* engine, const QString& meterNumber, QWidget* parent)
    : QDialog(parent), m_engine(engine), m_session(new ParameterSession(engine, this)),
      m_table(new ParameterTable(this))
{
    setObjectName(QStringLiteral("frmTQ_Parameter"));
    setWindowTitle(tr("Parameter"));

    m_view = new QTableView;
    m_view->setObjectName(QStringLiteral("ParameterTable"));
    m_view->setModel(m_table);
    m_view->horizontalHeader()->hide();
    m_view->verticalHeader()->hide();
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->setDefaultSectionSize(19);
    for (int group = 0; group < PL::GroupCount; ++group) {
        // Row 0 spans each group's two columns; each group is 62 + 70 pixels wide.
        m_view->setSpan(0, 2 * group, 1, 2);
        m_view->setColumnWidth(2 * group, 62);
        m_view->setColumnWidth(2 * group + 1, 70);
    }
    // The legend cell spans three columns starting one column left of PL::LegendColumn, on the
    // model row that cellIndex gives.
    m_view->setSpan(m_table->cellIndex(PL::LegendColumn, PL::LegendRow).row(), PL::LegendColumn - 1,
                    1, 3);
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // Rows above HeaderRows are ignored; the rest become 1-based screen coordinates, e.g.
        // model row HeaderRows, column 0 calls clickCell(1, 1).
        if (index.row() >= ParameterTable::HeaderRows)
            clickCell(index.column() + 1, index.row() - ParameterTable::HeaderRows + 1);
    });

    auto* caption = new QLabel(tr("Meter No."));
    m_meterNo = new QLabel;
    m_meterNo->setObjectName(QStringLiteral("lblMeterNo"));
    m_meterNo->setMinimumWidth(40);
    m_meterNo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("prgReceive"));
    m_progress->setRange(0, 100);
    m_progress->setFormat(QStringLiteral("%p%"));
    m_progress->setTextVisible(true);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setMinimumWidth(240);
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    auto* close = new QPushButton(tr("&Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(m_meterNo);
    top->addSpacing(12);
    top->addWidget(m_progress, 1);
    top->addWidget(m_message, 2);
    top->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);

    m_toggleColor = new QTimer(this);
    m_toggleColor->setObjectName(QStringLiteral("tmrToggleColor"));
    m_toggleColor->setInterval(ToggleColorMs);
    connect(m_toggleColor, &QTimer::timeout, this, &frmTQ_Parameter::toggleMessageColor);
    m_refresh = new QTimer(this);
    m_refresh->setObjectName(QStringLiteral("tmrRefresh"));
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(RefreshMs);
    connect(m_refresh, &QTimer::timeout, this, &frmTQ_Parameter::refresh);

    // The handles are kept so that meterGone cuts exactly these three engine connections; the
    // session's message connection stays.
    const QList<QMetaObject::Connection> following{
        connect(m_engine, &LinkEngine::parameterProgress, this, &frmTQ_Parameter::setProgress),
        connect(m_engine, &LinkEngine::parameterMessage, this, &frmTQ_Parameter::setMessage),
        connect(m_engine, &LinkEngine::parameterRefreshStart, m_refresh,
                qOverload<>(&QTimer::start))};
    connect(m_session, &ParameterSession::message, this, &frmTQ_Parameter::setMessage);
    // Once its meter is gone, what the link reads is another meter's (or the same meter's for
    // nobody): the screen keeps the values and the message it shows.
    connect(m_session, &ParameterSession::meterGone, this, [this, following] {
        for (const QMetaObject::Connection& connection : following)
            disconnect(connection);
        m_refresh->stop();
    });

    // The opening sequence.
    m_meterNo->setText(meterNumber);
    const LinkState& state = m_engine->state();
    const auto& status = m_engine->tables().status;
    // With no valid selection, m_modelWord keeps its default.
    if (state.selectedIndex >= 0 && state.selectedIndex < status.size())
        m_modelWord = ModelWord(status[state.selectedIndex].model);
    // The image's current contents are shown before the reading starts; setWaitingWindow(true) is
    // undone by setWaitingWindow(false) in closingSequence.
    refresh();
    m_engine->setWaitingWindow(true);
    setProgress(0);
    setMessage(QStringLiteral("Parameter receiving..."));
    m_session->startReading();

    paintMessageColor();
    m_toggleColor->start();
    resize(14 * 66 + 40, 40 * 19 + 90);
}

frmTQ_Parameter::~frmTQ_Parameter()
{
    // Destroying the dialog without done still releases the waiting flag; m_closed keeps a second
    // run from repeating it.
    closingSequence();
}

QString frmTQ_Parameter::cellText(int column, int row) const
{
    return m_table->text(column, row);
}

QString frmTQ_Parameter::message() const
{
    return m_message->text();
}

int frmTQ_Parameter::progress() const
{
    return m_progress->value();
}

int frmTQ_Parameter::station() const
{
    return m_session->station();
}

void frmTQ_Parameter::setMessage(const QString& text)
{
    m_message->setText(text);
}

void frmTQ_Parameter::setProgress(int percent)
{
    m_progress->setValue(percent);
}

void frmTQ_Parameter::toggleMessageColor()
{
    // Each tick of tmrToggleColor flips the message between blue and dark green.
    m_messageBlue = !m_messageBlue;
    paintMessageColor();
}

void frmTQ_Parameter::paintMessageColor()
{
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, m_messageBlue ? QColor(Qt::blue) : QColor(0x008000));
    m_message->setPalette(palette);
}

void frmTQ_Parameter::refresh()
{
    m_table->refresh(m_engine->tables().image);
    // The session is told after each table refresh.
    m_session->refreshed();
}

void frmTQ_Parameter::clickCell(int column, int row)
{
    // The click's message is shown even when no dialog follows.
    const ParameterClick click = DispatchParameterClick(column, row, m_modelWord);
    setMessage(click.message);
    if (click.dialog == ParameterDialog::None)
        return;
    // A dialog loads the shown texts: before a reading has completed they are the image's
    // older contents (zeros, another meter's values, the values from before a write).
    const QString refusal = m_session->dialogRefusal();
    if (!refusal.isEmpty()) {
        setMessage(refusal);
        return;
    }
    // The unique_ptr deletes the dialog when clickCell returns, though it is also parented to
    // this.
    std::unique_ptr<ParamDialog> dialog(makeDialog(click.dialog));
    if (!dialog)
        return;
    if (runDialog(dialog.get()) == QDialog::Accepted)
        postWrite(*dialog);
}

ParamDialog* frmTQ_Parameter::makeDialog(ParameterDialog which)
{
    // Reads the table's current texts through cellText, with the same 1-based coordinates as
    // clickCell.
    const ParameterTexts texts = [this](int column, int row) { return cellText(column, row); };
    // The decimals that formatted the shown texts: the meter's settings may have moved on
    // (its monitoring record follows a DP-P change seconds later), the texts have not.
    const int decimals = m_table->decimals();
    ParamDialog* dialog = nullptr;
    switch (which) {
    case ParameterDialog::Input:
        dialog = new frmTQ_P_IN(texts, decimals, this);
        break;
    case ParameterDialog::Control:
        dialog = new frmTQ_P_Control(texts, decimals, this);
        break;
    case ParameterDialog::Output:
        dialog = new frmTQ_P_OUT(texts, decimals, this);
        break;
    case ParameterDialog::SetValue:
        dialog = new frmTQ_P_SV(texts, decimals, this);
        break;
    case ParameterDialog::AutoTuning:
        dialog = new frmTQ_P_AT(texts, decimals, this);
        break;
    case ParameterDialog::Pid:
        dialog = new frmTQ_P_PID(texts, decimals, this);
        break;
    case ParameterDialog::Alarm:
        dialog = new frmTQ_P_ALM(texts, decimals, this);
        break;
    case ParameterDialog::HeaterBreak:
        dialog = new frmTQ_P_HBA(texts, decimals, this);
        break;
    case ParameterDialog::Retransmission:
        dialog = new frmTQ_P_RET(texts, decimals, this);
        break;
    case ParameterDialog::Remote:
        dialog = new frmTQ_P_Remote(texts, decimals, this);
        break;
    case ParameterDialog::None:
        break;
    }
    if (!dialog)
        return nullptr;
    // Raw values are gathered in GroupWrite::registersOf order and given to the dialog with
    // setShownValues.
    QList<int> raw;
    for (int address : GroupWrite::registersOf(which))
        raw << m_table->rawValue(address);
    dialog->setShownValues(raw);
    return dialog;
}

int frmTQ_Parameter::runDialog(QDialog* dialog)
{
    // exec runs a nested event loop until the dialog closes and returns its result code.
    return dialog->exec();
}

void frmTQ_Parameter::postWrite(const ParamDialog& dialog)
{
    const GroupWriteRequest& request = dialog.writeRequest();
    // Kind 0 marks a request with nothing to send.
    if (request.kind == 0)
        return;
    m_session->postWrite(request.kind, request.values, request.rangeValues);
}

void frmTQ_Parameter::done(int result)
{
    closingSequence();
    QDialog::done(result);
}

void frmTQ_Parameter::closingSequence()
{
    // done and the destructor both call this; only the first call acts.
    if (m_closed)
        return;
    m_closed = true;
    m_toggleColor->stop();
    // Releases the waiting flag set when the dialog opened.
    m_engine->setWaitingWindow(false);
    // Gives up the rest of a reading under way; a dialog's write not yet sent still goes out.
    m_session->close(progress());
}
