// What tqsim is told: the JSON configuration, the command line over it, and the commands of
// the control channel.
#include "SimBus.h"
#include "SimCommandLine.h"
#include "SimConfig.h"
#include "SimControl.h"

#include <QTemporaryDir>
#include <QTest>

// QTest runs each private slot as a test case; a slot ending in _data is not run alone but fills
// the row table for the slot of the same name, which then runs once per row.
class TestSimConfig : public QObject
{
    Q_OBJECT

private slots:
    void fullConfig();
    void configErrors_data();
    void configErrors();
    void commandLine_data();
    void commandLine();
    void commandLineErrors_data();
    void commandLineErrors();
    void modelOption_data();
    void modelOption();
    void optionsOverConfigFile();

    void control_data();
    void control();
    void controlModel_data();
    void controlModel();
    void controlHooks();
};

// Loads a configuration that sets every key and checks each field; the JSON lists station 7 before
// station 2, so the comparisons below also show the stations being sorted by address.
void TestSimConfig::fullConfig()
{
    SimConfig config;
    QString error;
    const bool ok = config.loadJson(R"({"protocol": "STD", "baud": 19200, "parity": "O",
        "data_bits": 7, "stop_bits": 2, "tick_ms": 0,
        "autotune_seconds": 5, "lag_seconds": 12,
        "stations": [
          {"address": 7, "model": "X", "registers": {"301": 1234, "100": -1, "5": 65535},
           "fault": "split:4:50"},
          {"address": 2}
        ]})",
                                    &error);
    QVERIFY2(ok, qPrintable(error));
    // "STD" is the protocol without a checksum, so the checksum length is 0; the command-line rows
    // show the default and "SUM" giving 2.
    QCOMPARE(config.checksumLength, 0);
    // The line settings read back as one text: baud, parity letter, data bits and stop bits joined
    // by commas, the form every test here compares.
    QCOMPARE(config.line.text(), QString("19200,O,7,2"));
    // A tick of 0 is accepted, while a fractional tick is refused in configErrors.
    QCOMPARE(config.tickMs, 0);
    QCOMPARE(config.autoTuneSeconds, 5);
    QCOMPARE(config.lagSeconds, 12);
    QCOMPARE(config.stations.size(), 2);
    QCOMPARE(config.stations[0].address, 2); // kept in station order
    // A station given only by its address has neither model nor fault, so both optionals stay
    // empty.
    QVERIFY(!config.stations[0].model && !config.stations[0].fault);
    const SimStationConfig& seven = config.stations[1];
    QCOMPARE(*seven.model, QByteArray("X"));
    // Ascending addresses, so that MOD is written before PROG and defaults before overrides.
    QCOMPARE(seven.registers, (QVector<QPair<int, int>>{{5, 65535}, {100, -1}, {301, 1234}}));
    // A fault with all its arguments keeps its text unchanged; on the command line missing
    // arguments are filled in instead.
    QCOMPARE(seven.fault->text(), QString("split:4:50"));
}

