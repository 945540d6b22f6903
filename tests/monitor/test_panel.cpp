// The single-meter panel against a link engine on a fake port: what a monitoring record shows,
// how the program state is passed on, and which write each operator command sends to the
// meter. The pure display and entry rules are checked on their own first.
#include "ColorValue.h"
#include "FakeSerialPort.h"
#include "LinkEngine.h"
#include "ManualTimer.h"
#include "PanelLamp.h"
#include "PanelView.h"
#include "QuantityColors.h"
#include "SingleMeterPanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

using F = MonitoringRecord;

// Turns a field name used in the tests' "NAME=value" strings into the record's Field index, so
// rows can be written as plain text; an unknown name ends the whole run through qFatal instead of
// returning a default.
F::Field fieldNamed(const QString& name)
{
    // Built once on the first call and shared by every later lookup; each entry pairs a name with
    // the Field of the same spelling.
    static const QMap<QString, F::Field> fields = {
        {"INP", F::INP},       {"UNIT", F::UNIT},   {"DPP", F::DPP},       {"NPV", F::NPV},
        {"NSV", F::NSV},       {"MVOUT", F::MVOUT}, {"ALMSTS", F::ALMSTS}, {"ERRSTS", F::ERRSTS},
        {"MODSTS", F::MODSTS}, {"SVNO", F::SVNO},   {"SV1", F::SV1},       {"SV2", F::SV2},
        {"SV3", F::SV3},       {"MOD", F::MOD},     {"PROG", F::PROG}};
    // A misspelt name must stop the test, not quietly set field 0.
    if (!fields.contains(name))
        qFatal("unknown monitoring field \"%s\"", qPrintable(name));
    // The contains check above means value() never falls back to its default-constructed Field
    // here.
    return fields.value(name);
}

// Station 1 identified on a fake port, so it is the selected meter; every timer is fired by
// hand, so nothing is sent unless a test steps the engine.
struct Bench
{
    // Members initialise in declaration order, so port and timers exist before the engine takes
    // their address and the engine exists before the panel is built on it.
    Bench() : engine(&port, manualTimerFactory(timers)), panel(&engine)
    {
        PortSettings settings;
        settings.port = QStringLiteral("/dev/fake");
        // Port settings and the usable list must be set before openPort, which is what makes the
        // engine start its exchange on the fake port.
        engine.setPortSettings(settings);
        engine.setUsableList({1});
        QString error;
        if (!engine.openPort(&error))
            qFatal("fake port did not open: %s", qPrintable(error));
        // The first manual step puts the engine's first frame on the line; the reply fed next
        // answers it.
        timers["tmrSend"]->fire();
        // A WHO reply from station 1 reporting OK, with the frame's leading byte first; without it
        // no meter would be selected.
        port.feed("\x02"
                  "01WHO,OK,TQ1-A00000\r\n");
        // Firing the receive wait makes the engine take in the fed bytes; only after that can the
        // selected station be checked.
        timers["receiveWait"]->fire();
        if (engine.state().selectedStation != 1)
            qFatal("station 1 was not selected");
        // A fixed size gives the displays and boxes real geometry for the tests that compare
        // positions.
        panel.resize(700, 420);
    }

    // "INP=2,NPV=1234": fields of the selected meter's record; the others stay as they are.
    void set(const QString& fields)
    {
        // SkipEmptyParts makes an empty string set nothing, which is how the empty-record rows
        // leave the table untouched.
        for (const QString& item : fields.split(',', Qt::SkipEmptyParts)) {
            // pair.value(1) below gives an empty string when an item has no '=', so "INP" alone
            // clears that field.
            const QStringList pair = item.split('=');
            // Writes the text straight into row 0 of the monitoring table without a refresh;
            // show() adds the refresh when the panel should see it.
            engine.tables().monitoring[0].values[size_t(fieldNamed(pair[0]))] = pair.value(1);
        }
    }
    void show(const QString& fields)
    {
        set(fields);
        // refresh() is the step that copies the table into the widgets; set() alone leaves the
        // panel as it was.
        panel.refresh();
    }

    template <class T> T* child(const QString& name)
    {
        // findChild searches all descendants by object name; a missing widget stops the run rather
        // than returning null to the test.
        T* widget = panel.findChild<T*>(name);
        if (!widget)
            qFatal("no widget %s", qPrintable(name));
        return widget;
    }
    QString text(const QString& label) { return child<QLabel>(label)->text(); }
    bool active(const QString& button)
    {
        // Buttons report their highlighted state through the dynamic "active" property, not
        // through a checked state.
        return child<QPushButton>(button)->property("active").toBool();
    }
    QStringList litLamps()
    {
        // Collects the object names of every lamp that is lit, anywhere under the panel.
        QStringList lit;
        for (PanelLamp* lamp : panel.findChildren<PanelLamp*>())
            if (lamp->isLit())
                lit << lamp->objectName();
        // Sorted so the comparison does not depend on the order in which the children were
        // created.
        lit.sort();
        return lit;
    }

