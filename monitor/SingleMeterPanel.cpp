/*
 * Builds the single-meter panel and keeps it in step with the meter the link engine has selected.
 * A timer calls refresh, which finds that station's monitoring record, turns it into a PanelView
 * and applies it to the displays, lamps and buttons. Button clicks and the two inline entry boxes
 * become write requests posted to the engine for the selected station, and a refused post emits
 * commandRefused. The AT button's red face is shared state: apply sets it, and the engine reads it
 * through the probe installed in the constructor.
 */
#include "SingleMeterPanel.h"

#include "ColorValue.h"
#include "LinkEngine.h"
#include "Numbers.h"
#include "PanelLamp.h"
#include "PanelView.h"
#include "QuantityColors.h"
#include "RegisterValue.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Object names of control arrays keep their index: "lblUnit(0)", "shpERR(4)".
QString indexed(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QFont displayFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setBold(true);
    font.setPixelSize(pixels);
    return font;
}

// The unit symbols ℃, ℉ and ㎷ are missing from DejaVu; the Nanum fonts have them.
QFont unitFont(int pixels)
{
    QFont font(QStringLiteral("NanumGothic"));
    font.setBold(true);
    font.setPixelSize(pixels);
    return font;
}

// A digit display: coloured digits in a sunken black window.
QLabel* display(const QString& name, int pixels, const QColor& colour, QWidget* parent)
{
    // Shows "0" until the first record is applied.
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(name);
    label->setFont(displayFont(pixels));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAutoFillBackground(true);
    label->setMargin(4);
    // The black window comes from the palette's Window colour, which is painted because auto-fill
    // is on.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(16);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The "active" property mirrors the face a button shows; button and setActive keep the two in
// step, so this reads the shown state, not the table.
bool isActive(const QPushButton* b)
{
    return b->property("active").toBool();
}

// Every button gets the same flat face, so that the red one differs only in its colour.
QString buttonStyle(bool active)
{
    const QString face =
        active ? QStringLiteral("rgb(255, 0, 0)") : QStringLiteral("rgb(236, 236, 236)");
    const QString text = active ? QStringLiteral("white") : QStringLiteral("black");
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid "
                          "rgb(90, 90, 90); border-radius: 3px; font-weight: bold; }"
                          "QPushButton:pressed { border: 2px inset rgb(60, 60, 60); }"
                          "QPushButton:disabled { color: rgb(150, 150, 150); }")
        .arg(face, text);
}