// Each row is JSON that loadJson must refuse, together with a word the error message must contain,
// so the message points at the offending key, value or station index.
void TestSimConfig::configErrors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("not JSON") << QByteArray("{\"protocol\": ") << "not valid JSON";
    QTest::newRow("array at the top") << QByteArray("[1]") << "JSON object";
    // Unknown keys are errors rather than ignored, so a misspelt key cannot leave a default in
    // place unnoticed.
    QTest::newRow("misspelt key") << QByteArray(R"({"stations": [], "baudrate": 1})") << "baudrate";
    QTest::newRow("unknown protocol") << QByteArray(R"({"protocol": "CRC"})") << "protocol";
    // Types are strict: a number written as text is refused even when its digits are valid.
    QTest::newRow("baud as text") << QByteArray(R"({"baud": "9600"})") << "baud";
    QTest::newRow("unknown parity") << QByteArray(R"({"parity": "M"})") << "parity";
    QTest::newRow("parity as a number") << QByteArray(R"({"parity": 1})") << "parity";
    QTest::newRow("9 data bits") << QByteArray(R"({"data_bits": 9})") << "data_bits";
    QTest::newRow("stop bits as text") << QByteArray(R"({"stop_bits": "2"})") << "stop_bits";
    QTest::newRow("fractional tick") << QByteArray(R"({"tick_ms": 1.5})") << "tick_ms";
    QTest::newRow("stations not a list") << QByteArray(R"({"stations": {}})") << "array";
    QTest::newRow("station not an object") << QByteArray(R"({"stations": [3]})") << "stations[0]";
    QTest::newRow("station without address") << QByteArray(R"({"stations": [{}]})") << "address";
    // Station addresses must lie in 1..99; both ends are checked here and again on the command
    // line.
    QTest::newRow("station 0") << QByteArray(R"({"stations": [{"address": 0}]})") << "address";
    QTest::newRow("station 100") << QByteArray(R"({"stations": [{"address": 100}]})") << "address";
    // Two stations with the same address are refused rather than merged.
    QTest::newRow("station twice")
        << QByteArray(R"({"stations": [{"address": 3}, {"address": 3}]})") << "twice";
    QTest::newRow("unknown station key")
        << QByteArray(R"({"stations": [{"address": 3, "modle": "A"}]})") << "modle";
    // Models hold at most 10 characters, all ASCII; eleven characters fail by one.
    QTest::newRow("model of 11 characters")
        << QByteArray(R"({"stations": [{"address": 3, "model": "ABCDEFGHIJK"}]})") << "model";
    QTest::newRow("model not ASCII")
        << QByteArray(R"({"stations": [{"address": 3, "model": "온도"}]})") << "model";
    QTest::newRow("model not a text")
        << QByteArray(R"({"stations": [{"address": 3, "model": 5}]})") << "model must be a text";
    // Register addresses run 0..699, so 700 is the first refused, and register names are not
    // accepted in place of numbers.
    QTest::newRow("register 700")
        << QByteArray(R"({"stations": [{"address": 3, "registers": {"700": 1}}]})") << "700";
    QTest::newRow("register name instead of address")
        << QByteArray(R"({"stations": [{"address": 3, "registers": {"NPV": 1}}]})") << "NPV";
    // 65535 is the largest value accepted, and the error names the path down to the key,
    // "registers.1".
    QTest::newRow("register value too large")
        << QByteArray(R"({"stations": [{"address": 3, "registers": {"1": 65536}}]})")
        << "registers.1";
    QTest::newRow("unknown fault")
        << QByteArray(R"({"stations": [{"address": 3, "fault": "flaky"}]})") << "flaky";
}

// Only the failure and the mention are checked, not the whole message, so the wording can change
// without breaking these rows.
void TestSimConfig::configErrors()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, mentions);
    SimConfig config;
    QString error;
    QVERIFY(!config.loadJson(json, &error));
    QVERIFY2(error.contains(mentions), qPrintable(error));
}

// Each row gives arguments and the station addresses, checksum length, fault text of the last
// station and line text they must produce.
void TestSimConfig::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QVector<int>>("stations");
    QTest::addColumn<int>("checksumLength");
    QTest::addColumn<QString>("faultOfLast");
    QTest::addColumn<QString>("line");

    const QVector<int> fourStations{1, 2, 3, 4};
    const QString defaultLine = QStringLiteral("9600,N,8,1");
    // Without options the stations are 1..4 with checksum length 2, at 9600 baud, no parity, 8
    // data bits and 1 stop bit.
    QTest::newRow("defaults") << QStringList{} << fourStations << 2 << "" << defaultLine;
    // The list is sorted, so "5,1,2" yields 1, 2, 5.
    QTest::newRow("list") << QStringList{"--stations", "5,1,2"} << QVector<int>{1, 2, 5} << 2 << ""
                          << defaultLine;
    // A range a-b includes both ends, "3-5" gives 3, 4 and 5, and 99 is the highest address
    // accepted.
    QTest::newRow("ranges") << QStringList{"--stations", "3-5,9,99"} << QVector<int>{3, 4, 5, 9, 99}
                            << 2 << "" << defaultLine;
    QTest::newRow("STD") << QStringList{"--protocol", "STD"} << fourStations << 0 << ""
                         << defaultLine;
    QTest::newRow("fault") << QStringList{"--fault", "4:delay:300"} << fourStations << 2
                           << "delay:300" << defaultLine;
    // A fault given without arguments is completed with defaults, split becoming split:3:40; the
    // protocol name is matched without regard to case, as "sum" shows.
    QTest::newRow("fault with defaults")
        << QStringList{"--stations", "8", "--fault", "8:split", "--protocol", "sum"}
        << QVector<int>{8} << 2 << "split:3:40" << defaultLine;
    QTest::newRow("fault foreign")
        << QStringList{"--fault", "4:foreign:3"} << fourStations << 2 << "foreign:3" << defaultLine;
    // Parity letters are accepted in lower case and stored in upper case: "e" reads back as E.
    QTest::newRow("line settings")
        << QStringList{"--baud", "19200", "--parity", "e", "--data", "7", "--stop", "2"}
        << fourStations << 2 << ""
        << "19200,E,7,2";
    QTest::newRow("odd parity alone") << QStringList{"--parity", "O"} << fourStations << 2 << ""
                                      << "9600,O,8,1";
}