    // Opens the box over its display, replaces the text and presses Enter.
    void enter(const QString& display, const QString& box, const QString& text)
    {
        // Clicking the display opens its inline box; the box is looked up afterwards by its own
        // name.
        QTest::mouseClick(child<QLabel>(display), Qt::LeftButton);
        QLineEdit* edit = child<QLineEdit>(box);
        // Selecting everything first makes the typed text replace the box's current contents
        // instead of adding to them.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Return is the confirm key; Escape and a loss of focus are tested separately to write
        // nothing.
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Fires the step timer once and returns what went out on the line; the frame gets no
    // reply, so its time-out frees the line for the next step.
    QByteArray sendStep()
    {
        // Only bytes written after this point are returned, so earlier identification traffic
        // never matches a check.
        const qsizetype before = port.written.size();
        // Each timer is fired only when active, because the engine arms just the one its current
        // step waits on.
        if (timers["tmrSend"]->active)
            timers["tmrSend"]->fire();
        // With no reply fed, firing the receive-error timer ends the exchange so a second sendStep
        // can send again.
        if (timers["tmrRecvErr"]->active)
            timers["tmrRecvErr"]->fire();
        return port.written.mid(before);
    }

    // The port and timer map are declared before the engine, and the engine before the panel,
    // which the constructor's initialiser list relies on.
    FakeSerialPort port;
    QMap<QString, ManualTimer*> timers;
    LinkEngine engine;
    SingleMeterPanel panel;
};

} // namespace

// Qt Test runs each private slot as a test function; a slot ending in _data supplies the rows for
// the slot of the same name without that suffix.
class TestPanel : public QObject
{
    Q_OBJECT
private slots:
    // These three check free functions alone, with no Bench.
    void unitSymbols_data();
    void unitSymbols();
    void scaledTexts_data();
    void scaledTexts();
    void svNoEntryValues_data();
    void svNoEntryValues();

    // These build a Bench and check what refresh() puts on the panel.
    void rendering_data();
    void rendering();
    void unknownUnitKeepsTheShownSymbol();
    void displaysUseTheQuantityColors_data();
    void displaysUseTheQuantityColors();
    void otherStationLeavesPanelAlone();
    void refreshTimerFollowsRunning();
    void programStateIsPassedOn();

    // These check the single write frame that an operator action puts on the line at the next
    // step.
    void commands_data();
    void commands();
    void atValueFollowsButtonColour_data();
    void atValueFollowsButtonColour();
    void tsvOutsideTheRangeWaitsForASecondConfirm_data();
    void tsvOutsideTheRangeWaitsForASecondConfirm();
    void lastCommandWithinOneTickIsSent();
    void inlineBoxOpensOverItsDisplay();
    void leavingTheBoxWritesNothing();
};

// Rows cover INP 30 giving V, INP 0 and 33 giving ㎷, and INP 1 to 29 giving ℃ or ℉ by unit 0 or 1.
void TestPanel::unitSymbols_data()
{
    QTest::addColumn<int>("inp");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("voltage input") << 30 << 0 << "V";
    QTest::newRow("below range") << 0 << 0 << "㎷";
    QTest::newRow("above 30") << 33 << 1 << "㎷";
    QTest::newRow("29 is a temperature") << 29 << 0 << "℃";
    QTest::newRow("INP 1 Celsius") << 1 << 0 << "℃";
    QTest::newRow("Fahrenheit") << 2 << 1 << "℉";
    // For unit 2 and -1 the third argument comes back unchanged, so the symbol already shown
    // stays.
    QTest::newRow("unit 2 keeps") << 2 << 2 << "prev";
    QTest::newRow("unit -1 keeps") << 5 << -1 << "prev";
}

void TestPanel::unitSymbols()
{
    QFETCH(int, inp);
    QFETCH(int, unit);
    QFETCH(QString, expected);
    // The third argument is the symbol currently displayed, returned when the unit is not one the
    // table knows.
    QCOMPARE(unitSymbol(inp, unit, QStringLiteral("prev")), expected);
}

