// What the parameter screen's group dialogs write, read off the line of fake meters: a dialog
// opens only over a completed reading, a write goes to the screen's own meter with the values
// the screen showed (in the decimals and codes it showed them with), a failed request says so,
// and a screen whose meter is gone writes nothing.
#include "LinkEngine.h"
#include "ParamDialog.h"
#include "ParameterSession.h"
#include "ScreenLine.h"
#include "frmTQ_P_SV.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using Registers = QMap<int, int>;
// Lets Meter::Mode values travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(Meter::Mode)

namespace {

// The PID group as the meter holds it: every register a value of its own, ARW within its
// limits so that OK is not held by a correction.
Registers pidRegisters()
{
    // Address 104 holds 755. Then come three sets at 310, 320 and 330: sets 1 and 2 have nine
    // registers, set 3 has eight. Each register holds 10 × set + i + 1; for example set 2, i = 4
    // gives address 324 holding 25. That makes 27 registers in all.
    Registers registers{{104, 755}};
    for (int set = 1; set <= 3; ++set)
        for (int i = 0; i < (set < 3 ? 9 : 8); ++i)
            registers[300 + 10 * set + i] = 10 * set + i + 1;
    return registers;
}

QList<int> pidAddresses()
{
    // QMap keeps its keys ascending, so pidAddresses and pidValues line up index by index, with
    // 104 first. Write frames are compared against both lists in that order.
    return pidRegisters().keys();
}

QList<int> pidValues()
{
    return pidRegisters().values();
}

struct Fixture : ScreenLine
{
    // The default line has stations 5 and 7, both given identical PID registers. Any difference
    // between the two meters therefore comes only from what a test sets.
    explicit Fixture(const QList<int>& stations = {5, 7}) : ScreenLine(stations)
    {
        for (int station : stations)
            line.meters[station].registers = pidRegisters();
    }
    void setRegisters(const Registers& values, int station = 5)
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            line.meters[station].registers[it.key()] = it.value();
    }
    // The monitoring record of list entry 0 as the polls left it.
    void setRecord(int inp, int dpp, bool polled)
    {
        // Only list entry 0 changes. When it is not polled, INP, UNIT and DPP become empty strings
        // rather than numbers.
        MonitoringRecord& record = line.engine.tables().monitoring[0];
        record.values[MonitoringRecord::INP] = polled ? QString::number(inp) : QString();
        record.values[MonitoringRecord::UNIT] = polled ? QStringLiteral("0") : QString();
        record.values[MonitoringRecord::DPP] = polled ? QString::number(dpp) : QString();
        record.polled = polled;
    }
    // Steps the line until a write and what follows it have gone out (the input dialog's
    // second list after the meter's pause); the write frames.
    QList<Sent> sendWrites(int frames = 4)
    {
        QList<Sent> writes;
        for (int i = 0; i < frames; ++i) {
            // If the input pause timer is running, firing it lets the second list go out at this
            // step instead of after the meter's pause.
            if (line.timers["inputPause"]->active)
                line.timers["inputPause"]->fire();
            // Each step sends one frame, which is kept only if it is a write.
            writes << writesOf({line.cycle()});
        }
        return writes;
    }
};

// Joins the values of all frames in send order, so a write split over several frames compares as
// one list.
QList<int> valuesOf(const QList<Sent>& writes)
{
    QList<int> values;
    for (const Sent& write : writes)
        values << write.values;
    return values;
}

void setField(QDialog* dialog, const QString& name, const QString& text)
{
    // Tries a combo box first. setCurrentText only selects an item the list already holds, so the
    // compare that follows fails the test on text the list lacks.
    if (auto* list = dialog->findChild<QComboBox*>(name)) {
        list->setCurrentText(text);
        QCOMPARE(list->currentText(), text);
    } else if (auto* edit = dialog->findChild<QLineEdit*>(name)) {
        edit->setText(text);
    } else {
        // QFAIL leaves only this helper; the calling test goes on running after the failure is
        // recorded.
        QFAIL(qPrintable("no field " + name));
    }
}

// Where a click opens each dialog: (column, row) of the screen.
constexpr int PidColumn = 8, PidRow = 11;

} // namespace

