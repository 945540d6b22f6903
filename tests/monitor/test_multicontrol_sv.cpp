// The multi-control window's SV dialog on the fake line: what it reads from its row's meter,
// what OK writes there, and how every read and write ends with an answer or a message.
#include "LinkEngine.h"
#include "MultiControlLine.h"
#include "frmTQ_MultiSV.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

using namespace MultiLine;

// Builds the reply the engine's svDialogValues signal carries, field by field; the SV texts go in
// already formatted (as "1.00"), the way the dialog would show them.
SvDialogValues svValues(int station, int svNo, int inp, int dpp, const QStringList& sv)
{
    SvDialogValues values;
    values.station = station;
    values.svNo = svNo;
    values.inp = inp;
    values.dpp = dpp;
    values.sv = sv;
    return values;
}

} // namespace

// Each slot builds its own OnLine fixture and opens frmTQ_MultiSV with the engine and a grid row;
// the dialog finds its station from the row (row 2 is station 5).
class TestMultiControlSv : public QObject
{
    Q_OBJECT
private slots:
    void svDialogOpening();
    void svDialogShowsAndWritesInTheMetersDecimals();
    void svDialogRefusesOkBeforeTheValues();
    void svDialogIgnoresOtherStations();
    void svDialogClosingClearsTheFlag_data();
    void svDialogClosingClearsTheFlag();
    void svDialogGuardHoldsTheOkThatCorrects_data();
    void svDialogGuardHoldsTheOkThatCorrects();
    void svDialogReadDroppedEndsTheWait();
    void svDialogWriteDroppedSaysSo();
    void svDialogAfterTheLinkWentOffline_data();
    void svDialogAfterTheLinkWentOffline();
};

// Opening alone sets the waiting flag and queues the dialog's read; no frame goes out until the
// line steps.
void TestMultiControlSv::svDialogOpening()
{
    OnLine f;
    QVERIFY(f.start());
    frmTQ_MultiSV dialog(&f.line.engine, 2);
    QCOMPARE(dialog.objectName(), QStringLiteral("frmTQ_MultiSV"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("SV Setting"));
    QCOMPARE(dialog.station(), 5);
    auto* svNo = child<QComboBox>(dialog, "cmbSVNO");
    QCOMPARE(svNo->count(), 3);
    QCOMPARE(svNo->itemText(0), QStringLiteral("1"));
    QCOMPARE(svNo->itemText(2), QStringLiteral("3"));
    for (const char* name : {"txtSV1", "txtSV2", "txtSV3", "btnOK", "btnCancel"})
        QVERIFY(dialog.findChild<QWidget*>(name));
    QCOMPARE(messageOf(dialog), QStringLiteral("Waiting for the meter's values."));
    QVERIFY(f.line.engine.state().waitingWindow);

    // One read covers all seven registers the dialog shows: the three SVs and SV NO (300 to 303)
    // and the three at 610, 611 and 614.
    const Sent read = f.line.cycle();
    QCOMPARE(read.command, QByteArray("DRR"));
    QCOMPARE(read.station, 5);
    QCOMPARE(read.addresses, (QList<int>{300, 301, 302, 303, 610, 611, 614}));
}

// INP 33 with DP-P 2: two decimals. OK holds the dialog until the meter answers the write.
void TestMultiControlSv::svDialogShowsAndWritesInTheMetersDecimals()
{
    OnLine f;
    // Station 7 holds SV NO 2 and raw SVs 1234, 50 and -100 with DP-P 2. They show as 12.34, 0.50
    // and -1.00, and lblINP shows 33.
    f.setSvRegisters(7, 2, {1234, 50, -100}, 2);
    QVERIFY(f.start());
    frmTQ_MultiSV dialog(&f.line.engine, 3);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(f.line.cycle().brief(), QString("DRR7/7"));

    QCOMPARE(child<QComboBox>(dialog, "cmbSVNO")->currentText(), QStringLiteral("2"));
    auto* sv1 = child<QLineEdit>(dialog, "txtSV1");
    QCOMPARE(sv1->text(), QStringLiteral("12.34"));
    QCOMPARE(child<QLineEdit>(dialog, "txtSV2")->text(), QStringLiteral("0.50"));
    QCOMPARE(child<QLineEdit>(dialog, "txtSV3")->text(), QStringLiteral("-1.00"));
    QCOMPARE(messageOf(dialog), QString());
    QCOMPARE(child<QLabel>(dialog, "lblINP")->text(), QStringLiteral("33"));
    QCOMPARE(child<QLabel>(dialog, "lblUNIT")->text(), QStringLiteral("0"));
    QCOMPARE(child<QLabel>(dialog, "lblDPP")->text(), QStringLiteral("2"));
    QVERIFY(!f.line.engine.state().waitingWindow);

    // 12.5 becomes 1250 at DP-P 2. 0.125 becomes 12.5, which rounds to the even 12.
    sv1->setText(QStringLiteral("12.5"));
    child<QLineEdit>(dialog, "txtSV2")->setText(QStringLiteral("0.125")); // half to even: 12
    // Index 2 is the third item, so the write sends SV NO 3 (300=3).
    child<QComboBox>(dialog, "cmbSVNO")->setCurrentIndex(2);
    auto* ok = child<QPushButton>(dialog, "btnOK");
    QTest::mouseClick(ok, Qt::LeftButton);
    // OK does not close the dialog: it locks OK and the edits and waits for the meter's answer to
    // the write.
    QVERIFY(dialog.isVisible());
    QCOMPARE(messageOf(dialog), QString("SV Data - Sending ..."));
    QVERIFY(!ok->isEnabled());
    QVERIFY(!sv1->isEnabled());

    // The answer to the write accepts and hides the dialog, and the later cycles show no second
    // write.
    QCOMPARE(frameText(f.line.cycle()), QString("DWR7 300=3 301=1250 302=12 303=-100"));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!f.line.cycles(3).join(' ').contains("DWR"));
}