// Every row must parse to Run; the fault checked is the last station's, which after sorting has
// the highest address.
void TestSimConfig::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QVector<int>, stations);
    QFETCH(int, checksumLength);
    QFETCH(QString, faultOfLast);
    QFETCH(QString, line);
    SimConfig config;
    const SimCommandLine::Result result = SimCommandLine::parse(arguments, config);
    QCOMPARE(int(result.outcome), int(SimCommandLine::Outcome::Run));
    QVector<int> got;
    for (const SimStationConfig& station : config.stations)
        got.append(station.address);
    QCOMPARE(got, stations);
    QCOMPARE(config.checksumLength, checksumLength);
    const auto& fault = config.stations.back().fault;
    QCOMPARE(fault ? fault->text() : QString(), faultOfLast);
    QCOMPARE(config.line.text(), line);
}

// Each row is a command line that parse must refuse; only the Error outcome and a non-empty
// message are checked.
void TestSimConfig::commandLineErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("station 0") << QStringList{"--stations", "0"};
    QTest::newRow("station 100") << QStringList{"--stations", "1,100"};
    // A range whose start is above its end is refused rather than turned around, and an empty item
    // between commas is refused rather than skipped.
    QTest::newRow("backward range") << QStringList{"--stations", "5-3"};
    QTest::newRow("empty list item") << QStringList{"--stations", "1,,2"};
    QTest::newRow("unknown protocol") << QStringList{"--protocol", "CRC"};
    QTest::newRow("baud not a number") << QStringList{"--baud", "fast"};
    QTest::newRow("baud zero") << QStringList{"--baud", "0"};
    QTest::newRow("mark parity") << QStringList{"--parity", "M"};
    // Parity takes a single letter: "EVEN" fails though "e" succeeds, and M is not among the
    // accepted letters.
    QTest::newRow("parity spelt out") << QStringList{"--parity", "EVEN"};
    QTest::newRow("6 data bits") << QStringList{"--data", "6"};
    QTest::newRow("9 data bits") << QStringList{"--data", "9"};
    QTest::newRow("no stop bit") << QStringList{"--stop", "0"};
    // Stop bits are whole numbers; 0 and 1.5 both fail, while 2 is accepted in commandLine.
    QTest::newRow("one and a half stop bits") << QStringList{"--stop", "1.5"};
    // Faults and models may only name a simulated station; 7 lies outside the default stations
    // 1..4.
    QTest::newRow("fault for a station not simulated") << QStringList{"--fault", "7:silent"};
    QTest::newRow("fault without mode") << QStringList{"--fault", "1"};
    QTest::newRow("unknown fault mode") << QStringList{"--fault", "1:flaky"};
    // foreign needs its argument, unlike split, whose arguments have defaults.
    QTest::newRow("foreign without its station") << QStringList{"--fault", "1:foreign"};
    QTest::newRow("model for a station not simulated") << QStringList{"--model", "7:TQ1"};
    QTest::newRow("model without station") << QStringList{"--model", "TQ1"};
    QTest::newRow("model of 11 characters") << QStringList{"--model", "1:ABCDEFGHIJK"};
    // A tab counts as a control byte and is refused even though the text is within 10 characters.
    QTest::newRow("model with a control byte") << QStringList{"--model", "1:TQ\t1"};
    QTest::newRow("missing config file") << QStringList{"--config", "/nonexistent/tqsim.json"};
    QTest::newRow("unknown option") << QStringList{"--stationz", "1"};
    // A bare argument is not taken as a station list; stations come only through --stations.
    QTest::newRow("stray argument") << QStringList{"1,2"};
}

void TestSimConfig::commandLineErrors()
{
    QFETCH(QStringList, arguments);
    SimConfig config;
    const SimCommandLine::Result result = SimCommandLine::parse(arguments, config);
    QCOMPARE(int(result.outcome), int(SimCommandLine::Outcome::Error));
    QVERIFY(!result.message.isEmpty());
}