// Places the decimal point decimals digits from the right; for example 5 with 2 decimals is padded
// to "0.05", and -250 with 3 keeps its sign as "-0.250".
void TestPanel::scaledTexts_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no decimals") << 1234 << 0 << "1234";
    QTest::newRow("one") << 1234 << 1 << "123.4";
    QTest::newRow("leading zero") << 5 << 2 << "0.05";
    QTest::newRow("zero with three") << 0 << 3 << "0.000";
    QTest::newRow("negative fraction") << -250 << 3 << "-0.250";
    QTest::newRow("negative whole") << -32768 << 0 << "-32768";
    // 32767 with two decimals gives "327.67" with no group separator between the digits.
    QTest::newRow("no thousands separator") << 32767 << 2 << "327.67";
    // A decimal count of -1 turns 12 into "120" in this row.
    QTest::newRow("negative count") << 12 << -1 << "120";
}

void TestPanel::scaledTexts()
{
    QFETCH(int, raw);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(scaledText(raw, decimals), expected);
}

// The TSV entry's scaling and rounding are the link's register-value guard, tested there.
void TestPanel::svNoEntryValues_data()
{
    // The rows show SV numbers limited to 1 to 3: 7 becomes 3, while 0, -5 and non-numeric text
    // become 1.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("expected");
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("7 -> 3") << "7" << 3;
    QTest::newRow("0 -> 1") << "0" << 1;
    QTest::newRow("-5 -> 1") << "-5" << 1;
    // The leading space and the trailing letter are accepted, and 2.6 rounds up to 3.
    QTest::newRow("2.6 rounds") << " 2.6x" << 3;
    QTest::newRow("text -> 1") << "abc" << 1;
}

void TestPanel::svNoEntryValues()
{
    QFETCH(QString, entry);
    QFETCH(int, expected);
    QCOMPARE(svNoEntryValue(entry), expected);
}