void TestMultiControlSv::svDialogRefusesOkBeforeTheValues()
{
    OnLine f;
    f.setSvRegisters(3, 1, {100, 200, 300}, 1);
    QVERIFY(f.start());
    frmTQ_MultiSV dialog(&f.line.engine, 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* message = child<QLabel>(dialog, "lblMessage");
    // The label is cleared first, so the text checked next can only have come from the click on
    // OK.
    message->clear();
    QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(message->text(), QStringLiteral("Waiting for the meter's values."));
    QCOMPARE(f.line.cycle().brief(), QString("DRR3/7"));

    // Once they are in, OK writes back what the meter holds.
    QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    // Nothing was edited, so the raw registers go back unchanged: 100 stays 100 at DP-P 1.
    QCOMPARE(frameText(f.line.cycle()), QString("DWR3 300=1 301=100 302=200 303=300"));
    QVERIFY(!dialog.isVisible());
}

void TestMultiControlSv::svDialogIgnoresOtherStations()
{
    OnLine f;
    f.setSvRegisters(5, 3, {400, 500, 600}, 2);
    QVERIFY(f.start());
    frmTQ_MultiSV dialog(&f.line.engine, 2); // station 5
    // A late reply to another dialog's read: the link cleared the waiting flag to deliver
    // it; this dialog's own read is still coming and needs the flag set.
    f.line.engine.setWaitingWindow(false);
    // The reply is for station 7 and this dialog is station 5. It must be dropped and must set the
    // waiting flag again, or this dialog's own read would find it cleared.
    emit f.line.engine.svDialogValues(svValues(7, 3, 33, 2, {"1.00", "2.00", "3.00"}));
    QVERIFY(f.line.engine.state().waitingWindow);
    QCOMPARE(child<QLineEdit>(dialog, "txtSV1")->text(), QString());
    QCOMPARE(child<QComboBox>(dialog, "cmbSVNO")->currentText(), QStringLiteral("1"));
    QCOMPARE(messageOf(dialog), QStringLiteral("Waiting for the meter's values."));
    QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    QCOMPARE(f.line.cycle().brief(), QString("DRR5/7"));
    // Station 5's own reply arrives: raw 400 at DP-P 2 shows as 4.00, and SV NO 3 is selected.
    QCOMPARE(child<QLineEdit>(dialog, "txtSV1")->text(), QStringLiteral("4.00"));
    QCOMPARE(child<QComboBox>(dialog, "cmbSVNO")->currentText(), QStringLiteral("3"));
    QVERIFY(!f.line.cycles(3).join(' ').contains("DWR"));
}

// Each row pairs a way of closing with a moment. In "before the read" no cycle runs first, so the
// dialog closes while its read is only queued.
void TestMultiControlSv::svDialogClosingClearsTheFlag_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("when"); // "values in", "before the read", "while writing"
    QTest::newRow("Cancel") << "Cancel"
                            << "values in";
    QTest::newRow("Escape") << "Escape"
                            << "values in";
    QTest::newRow("window closed") << "close"
                                   << "values in";
    QTest::newRow("destroyed") << "destroyed"
                               << "values in";
    QTest::newRow("Cancel before the read went out") << "Cancel"
                                                     << "before the read";
    QTest::newRow("destroyed before the read went out") << "destroyed"
                                                        << "before the read";
    QTest::newRow("Cancel before the write went out") << "Cancel"
                                                      << "while writing";
}