class TestParameterWrites : public QObject
{
    Q_OBJECT
private slots:
    void dialogsOpenOnlyOverACompletedReading_data();
    void dialogsOpenOnlyOverACompletedReading();
    void writeGoesToTheScreensMeterWithTheShownValues();
    void dialogWritesWithTheShownDecimals_data();
    void dialogWritesWithTheShownDecimals();
    void listFieldsLeftAloneKeepTheMeterCode_data();
    void listFieldsLeftAloneKeepTheMeterCode();
    void corruptDecimalPointStillWritesWhatIsShown_data();
    void corruptDecimalPointStillWritesWhatIsShown();
    void numberThatDoesNotReadBackRefusesTheWrite();
    void inputDialogPostsTypeAndRangeLists();
    void cancelledDialogWritesNothing();
    void failuresEndTheWaiting_data();
    void failuresEndTheWaiting();
    void refusedRequestsSaySoAtOnce_data();
    void refusedRequestsSaySoAtOnce();
    void goneMeterRefusesWrites_data();
    void goneMeterRefusesWrites();
    void writeLostWithTheMeterSaysBoth_data();
    void writeLostWithTheMeterSaysBoth();
    void reconnectUnderAnOpenScreenWritesNothing();
};

void TestParameterWrites::dialogsOpenOnlyOverACompletedReading_data()
{
    QTest::addColumn<int>("stage");
    // Stage 0 stops partway through the opening read. Stage 1 has every block in but no refresh
    // yet. Stage 2 stops partway through the re-read that follows a write.
    QTest::newRow("opening read at block 2") << 0;
    QTest::newRow("last block in, screen not refreshed") << 1;
    QTest::newRow("re-read after a write at block 2") << 2;
}

void TestParameterWrites::dialogsOpenOnlyOverACompletedReading()
{
    QFETCH(int, stage);
    Fixture f;
    QVERIFY(f.line.goOnline());
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    screen.onDialog = pressOk;
    switch (stage) {
    case 0:
        // Two answered requests leave the reading unfinished.
        f.line.cycles(2);
        break;
    case 1:
        // Stops at the completion message, before the refresh timer fires, so the table still
        // shows the older image.
        f.stepUntil([&] { return screen.message() == QLatin1String("Receive Complete."); });
        QCOMPARE(screen.progress(), 100);
        break;
    case 2:
        QVERIFY(f.completeReading(screen));
        screen.clickCell(PidColumn, PidRow);
        // OK writes the PID group, then the re-read starts again from its first request. Two of
        // its requests are answered here.
        QCOMPARE(f.line.cycles(3), (QStringList{"DWR5/27", "DRR5/27", "DRR5/26"}));
        // Cleared so the next check sees only what the later click opens.
        screen.opened.clear();
        break;
    }
    // The table still shows the image's older contents: nothing opens, the line says why.
    screen.clickCell(PidColumn, PidRow);
    QCOMPARE(screen.opened, QStringList());
    QCOMPARE(screen.message(), ParameterSession::WaitForRead);
    QVERIFY(writesOf(f.steps(3)).isEmpty());

    // Stage 1 needs only the refresh, because its reading is already complete. The other stages
    // must first finish their reading.
    QVERIFY(stage == 1 ? f.fireRefresh(screen) : f.completeReading(screen));
    screen.clickCell(PidColumn, PidRow);
    QCOMPARE(screen.opened, QStringList{"frmTQ_P_PID"});
    // OK with nothing touched writes exactly the meter's PID registers back in one frame.
    QCOMPARE(valuesOf(f.sendWrites(1)), pidValues());
}

void TestParameterWrites::writeGoesToTheScreensMeterWithTheShownValues()
{
    Fixture f;
    // Meter 7 differs at three PID addresses. A write carrying meter 7's data, or addressed to it,
    // would show here.
    f.setRegisters({{104, 600}, {310, 77}, {337, -5}}, 7); // the other meter differs
    QVERIFY(f.line.goOnline());
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    QVERIFY(f.completeReading(screen));
    screen.onDialog = pressOk; // nothing touched
    screen.clickCell(PidColumn, PidRow);
    // The first cycle after OK is the write itself: command DWR, station 5, and the 27 PID
    // addresses and values in key order.
    const Sent write = f.line.cycle();
    QCOMPARE(write.command, QByteArray("DWR"));
    QCOMPARE(write.station, 5);
    QCOMPARE(write.addresses, pidAddresses());
    QCOMPARE(write.values, pidValues());
    QCOMPARE(f.line.cycle().brief(), QString("DRR5/27")); // the re-read of the same meter
}