void TestPanel::rendering_data()
{
    // fields is written into the record; the other columns are the expected texts of the displays
    // and the expected lit lamps.
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("pv");
    QTest::addColumn<QString>("sv");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("mv");
    QTest::addColumn<QString>("tsv");
    QTest::addColumn<QStringList>("lit");

    // INP 2 with UNIT 0 gives ℃ with one decimal, so NPV 1234 shows as "123.4" and NSV 1000 as
    // "100.0"; SV2 and SV3 give 200.0 and 300.0 when selected.
    const QString base = "INP=2,UNIT=0,NPV=1234,NSV=1000,SVNO=1,SV1=1000,SV2=2000,SV3=3000";
    // ERRSTS 5 is bits 1 and 4: both error lamps light, but the PV shows the burn-out text rather
    // than the over-range text.
    QTest::newRow("burn-out wins over over-range")
        << base + ",ERRSTS=5"
        << "b.oUt"
        << "100.0"
        << "℃"
        << "0.0"
        << "100.0" << QStringList{"shpERR(0)", "shpERR(2)"};
    QTest::newRow("over range") << base + ",ERRSTS=4"
                                << "oVr"
                                << "100.0"
                                << "℃"
                                << "0.0"
                                << "100.0" << QStringList{"shpERR(2)"};
    QTest::newRow("under range") << base + ",ERRSTS=8"
                                 << "-oVr"
                                 << "100.0"
                                 << "℃"
                                 << "0.0"
                                 << "100.0" << QStringList{"shpERR(3)"};
    // Bit 2 lights shpERR(1) while the PV value is still shown.
    QTest::newRow("RJC error keeps PV") << base + ",ERRSTS=2"
                                        << "123.4"
                                        << "100.0"
                                        << "℃"
                                        << "0.0"
                                        << "100.0" << QStringList{"shpERR(1)"};
    QTest::newRow("AT error only") << base + ",ERRSTS=256"
                                   << "123.4"
                                   << "100.0"
                                   << "℃"
                                   << "0.0"
                                   << "100.0" << QStringList{"shpERR(4)"};
    // 240 is bits 16, 32, 64 and 128, and none of them lights a lamp or changes the PV.
    QTest::newRow("unshown error bits") << base + ",ERRSTS=240"
                                        << "123.4"
                                        << "100.0"
                                        << "℃"
                                        << "0.0"
                                        << "100.0" << QStringList{};
    // With UNIT 1 the values show without a decimal, so 1234 reads "1234" and SV 1000 reads
    // "1000".
    QTest::newRow("Fahrenheit drops decimal") << base + ",UNIT=1"
                                              << "1234"
                                              << "1000"
                                              << "℉"
                                              << "0.0"
                                              << "1000" << QStringList{};
    QTest::newRow("INP 20 keeps decimal in F") << base + ",INP=20,UNIT=1"
                                               << "123.4"
                                               << "100.0"
                                               << "℉"
                                               << "0.0"
                                               << "100.0" << QStringList{};
    // DPP 3 gives three decimals to PV, SV and target SV: -250 reads "-0.250", while MV stays at
    // one decimal.
    QTest::newRow("voltage with DP-P 3") << "INP=30,DPP=3,NPV=-250,NSV=1500"
                                         << "-0.250"
                                         << "1.500"
                                         << "V"
                                         << "0.0"
                                         << "0.000" << QStringList{};
    // INP 33 is outside the temperature range, so the symbol is ㎷ with DPP 1 giving "0.5".
    QTest::newRow("INP 33 is mV") << "INP=33,DPP=1,NPV=5"
                                  << "0.5"
                                  << "0.0"
                                  << "㎷"
                                  << "0.0"
                                  << "0.0" << QStringList{};
    // SV NO 0 shows SV1 in the target display but lights no SV lamp; SV NO 2 and 3 light shpSV(0)
    // and shpSV(1).
    QTest::newRow("SV NO 0 targets SV1") << base + ",SVNO=0"
                                         << "123.4"
                                         << "100.0"
                                         << "℃"
                                         << "0.0"
                                         << "100.0" << QStringList{};
    QTest::newRow("SV NO 2") << base + ",SVNO=2"
                             << "123.4"
                             << "100.0"
                             << "℃"
                             << "0.0"
                             << "200.0" << QStringList{"shpSV(0)"};
    QTest::newRow("SV NO 3") << base + ",SVNO=3"
                             << "123.4"
                             << "100.0"
                             << "℃"
                             << "0.0"
                             << "300.0" << QStringList{"shpSV(1)"};
    // MV always has one decimal: MVOUT 1 reads "0.1"; the OUT lamp lights for a positive value and
    // stays dark for -50, which reads "-5.0".
    QTest::newRow("MVOUT 1 lights OUT") << base + ",MVOUT=1"
                                        << "123.4"
                                        << "100.0"
                                        << "℃"
                                        << "0.1"
                                        << "100.0" << QStringList{"shpOUT"};
    QTest::newRow("negative MV stays dark") << base + ",MVOUT=-50"
                                            << "123.4"
                                            << "100.0"
                                            << "℃"
                                            << "-5.0"
                                            << "100.0" << QStringList{};
    // ALMSTS 13 is bits 1, 4 and 8; in this row bits 1 and 4 light lamps shpAL(0) and shpAL(2),
    // and MODSTS 1 lights shpMAN.
    QTest::newRow("alarms and manual") << base + ",ALMSTS=13,MODSTS=1"
                                       << "123.4"
                                       << "100.0"
                                       << "℃"
                                       << "0.0"
                                       << "100.0" << QStringList{"shpAL(0)", "shpAL(2)", "shpMAN"};
    // Read as 16 bits, -32766 is 32768 plus 2, so the sign bit lights nothing here while bit 2
    // lights shpAL(1).
    QTest::newRow("status word with sign bit") << base + ",ALMSTS=-32766"
                                               << "123.4"
                                               << "100.0"
                                               << "℃"
                                               << "0.0"
                                               << "100.0" << QStringList{"shpAL(1)"};
    // An empty record counts every field as 0: INP 0 gives ㎷ and the values show without decimals.
    QTest::newRow("empty record") << ""
                                  << "0"
                                  << "0"
                                  << "㎷"
                                  << "0.0"
                                  << "0" << QStringList{};
    // The text NG is counted as 0, giving the same displays as the empty record.
    QTest::newRow("NG texts count 0") << "INP=NG,NPV=NG,ERRSTS=NG,SVNO=NG"
                                      << "0"
                                      << "0"
                                      << "㎷"
                                      << "0.0"
                                      << "0" << QStringList{};
}

void TestPanel::rendering()
{
    QFETCH(QString, fields);
    Bench bench;
    // Without this first refresh a row that expected the startup texts could pass without refresh
    // having set anything.
    bench.panel.refresh(); // once with the empty record, so each row changes what it sets
    bench.show(fields);

    // QTEST compares against the column of the current row by name.
    QTEST(bench.text("lblPV"), "pv");
    QTEST(bench.text("lblSV"), "sv");
    QTEST(bench.text("lblUnit(0)"), "unit");
    QTEST(bench.text("lblUnit(1)"), "unit");
    QTEST(bench.text("lblMV"), "mv");
    QTEST(bench.text("lblTSV"), "tsv");
    QFETCH(QStringList, lit);
    // The expected list is sorted the same way litLamps() sorts its result.
    lit.sort();
    QCOMPARE(bench.litLamps(), lit);
}

