// The pattern editor's download and upload on a fake line: when they may go, that a download
// writes the values the screen showed at the click to the meter selected then, that every
// transfer ends answered or with its message, and that nothing of a transfer that ended,
// failed or was given up is written to a meter or stored later.
#include "EditorFixture.h"

namespace {

const QString SendComplete = QStringLiteral("Pattern Data - Send Complete.");
const QString SendFail = QStringLiteral("Pattern Data - Send Fail.");
const QString ReceiveComplete = QStringLiteral("Pattern Data - Receive Complete.");
const QString ReceiveFail = QStringLiteral("Pattern Data - Receive Fail.");

bool isPatternWrite(const Sent& sent)
{
    return sent.command == "DWR" && sent.addresses.size() == PatternTable::RowCount;
}

// Steps the line for a while; the pattern writes and pattern reads among what went out.
QStringList patternFramesIn(Line& line, int frames)
{
    QStringList seen;
    for (int i = 0; i < frames; ++i) {
        const Sent sent = line.cycle();
        if (isPatternWrite(sent) || (sent.command == "DRR" && sent.addresses.size() == 27))
            seen << sent.brief();
    }
    return seen;
}

// Steps the line for a while; what went to the station of a pattern transfer: the
// decimal-point read of a download, the pattern write, the pattern read of an upload.
QStringList transferFramesTo(Line& line, int station, int frames)
{
    QStringList seen;
    for (int i = 0; i < frames; ++i) {
        const Sent sent = line.cycle();
        if (sent.station != station)
            continue;
        const bool dpRead = sent.command == "DRR" && sent.addresses == QList<int>{614};
        const bool patternRead =
            sent.command == "DRR" && sent.addresses.size() == 27 && sent.addresses.first() == 200;
        if (dpRead || patternRead || isPatternWrite(sent))
            seen << sent.brief();
    }
    return seen;
}

// A pattern in the meter's registers 200..225 with DP-P 1: SV1 15.0, TM1 01:30.
void givePattern(Meter& meter)
{
    for (int address = 200; address <= 225; ++address)
        meter.registers[address] = 0;
    meter.registers[202] = 250;
    meter.registers[203] = 150;
    meter.registers[204] = 90;
    for (int k = 2; k <= 10; ++k)
        meter.registers[202 + 2 * k] = -1;
    meter.registers[224] = 1;
    meter.registers[614] = 1;
}

} // namespace

class TestPatternTransfer : public QObject
{
    Q_OBJECT
private slots:
    void transferButtonsFollowTheLink();
    void downloadRefusals_data();
    void downloadRefusals();
    void downloadWritesTheScreen();
    void downloadTakesTheMetersDecimalPoint_data();
    void downloadTakesTheMetersDecimalPoint();
    void downloadThatCannotGo_data();
    void downloadThatCannotGo();
    void downloadWritesTheListsAsShown_data();
    void downloadWritesTheListsAsShown();
    void correctionHoldsTheDownload_data();
    void correctionHoldsTheDownload();
    void correctionAtARefusedPress_data();
    void correctionAtARefusedPress();
    void transfersStayWithTheEditorsMeter_data();
    void transfersStayWithTheEditorsMeter();
    void refusedByTheLink_data();
    void refusedByTheLink();
    void uploadShowsTheMetersPattern();
    void uploadToASilentMeterFails();
    void uploadReplacedByADownloadIsNotStored();
    void closingEndsTheTransfer_data();
    void closingEndsTheTransfer();
};