void TestParameterWrites::dialogWritesWithTheShownDecimals_data()
{
    // Each row gives the registers, the monitoring record to leave behind, the field typed and the
    // four values expected in the SV frame. In the first row "12.34" at the shown one decimal
    // becomes 123. In the second the screen shows two decimals, as 614 is 2, so the same text
    // becomes 1234 although the record says 1.
    QTest::addColumn<Registers>("registers");
    QTest::addColumn<int>("recordInp");
    QTest::addColumn<int>("recordDpp");
    QTest::addColumn<bool>("polled");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("expected");
    // The screen shows one decimal (SV1 "150.0"), the monitoring record says two: SV1, left
    // alone, goes back as it was, and the typed SV2 is read with the shown decimal.
    QTest::newRow("record ahead of the screen")
        << Registers{{610, 2}, {611, 0}, {614, 0}, {300, 1}, {301, 1500}, {302, 1000}, {303, 500}}
        << 30 << 2 << true << "SV2"
        << "12.34" << QList<int>{1, 1500, 123, 500};
    // DP-P just went from 1 to 2; the record follows with the next poll.
    QTest::newRow("record behind the screen")
        << Registers{{610, 30}, {614, 2}, {300, 1}, {301, 1500}, {302, 1000}, {303, 500}} << 30 << 1
        << true << "SV2"
        << "12.34" << QList<int>{1, 1500, 1234, 500};
    // The unpolled record offers no decimals, so the shown one decimal turns "123.4" into 1234.
    // The untouched fields keep 1000 and 500.
    QTest::newRow("meter not polled yet")
        << Registers{{610, 2}, {614, 1}, {300, 1}, {301, 1500}, {302, 1000}, {303, 500}} << 0 << 0
        << false << "SV1"
        << "123.4" << QList<int>{1, 1234, 1000, 500};
}

void TestParameterWrites::dialogWritesWithTheShownDecimals()
{
    QFETCH(Registers, registers);
    QFETCH(int, recordInp);
    QFETCH(int, recordDpp);
    QFETCH(bool, polled);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QList<int>, expected);
    Fixture f;
    f.setRegisters(registers);
    QVERIFY(f.line.goOnline());
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    QVERIFY(f.completeReading(screen));
    // The record is set after the reading so that it can disagree with the screen. The dialog must
    // follow the screen.
    f.setRecord(recordInp, recordDpp, polled);
    screen.onDialog = [&](QDialog* dialog) {
        setField(dialog, field, text);
        pressOk(dialog);
    };
    // Cell (8,3) opens the SV dialog.
    screen.clickCell(8, 3);
    QCOMPARE(screen.opened, QStringList{"frmTQ_P_SV"});
    // Only one step is taken, so the SV group must go out in a single frame.
    QCOMPARE(valuesOf(f.sendWrites(1)), expected);
}

void TestParameterWrites::listFieldsLeftAloneKeepTheMeterCode_data()
{
    QTest::addColumn<Registers>("registers");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("expected"); // every value written, in frame order

    // AT 5 shows "AUTO"; writing 4 back could start auto-tuning when only the mode changed.
    QTest::newRow("AT 5 under AUTO") << Registers{{305, 0}, {306, 5}} << 8 << 6 << "AT.M"
                                     << "LOW" << QList<int>{1, 5};
    // AT chosen as AUTO in the list is written as 4, the code that "AT 5 under AUTO" keeps from
    // going out.
    QTest::newRow("AT chosen AUTO") << Registers{{305, 0}, {306, 0}} << 8 << 7 << "AT"
                                    << "AUTO" << QList<int>{0, 4};
    // Setting FUZY to ON writes 1 in the second place, while ZONE's 5 and the third 0 go back
    // unchanged.
    QTest::newRow("ZONE 5 under ON") << Registers{{102, 5}, {103, 0}, {106, 0}} << 4 << 3 << "FUZY"
                                     << "ON" << QList<int>{5, 1, 0};
    // RET.H "20.0" becomes 200 at one decimal. The 7 that showed as empty text goes back as 7.
    QTest::newRow("RET 7 shown empty")
        << Registers{{610, 2}, {500, 7}, {501, 100}, {502, 0}} << 12 << 1 << "RET.H"
        << "20.0" << QList<int>{7, 200, 0};
    // The ten values are registers 610 to 619 in order, with only 617's 0 replaced by the typed
    // FILT 5. 619's 3 goes back even though the screen shows it as DOWN.
    QTest::newRow("B.OUT 3 under DOWN")
        << Registers{{610, 2},    {611, 0},     {612, 9999}, {613, -1999}, {614, 1},
                     {615, 9999}, {616, -1999}, {617, 0},    {618, 0},     {619, 3}}
        << 14 << 18 << "FILT"
        << "5" << QList<int>{2, 0, 9999, -1999, 1, 9999, -1999, 5, 0, 3};
}