// A unit other than 0 or 1 keeps the ℉ that is already shown on both unit labels.
void TestPanel::unknownUnitKeepsTheShownSymbol()
{
    Bench bench;
    bench.show("INP=2,UNIT=1");
    bench.show("UNIT=7,NPV=55");
    QCOMPARE(bench.text("lblUnit(0)"), QString("℉"));
    QCOMPARE(bench.text("lblUnit(1)"), QString("℉"));
    // With INP still 2, the PV reads "55" with no decimal, as in the Fahrenheit row.
    QCOMPARE(bench.text("lblPV"), QString("55"));
}

void TestPanel::displaysUseTheQuantityColors_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("color");
    // Colours are compared as the ints the QuantityColors entries hold.
    QTest::newRow("PV") << "lblPV" << QuantityColors::BrightPV;
    QTest::newRow("SV") << "lblSV" << QuantityColors::BrightSV;
    QTest::newRow("MV") << "lblMV" << QuantityColors::BrightMV;
}

// The shared palette's bright shades on black, the same hues the charts draw darker on white.
void TestPanel::displaysUseTheQuantityColors()
{
    QFETCH(QString, display);
    QFETCH(int, color);
    Bench bench;
    const QPalette palette = bench.child<QLabel>(display)->palette();
    // ColorValue::fromColor turns the label's text colour into the same int form as the expected
    // entry.
    QCOMPARE(ColorValue::fromColor(palette.color(QPalette::WindowText)), color);
    QCOMPARE(palette.color(QPalette::Window), QColor(Qt::black));
}

// Once row 0 belongs to station 2, a refresh must leave everything from the station 1 refresh in
// place.
void TestPanel::otherStationLeavesPanelAlone()
{
    Bench bench;
    bench.show("INP=2,NPV=1234,MVOUT=5,MODSTS=16384");
    // The station is held as text; changing it to "2" makes row 0 no longer the selected meter's.
    bench.engine.tables().monitoring[0].station = QStringLiteral("2");
    bench.show("NPV=1,MVOUT=0,MODSTS=0,ERRSTS=1");
    QCOMPARE(bench.text("lblPV"), QString("123.4"));
    QCOMPARE(bench.text("lblMV"), QString("0.5"));
    // MVOUT 5 from the first show keeps OUT lit, and the ERRSTS bit set afterwards lights nothing.
    QCOMPARE(bench.litLamps(), QStringList{"shpOUT"});
    // MODSTS 16384 from the first show keeps the AT button active.
    QVERIFY(bench.active("btnAT"));
}