// A transfer posted while the port opens or meters are identified would be refused, or would
// have replaced identification: the buttons follow the link's online state.
void TestPatternTransfer::transferButtonsFollowTheLink()
{
    Fixture closed(LinkAt::Closed);
    auto* download = child<QPushButton>(closed.editor.get(), "btnDownload");
    auto* upload = child<QPushButton>(closed.editor.get(), "btnUpload");
    QVERIFY(!download->isEnabled());
    QVERIFY(!upload->isEnabled());
    QCOMPARE(download->text(), QString("&Download (PC->TQ)"));
    QCOMPARE(upload->text(), QString("&Upload (TQ->PC)"));

    Fixture f(LinkAt::Identifying);
    download = child<QPushButton>(f.editor.get(), "btnDownload");
    upload = child<QPushButton>(f.editor.get(), "btnUpload");
    QVERIFY(f.engine().isPortOpen());
    QVERIFY(!download->isEnabled());
    QVERIFY(!upload->isEnabled());
    QVERIFY(f.line.goOnline());
    QVERIFY(download->isEnabled());
    QVERIFY(upload->isEnabled());
    f.line.pull();
    QVERIFY(!f.engine().isOnline());
    QVERIFY(!download->isEnabled());
    QVERIFY(!upload->isEnabled());
}

void TestPatternTransfer::downloadRefusals_data()
{
    QTest::addColumn<int>("prog");    // the meter's PROG register
    QTest::addColumn<bool>("polled"); // the meter was polled since the link came online
    QTest::addColumn<QString>("box"); // empty: the download goes
    QTest::newRow("program stopped") << 0 << true << "";
    QTest::newRow("other program state") << 2 << true << "";
    QTest::newRow("program running") << 1 << true << "Disable Download.(Program Running...)";
    // Whether it runs is not known yet: the record still holds nothing or an old session's.
    QTest::newRow("not polled yet") << 0 << false << "Disable Download.(Meter not read yet...)";
}

void TestPatternTransfer::downloadRefusals()
{
    QFETCH(int, prog);
    QFETCH(bool, polled);
    QFETCH(QString, box);
    Fixture f(polled ? LinkAt::Closed : LinkAt::Online);
    f.line.meters[1].registers[101] = prog;
    if (polled) {
        QVERIFY(f.line.goOnline());
        QCOMPARE(f.line.cycle().brief(), QString("DRR1/18"));
    }
    f.editor->reload();
    f.click("btnDownload");
    if (!box.isEmpty()) {
        QCOMPARE(f.editor->boxes, QStringList{box});
        QCOMPARE(f.engine().state().pendingKind, 0);
        QCOMPARE(patternFramesIn(f.line, 6), QStringList{});
        return;
    }
    QCOMPARE(f.editor->boxes, QStringList{});
    QCOMPARE(f.line.cycle().brief(), QString("DRR1/1"));
    QVERIFY(isPatternWrite(f.line.cycle()));
    QCOMPARE(f.editor->message(), SendComplete);
}

// The write carries the table as the screen showed it at the click, to the editor's meter;
// what is typed while it is on its way is not in it, and once the meter has taken the write
// the editor shows what was written.
void TestPatternTransfer::downloadWritesTheScreen()
{
    Fixture f;
    f.line.meters[1].registers[614] = 1;
    f.table().setDpText("1");
    f.setTimes({90});
    f.setSetValues({155});
    f.table().setText(3, "-2000");
    f.editor->reload();
    f.click("btnDownload");
    QCOMPARE(f.editor->message(), QString());
    // Typed while the decimal point is being read: past 16 bits, and not yet corrected.
    type(f.field("txtSSV"), "4000");
    QCOMPARE(f.line.cycle().brief(), QString("DRR1/1"));
    const Sent write = f.line.cycle();
    QVERIFY(isPatternWrite(write));
    QCOMPARE(write.station, 1);
    QCOMPARE(write.values.mid(0, 5), (QList<int>{0, 0, -2000, 155, 90}));
    QCOMPARE(f.line.meters[1].registers[202], -2000);
    QCOMPARE(f.editor->message(), SendComplete);
    QCOMPARE(f.text("txtSSV"), QString("-200.0"));
}

// A download the meter takes puts the meter's decimal point into the table with the values
// rescaled to it, and later entries scale by it. A write that is not answered leaves the table
// as the screen showed it, in its own decimal point.
void TestPatternTransfer::downloadTakesTheMetersDecimalPoint_data()
{
    QTest::addColumn<bool>("completed"); // the pattern write was answered
    QTest::addColumn<QString>("dp");     // the table's decimal point afterwards
    QTest::addColumn<QString>("sv1");    // SV1 as the grid shows it afterwards
    QTest::addColumn<QString>("ssv");    // the table's SSV after typing 30
    QTest::newRow("send complete") << true << "1"
                                   << "150.0"
                                   << "300";
    QTest::newRow("pattern write unanswered") << false << "0"
                                              << "150"
                                              << "30";
}