void TestParameterWrites::listFieldsLeftAloneKeepTheMeterCode()
{
    QFETCH(Registers, registers);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QList<int>, expected);
    Fixture f;
    f.setRegisters(registers);
    QVERIFY(f.line.goOnline());
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    QVERIFY(f.completeReading(screen));
    screen.onDialog = [&](QDialog* dialog) {
        setField(dialog, field, text);
        pressOk(dialog);
    };
    screen.clickCell(column, row);
    QCOMPARE(screen.opened.size(), 1);
    // sendWrites takes its default four steps, which collects a write split over several frames.
    // opened.size() checks that one dialog opened, whatever its name.
    QCOMPARE(valuesOf(f.sendWrites()), expected);
}

void TestParameterWrites::corruptDecimalPointStillWritesWhatIsShown_data()
{
    QTest::addColumn<int>("dpp");
    QTest::newRow("DP-P 7") << 7;
    QTest::newRow("DP-P 30000") << 30000;
}

void TestParameterWrites::corruptDecimalPointStillWritesWhatIsShown()
{
    QFETCH(int, dpp);
    Fixture f;
    // With DP-P out of range the screen counts three decimals, so 1500 shows as "1.500".
    f.setRegisters({{610, 30}, {614, dpp}, {300, 1}, {301, 1500}, {302, 1000}, {303, -500}});
    QVERIFY(f.line.goOnline());
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    QVERIFY(f.completeReading(screen));
    // Counted as the three decimals a meter can hold.
    QCOMPARE(screen.cellText(8, 2), QString("1.500"));
    screen.onDialog = [](QDialog* dialog) {
        setField(dialog, "SV2", "2.5");
        pressOk(dialog);
    };
    screen.clickCell(8, 3);
    // SV1's 1500 goes back unchanged, "2.5" at three decimals becomes 2500, and SV3's -500 is
    // kept.
    QCOMPARE(valuesOf(f.sendWrites(1)), (QList<int>{1, 1500, 2500, -500}));
}

void TestParameterWrites::numberThatDoesNotReadBackRefusesTheWrite()
{
    // SV1 shows 150.0 while the meter holds 1501: writing the text would change it.
    const QMap<int, QString> shown{{1, "1"}, {2, "150.0"}, {3, "100.0"}, {4, "50.0"}};
    // Builds the dialog without a screen. The lambda supplies cell texts: column 8 gives the shown
    // text for each row, and every other column gives an empty string.
    frmTQ_P_SV dialog([&](int column, int row) { return column == 8 ? shown.value(row) : ""; }, 1);
    // These are the meter's values behind the texts. SV1's 1501 no longer matches "150.0", because
    // that text reads back as 1500.
    dialog.setShownValues({1, 1501, 1000, 500});
    auto* refusal = dialog.findChild<QLabel*>("lblSendFail");
    QVERIFY(refusal);
    dialog.show();
    // The refusal label stays hidden until OK is refused.
    QVERIFY(!refusal->isVisible());
    setField(&dialog, "SV2", "12.5");
    pressOk(&dialog);
    // A refused OK keeps the dialog open and leaves the write request's kind at 0.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.writeRequest().kind, 0);
    QVERIFY(refusal->isVisible());
    QVERIFY2(refusal->text().startsWith("Parameter Data - Send Fail."),
             qPrintable(refusal->text()));
    QVERIFY2(refusal->text().contains("SV1"), qPrintable(refusal->text()));
    // The meter's value in the field's units, not the bare register number.
    QVERIFY2(refusal->text().contains("value 150.1 "), qPrintable(refusal->text()));

    // The operator types the value: it is written as typed.
    setField(&dialog, "SV1", "150.1");
    pressOk(&dialog);
    // Once SV1 reads "150.1" it reads back as 1501, so OK is accepted. The request then carries
    // kind 109, with SV2's "12.5" becoming 125.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.writeRequest().kind, 109);
    QCOMPARE(dialog.writeRequest().values, (QList<int>{1, 1501, 125, 500}));
}