// The refresh timer runs at 50 ms only while running is set, and it is restarted after each
// refresh rather than repeating on its own.
void TestPanel::refreshTimerFollowsRunning()
{
    Bench bench;
    auto* timer = bench.panel.findChild<QTimer*>(QStringLiteral("tmrRefresh"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 50);
    QVERIFY(!timer->isActive());

    bench.panel.setRunning(true);
    bench.set("NPV=77");
    // QTRY_COMPARE keeps processing events until its time-out, letting the timer fire and refresh
    // pick up 77.
    QTRY_COMPARE(bench.text("lblPV"), QString("77"));
    QVERIFY(timer->isActive()); // restarted after each refresh

    bench.panel.setRunning(false);
    // This refresh runs after running was cleared, so it does not start the timer again.
    bench.panel.refresh();
    QVERIFY(!timer->isActive());
    bench.set("NPV=88");
    // 150 ms is three intervals; the PV still reads 77, so no refresh ran.
    QTest::qWait(150);
    QCOMPARE(bench.text("lblPV"), QString("77"));
}

void TestPanel::programStateIsPassedOn()
{
    Bench bench;
    // The spies count the panel's program signals from here on; each takeFirst consumes one
    // emission.
    QSignalSpy mode(&bench.panel, &SingleMeterPanel::programModeChanged);
    QSignalSpy running(&bench.panel, &SingleMeterPanel::programRunning);
    auto* prog = bench.child<QGroupBox>("fraProg");

    bench.show("MOD=0,PROG=1");
    QCOMPARE(mode.count(), 1); // the first refresh tells the real state
    QCOMPARE(mode.takeFirst().at(0).toBool(), false);
    QVERIFY(!prog->isEnabled());
    QCOMPARE(running.count(), 0); // outside program mode the operator's flags stay
    // MOD 0 highlights the first mode button and leaves the program box disabled.
    QVERIFY(bench.active("btnMOD(0)"));

    // MOD 1 is program mode: the box enables and PROG 1 is passed on as running.
    bench.show("MOD=1,PROG=1");
    QCOMPARE(mode.count(), 1);
    QCOMPARE(mode.takeFirst().at(0).toBool(), true);
    QVERIFY(prog->isEnabled());
    QCOMPARE(running.count(), 1);
    QCOMPARE(running.takeFirst().at(0).toBool(), true);
    // Exactly one mode button is highlighted, the one matching MOD.
    QCOMPARE((QList<bool>{bench.active("btnMOD(0)"), bench.active("btnMOD(1)"),
                          bench.active("btnMOD(2)")}),
             (QList<bool>{false, true, false}));
    QVERIFY(bench.active("btnProg(1)"));
    QVERIFY(!bench.active("btnProg(0)"));

    // PROG 0 in program mode emits running false and swaps the highlight from btnProg(1) to
    // btnProg(0).
    bench.show("PROG=0");
    QCOMPARE(mode.count(), 0); // unchanged mode is not repeated
    QCOMPARE(running.count(), 1);
    QCOMPARE(running.takeFirst().at(0).toBool(), false);
    QVERIFY(!bench.active("btnProg(1)"));
    QVERIFY(bench.active("btnProg(0)"));

    // Leaving program mode for MOD 2 emits the mode once more but sends no running signal.
    bench.show("MOD=2");
    QCOMPARE(mode.count(), 1);
    QCOMPARE(mode.takeFirst().at(0).toBool(), false);
    QVERIFY(!prog->isEnabled());
    QCOMPARE(running.count(), 0);
    QVERIFY(bench.active("btnMOD(2)"));

    // An out-of-range MOD 9 highlights the first mode button, as MOD 0 does.
    bench.show("MOD=9");
    QVERIFY(bench.active("btnMOD(0)"));
    QVERIFY(!bench.active("btnMOD(2)"));
}

void TestPanel::commands_data()
{
    // action: "click NAME" or "enter DISPLAY BOX TEXT". written: the register and hex value
    // of the write that goes out at the next step; empty when nothing is written.
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("written");

    using W = QByteArray;
    // Mode buttons write register 0100 with the button's index, so btnMOD(0) sends 0000 even from
    // MOD 2.
    QTest::newRow("LoCA") << "MOD=2"
                          << "click btnMOD(0)" << W("0100,0000");
    QTest::newRow("ProG") << ""
                          << "click btnMOD(1)" << W("0100,0001");
    QTest::newRow("rEm") << ""
                         << "click btnMOD(2)" << W("0100,0002");
    // RUN and STOP write register 0101 with 1 and 0, and are only sent in program mode.
    QTest::newRow("RUN") << "MOD=1"
                         << "click btnProg(1)" << W("0101,0001");
    QTest::newRow("STOP") << "MOD=1,PROG=1"
                          << "click btnProg(0)" << W("0101,0000");
    QTest::newRow("RUN outside program mode") << "MOD=0"
                                              << "click btnProg(1)" << W();
    // AT writes register 0306 with 0004 when the button is not active, but not in program mode or
    // while MODSTS is 1.
    QTest::newRow("AT") << "MOD=0"
                        << "click btnAT" << W("0306,0004");
    QTest::newRow("AT refused in ProG") << "MOD=1"
                                        << "click btnAT" << W();
    QTest::newRow("AT refused with MAN") << "MODSTS=1"
                                         << "click btnAT" << W();
    // The SV NO entry is limited to 1 to 3 before being written to register 0300.
    QTest::newRow("SV NO 7 -> 3") << ""
                                  << "enter lblSVNO txtSVNO 7" << W("0300,0003");
    QTest::newRow("SV NO 0 -> 1") << ""
                                  << "enter lblSVNO txtSVNO 0" << W("0300,0001");
    // The target goes to register 0300 plus the SV number: SV NO 2 gives 0302, and 150.5 at one
    // decimal is 1505, written as hex 05E1.
    QTest::newRow("TSV one decimal") << "INP=2,SVNO=2"
                                     << "enter lblTSV txtTSV 150.5" << W("0302,05E1");
    // With no decimal 150.5 rounds half to even to 150, written as 0096.
    QTest::newRow("TSV whole, half to even") << "INP=1,SVNO=2"
                                             << "enter lblTSV txtTSV 150.5" << W("0302,0096");
    // DPP 2 scales -1.5 to -150, which goes out as the 16-bit pattern FF6A into register 0303.
    QTest::newRow("TSV SV3 voltage") << "INP=30,DPP=2,SVNO=3"
                                     << "enter lblTSV txtTSV -1.5" << W("0303,FF6A");
    // Text that is not a number is written as 0000.
    QTest::newRow("TSV not a number") << "INP=2,SVNO=1"
                                      << "enter lblTSV txtTSV x" << W("0301,0000");
    QTest::newRow("TSV refused with SV NO 0") << "INP=2,SVNO=0"
                                              << "enter lblTSV txtTSV 150.5" << W();
    // 300 + 6 would be the auto-tuning register.
    QTest::newRow("TSV refused with SV NO 6") << "INP=2,SVNO=6"
                                              << "enter lblTSV txtTSV 150.5" << W();
}

void TestPanel::commands()
{
    QFETCH(QString, fields);
    QFETCH(QString, action);
    QFETCH(QByteArray, written);

    Bench bench;
    bench.show(fields);
    // The action's words are the verb, then the button or the display, box and text.
    const QStringList words = action.split(' ');
    if (words[0] == "click")
        QTest::mouseClick(bench.child<QPushButton>(words[1]), Qt::LeftButton);
    else
        bench.enter(words[1], words[2], words[3]);

    const QByteArray frame = bench.sendStep();
    if (written.isEmpty()) {
        // The step may still send a poll, so only the absence of a write frame is checked.
        QVERIFY2(!frame.contains("DWR"), frame.constData());
        // A refused entry keeps the box open for correction.
        if (words[0] == "enter") // a refused entry leaves the box open
            QVERIFY(!bench.child<QLineEdit>(words[2])->isHidden());
        return;
    }
    // One register of the selected meter, station 1.
    QVERIFY2(frame.contains("01DWR,01," + written), frame.constData());
    // An accepted entry closes its box once the write is queued.
    if (words[0] == "enter")
        QVERIFY(bench.child<QLineEdit>(words[2])->isHidden());
}

// shownModsts is what the last refresh showed; tableModsts is written into the table afterwards
// without a refresh.
void TestPanel::atValueFollowsButtonColour_data()
{
    QTest::addColumn<int>("shownModsts");
    QTest::addColumn<int>("tableModsts");
    QTest::addColumn<QByteArray>("written");
    // An inactive button sends 0004 to start auto-tuning, an active one sends 0000 to stop it.
    QTest::newRow("idle starts") << 0 << 0 << QByteArray("0306,0004");
    QTest::newRow("running stops") << 16384 << 16384 << QByteArray("0306,0000");
    // The table moved on after the last refresh: the red button still decides.
    QTest::newRow("button red, table idle") << 16384 << 0 << QByteArray("0306,0000");
    QTest::newRow("button face, table running") << 0 << 16384 << QByteArray("0306,0004");
}

void TestPanel::atValueFollowsButtonColour()
{
    QFETCH(int, shownModsts);
    QFETCH(int, tableModsts);
    QFETCH(QByteArray, written);

    Bench bench;
    bench.show(QStringLiteral("MODSTS=%1").arg(shownModsts));
    // The button is active exactly when the shown MODSTS is non-zero.
    QCOMPARE(bench.active("btnAT"), shownModsts != 0);
    // No refresh here, so the button keeps showing the state of the refresh before.
    bench.set(QStringLiteral("MODSTS=%1").arg(tableModsts));
    QTest::mouseClick(bench.child<QPushButton>("btnAT"), Qt::LeftButton);
    const QByteArray frame = bench.sendStep();
    QVERIFY2(frame.contains("DWR") && frame.contains(written), frame.constData());
}

void TestPanel::tsvOutsideTheRangeWaitsForASecondConfirm_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("bound");
    // The bound is the text the box shows after the first Return: 32767 or -32768 scaled by the
    // decimals.
    QTest::addColumn<QByteArray>("written"); // register and hex value of the second confirm

    // Unguarded, four hex digits wrapped these into -2178.6, 4375 and -25536.
    QTest::newRow("70000, one decimal") << "INP=2,SVNO=1"
                                        << "70000"
                                        << "3276.7" << QByteArray("0301,7FFF");
    // With no decimal, both 70000 and 40000 are clamped to 32767, written as 7FFF.
    QTest::newRow("70000, whole") << "INP=1,SVNO=2"
                                  << "70000"
                                  << "32767" << QByteArray("0302,7FFF");
    QTest::newRow("40000, whole") << "INP=1,SVNO=2"
                                  << "40000"
                                  << "32767" << QByteArray("0302,7FFF");
    // Below the range at one decimal the bound is -3276.8, which goes out as 8000.
    QTest::newRow("below, one decimal") << "INP=2,SVNO=3"
                                        << "-70000"
                                        << "-3276.8" << QByteArray("0303,8000");
}

