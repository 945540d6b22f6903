// What tqsim is started with, as a client sees it: the options it refuses, the parameters its
// meters start with, and the line settings they answer on. The built program runs through
// QProcess; nothing of the simulator's own code is linked here.
#include "TqsimProcess.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

namespace {

// Prefixes the STX byte (0x02) that opens every frame sent and expected here; the text brings the
// station, command and CR LF.
QByteArray stx(const char* text)
{
    return QByteArray("\x02") + text;
}

} // namespace

class TestTqsimStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void badStart_data();
    void badStart();
    void parameterDefaults_data();
    void parameterDefaults();
    void answersOnlyItsOwnLineSettings_data();
    void answersOnlyItsOwnLineSettings();

private:
    // Holds fixture files for the whole test case; initTestCase checks that it is valid before any
    // row writes into it.
    QTemporaryDir m_dir;
    // Keyed like "SUM 9600,N,8,1": the first row with a key starts the simulator and later rows
    // reuse it, so the parameterDefaults rows start six processes, which live as long as the test
    // object.
    std::map<QString, std::unique_ptr<TqsimProcess>> m_defaultRuns; // by protocol and line
    // Keyed 'E' or 'O': each simulator is started by the first row with that parity and reused by
    // the rest.
    std::map<char, std::unique_ptr<TqsimProcess>> m_lineRuns;       // 19200,?,7,2 by parity
};

void TestTqsimStart::initTestCase()
{
    // Every other test starts this program, so a missing or non-executable build fails here with
    // its path as the message.
    QVERIFY2(QFileInfo(TqsimProcess::program()).isExecutable(),
             qPrintable(TqsimProcess::program()));
    QVERIFY(m_dir.isValid());
}

void TestTqsimStart::badStart_data()
{
    // Each row gives the arguments and a text the refusal on stderr must contain; "BROKEN" is
    // replaced in badStart by the path of a truncated JSON file.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("unknown protocol") << QStringList{"--protocol", "CRC"} << "--protocol";
    QTest::newRow("config not JSON") << QStringList{"--config", "BROKEN"} << "not valid JSON";
    QTest::newRow("config missing")
        << QStringList{"--config", "/nonexistent/x.json"} << "cannot read";
}

