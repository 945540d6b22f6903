// TQ's main window against the simulator: F5 opens the port, the meters are identified, the
// panel shows the selected meter, a click on RUN reaches the meter, and the recorder writes a
// data file per answering meter.
#include "AppDir.h"
#include "FileBytes.h"
#include "LinkEngine.h"
#include "SettingsFile.h"
#include "TqsimProcess.h"
#include "frmTQ_Main.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestTqTqsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void openMonitorAndRun();
    void recordsEveryAnsweringMeter_data();
    void recordsEveryAnsweringMeter();

private:
    QTemporaryDir m_home;
};

void TestTqTqsim::initTestCase()
{
    // The default data folder lives under the home folder; keep it out of the real one.
    qputenv("HOME", m_home.path().toLocal8Bit());
}

void TestTqTqsim::openMonitorAndRun()
{
    TqsimProcess sim;
    QVERIFY(sim.start({"--stations", "1,2", "--protocol", "SUM", "--tick", "0"}, false));
    // Station 2 holds other values, so a reply of its booked on station 1 would show.
    for (const char* command :
         {"set 1 610 2", "set 1 611 0", "set 1 1 1234", "set 1 2 1500", "set 1 100 0",
          "set 1 101 0", "set 2 610 2", "set 2 611 0", "set 2 1 -567", "set 2 2 800"})
        QCOMPARE(sim.command(command), QString("ok"));

    QTemporaryDir appDir;
    AppDir::init({"TQ", "--appdir", appDir.path()});
    QVERIFY(SettingsFile::writeLines(appDir.filePath("Comm.CFG"),
                                     {sim.path, "9600", "N", "8", "1", "SUM", "OFF"}));
    QVERIFY(SettingsFile::writeLines(appDir.filePath("CFG/SetEnv.INI"), {"O\tone", "O\ttwo"}));

    frmTQ_Main window;
    window.show();
    QCOMPARE(window.statusPanel(1), sim.path);
    QAction* open = window.findChild<QAction*>("mSetPortOpen");
    QCOMPARE(open->shortcut(), QKeySequence(Qt::Key_F5));
    open->trigger();
    QCOMPARE(window.statusPanel(3), QString("OPEN"));

    QTRY_VERIFY_WITH_TIMEOUT(window.engine()->isOnline(), 5000);
    QCOMPARE(window.findChild<QLabel*>("lblMC_No")->text(), QString("1"));
    auto* pv = window.findChild<QLabel*>("lblPV");
    auto* sv = window.findChild<QLabel*>("lblSV");
    QTRY_COMPARE_WITH_TIMEOUT(pv->text(), QString("123.4"), 3000);
    QCOMPARE(sv->text(), QString("150.0"));

    // From here on the panel is read at every frame on the line, through the rest of the test
    // and at least six more polls (three rounds of both meters): it must never show anything
    // but station 1.
    QStringList shown;
    int polls = 0;
    const auto watch = connect(window.engine(), &LinkEngine::frameLogged, &window,
                               [&](const QString& label, const QByteArray& bytes) {
                                   shown << pv->text() + " / " + sv->text();
                                   polls += label == "SEND" && bytes.mid(3, 7) == "DRR,18,";
                               });

    // RUN is in use only in program mode, which the panel shows once the meter reports it.
    QCOMPARE(sim.command("set 1 100 1"), QString("ok"));
    auto* prog = window.findChild<QWidget*>("fraProg");
    QTRY_VERIFY_WITH_TIMEOUT(prog->isEnabled(), 3000);
    window.findChild<QPushButton*>("btnProg(1)")->click();
    QTRY_COMPARE_WITH_TIMEOUT(sim.command("get 1 101"), QString("value 1 101 1"), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(polls >= 6, 5000);
    disconnect(watch);
    shown.removeDuplicates();
    QCOMPARE(shown.join(" | "), QString("123.4 / 150.0"));

    // Closing the port takes the window offline again.
    open->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!window.engine()->isOnline(), 3000);
    QCOMPARE(window.statusPanel(3), QString("CLOSE"));
    AppDir::init({"TQ"});
}

// Each answering meter's file holds only that meter's values: also when a station's replies
// come after the reply time-out (they must never be taken for the next meter's), and when a
// meter's model name is shorter than ten characters (it must not stop identification).
void TestTqTqsim::recordsEveryAnsweringMeter_data()
{
    QTest::addColumn<QStringList>("simArguments");
    QTest::addColumn<QString>("onceOnline"); // a control command sent once polling runs
    QTest::addColumn<bool>("thirdRecorded");
    QTest::newRow("silent station") << QStringList{"--fault", "3:silent"} << QString() << false;
    QTest::newRow("station answering 520 ms late")
        << QStringList{} << QString("fault 3 delay 520") << true;
    QTest::newRow("short model name") << QStringList{"--model", "1:TQ1"} << QString() << true;
}