// An out-of-range entry is replaced in the still-open box by the nearest bound, and nothing is
// written until Return confirms that bound.
void TestPanel::tsvOutsideTheRangeWaitsForASecondConfirm()
{
    QFETCH(QString, fields);
    QFETCH(QString, entry);
    QFETCH(QString, bound);
    QFETCH(QByteArray, written);

    Bench bench;
    bench.show(fields);
    auto* box = bench.child<QLineEdit>("txtTSV");
    bench.enter("lblTSV", "txtTSV", entry);
    QVERIFY(!box->isHidden());
    QCOMPARE(box->text(), bound);
    // The step after the first Return may carry a poll, but no write.
    const QByteArray poll = bench.sendStep();
    QVERIFY2(!poll.contains("DWR"), poll.constData());

    // The operator confirms the bound the box now shows.
    QTest::keyClick(box, Qt::Key_Return);
    // The second Return is accepted, closes the box and queues the write sent at the next step.
    QVERIFY(box->isHidden());
    const QByteArray frame = bench.sendStep();
    QVERIFY2(frame.contains("DWR,01," + written), frame.constData());
}

// Three mode clicks before one step leave a single write, carrying the last click's value.
void TestPanel::lastCommandWithinOneTickIsSent()
{
    Bench bench;
    bench.show("");
    for (const char* name : {"btnMOD(0)", "btnMOD(1)", "btnMOD(2)"})
        QTest::mouseClick(bench.child<QPushButton>(name), Qt::LeftButton);
    const QByteArray frame = bench.sendStep();
    QCOMPARE(frame.count("DWR"), 1);
    // The frame carries register 0100 with 0002 from btnMOD(2), the last click.
    QVERIFY2(frame.contains("01,0100,0002"), frame.constData());
}