// Each row gives arguments and the model station 3 must end up with; the default stations include
// 3.
void TestSimConfig::modelOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("model"); // of station 3
    QTest::newRow("short text") << QStringList{"--model", "3:TQ1"} << QByteArray("TQ1");
    QTest::newRow("ten characters")
        << QStringList{"--model", "3:TQ1-A00009"} << QByteArray("TQ1-A00009");
    // Everything after the first colon is the model text, further colons and blanks included.
    QTest::newRow("colons and blanks belong to the text")
        << QStringList{"--model", "3:A:B C"} << QByteArray("A:B C");
    QTest::newRow("empty text") << QStringList{"--model", "3:"} << QByteArray("");
    // Repeated --model options set each named station separately; for the same station the later
    // one replaces the earlier.
    QTest::newRow("repeated: each station its own, the last one wins")
        << QStringList{"--model", "3:X", "--model", "1:Y", "--model", "3:Z"} << QByteArray("Z");
    // --model placed before --stations still gives station 3 its model.
    QTest::newRow("with --stations")
        << QStringList{"--model", "3:Q", "--stations", "3"} << QByteArray("Q");
}

void TestSimConfig::modelOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, model);
    SimConfig config;
    const SimCommandLine::Result result = SimCommandLine::parse(arguments, config);
    QCOMPARE(int(result.outcome), int(SimCommandLine::Outcome::Run));
    // station(3) is looked up by address; the optional is checked before it is dereferenced, so a
    // missing model fails the test instead of crashing it.
    QVERIFY(config.station(3).model);
    QCOMPARE(*config.station(3).model, model);
}

// Writes a config file and then gives options over it: options win where both set a value, the
// file fills what the options leave out, and defaults fill the rest.
void TestSimConfig::optionsOverConfigFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("line.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"protocol": "STD", "baud": 4800, "parity": "E", "data_bits": 7,
                   "stations": [{"address": 5, "model": "TQ1-A00004"}]})");
    file.close();
    SimConfig config;
    // --fault and --model name station 5, which only the file defines, so they are checked against
    // the stations of file and options together.
    const SimCommandLine::Result result =
        SimCommandLine::parse({"--config", file.fileName(), "--protocol", "SUM", "--parity", "O",
                               "--stations", "1", "--fault", "5:garbage:2", "--model", "5:TQ5"},
                              config);
    QCOMPARE(int(result.outcome), int(SimCommandLine::Outcome::Run));
    QCOMPARE(config.checksumLength, 2);
    // Baud 4800 and 7 data bits come from the file, parity O from the option over the file's E,
    // and 1 stop bit from the default.
    QCOMPARE(config.line.text(), QString("4800,O,7,1"));
    QCOMPARE(config.stations.size(), 2); // the file's 5 and the option's 1
    // --stations adds to the file's stations instead of replacing them, and the result is still
    // sorted.
    QCOMPARE(config.stations[0].address, 1);
    // Station 5 sorts second; garbage is a fault mode the command line accepts with its argument,
    // unlike flaky.
    QCOMPARE(config.stations[1].fault->text(), QString("garbage:2"));
    // The option's model replaces the model given in the file.
    QCOMPARE(*config.stations[1].model, QByteArray("TQ5"));
}

// Each row sends its commands in order to one control channel and compares every answer; later
// commands see what earlier ones set.
void TestSimConfig::control_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("answers");

    QTest::newRow("get") << QStringList{"get 1 301"} << QStringList{"value 1 301 1500"};
    QTest::newRow("set and get back a negative value")
        << QStringList{"set 1 302 -100", "get 1 302"} << QStringList{"ok", "value 1 302 -100"};
    // Values read back as signed 16-bit numbers, so 65535 answers as -1 while -100 comes back
    // unchanged.
    QTest::newRow("65535 reads back as -1")
        << QStringList{"set 1 302 65535", "get 1 302"} << QStringList{"ok", "value 1 302 -1"};
    QTest::newRow("group 0 can be set")
        << QStringList{"set 1 17 5", "get 1 17"} << QStringList{"ok", "value 1 17 5"};
    // set takes the same path as a protocol write, so its side effects happen too: writing
    // register 306 changes register 18.
    QTest::newRow("set acts like a write: AT starts")
        << QStringList{"set 1 306 4", "get 1 18"} << QStringList{"ok", "value 1 18 16384"};
    QTest::newRow("extra blanks") << QStringList{"  get   1\t301  "}
                                  << QStringList{"value 1 301 1500"};
    // A blank line is answered with an empty string rather than an error.
    QTest::newRow("empty line gets no answer") << QStringList{""} << QStringList{""};
    QTest::newRow("station not simulated")
        << QStringList{"get 2 1"} << QStringList{"error no station 2"};
    QTest::newRow("address 700") << QStringList{"get 1 700"}
                                 << QStringList{"error address 700 is not 0..699"};
    // Accepted values run -32768..65535, covering both the signed and the unsigned reading of a
    // 16-bit word.
    QTest::newRow("value too large")
        << QStringList{"set 1 1 65536"} << QStringList{"error value 65536 is not -32768..65535"};
    QTest::newRow("get without address")
        << QStringList{"get 1"} << QStringList{"error usage: get ST ADDR"};
    QTest::newRow("unknown command") << QStringList{"reboot now"}
                                     << QStringList{"error unknown command \"reboot now\" (try "
                                                    "help)"};
    QTest::newRow("bad fault") << QStringList{"fault 1 split 1"}
                               << QStringList{"error fault argument '1' of split must be 2..64"};
    QTest::newRow("model without text")
        << QStringList{"model 1"} << QStringList{"error usage: model ST TEXT"};
    QTest::newRow("model for a station not simulated")
        << QStringList{"model 2 TQ1"} << QStringList{"error no station 2"};
    QTest::newRow("model of 11 characters")
        << QStringList{"model 1 ABCDE FGHIJ"}
        << QStringList{"error model text must be at most 10 printable ASCII characters"};
}