void TestPatternTransfer::downloadTakesTheMetersDecimalPoint()
{
    QFETCH(bool, completed);
    QFETCH(QString, dp);
    QFETCH(QString, sv1);
    QFETCH(QString, ssv);
    Fixture f;
    f.line.meters[1].registers[614] = 1;
    f.setTimes({30});
    f.setSetValues({150});
    f.editor->reload();
    f.click("btnDownload");
    if (!completed)
        f.line.meters[1].script = {Meter::Answer, Meter::Silent, Meter::Silent, Meter::Silent};
    f.line.cycles(completed ? 2 : 4);
    QCOMPARE(f.editor->message(), completed ? SendComplete : SendFail);
    QCOMPARE(f.table().dpText(), dp);
    QCOMPARE(f.gridText(1, 1), sv1);
    type(f.field("txtSSV"), "30");
    QCOMPARE(f.table().text(3), ssv);
}

// A download that does not reach the meter ends with "Send Fail.", and nothing of it is
// written later, also when the meter answers again.
void TestPatternTransfer::downloadThatCannotGo_data()
{
    QTest::addColumn<QList<int>>("script"); // the meter's answers from the click on
    QTest::addColumn<int>("meterDp");
    QTest::addColumn<int>("sv1"); // in the table's decimal point 0
    QTest::addColumn<QStringList>("frames");
    const int a = Meter::Answer;
    const int s = Meter::Silent;
    QTest::newRow("silent at the decimal-point read")
        << QList<int>{s, s, s} << 0 << 100 << QStringList{"DRR1/1", "DRR1/1", "DRR1/1"};
    QTest::newRow("silent at the pattern write")
        << QList<int>{a, s, s, s} << 0 << 100
        << QStringList{"DRR1/1", "DWR1/26", "DWR1/26", "DWR1/26"};
    QTest::newRow("NG at the pattern write")
        << QList<int>{a, int(Meter::Ng), int(Meter::Ng), int(Meter::Ng)} << 0 << 100
        << QStringList{"DRR1/1", "DWR1/26", "DWR1/26", "DWR1/26"};
    // 5000 in the meter's decimal point 1 is 50000: it would wrap on the line.
    QTest::newRow("rescaled past 16 bits") << QList<int>{a} << 1 << 5000 << QStringList{"DRR1/1"};
}

void TestPatternTransfer::downloadThatCannotGo()
{
    QFETCH(QList<int>, script);
    QFETCH(int, meterDp);
    QFETCH(int, sv1);
    QFETCH(QStringList, frames);
    Fixture f;
    Meter& meter = f.line.meters[1];
    meter.registers[614] = meterDp;
    f.setTimes({60});
    f.setSetValues({sv1});
    f.editor->reload();
    const QStringList before = f.tableTexts();
    f.click("btnDownload");
    for (int mode : script)
        meter.script << Meter::Mode(mode);
    QCOMPARE(f.line.cycles(int(frames.size())), frames);
    QCOMPARE(f.editor->message(), SendFail);
    QCOMPARE(f.tableTexts(), before);

    // The meter answers again: the link polls it, and the pattern never goes out.
    QCOMPARE(patternFramesIn(f.line, 30), QStringList{});
    QVERIFY(!meter.registers.contains(200));
    QCOMPARE(f.editor->message(), SendFail);
}