void TestTqTqsim::recordsEveryAnsweringMeter()
{
    QFETCH(QStringList, simArguments);
    QFETCH(QString, onceOnline);
    QFETCH(bool, thirdRecorded);
    // Without a late station, meters 1 and 2 must never time out: at 38400 baud the replies
    // take a fraction of the 500 ms time-out, so a loaded machine cannot run into it.
    TqsimProcess sim;
    QVERIFY(sim.start(
        QStringList{"--stations", "1,2,3", "--protocol", "SUM", "--tick", "0", "--baud", "38400"} +
            simArguments,
        false));
    for (const char* command :
         {"set 1 610 2", "set 1 611 0", "set 1 1 1234", "set 1 2 1500", "set 1 5 555",
          "set 1 100 0", "set 2 610 0", "set 2 611 0", "set 2 1 -12", "set 2 2 40", "set 2 5 1000",
          "set 2 100 0", "set 3 610 0", "set 3 611 0", "set 3 1 777", "set 3 2 30", "set 3 5 250",
          "set 3 100 0"})
        QCOMPARE(sim.command(command), QString("ok"));

    QTemporaryDir appDir;
    AppDir::init({"TQ", "--appdir", appDir.path()});
    const QString data = appDir.filePath("data");
    QVERIFY(QDir().mkpath(data));
    QVERIFY(SettingsFile::writeLines(appDir.filePath("Comm.CFG"),
                                     {sim.path, "38400", "N", "8", "1", "SUM", "OFF"}));
    QVERIFY(SettingsFile::writeLines(appDir.filePath("CFG/SetEnv.INI"),
                                     {"O\tone", "O\ttwo", "O\tthree"}));
    QVERIFY(SettingsFile::writeLines(appDir.filePath("CFG/SaveData.INI"),
                                     {"Yes", "1", "sec", data, "TQ", "0", "0", "0"}));

    frmTQ_Main window;
    window.show();
    window.findChild<QAction*>("mSetPortOpen")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.engine()->isOnline(), 8000);
    auto* start = window.findChild<QPushButton*>("btnDSave_Start");
    QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 3000);
    start->click();
    QCOMPARE(start->text(), QString("Save Stop"));

    const QString one = data + "/TQ_01.DAT";
    const QString two = data + "/TQ_02.DAT";
    const QString three = data + "/TQ_03.DAT";
    auto lineCount = [](const QString& path) { return readFileBytes(path).count("\r\n"); };
    if (thirdRecorded)
        QTRY_VERIFY_WITH_TIMEOUT(lineCount(three) >= 1, 8000);
    if (!onceOnline.isEmpty())
        QCOMPARE(sim.command(onceOnline), QString("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(lineCount(one) >= 3 && lineCount(two) >= 3, 10000);
    if (!onceOnline.isEmpty()) // several rounds with the late station on the line
        QTRY_VERIFY_WITH_TIMEOUT(lineCount(two) >= 6, 15000);
    start->click();
    QCOMPARE(start->text(), QString("Save Start"));

    // Exactly the data-file form: five tab-separated fields, CR LF, nothing else.
    const QRegularExpression form(
        "^\\d{4}-\\d\\d-\\d\\d\t\\d\\d:\\d\\d:\\d\\d\t([^\t]+)\t([^\t]+)\t([^\t]+)$");
    const QString expected[3] = {"150\t123.4\t55.5", "40\t-12\t100", "30\t777\t25"};
    const QString paths[3] = {one, two, three};
    for (int m = 0; m < (thirdRecorded ? 3 : 2); ++m) {
        const QByteArray bytes = readFileBytes(paths[m]);
        QVERIFY(bytes.endsWith("\r\n"));
        const QStringList lines = QString::fromLatin1(bytes.chopped(2)).split("\r\n");
        for (const QString& line : lines) {
            const QRegularExpressionMatch match = form.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            QCOMPARE(line.section('\t', 2), expected[m]);
        }
    }
    QCOMPARE(QFile::exists(three), thirdRecorded);
    QCOMPARE(QDir(data).entryList(QDir::Files).size(), thirdRecorded ? 3 : 2);
    // No reply is ever judged against another meter's request: no NG and no checksum error
    // anywhere. (A late station delays the replies queued behind it on the line, so there
    // the other meters may time out too; without one they never do.)
    const QList<CounterRow>& counters = window.engine()->tables().counters;
    for (int m = 0; m < 3; ++m) {
        QVERIFY(counters[m].counts[CounterRow::Ng].isEmpty());
        QVERIFY(counters[m].counts[CounterRow::CrcError].isEmpty());
        if (m < 2 && onceOnline.isEmpty())
            QVERIFY(counters[m].counts[CounterRow::TimeOver].isEmpty());
    }
    if (QTest::currentDataTag() == QByteArray("short model name"))
        QCOMPARE(window.engine()->tables().status[0].model, QString("TQ1"));
    AppDir::init({"TQ"});
}

QTEST_MAIN(TestTqTqsim)
#include "test_tq_tqsim.moc"