// Red face for the state a button shows; the normal face otherwise.
void setActive(QPushButton* b, bool active)
{
    // Returning early on an unchanged state keeps repeated refreshes from reapplying the style
    // sheet each time.
    if (isActive(b) == active)
        return;
    b->setProperty("active", active);
    b->setStyleSheet(buttonStyle(active));
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Starting as false matches the normal face set below; setActive compares against this
    // property to decide whether the face must change.
    b->setProperty("active", false);
    b->setFixedSize(64, 30);
    b->setStyleSheet(buttonStyle(false));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void setTextIfChanged(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

SingleMeterPanel::SingleMeterPanel(LinkEngine* engine, QWidget* parent)
    : QWidget(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("picSingle"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorValue::toColor(ColorValue::Navy));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrRefresh"));
    m_timer->setInterval(RefreshMs);
    connect(m_timer, &QTimer::timeout, this, &SingleMeterPanel::refresh);

    // The layout must be built first, because the connections below use the buttons and boxes it
    // creates.
    buildLayout();

    // Mode button i writes i to register 100; the PROG buttons below write their index to register
    // 101, and index 1 is RUN, index 0 STOP.
    for (int i = 0; i < 3; ++i)
        connect(m_modeButtons[size_t(i)], &QPushButton::clicked, this,
                [this, i] { postWrite(100, {100}, {i}); });
    for (int i = 0; i < 2; ++i)
        connect(m_progButtons[size_t(i)], &QPushButton::clicked, this,
                [this, i] { postWrite(100, {101}, {i}); });
    connect(m_atButton, &QPushButton::clicked, this, &SingleMeterPanel::commandAutoTuning);
    connect(m_svNoBox, &QLineEdit::returnPressed, this, &SingleMeterPanel::confirmSvNo);
    connect(m_tsvBox, &QLineEdit::returnPressed, this, &SingleMeterPanel::confirmTsv);

    // The AT write stops tuning when the button shows it running at the moment the frame is
    // built, so the button colour is what the engine asks, not the table.
    m_engine->setAtRunningProbe([this] { return isActive(m_atButton); });
}

SingleMeterPanel::~SingleMeterPanel()
{
    // Clears the probe so the engine does not keep a function that captures this panel after it is
    // gone.
    if (m_engine)
        m_engine->setAtRunningProbe({});
}

void SingleMeterPanel::buildLayout()
{
    m_pv =
        display(QStringLiteral("lblPV"), 76, ColorValue::toColor(QuantityColors::BrightPV), this);
    // Long texts must not widen the panel beyond the main window's middle.
    m_pv->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // With the width hint ignored, this minimum still leaves room for the digits.
    m_pv->setMinimumWidth(300);
    m_sv =
        display(QStringLiteral("lblSV"), 44, ColorValue::toColor(QuantityColors::BrightSV), this);
    m_mv =
        display(QStringLiteral("lblMV"), 26, ColorValue::toColor(QuantityColors::BrightMV), this);
    for (int i = 0; i < 2; ++i) {
        // Both unit labels start as ㎷ and later take each view's unit; refresh passes the first
        // label's text as the previous unit.
        auto* unit = new QLabel(QStringLiteral("㎷"), this);
        unit->setObjectName(indexed("lblUnit", i));
        unit->setFont(unitFont(i == 0 ? 34 : 26));
        unit->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        unit->setMinimumWidth(52);
        m_unit[size_t(i)] = unit;
    }

    auto* values = new QGridLayout;
    values->setHorizontalSpacing(8);
    values->addWidget(caption(QStringLiteral("PV"), this), 0, 0);
    values->addWidget(m_pv, 0, 1);
    values->addWidget(m_unit[0], 0, 2);
    values->addWidget(caption(QStringLiteral("SV"), this), 1, 0);
    values->addWidget(m_sv, 1, 1);
    values->addWidget(m_unit[1], 1, 2);
    values->addWidget(caption(QStringLiteral("MV"), this), 2, 0);
    values->addWidget(m_mv, 2, 1, Qt::AlignRight);
    values->addWidget(caption(QStringLiteral("%"), this), 2, 2, Qt::AlignLeft | Qt::AlignBottom);
    values->setColumnStretch(1, 1);
    values->setRowStretch(0, 3);
    values->setRowStretch(1, 2);
    values->setRowStretch(2, 1);
    m_mv->setMinimumWidth(140);
    m_mv->setMaximumHeight(56);

    // The inline boxes float over their displays, outside the frame's layout.
    auto* loca = new QGroupBox(QStringLiteral("LOCA"), this);
    loca->setObjectName(QStringLiteral("fraLoca"));
    m_svNo = display(QStringLiteral("lblSVNO"), 22, QColor(0, 230, 255), loca);
    m_tsv = display(QStringLiteral("lblTSV"), 22, QColor(0, 230, 255), loca);
    // The panel filters both displays' events, so a mouse release on one opens its entry box over
    // it.
    for (QLabel* label : {m_svNo, m_tsv}) {
        label->setCursor(Qt::IBeamCursor);
        label->installEventFilter(this);
    }
    m_svNo->setMinimumWidth(60);
    m_tsv->setMinimumWidth(120);
    auto* locaGrid = new QGridLayout(loca);
    locaGrid->addWidget(caption(QStringLiteral("SV NO"), loca), 0, 0, Qt::AlignVCenter);
    locaGrid->addWidget(m_svNo, 0, 1);
    locaGrid->addWidget(caption(QStringLiteral("TSV"), loca), 1, 0, Qt::AlignVCenter);
    locaGrid->addWidget(m_tsv, 1, 1);
    // The boxes are children of the group box but outside its grid; openEditor copies a display's
    // geometry, which is in the same group-box coordinates.
    m_svNoBox = new QLineEdit(loca);
    m_svNoBox->setObjectName(QStringLiteral("txtSVNO"));
    m_tsvBox = new QLineEdit(loca);
    m_tsvBox->setObjectName(QStringLiteral("txtTSV"));
    for (QLineEdit* box : {m_svNoBox, m_tsvBox}) {
        box->setFont(displayFont(22));
        box->setAlignment(Qt::AlignRight);
        // Hidden until a display is clicked; the event filter hides them again on focus loss or
        // Escape.
        box->hide();
        box->installEventFilter(this);
    }

    auto lamp = [this](const QString& name, const QString& text) {
        auto* l = new PanelLamp(text, this);
        l->setObjectName(name);
        return l;
    };
    const char* svTexts[] = {"SV2", "SV3"};
    for (int i = 0; i < 2; ++i)
        m_svLamps[size_t(i)] = lamp(indexed("shpSV", i), QLatin1String(svTexts[i]));
    for (int i = 0; i < 3; ++i)
        m_alarmLamps[size_t(i)] = lamp(indexed("shpAL", i), QStringLiteral("AL%1").arg(i + 1));
    m_outLamp = lamp(QStringLiteral("shpOUT"), QStringLiteral("OUT"));
    m_manLamp = lamp(QStringLiteral("shpMAN"), QStringLiteral("MAN"));
    // Captions follow PanelView::errorLamps: ERRSTS bits 0 to 3, then bit 8 for AT ERR.
    const char* errorTexts[] = {"PV BOUT", "RJC ERR", "PV POVR", "PV MOVR", "AT ERR"};
    for (int i = 0; i < 5; ++i)
        m_errorLamps[size_t(i)] = lamp(indexed("shpERR", i), QLatin1String(errorTexts[i]));

    auto* lamps = new QGridLayout;
    lamps->setHorizontalSpacing(14);
    lamps->addWidget(m_svLamps[0], 0, 0);
    lamps->addWidget(m_svLamps[1], 0, 1);
    for (int i = 0; i < 3; ++i)
        lamps->addWidget(m_alarmLamps[size_t(i)], 1, i);
    lamps->addWidget(m_outLamp, 2, 0);
    lamps->addWidget(m_manLamp, 2, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(loca);
    side->addSpacing(8);
    side->addLayout(lamps);
    side->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(values, 1);
    top->addSpacing(12);
    top->addLayout(side);

    auto* errors = new QHBoxLayout;
    for (PanelLamp* l : m_errorLamps)
        errors->addWidget(l);
    errors->addStretch();

    const char* modeTexts[] = {"LoCA", "ProG", "rEm"};
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_modeButtons[size_t(i)] = button(indexed("btnMOD", i), QLatin1String(modeTexts[i]), this);
        buttons->addWidget(m_modeButtons[size_t(i)], 0, Qt::AlignBottom);
    }
    buttons->addSpacing(12);
    m_progFrame = new QGroupBox(QStringLiteral("PROG"), this);
    m_progFrame->setObjectName(QStringLiteral("fraProg"));
    // Disabled until an applied view reports program mode.
    m_progFrame->setEnabled(false);
    auto* progRow = new QHBoxLayout(m_progFrame);
    progRow->setContentsMargins(6, 2, 6, 4);
    // Indexed by the value each button writes, so RUN is index 1 although it is laid out first.
    m_progButtons[1] = button(indexed("btnProg", 1), QStringLiteral("RUN"), m_progFrame);
    m_progButtons[0] = button(indexed("btnProg", 0), QStringLiteral("STOP"), m_progFrame);
    progRow->addWidget(m_progButtons[1]);
    progRow->addWidget(m_progButtons[0]);
    buttons->addWidget(m_progFrame);
    buttons->addSpacing(12);
    m_atButton = button(QStringLiteral("btnAT"), QStringLiteral("AT"), this);
    buttons->addWidget(m_atButton, 0, Qt::AlignBottom);
    buttons->addStretch();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 12);
    outer->addLayout(top, 1);
    outer->addSpacing(6);
    outer->addLayout(errors);
    outer->addSpacing(6);
    outer->addLayout(buttons);
}

void SingleMeterPanel::setRunning(bool running)
{
    // m_running also tells refresh whether to restart the timer it stops, so stopping during a
    // refresh stays stopped.
    m_running = running;
    if (running)
        m_timer->start();
    else
        m_timer->stop();
}

const MonitoringRecord* SingleMeterPanel::selectedRecord() const
{
    const int station = m_engine->state().selectedStation;
    if (station == 0)
        return nullptr;
    // With station 0 no record is returned. Otherwise the record's station text is parsed for its
    // leading number, rounded and compared, and the first match wins. The pointer refers into the
    // engine's table, and both callers use it at once.
    for (const MonitoringRecord& record : m_engine->tables().monitoring) {
        if (RoundToInt(LeadingNumber(record.station)) == station)
            return &record;
    }
    return nullptr;
}

void SingleMeterPanel::refresh()
{
    // Stopped while it runs, so that a slow refresh never overlaps the next one.
    m_timer->stop();
    // Without a selected record the panel keeps its last texts and states.
    if (const MonitoringRecord* record = selectedRecord())
        apply(PanelView::of(*record, m_unit[0]->text()));
    if (m_running)
        m_timer->start();
}

void SingleMeterPanel::apply(const PanelView& view)
{
    // Lamps and buttons skip unchanged states on their own; MV, SV NO and TSV are written on every
    // pass.
    for (QLabel* unit : m_unit)
        unit->setText(view.unit);
    for (size_t i = 0; i < m_errorLamps.size(); ++i)
        m_errorLamps[i]->setLit(view.errorLamps[i]);
    // The big digits flicker when rewritten, so only a changed text is written.
    setTextIfChanged(m_pv, view.pvText);
    setTextIfChanged(m_sv, view.svText);
    for (size_t i = 0; i < m_alarmLamps.size(); ++i)
        m_alarmLamps[i]->setLit(view.alarmLamps[i]);
    m_manLamp->setLit(view.manLamp);
    setActive(m_atButton, view.atRunning);
    m_mv->setText(view.mvText);
    m_outLamp->setLit(view.outLamp);
    m_svNo->setText(view.svNoText);
    for (size_t i = 0; i < m_svLamps.size(); ++i)
        m_svLamps[i]->setLit(view.svLamps[i]);
    m_tsv->setText(view.tsvText);

    for (int i = 0; i < 3; ++i)
        setActive(m_modeButtons[size_t(i)], i == view.activeMode);
    m_progFrame->setEnabled(view.programMode);
    setActive(m_progButtons[1], view.programRun);
    setActive(m_progButtons[0], !view.programRun);

    // m_programModeKnown makes the first apply emit programModeChanged even when program mode is
    // off, so listeners learn the starting state.
    if (!m_programModeKnown || view.programMode != m_programMode) {
        m_programModeKnown = true;
        m_programMode = view.programMode;
        emit programModeChanged(m_programMode);
    }
    // Outside program mode the graph and the recorder keep what the operator set.
    if (view.programMode)
        emit programRunning(view.programRun);
}

bool SingleMeterPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse release on either display opens its box. For the boxes, focus loss hides them and
    // passes the event on, while Escape hides them and is consumed.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_svNo)
            openEditor(m_svNoBox, m_svNo);
        else if (watched == m_tsv)
            openEditor(m_tsvBox, m_tsv);
    } else if (watched == m_svNoBox || watched == m_tsvBox) {
        auto* box = static_cast<QLineEdit*>(watched);
        // Leaving a box without Enter drops the entry.
        if (event->type() == QEvent::FocusOut) {
            box->hide();
        } else if (event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            box->hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SingleMeterPanel::openEditor(QLineEdit* box, QLabel* display)
{
    // The box covers the display exactly and starts with its text selected, so typing replaces it.
    // It takes focus, so a later focus loss closes it.
    box->setGeometry(display->geometry());
    box->setText(display->text());
    box->selectAll();
    box->show();
    // Raising puts the box above the display it shares a parent with.
    box->raise();
    box->setFocus(Qt::MouseFocusReason);
}

void SingleMeterPanel::confirmSvNo()
{
    // The clamped value is written back into the box, so "5" becomes "3", and that number goes to
    // register 300.
    const int svNo = svNoEntryValue(m_svNoBox->text());
    m_svNoBox->setText(QString::number(svNo));
    postWrite(100, {300}, {svNo});
    m_svNoBox->hide();
}

void SingleMeterPanel::confirmTsv()
{
    // The displayed number decides, not the table: it is what the operator sees. Only SV1..SV3
    // are set values; past 3 the register 300 + SV NO is another parameter (306 is AT).
    const int svNo = RoundToInt(LeadingNumber(m_svNo->text()));
    const MonitoringRecord* record = selectedRecord();
    // Without a valid SV number or a selected record nothing is written, and the box stays open.
    if (svNo < 1 || svNo > 3 || !record)
        return;
    const RegisterValue value = RegisterValue::fromEntry(m_tsvBox->text(), record->decimals());
    if (value.clamped) {
        // Out of the register's range: the box offers the nearest bound and stays open, and
        // only the operator's next confirmation writes it.
        m_tsvBox->setText(value.boundText);
        m_tsvBox->selectAll();
        return;
    }
    // SV NO 2, for example, writes register 302.
    postWrite(100, {300 + svNo}, {value.raw});
    m_tsvBox->hide();
}

// Reads the faces of the ProG button and the MAN lamp, which reflect the last applied view.
void SingleMeterPanel::commandAutoTuning()
{
    // Tuning is refused in program mode and with manual output.
    if (isActive(m_modeButtons[1]) || m_manLamp->isLit())
        return;
    // The value (0 while the button shows tuning running, else 4) is fixed as it is posted.
    postWrite(112, {}, {});
}

void SingleMeterPanel::postWrite(int kind, const QList<int>& addresses, const QList<int>& values)
{
    // For the meter the panel shows now; the link sends it there or reports it dropped.
    LinkRequest request;
    request.kind = kind;
    request.station = m_engine->state().selectedStation;
    request.addresses = addresses;
    request.values = values;
    // A return of 0 means the engine did not take the request; the signal carries the station it
    // was meant for.
    if (m_engine->post(request) == 0)
        emit commandRefused(request.station);
}