void TestParameterWrites::inputDialogPostsTypeAndRangeLists()
{
    Fixture f;
    f.setRegisters({{610, 2},
                    {611, 0},
                    {612, 9999},
                    {613, -1999},
                    {614, 1},
                    {615, 9999},
                    {616, -1999},
                    {617, 0},
                    {618, 0},
                    {619, 1}});
    QVERIFY(f.line.goOnline());
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    QVERIFY(f.completeReading(screen));
    screen.onDialog = [](QDialog* dialog) {
        auto* inp = dialog->findChild<QComboBox*>("INP");
        inp->setCurrentText(QStringLiteral("30"));
        // setCurrentText does not emit activated, which Qt sends only for a user's choice. The
        // test emits it so the dialog reacts to the new type as it would for an operator.
        emit inp->activated(inp->currentIndex());
        pressOk(dialog);
    };
    screen.clickCell(13, 11);
    QCOMPARE(screen.opened, QStringList{"frmTQ_P_IN"});
    // Four steps, with the input pause fired whenever it runs, so both lists are collected.
    const QList<Sent> writes = f.sendWrites();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes[0].station, 5);
    QCOMPARE(writes[0].addresses, (QList<int>{610, 611}));
    // The type list goes first as a frame of its own: INP's 30 and 611's 0.
    QCOMPARE(writes[0].values, (QList<int>{30, 0}));
    // Type 30's defaults, one decimal: 5.000 / 1.000 / 100.0 / 0.0, DP-P 1, burn-out UP kept.
    QCOMPARE(writes[1].station, 5);
    // The second list carries eight values and ends with 619's 1, which goes back unchanged.
    QCOMPARE(writes[1].values, (QList<int>{50, 10, 1, 1000, 0, 0, 0, 1}));
}

void TestParameterWrites::cancelledDialogWritesNothing()
{
    Fixture f;
    QVERIFY(f.line.goOnline());
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    QVERIFY(f.completeReading(screen));
    screen.onDialog = [](QDialog* dialog) {
        // AL-1 is changed before Cancel, so any write would have carried something new.
        dialog->findChild<QLineEdit*>("AL-1")->setText(QStringLiteral("77"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    };
    // Cell (10,17) opens the ALM dialog.
    screen.clickCell(10, 17);
    QCOMPARE(screen.opened, QStringList{"frmTQ_P_ALM"});
    QVERIFY(writesOf(f.steps(3)).isEmpty());
}

void TestParameterWrites::failuresEndTheWaiting_data()
{
    QTest::addColumn<int>("readBlocks");  // blocks answered before the meter fails; -1: all
    QTest::addColumn<bool>("write");      // a dialog's write goes out after the reading
    QTest::addColumn<int>("writeFrames"); // frames of the write answered before the failure
    QTest::addColumn<Meter::Mode>("mode");
    QTest::addColumn<QString>("message");
    const QString receiveFail = ParameterSession::ReceiveFail;
    const QString sendFail = ParameterSession::SendFail;
    QTest::newRow("read unanswered") << 0 << false << 0 << Meter::Silent << receiveFail;
    QTest::newRow("read refused at block 23") << 2 << false << 0 << Meter::Ng << receiveFail;
    QTest::newRow("write unanswered") << -1 << true << 0 << Meter::Silent << sendFail;
    QTest::newRow("write with bad checksums") << -1 << true << 0 << Meter::BadSum << sendFail;
    QTest::newRow("re-read unanswered") << -1 << true << 1 << Meter::Silent << receiveFail;
}

void TestParameterWrites::failuresEndTheWaiting()
{
    QFETCH(int, readBlocks);
    QFETCH(bool, write);
    QFETCH(int, writeFrames);
    QFETCH(Meter::Mode, mode);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.line.goOnline());
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    // A readBlocks of -1 completes the reading. Otherwise that many requests are answered before
    // the failure.
    if (readBlocks < 0)
        QVERIFY(f.completeReading(screen));
    else
        f.line.cycles(readBlocks);
    if (write) {
        screen.onDialog = pressOk;
        screen.clickCell(PidColumn, PidRow);
        // writeFrames answers steps after OK. A value of 1 lets the write through, so the failure
        // lands on the re-read.
        f.line.cycles(writeFrames);
    }
    // Meter 5 gets three scripted answers in the row's mode. stepUntil runs at most six steps,
    // until all three are used.
    f.line.meters[5].script = {mode, mode, mode};
    f.stepUntil([&] { return f.line.meters[5].script.isEmpty(); }, 6);
    // The message matches the request that failed: a receive failure for a reading or re-read, a
    // send failure for the write.
    QCOMPARE(screen.message(), message);

    // Nothing more is awaited: no dialog opens over what the screen shows, and closing gives
    // up nothing.
    screen.opened.clear();
    screen.clickCell(PidColumn, PidRow);
    QCOMPARE(screen.opened, QStringList());
    // A click after a failure opens nothing and appends AfterFailure to the failure message.
    QCOMPARE(screen.message(), message + " " + ParameterSession::AfterFailure);
    QSignalSpy dropped(&f.line.engine, &LinkEngine::requestDropped);
    // Closing the screen drops no request, because nothing is awaited any more.
    screen.reject();
    QCOMPARE(dropped.count(), 0);
}

void TestParameterWrites::refusedRequestsSaySoAtOnce_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("read, the port not open") << false;
    QTest::newRow("write, the port closing") << true;
}