void TestTqsimStart::badStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mentions);
    // The truncated file is written for every row, but replaceInStrings changes only the row that
    // names "BROKEN".
    QFile broken(m_dir.filePath("broken.json"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{\"stations\": [");
    broken.close();
    arguments.replaceInStrings("BROKEN", broken.fileName());
    QProcess process;
    process.start(TqsimProcess::program(), arguments);
    // Exit code 2 with empty stdout shows the refusal happened before anything was printed; the
    // wait is capped at 10 s.
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(error.contains(mentions), qPrintable(error));
}

void TestTqsimStart::parameterDefaults_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QString>("format"); // parity, data bits, stop bits
    QTest::addColumn<int>("station");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("value");

    // Station 1 shows one decimal, station 2 (a voltage input) two.
    const struct
    {
        // Register address, the value expected on each station, and the name used in the row tags.
        int address;
        int station1;
        int station2;
        const char* name;
    } rows[] = {
        {104, 1000, 0, "ARW"},      {328, 2700, 700, "2.RP"},   {318, 1300, 300, "1.RP"},
        {400, 10, 0, "HBA1"},       {417, 2000, 900, "AL-2"},   {500, 1, 1, "RET"},
        {513, 1, 1, "STP"},         {514, 8, 8, "DLN"},         {515, 1, 2, "ADR"},
        {520, 5000, 5000, "R-INH"}, {521, 1000, 1000, "R-INL"}, {522, 4000, 1000, "R.SH"},
        {602, 20, 20, "CT"},        {604, 5, 10, "HYS"},        {607, 1000, 1000, "OL-H"},
        {612, 4000, 500, "FR-H"},   {613, 0, 100, "FR-L"},      {619, 1, 1, "B.OUT"},
    };
    const QString sum = QStringLiteral("SUM");
    const QString std = QStringLiteral("STD");
    const QString n81 = QStringLiteral("N,8,1");
    // Each entry gives two rows on SUM 9600 N,8,1; for example, "ADR, station 2" sends "get 2 515"
    // and expects "value 2 515 2".
    for (const auto& row : rows) {
        QTest::addRow("%s, station 1", row.name)
            << sum << 9600 << n81 << 1 << row.address << row.station1;
        QTest::addRow("%s, station 2", row.name)
            << sum << 9600 << n81 << 2 << row.address << row.station2;
    }
    // The communication registers tell the line the simulator speaks.
    QTest::newRow("P-RS, SUM") << sum << 9600 << n81 << 1 << 510 << 1;
    // Register 510 follows the protocol (SUM 1, STD 0), and 511 the baud (9600 gives 4, 4800 gives
    // 3, 600 gives 0); 38400 expects 4, the same as 9600.
    QTest::newRow("P-RS, STD") << std << 4800 << n81 << 1 << 510 << 0;
    QTest::newRow("BPS, 9600") << sum << 9600 << n81 << 2 << 511 << 4;
    QTest::newRow("BPS, 4800") << std << 4800 << n81 << 2 << 511 << 3;
    QTest::newRow("BPS, 600") << sum << 600 << n81 << 1 << 511 << 0;
    QTest::newRow("BPS, 38400 has no code of its own") << sum << 38400 << n81 << 1 << 511 << 4;
    QTest::newRow("PRI, none") << sum << 9600 << n81 << 1 << 512 << 0;
    // Register 512 follows the parity (N 0, E 1, O 2); 513 and 514 follow the stop and data bits
    // of the format.
    QTest::newRow("PRI, even") << sum << 9600 << "E,7,2" << 1 << 512 << 1;
    QTest::newRow("PRI, odd") << sum << 9600 << "O,8,1" << 2 << 512 << 2;
    QTest::newRow("STP, 2") << sum << 9600 << "E,7,2" << 2 << 513 << 2;
    QTest::newRow("DLN, 7") << sum << 9600 << "E,7,2" << 1 << 514 << 7;
}

void TestTqsimStart::parameterDefaults()
{
    QFETCH(QString, protocol);
    QFETCH(int, baud);
    QFETCH(QString, format);
    QFETCH(int, station);
    QFETCH(int, address);
    QFETCH(int, value);
    std::unique_ptr<TqsimProcess>& sim =
        m_defaultRuns[QStringLiteral("%1 %2,%3").arg(protocol).arg(baud).arg(format)];
    if (!sim) {
        // The format always has three fields, parity, data bits and stop bits, which become
        // parts[0] to parts[2].
        const QStringList parts = format.split(QLatin1Char(','));
        sim = std::make_unique<TqsimProcess>();
        // When the start fails, the process's stderr becomes the failure message.
        QVERIFY2(sim->start({"--stations", "1,2", "--protocol", protocol, "--baud",
                             QString::number(baud), "--parity", parts[0], "--data", parts[1],
                             "--stop", parts[2], "--tick", "0"},
                            false),
                 qPrintable(sim->process.readAllStandardError()));
    }
    // The simulator answers "get <station> <address>" with "value <station> <address> <value>".
    QCOMPARE(sim->command(QStringLiteral("get %1 %2").arg(station).arg(address)),
             QStringLiteral("value %1 %2 %3").arg(station).arg(address).arg(value));
}