// The bus holds only station 1, with register 301 preset to 1500; the hooks are empty and none of
// these commands calls one.
void TestSimConfig::control()
{
    QFETCH(QStringList, commands);
    QFETCH(QStringList, answers);
    SimBus bus(2);
    // add returns a reference to the added meter, so its register can be set before the control
    // channel exists.
    bus.add(std::make_unique<SimMeter>(1)).write(301, 1500);
    SimControl control(bus, {});
    QStringList got;
    for (const QString& command : commands)
        got.append(control.execute(command));
    QCOMPARE(got, answers);
}

void TestSimConfig::controlModel_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("short text") << "model 1 TQ1" << QByteArray("TQ1");
    QTest::newRow("ten characters") << "model 1 TQ1-A00009" << QByteArray("TQ1-A00009");
    // Tabs and runs of blanks before the text only separate the words; inside the text blanks are
    // kept as written.
    QTest::newRow("inner blanks belong to the text")
        << "model\t1  TQ 1  X" << QByteArray("TQ 1  X");
}

void TestSimConfig::controlModel()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, model);
    SimBus bus(2);
    SimMeter& meter = bus.add(std::make_unique<SimMeter>(1));
    // The meter starts with a different model, so the change to the expected text is visible.
    meter.setModel("TQ1-A00000");
    SimControl control(bus, {});
    QCOMPARE(control.execute(command), QString("ok"));
    QCOMPARE(meter.model(), model);
}

// Each hook records its call and the list is compared in order at the end; a command refused for
// bad usage must not call its hook.
void TestSimConfig::controlHooks()
{
    SimBus bus(2);
    SimMeter& meter = bus.add(std::make_unique<SimMeter>(1));
    QStringList calls;
    SimControl::Hooks hooks;
    hooks.hangup = [&] { calls << "hangup"; };
    hooks.reopen = [&](QString*) {
        calls << "reopen";
        return QString("/dev/pts/77");
    };
    hooks.quit = [&] { calls << "quit"; };
    // process receives true for "on" and false for "off".
    hooks.process = [&](bool run) { calls << (run ? "run" : "freeze"); };
    SimControl control(bus, hooks);
    QCOMPARE(control.execute("process off"), QString("ok"));
    QCOMPARE(control.execute("process on"), QString("ok"));
    // Without on or off the command is refused, and the recorded list shows no hook ran for it.
    QCOMPARE(control.execute("process"), QString("error usage: process on|off"));
    QCOMPARE(control.execute("hangup"), QString("ok"));
    // reopen answers with the path the hook returns, prefixed by "path".
    QCOMPARE(control.execute("reopen"), QString("path /dev/pts/77"));
    QCOMPARE(control.execute("quit"), QString("ok"));
    // quit only calls its hook; the control object goes on executing commands afterwards.
    QCOMPARE(calls, (QStringList{"freeze", "run", "hangup", "reopen", "quit"}));
    // The fault command takes the mode and its arguments as separate words and stores them as the
    // colon-joined text.
    QCOMPARE(control.execute("fault 1 split 4 60"), QString("ok"));
    QCOMPARE(meter.fault().text(), QString("split:4:60"));
    // none sets the fault mode back to None.
    QCOMPARE(control.execute("fault 1 none"), QString("ok"));
    QCOMPARE(meter.fault().mode, SimFault::Mode::None);
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication, enough for tests that create no
// widgets.
QTEST_GUILESS_MAIN(TestSimConfig)
#include "test_simconfig.moc"