// Closing clears the waiting flag, and nothing the dialog asked for goes out afterwards.
void TestMultiControlSv::svDialogClosingClearsTheFlag()
{
    QFETCH(QString, how);
    QFETCH(QString, when);
    OnLine f;
    f.setSvRegisters(3, 1, {100, 200, 300}, 1);
    QVERIFY(f.start());
    // The dialog is held in a unique_ptr so that the "destroyed" case can delete it with reset().
    auto dialog = std::make_unique<frmTQ_MultiSV>(&f.line.engine, 1);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    if (when != "before the read") {
        QCOMPARE(f.line.cycle().brief(), QString("DRR3/7"));
        f.line.engine.setWaitingWindow(true); // as if a second read were still on its way
    }
    if (when == "while writing") {
        QTest::mouseClick(child<QPushButton>(*dialog, "btnOK"), Qt::LeftButton);
        QCOMPARE(messageOf(*dialog), QString("SV Data - Sending ..."));
    }
    if (how == "Cancel")
        QTest::mouseClick(child<QPushButton>(*dialog, "btnCancel"), Qt::LeftButton);
    else if (how == "Escape")
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    else if (how == "close")
        dialog->close();
    else
        dialog.reset();
    // Every way of closing, at every moment, must leave the flag clear.
    QVERIFY(!f.line.engine.state().waitingWindow);
    if (dialog)
        QVERIFY(!dialog->isVisible());
    const QStringList after = f.line.cycles(4);
    // Only the normal round of polls follows, stations 3, 5, 7 and 3 again: no queued read or
    // write of the closed dialog slips out.
    QCOMPARE(after, (QStringList{"DRR3/18", "DRR5/18", "DRR7/18", "DRR3/18"}));
}

void TestMultiControlSv::svDialogGuardHoldsTheOkThatCorrects_data()
{
    // true ends the edit with Return in the box; false ends it by clicking OK.
    QTest::addColumn<bool>("byReturn"); // else a press on OK ends the edit
    QTest::newRow("Return in the box") << true;
    QTest::newRow("press on OK") << false;
}

// d = 2: 400 would be 40000, past 16 bits. The gesture that ends the edit shows the bound and
// writes nothing; the next OK writes the bound.
void TestMultiControlSv::svDialogGuardHoldsTheOkThatCorrects()
{
    QFETCH(bool, byReturn);
    OnLine f;
    f.setSvRegisters(3, 1, {100, 200, 300}, 2);
    QVERIFY(f.start());
    frmTQ_MultiSV dialog(&f.line.engine, 1);
    dialog.show();
    // The dialog must be the active window, not only shown, so the typed keys and Return reach the
    // focused box.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(f.line.cycle().brief(), QString("DRR3/7"));
    auto* sv2 = child<QLineEdit>(dialog, "txtSV2");
    sv2->setFocus();
    sv2->clear();
    QTest::keyClicks(sv2, QStringLiteral("400"));
    auto* ok = child<QPushButton>(dialog, "btnOK");
    if (byReturn)
        QTest::keyClick(sv2, Qt::Key_Return);
    else
        QTest::mouseClick(ok, Qt::LeftButton);
    // 400 at DP-P 2 would be 40000, past 32767, so the box is set to the bound, 32767 at two
    // decimals.
    QCOMPARE(sv2->text(), QStringLiteral("327.67"));
    QVERIFY(dialog.isVisible());
    // The corrected OK sends nothing: the next frame is an ordinary poll.
    QCOMPARE(f.line.cycle().brief(), QString("DRR3/18"));

    QTest::mouseClick(ok, Qt::LeftButton);
    // The second OK writes the bound as the raw value 32767.
    QCOMPARE(frameText(f.line.cycle()), QString("DWR3 300=1 301=100 302=32767 303=300"));
    QVERIFY(!dialog.isVisible());
}