// A list shows its first entry for a value outside it, which a file or an upload can leave in
// the table: the download writes the entry shown, not the table's number.
void TestPatternTransfer::downloadWritesTheListsAsShown_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value"); // the table's text
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("written"); // into register 199 + row
    QTest::newRow("End Action 7") << "cmbJC" << 24 << "7"
                                  << "RST" << 0;
    QTest::newRow("End Action 2.6") << "cmbJC" << 24 << "2.6"
                                    << "RST" << 0;
    QTest::newRow("End Action in the list") << "cmbJC" << 24 << "2"
                                            << "LOCA" << 2;
    QTest::newRow("Start Mode 1.5") << "cmbSTC" << 26 << "1.5"
                                    << "SSV" << 0;
    QTest::newRow("Start Mode -1") << "cmbSTC" << 26 << "-1"
                                   << "SSV" << 0;
    QTest::newRow("Time Unit 0.6") << "cmbTMU" << 25 << "0.6"
                                   << "hMin" << 0;
    QTest::newRow("Time Unit 7") << "cmbTMU" << 25 << "7"
                                 << "mSec" << 1;
}

void TestPatternTransfer::downloadWritesTheListsAsShown()
{
    QFETCH(QString, list);
    QFETCH(int, row);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(int, written);
    Fixture f;
    f.setTimes({60});
    f.table().setText(row, value);
    f.editor->reload();
    QCOMPARE(f.text(list), shown);
    f.click("btnDownload");
    QCOMPARE(f.line.cycle().brief(), QString("DRR1/1"));
    const Sent write = f.line.cycle();
    QVERIFY(isPatternWrite(write));
    QCOMPARE(write.values.at(row - 1), written);
    QCOMPARE(f.line.meters[1].registers[199 + row], written);
    QCOMPARE(f.editor->message(), SendComplete);
    QCOMPARE(f.text(list), shown);
}

// A limit that corrects a field as the download is pressed shows the correction and holds
// that press; the next press sends what the field shows.
void TestPatternTransfer::correctionHoldsTheDownload_data()
{
    QTest::addColumn<bool>("mouse"); // a press with the mouse, which takes the focus first
    QTest::newRow("shortcut, the focus stays in the field") << false;
    QTest::newRow("mouse press on the button") << true;
}

void TestPatternTransfer::correctionHoldsTheDownload()
{
    QFETCH(bool, mouse);
    Fixture f;
    f.line.meters[1].registers[614] = 1;
    f.table().setDpText("1");
    f.editor->reload();
    f.editor->show();
    QVERIFY(QTest::qWaitForWindowActive(f.editor.get()));
    f.field("txtSSV")->setFocus();
    type(f.field("txtSSV"), "5000");
    QCOMPARE(f.table().text(3), QString("50000"));
    auto* download = child<QPushButton>(f.editor.get(), "btnDownload");
    if (mouse)
        QTest::mouseClick(download, Qt::LeftButton);
    else
        download->click(); // as Alt+D: the focus stays in the field
    QCOMPARE(f.text("txtSSV"), QString("3276.7"));
    QCOMPARE(f.table().text(3), QString("32767"));
    QCOMPARE(f.engine().state().pendingKind, 0);
    QCOMPARE(f.line.cycle().brief(), QString("DRR1/18"));

    if (mouse)
        QTest::mouseClick(download, Qt::LeftButton);
    else
        download->click();
    QCOMPARE(f.line.cycle().brief(), QString("DRR1/1"));
    const Sent write = f.line.cycle();
    QVERIFY(isPatternWrite(write));
    QCOMPARE(write.values.at(2), 32767);
    QCOMPARE(f.editor->message(), SendComplete);
}

// A press that corrects a field and is then refused has shown the correction: the next press,
// once the meter may take the pattern, sends it.
void TestPatternTransfer::correctionAtARefusedPress_data()
{
    QTest::addColumn<bool>("running"); // else the meter was not read yet
    QTest::addColumn<QString>("box");
    QTest::newRow("program running") << true << "Disable Download.(Program Running...)";
    QTest::newRow("meter not read yet") << false << "Disable Download.(Meter not read yet...)";
}