void TestPanel::inlineBoxOpensOverItsDisplay()
{
    Bench bench;
    bench.show("INP=2,SVNO=2,SV2=1234");
    // The panel has to be shown and active for visibility, geometry and focus to be checked.
    bench.panel.show();
    QVERIFY(QTest::qWaitForWindowActive(&bench.panel));
    auto* box = bench.child<QLineEdit>("txtTSV");
    auto* display = bench.child<QLabel>("lblTSV");
    QVERIFY(!box->isVisible());

    QTest::mouseClick(display, Qt::LeftButton);
    QVERIFY(box->isVisible());
    // The box opens at the same geometry as the display it edits.
    QCOMPARE(box->geometry(), display->geometry());
    // The box starts with the displayed target: SV2 1234 at one decimal reads "123.4".
    QCOMPARE(box->text(), QString("123.4"));
    QVERIFY(box->hasFocus());
}

// Escape, or opening the other box, closes a box without any write.
void TestPanel::leavingTheBoxWritesNothing()
{
    Bench bench;
    bench.show("INP=2,SVNO=2");
    bench.panel.show();
    QVERIFY(QTest::qWaitForWindowActive(&bench.panel));
    auto* tsv = bench.child<QLineEdit>("txtTSV");
    auto* svNo = bench.child<QLineEdit>("txtSVNO");

    QTest::mouseClick(bench.child<QLabel>("lblTSV"), Qt::LeftButton);
    QTest::keyClicks(tsv, "99");
    // Escape hides the box and drops the typed 99.
    QTest::keyClick(tsv, Qt::Key_Escape);
    QVERIFY(!tsv->isVisible());

    // Opening the other box takes the focus: the first one closes without writing.
    QTest::mouseClick(bench.child<QLabel>("lblSVNO"), Qt::LeftButton);
    QTest::keyClicks(svNo, "3");
    QTest::mouseClick(bench.child<QLabel>("lblTSV"), Qt::LeftButton);
    // QTRY_VERIFY processes events until its time-out, so a close that follows the focus change is
    // still seen.
    QTRY_VERIFY(!svNo->isVisible());
    QVERIFY(tsv->isVisible());
    // The step carries no write for the typed 3 or the earlier 99.
    const QByteArray frame = bench.sendStep();
    QVERIFY2(!frame.contains("DWR"), frame.constData());
}

// QTEST_MAIN builds the application and runs every test slot; the moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestPanel)
#include "test_panel.moc"