void TestTqsimStart::answersOnlyItsOwnLineSettings_data()
{
    // tqsim's line is 19200 baud, 7 data bits, 2 stop bits with the parity of the row; the
    // client sets its end of the pseudo-terminal as the row says.
    QTest::addColumn<char>("simParity");
    QTest::addColumn<int>("baud");
    QTest::addColumn<char>("parity");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<bool>("answered");
    // The difference is one that Linux's pseudo-terminal hides: it reports 8 data bits and no
    // parity whatever the client sets, so the row runs only where the terminal keeps them.
    QTest::addColumn<bool>("needsFraming");

    // Each refused row differs from the simulator's line in exactly one setting: baud, parity,
    // data bits or stop bits.
    QTest::newRow("E: same settings") << 'E' << 19200 << 'E' << 7 << 2 << true << false;
    QTest::newRow("E: 9600 baud") << 'E' << 9600 << 'E' << 7 << 2 << false << false;
    QTest::newRow("E: odd parity") << 'E' << 19200 << 'O' << 7 << 2 << false << false;
    QTest::newRow("E: no parity") << 'E' << 19200 << 'N' << 7 << 2 << false << true;
    QTest::newRow("E: 8 data bits") << 'E' << 19200 << 'E' << 8 << 2 << false << true;
    QTest::newRow("E: 1 stop bit") << 'E' << 19200 << 'E' << 7 << 1 << false << false;
    QTest::newRow("O: same settings") << 'O' << 19200 << 'O' << 7 << 2 << true << false;
    QTest::newRow("O: even parity") << 'O' << 19200 << 'E' << 7 << 2 << false << false;
    QTest::newRow("O: no parity") << 'O' << 19200 << 'N' << 7 << 2 << false << false;
}

void TestTqsimStart::answersOnlyItsOwnLineSettings()
{
    QFETCH(char, simParity);
    QFETCH(int, baud);
    QFETCH(char, parity);
    QFETCH(int, dataBits);
    QFETCH(int, stopBits);
    QFETCH(bool, answered);
    QFETCH(bool, needsFraming);
    // Rows that differ only in data bits or in parity against none need the pseudo-terminal to
    // keep those settings; elsewhere they are skipped.
    if (needsFraming && !TqsimProcess::ptyKeepsFraming())
        QSKIP("this pseudo-terminal reports 8 data bits and no parity whatever the client sets");

    std::unique_ptr<TqsimProcess>& sim = m_lineRuns[simParity];
    if (!sim) {
        sim = std::make_unique<TqsimProcess>();
        // The log is needed because a refused row waits for the simulator's "no answer" line on
        // stderr.
        QVERIFY2(sim->start({"--stations", "1", "--protocol", "STD", "--tick", "0", "--log",
                             "--baud", "19200", "--parity", QString(QLatin1Char(simParity)),
                             "--data", "7", "--stop", "2"},
                            false),
                 qPrintable(sim->process.readAllStandardError()));
    }
    // Each row checks that the reused process still reports the line it was started on.
    QCOMPARE(sim->lineSettings.baud, 19200);
    QCOMPARE(sim->lineSettings.parity, simParity);
    const QByteArray request = stx("01WHO\r\n");
    const QByteArray reply = stx("01WHO,OK,TQ1-A00000\r\n");
    QVERIFY(sim->openLine(sim->path, {baud, parity, dataBits, stopBits}));
    // Drops stderr written so far, so a log line left by an earlier row cannot satisfy the search
    // below.
    sim->process.readAllStandardError();
    QVERIFY(sim->send(request));
    if (answered) {
        // An answered row must get the whole reply within 2 s.
        QCOMPARE(sim->receive(int(reply.size()), 2000), reply);
        return;
    }
    // Generous: the request's own time on the line, then 400 ms in which a reply would begin.
    const int lineMs = int(request.size() * 10 * 1000 / baud) + 1;
    QCOMPARE(sim->receive(int(reply.size()), lineMs + 400), QByteArray());
    QString log;
    // Each read drains stderr, so the text is added up across retries for up to 3000 ms, until it
    // names the simulator's own line, such as "differ from 19200,E,7,2".
    QTRY_VERIFY2_WITH_TIMEOUT(
        (log += QString::fromLocal8Bit(sim->process.readAllStandardError()))
            .contains(QStringLiteral("differ from 19200,%1,7,2: no answer").arg(simParity)),
        qPrintable(log), 3000);

    // The silence was the settings': the same request on the right settings is answered.
    QVERIFY(sim->openLine(sim->path));
    QVERIFY(sim->send(request));
    // The simulator has answered nothing yet, so this reply shows it still works after ignoring
    // the request.
    QCOMPARE(sim->receive(int(reply.size()), 2000), reply);
}

QTEST_GUILESS_MAIN(TestTqsimStart)
#include "test_tqsim_start.moc"