void TestPatternTransfer::correctionAtARefusedPress()
{
    QFETCH(bool, running);
    QFETCH(QString, box);
    Fixture f(running ? LinkAt::Polled : LinkAt::Online);
    Meter& meter = f.line.meters[1];
    meter.registers[614] = 1;
    if (running) {
        meter.registers[101] = 1;
        QCOMPARE(f.line.cycle().brief(), QString("DRR1/18"));
    }
    f.table().setDpText("1");
    f.editor->reload();
    f.editor->show();
    QVERIFY(QTest::qWaitForWindowActive(f.editor.get()));
    f.field("txtSSV")->setFocus();
    type(f.field("txtSSV"), "5000");
    auto* download = child<QPushButton>(f.editor.get(), "btnDownload");
    QTest::mouseClick(download, Qt::LeftButton);
    QCOMPARE(f.editor->boxes, QStringList{box});
    QCOMPARE(f.text("txtSSV"), QString("3276.7"));
    QCOMPARE(f.engine().state().pendingKind, 0);

    meter.registers[101] = 0;
    QCOMPARE(f.line.cycle().brief(), QString("DRR1/18"));
    QTest::mouseClick(download, Qt::LeftButton);
    QCOMPARE(f.editor->boxes, QStringList{box});
    QCOMPARE(f.line.cycle().brief(), QString("DRR1/1"));
    const Sent write = f.line.cycle();
    QVERIFY(isPatternWrite(write));
    QCOMPARE(write.values.at(2), 32767);
    QCOMPARE(f.editor->message(), SendComplete);
}

// A reconnect whose identification finds the editor's meter silent selects another meter; the
// editor's transfers do not follow it there, and end with their failure message.
void TestPatternTransfer::transfersStayWithTheEditorsMeter_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("download") << "btnDownload" << SendFail;
    QTest::newRow("upload") << "btnUpload" << ReceiveFail;
}

void TestPatternTransfer::transfersStayWithTheEditorsMeter()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    Line line({1, 2});
    for (int station : {1, 2})
        givePattern(line.meters[station]); // program stopped: PROG reads 0
    QVERIFY(line.goOnline());
    QVERIFY(line.engine.selectMeter(1));
    QCOMPARE(line.engine.state().selectedStation, 2);
    line.cycles(4);
    RecordingEditor editor(&line.engine);
    auto* pressed = child<QPushButton>(&editor, button);

    line.engine.setDeviceProbe([](const QString&) { return true; });
    line.pull();
    QVERIFY(!pressed->isEnabled());
    line.timers["tmrReconnect"]->fire();
    line.meters[2].script = {Meter::Silent, Meter::Silent, Meter::Silent};
    QVERIFY(line.goOnline(10));
    QCOMPARE(line.engine.state().selectedStation, 1);
    QVERIFY(pressed->isEnabled());
    // Meter 1, now the selected one, is read: nothing about it would hold a download.
    for (int i = 0; i < 20 && !line.engine.tables().monitoring[0].polled; ++i)
        line.cycle();
    QVERIFY(line.engine.tables().monitoring[0].polled);

    const PatternTable before = line.engine.pattern();
    pressed->click();
    QCOMPARE(editor.boxes, QStringList{});
    QCOMPARE(editor.message(), message);
    QCOMPARE(transferFramesTo(line, 1, 12), QStringList{});
    QCOMPARE(line.meters[1].registers[202], 250);
    QCOMPARE(line.engine.pattern().registerValues(), before.registerValues());
    QCOMPARE(editor.message(), message);
}

// The link takes nothing while the port is closing: the transfer ends at once, with its
// message.
void TestPatternTransfer::refusedByTheLink_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("download") << "btnDownload" << SendFail;
    QTest::newRow("upload") << "btnUpload" << ReceiveFail;
}

void TestPatternTransfer::refusedByTheLink()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    Fixture f;
    f.engine().closePort(); // carried out at the next step
    QVERIFY(f.engine().isOnline());
    f.click(button);
    QCOMPARE(f.editor->message(), message);
    QVERIFY(!f.engine().state().waitingWindow);
}

void TestPatternTransfer::uploadShowsTheMetersPattern()
{
    Fixture f;
    givePattern(f.line.meters[1]);
    f.click("btnUpload");
    QVERIFY(f.engine().state().waitingWindow);
    QCOMPARE(f.editor->message(), QString());
    const Sent read = f.line.cycle();
    QCOMPARE(read.brief(), QString("DRR1/27"));
    QCOMPARE(f.editor->message(), ReceiveComplete);
    QVERIFY(!f.engine().state().waitingWindow);
    QCOMPARE(f.table().dpText(), QString("1"));
    QCOMPARE(f.gridText(1, 1), QString("15.0"));
    QCOMPARE(f.gridText(2, 1), QString("01:30"));
    QCOMPARE(f.text("txtSSV"), QString("25.0"));
    QCOMPARE(f.editor->segmentCount(), 1);
}