void TestParameterWrites::refusedRequestsSaySoAtOnce()
{
    QFETCH(bool, write);
    Fixture f;
    // Without goOnline the port is not open, so the opening read fails while the screen is being
    // built.
    if (!write) {
        ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
        QCOMPARE(screen.message(), ParameterSession::ReceiveFail);
        screen.clickCell(PidColumn, PidRow);
        QCOMPARE(screen.opened, QStringList());
        QCOMPARE(screen.message(),
                 ParameterSession::ReceiveFail + " " + ParameterSession::AfterFailure);
        return;
    }
    QVERIFY(f.line.goOnline());
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    QVERIFY(f.completeReading(screen));
    screen.onDialog = [&](QDialog* dialog) {
        f.line.engine.closePort(); // takes effect at the next step; nothing is taken meanwhile
        pressOk(dialog);
    };
    screen.clickCell(PidColumn, PidRow);
    // The send failure shows as soon as OK is pressed, and no write goes out in the next two
    // steps.
    QCOMPARE(screen.message(), ParameterSession::SendFail);
    QVERIFY(writesOf(f.steps(2)).isEmpty());
}

void TestParameterWrites::goneMeterRefusesWrites_data()
{
    QTest::addColumn<bool>("pull"); // else meter 7 is selected
    QTest::addColumn<bool>("whileDialogOpen");
    QTest::newRow("offline, then a click") << true << false;
    QTest::newRow("another meter, then a click") << false << false;
    QTest::newRow("offline under an open dialog") << true << true;
    QTest::newRow("another meter under an open dialog") << false << true;
}

void TestParameterWrites::goneMeterRefusesWrites()
{
    QFETCH(bool, pull);
    QFETCH(bool, whileDialogOpen);
    Fixture f;
    f.setRegisters({{310, 999}}, 7);
    QVERIFY(f.line.goOnline());
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    QVERIFY(f.completeReading(screen));
    QCOMPARE(screen.cellText(8, 11), QString("1.1"));
    // Holds the number of frames the port had written when the meter went, so framesSince counts
    // only the frames that follow.
    qsizetype since = 0;
    const auto meterGoes = [&] {
        since = f.line.port.written.size();
        // pull takes the line offline. selectMeter(1) moves the selection to meter 7, the second
        // station.
        if (pull)
            f.line.pull();
        else
            QVERIFY(f.line.engine.selectMeter(1));
    };
    if (whileDialogOpen) {
        screen.onDialog = [&](QDialog* dialog) {
            meterGoes();
            pressOk(dialog);
        };
        screen.clickCell(PidColumn, PidRow);
        QCOMPARE(screen.opened, QStringList{"frmTQ_P_PID"});
    } else {
        meterGoes();
        screen.onDialog = pressOk;
        screen.clickCell(PidColumn, PidRow);
        // When the meter is gone before the click, no dialog opens.
        QCOMPARE(screen.opened, QStringList());
    }
    f.steps(6);
    QCOMPARE(writesOf(framesSince(f.line, since)).size(), 0);
    // Losing the meter under an open dialog gives WriteAfterGone; losing it before the click gives
    // MeterGone.
    QCOMPARE(screen.message(),
             whileDialogOpen ? ParameterSession::WriteAfterGone : ParameterSession::MeterGone);
    // Meter 7's parameters, read since, are not shown under meter 5's number.
    QVERIFY(!screen.findChild<QTimer*>("tmrRefresh")->isActive());
    // The cell still shows meter 5's 11. Meter 7's 999 at address 310 would have changed it.
    QCOMPARE(screen.cellText(8, 11), QString("1.1"));
}