// The meter stays silent to the read: after the third time-out the dialog stops waiting, says
// so, and OK has nothing to write.
void TestMultiControlSv::svDialogReadDroppedEndsTheWait()
{
    OnLine f;
    QVERIFY(f.start());
    frmTQ_MultiSV dialog(&f.line.engine, 2);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Each of the next three exchanges with station 5 gets no answer.
    f.line.meters[5].script = {Meter::Silent, Meter::Silent, Meter::Silent};
    // The read is tried three times, identically, before it is given up.
    QCOMPARE(f.line.cycles(3), QStringList(3, "DRR5/7"));
    QCOMPARE(messageOf(dialog), QString("SV Data - Receive Fail."));
    QVERIFY(!f.line.engine.state().waitingWindow);

    // With no values in, OK neither writes nor reads again; the failure message stays.
    QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(messageOf(dialog), QString("SV Data - Receive Fail."));
    const QStringList after = f.line.cycles(6);
    QVERIFY2(!after.contains("DRR5/7") && !after.join(' ').contains("DWR"),
             qPrintable(after.join(' ')));
    QCOMPARE(child<QLineEdit>(dialog, "txtSV1")->text(), QString());
}

// The write gets no answer: the dialog stays with the values, says so, and a second OK writes
// them again.
void TestMultiControlSv::svDialogWriteDroppedSaysSo()
{
    OnLine f;
    f.setSvRegisters(5, 2, {10, 20, 30}, 0);
    QVERIFY(f.start());
    frmTQ_MultiSV dialog(&f.line.engine, 2);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(f.line.cycle().brief(), QString("DRR5/7"));
    auto* sv1 = child<QLineEdit>(dialog, "txtSV1");
    sv1->setText("11");
    auto* ok = child<QPushButton>(dialog, "btnOK");
    // An NG reply counts as a failed try like silence does: still three tries in all.
    f.line.meters[5].script = {Meter::Silent, Meter::Ng, Meter::Silent};
    QTest::mouseClick(ok, Qt::LeftButton);
    // "DWR5/4" is the write of the four registers 300 to 303, repeated on each failed try.
    QCOMPARE(f.line.cycles(3), QStringList(3, "DWR5/4"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(messageOf(dialog), QString("SV Data - Send Fail."));
    // After the failure OK and the edits are enabled again, so the user can retry with the same
    // values.
    QVERIFY(ok->isEnabled());
    QVERIFY(sv1->isEnabled());
    QCOMPARE(f.line.meters[5].registers.value(301), 10);
    QVERIFY(!f.line.cycles(3).join(' ').contains("DWR"));

    // The meter answers normally now: the same values go out once and register 301 takes 11.
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(frameText(f.line.cycle()), QString("DWR5 300=2 301=11 302=20 303=30"));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(f.line.meters[5].registers.value(301), 11);
}

void TestMultiControlSv::svDialogAfterTheLinkWentOffline_data()
{
    // true presses OK before the loss, so a write is already pending when the port goes.
    QTest::addColumn<bool>("writing"); // OK was pressed before the loss
    QTest::newRow("values in") << false;
    QTest::newRow("write waiting") << true;
}

// The port is lost and comes back: the dialog writes nothing more until it is opened again.
void TestMultiControlSv::svDialogAfterTheLinkWentOffline()
{
    QFETCH(bool, writing);
    const QString offline =
        QStringLiteral("SV Data - Link Offline, not sent. Open SV Setting again.");
    OnLine f;
    f.setSvRegisters(5, 1, {10, 20, 30}, 0);
    QVERIFY(f.start());
    frmTQ_MultiSV dialog(&f.line.engine, 2);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(f.line.cycle().brief(), QString("DRR5/7"));
    auto* ok = child<QPushButton>(dialog, "btnOK");
    if (writing)
        QTest::mouseClick(ok, Qt::LeftButton);
    // The count of frames written so far marks the point after which no write may appear, not even
    // the one OK queued before the loss.
    const qsizetype before = f.line.port.written.size();
    // The message shows as soon as the port is lost, and OK stays enabled.
    f.line.pull();
    QCOMPARE(messageOf(dialog), offline);
    QVERIFY(ok->isEnabled());
    // Firing the reconnect timer reopens the port; goOnline then runs the line until the link is
    // online again.
    f.line.timers["tmrReconnect"]->fire();
    QVERIFY(f.line.goOnline(20));

    // Even online again, OK only repeats the offline message; a fresh dialog is needed to write.
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(messageOf(dialog), offline);
    f.line.cycles(4);
    QVERIFY(!f.line.port.written.mid(before).contains("DWR"));
}

QTEST_MAIN(TestMultiControlSv)
#include "test_multicontrol_sv.moc"