// The link gives the upload up after three failures; the editor says so at once, and the
// meter's reply that comes after is not stored.
void TestPatternTransfer::uploadToASilentMeterFails()
{
    Fixture f;
    givePattern(f.line.meters[1]);
    const QStringList before = f.tableTexts();
    f.line.meters[1].script = {Meter::Silent, Meter::Silent, Meter::Silent};
    f.click("btnUpload");
    QCOMPARE(f.line.cycles(2), (QStringList{"DRR1/27", "DRR1/27"}));
    QCOMPARE(f.editor->message(), QString());
    const Sent last = f.line.cycle();
    QCOMPARE(f.editor->message(), ReceiveFail);
    QVERIFY(!f.engine().state().waitingWindow);

    f.line.receive(f.line.reply(last, Meter::Answer)); // late
    QCOMPARE(patternFramesIn(f.line, 10), QStringList{});
    QCOMPARE(f.tableTexts(), before);
    QCOMPARE(f.editor->message(), ReceiveFail);
}

// The download replaces an upload whose read is on the line: its reply is not stored, and the
// download writes what the screen showed.
void TestPatternTransfer::uploadReplacedByADownloadIsNotStored()
{
    Fixture f;
    givePattern(f.line.meters[1]);
    f.line.meters[1].registers[614] = 0;
    f.setTimes({60});
    f.setSetValues({77});
    f.editor->reload();
    const QStringList shown = f.tableTexts();
    f.click("btnUpload");
    const Sent read = f.line.step();
    QCOMPARE(read.brief(), QString("DRR1/27"));
    f.click("btnDownload");
    f.line.answer(read);
    QCOMPARE(f.tableTexts(), shown);
    QCOMPARE(f.gridText(1, 1), QString("77"));
    QCOMPARE(f.editor->message(), QString());

    QCOMPARE(f.line.cycle().brief(), QString("DRR1/1"));
    const Sent write = f.line.cycle();
    QVERIFY(isPatternWrite(write));
    QCOMPARE(write.values.at(3), 77);
    QCOMPARE(write.values.at(4), 60);
    QCOMPARE(f.editor->message(), SendComplete);
    QCOMPARE(f.tableTexts(), shown);
}

// Closing gives up the transfer under way: nothing of it is written or stored later.
void TestPatternTransfer::closingEndsTheTransfer_data()
{
    QTest::addColumn<QString>("transfer");
    QTest::addColumn<bool>("onTheLine"); // its first frame went out before the close
    QTest::newRow("download posted") << "btnDownload" << false;
    QTest::newRow("download reading the decimal point") << "btnDownload" << true;
    QTest::newRow("upload posted") << "btnUpload" << false;
    QTest::newRow("upload reading") << "btnUpload" << true;
    QTest::newRow("no transfer") << "" << false;
}

void TestPatternTransfer::closingEndsTheTransfer()
{
    QFETCH(QString, transfer);
    QFETCH(bool, onTheLine);
    Fixture f;
    givePattern(f.line.meters[1]);
    f.setTimes({60});
    f.editor->reload();
    const QStringList before = f.tableTexts();
    if (!transfer.isEmpty())
        f.click(transfer);
    Sent first;
    if (onTheLine)
        first = f.line.step();
    f.click("btnClose");
    QCOMPARE(f.editor->result(), int(QDialog::Rejected));
    QVERIFY(!f.engine().state().waitingWindow);
    f.line.answer(first);
    QCOMPARE(patternFramesIn(f.line, 12), QStringList{});
    QCOMPARE(f.tableTexts(), before);
    QCOMPARE(f.line.meters[1].registers[202], 250);
}

QTEST_MAIN(TestPatternTransfer)
#include "test_pattern_transfer.moc"