void TestParameterWrites::writeLostWithTheMeterSaysBoth_data()
{
    QTest::addColumn<bool>("pull"); // else meter 7 is selected
    // The link drops the write, then goes offline.
    QTest::newRow("port lost") << true;
    // The selection moves first; the write is dropped afterwards.
    QTest::newRow("another meter selected") << false;
}

void TestParameterWrites::writeLostWithTheMeterSaysBoth()
{
    QFETCH(bool, pull);
    Fixture f;
    QVERIFY(f.line.goOnline());
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    QVERIFY(f.completeReading(screen));
    screen.onDialog = pressOk;
    screen.clickCell(PidColumn, PidRow); // posted, not sent yet
    QCOMPARE(screen.opened, QStringList{"frmTQ_P_PID"});
    // since is taken after the write has been posted, so the write would count if it ever went
    // out.
    const qsizetype since = f.line.port.written.size();
    if (pull)
        f.line.pull();
    else
        QVERIFY(f.line.engine.selectMeter(1));
    f.steps(4);
    QCOMPARE(writesOf(framesSince(f.line, since)).size(), 0);
    QCOMPARE(screen.message(), QStringLiteral("Parameter Data - Send Fail. Meter changed or "
                                              "offline. Close and open the screen again."));
}

void TestParameterWrites::reconnectUnderAnOpenScreenWritesNothing()
{
    // Stations 1 and 2. selectMeter(1) leaves station 2 selected, and the screen opens for it.
    Fixture f({1, 2});
    QVERIFY(f.line.goOnline());
    QVERIFY(f.line.engine.selectMeter(1));
    ScriptedScreen screen(&f.line.engine, QStringLiteral("2"));
    QCOMPARE(screen.station(), 2);
    QVERIFY(f.completeReading(screen));

    qsizetype since = 0;
    screen.onDialog = [&](QDialog* dialog) {
        // The adapter is pulled and comes back; the meters identify again, station 1 first,
        // and the link keeps station 2 selected.
        since = f.line.port.written.size();
        // The probe always reports the device as present, so the reconnect timer's attempt
        // succeeds.
        f.line.engine.setDeviceProbe([](const QString&) { return true; });
        f.line.pull();
        QVERIFY(f.line.timers["tmrReconnect"]->active);
        f.line.timers["tmrReconnect"]->fire();
        // After the reconnect each meter answers a WHO request in turn, station 1 first.
        QCOMPARE(f.line.cycles(2), (QStringList{"WHO1/0", "WHO2/0"}));
        QVERIFY(f.line.engine.isOnline());
        QCOMPARE(f.line.engine.state().selectedStation, 2);
        pressOk(dialog);
    };
    screen.clickCell(PidColumn, PidRow);
    QCOMPARE(screen.opened, QStringList{"frmTQ_P_PID"});
    f.steps(6);
    QCOMPARE(writesOf(framesSince(f.line, since)).size(), 0);
    // Even with station 2 selected again after the reconnect, the OK's write is refused as after a
    // lost meter.
    QCOMPARE(screen.message(), ParameterSession::WriteAfterGone);

    // Until the screen is opened again no dialog opens.
    screen.clickCell(PidColumn, PidRow);
    QCOMPARE(screen.opened.size(), 1);
    // The screen stays tied to the lost session: later clicks open nothing and report MeterGone.
    QCOMPARE(screen.message(), ParameterSession::MeterGone);
}

QTEST_MAIN(TestParameterWrites)
#include "test_parameter_writes.moc"
