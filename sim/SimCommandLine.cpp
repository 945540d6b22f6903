/*
 * Turns the simulator's arguments into a SimConfig. parse reads them with QCommandLineParser and
 * loads the JSON config file first, so every option given afterwards overrides it. Integer options
 * are range-checked, stations from --stations are added to the file's, and stations 1..4 are
 * filled in when none exist. --fault and --model come last because they may only name stations
 * already simulated. The first failure stops parsing and returns Outcome::Error with its message.
 */
#include "SimCommandLine.h"

#include "SimControl.h"

#include <QCommandLineParser>
#include <utility>

namespace {

std::optional<int> toInt(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

bool intOption(const QCommandLineParser& parser, const QString& name, int low, int high, int& out,
               QString* error)
{
    // An absent option leaves out untouched, so the value from the config file or the default
    // stands.
    if (!parser.isSet(name))
        return true;
    const auto value = toInt(parser.value(name), low, high);
    if (!value) {
        *error = QStringLiteral("--%1 must be an integer %2..%3").arg(name).arg(low).arg(high);
        return false;
    }
    out = *value;
    return true;
}

// "STATION:REST" of a per-station option: the station, which must be simulated, and the rest.
// Only the first colon separates, so the rest may hold colons.
std::optional<std::pair<int, QString>> stationAndRest(const QString& option, const QString& text,
                                                      const QString& usage, const SimConfig& config,
                                                      QString* error)
{
    // Without a colon, indexOf gives -1 and left(-1) returns the whole text, so toInt may still
    // succeed; the colon test below is what rejects a bare "3".
    const int colon = text.indexOf(QLatin1Char(':'));
    const auto station = toInt(text.left(colon), 1, 99);
    if (colon < 0 || !station) {
        *error = QStringLiteral("%1 %2: expected %3").arg(option, text, usage);
        return std::nullopt;
    }
    // A fault or model may name only a station this run simulates, so such an option never brings
    // in a new station.
    if (!config.hasStation(*station)) {
        *error =
            QStringLiteral("%1 %2: station %3 is not simulated").arg(option, text).arg(*station);
        return std::nullopt;
    }
    // For example, "2:split:3:40" gives station 2 and the rest "split:3:40".
    return std::make_pair(*station, text.mid(colon + 1));
}

bool applyFault(const QString& text, SimConfig& config, QString* error)
{
    const auto parts = stationAndRest(QStringLiteral("--fault"), text,
                                      QStringLiteral("STATION:MODE[:ARG[:ARG2]]"), config, error);
    if (!parts)
        return false;
    QString faultError;
    const auto fault = SimFault::parse(parts->second, &faultError);
    if (!fault) {
        *error = QStringLiteral("--fault %1: %2").arg(text, faultError);
        return false;
    }
    // Options are applied in the order given, so a later --fault for the same station replaces an
    // earlier one.
    config.station(parts->first).fault = fault;
    return true;
}

bool applyModel(const QString& text, SimConfig& config, QString* error)
{
    const auto parts = stationAndRest(QStringLiteral("--model"), text,
                                      QStringLiteral("STATION:TEXT"), config, error);
    if (!parts)
        return false;
    QString modelError;
    const auto model = SimConfig::modelText(parts->second, &modelError);
    if (!model) {
        *error = QStringLiteral("--model %1: the text %2").arg(text, modelError);
        return false;
    }
    config.station(parts->first).model = model;
    return true;
}

} // namespace

std::optional<QVector<int>> SimCommandLine::parseStations(const QString& list, QString* error)
{
    QVector<int> stations;
    // Each comma-separated item is one station or a two-ended range, so "1,3-5" yields 1, 3, 4 and
    // 5. An empty item, as in "1,,2", fails toInt and is refused.
    for (const QString& item : list.split(QLatin1Char(','))) {
        const QStringList ends = item.split(QLatin1Char('-'));
        const auto first = toInt(ends.front(), 1, 99);
        const auto last = ends.size() == 2 ? toInt(ends.back(), 1, 99) : first;
        // Rejects more than one dash, an end outside 1..99 and a reversed range such as 5-3; for a
        // single station, last equals first.
        if (ends.size() > 2 || !first || !last || *last < *first) {
            *error = QStringLiteral("--stations: \"%1\" is not a station 1..99 or a range like 1-4")
                         .arg(item);
            return std::nullopt;
        }
        for (int s = *first; s <= *last; ++s)
            stations.append(s);
    }
    return stations;
}

SimCommandLine::Result SimCommandLine::parse(const QStringList& arguments, SimConfig& config)
{
    QCommandLineParser parser;
    parser.addOptions({
        {{"h", "help"}, "help"},
        {"config", "config", "FILE"},
        {"stations", "stations", "LIST"},
        {"protocol", "protocol", "STD|SUM"},
        {"link", "link", "PATH"},
        {"baud", "baud", "N"},
        {"parity", "parity", "N|E|O"},
        {"data", "data", "7|8"},
        {"stop", "stop", "1|2"},
        {"log", "log"},
        {"fault", "fault", "SPEC"},
        {"model", "model", "ST:TEXT"},
        {"tick", "tick", "MS"},
        {"autotune-seconds", "autotune", "S"},
        {"lag-seconds", "lag", "S"},
    });
    // QCommandLineParser takes the first entry as the program name, so one is put in front of the
    // bare arguments.
    if (!parser.parse(QStringList{QStringLiteral("tqsim")} + arguments))
        return {Outcome::Error, parser.errorText()};
    if (!parser.positionalArguments().isEmpty())
        return {Outcome::Error,
                QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments()[0])};
    // Help is answered before the config file is read, so -h works even alongside a --config that
    // would fail.
    if (parser.isSet("help"))
        return {Outcome::Help, helpText()};

    QString error;
    // loadFile may already bring in stations, faults and models, and the options below then
    // override or extend them.
    if (parser.isSet("config") && !config.loadFile(parser.value("config"), &error))
        return {Outcome::Error, error};
    if (parser.isSet("protocol")) {
        const auto checksum = SimConfig::protocolChecksum(parser.value("protocol"));
        if (!checksum)
            return {Outcome::Error, QStringLiteral("--protocol must be STD or SUM")};
        config.checksumLength = *checksum;
    }
    if (parser.isSet("parity")) {
        const auto parity = SimLineSettings::parityOf(parser.value("parity"));
        if (!parity)
            return {Outcome::Error, QStringLiteral("--parity must be N, E or O")};
        config.line.parity = *parity;
    }
    // The checks run left to right and stop at the first failure, so only that option's message is
    // reported; --data 9 gives "--data must be an integer 7..8".
    if (!intOption(parser, "baud", 50, 4000000, config.line.baud, &error) ||
        !intOption(parser, "data", 7, 8, config.line.dataBits, &error) ||
        !intOption(parser, "stop", 1, 2, config.line.stopBits, &error) ||
        !intOption(parser, "tick", 0, 60000, config.tickMs, &error) ||
        !intOption(parser, "autotune-seconds", 0, 86400, config.autoTuneSeconds, &error) ||
        !intOption(parser, "lag-seconds", 0, 86400, config.lagSeconds, &error))
        return {Outcome::Error, error};
    // The option can only switch logging on; a config file that enables it cannot be overridden
    // from the command line.
    config.log = config.log || parser.isSet("log");
    if (parser.isSet("link"))
        config.linkPath = parser.value("link");

    if (parser.isSet("stations")) {
        const auto stations = parseStations(parser.value("stations"), &error);
        if (!stations)
            return {Outcome::Error, error};
        // Each listed station is called up so the config holds an entry for it; the returned
        // reference is not needed here.
        for (int station : *stations)
            config.station(station);
    }
    // Stations 1..4 are the default only when neither the config file nor --stations gave any.
    if (config.stations.isEmpty())
        for (int station = 1; station <= 4; ++station)
            config.station(station);
    for (const QString& fault : parser.values("fault"))
        if (!applyFault(fault, config, &error))
            return {Outcome::Error, error};
    for (const QString& model : parser.values("model"))
        if (!applyModel(model, config, &error))
            return {Outcome::Error, error};
    return {};
}

QString SimCommandLine::helpText()
{
    // The control channel's help and the exit statuses are joined on at run time, because
    // SimControl::helpText is a function call.
    return QStringLiteral(
               "Usage: tqsim [options]\n"
               "Simulates meters on one multi-drop line behind a pseudo-terminal. The first line\n"
               "on stdout is the pseudo-terminal's path; open it as the serial port.\n"
               "\n"
               "Options:\n"
               "  --config FILE       JSON configuration (below); options override it\n"
               "  --stations LIST     stations to simulate, e.g. 1,2,5 or 1-4 (added to those\n"
               "                      of the config file; default 1-4 when none is given)\n"
               "  --protocol STD|SUM  STD: no checksum; SUM: two-character checksum (default)\n"
               "  --link PATH         make PATH a symbolic link to the pseudo-terminal\n"
               "                      (removed on exit and on hangup)\n"
               "  --baud N            line speed (default 9600); replies are paced at 10 bits\n"
               "                      per byte\n"
               "  --parity N|E|O      parity (default N)\n"
               "  --data 7|8          data bits (default 8)\n"
               "  --stop 1|2          stop bits (default 1)\n"
               "                      The meters answer only a client that set these four on\n"
               "                      the pseudo-terminal; real meters would hear nothing but\n"
               "                      framing and parity errors. A Linux pseudo-terminal always\n"
               "                      reports 8 data bits and no parity, so there only the\n"
               "                      speed, the stop bits and odd parity or not are compared.\n"
               "  --log               print every frame received and sent on stderr\n"
               "  --fault ST:MODE[:ARG[:ARG2]]  a station's fault; repeatable. Modes:\n"
               "                      none, silent (no reply), ng (NG to everything),\n"
               "                      badsum (wrong reply checksum, SUM only),\n"
               "                      split:N:GAP (N pieces, GAP ms apart; 3, 40),\n"
               "                      garbage:N (N noise bytes before the reply; 6),\n"
               "                      delay:MS (reply starts MS later; 300),\n"
               "                      foreign:ST (a well-formed reply, checksum included,\n"
               "                      under station ST's address instead of its own),\n"
               "                      cut:N (only the first N bytes of the reply, then\n"
               "                      nothing; the first half when N is left out),\n"
               "                      short (read replies carry one value fewer than\n"
               "                      asked, checksum made right; other replies as usual)\n"
               "  --model ST:TEXT     a station's model text in its identify reply; repeatable.\n"
               "                      At most 10 printable characters (default: 10 such as\n"
               "                      TQ1-A00000); a shorter text is sent as it is, unpadded\n"
               "  --tick MS           process step (default 100; 0 freezes the process)\n"
               "  --autotune-seconds S  auto-tuning ends by itself after S (default 20)\n"
               "  --lag-seconds S     time constant of PV following SV (default 30)\n"
               "  -h, --help          this text\n"
               "\n"
               "Config file: {\"protocol\": \"SUM\", \"baud\": 9600, \"parity\": \"N\",\n"
               "  \"data_bits\": 8, \"stop_bits\": 1, \"tick_ms\": 100, \"autotune_seconds\": 20,\n"
               "  \"lag_seconds\": 30, \"stations\": [{\"address\": 1,\n"
               "  \"model\": \"TQ1-A00000\", \"registers\": {\"301\": 1500}, \"fault\": "
               "\"delay:300\"}]}\n"
               "  Every key is optional except a station's address; unknown keys are errors.\n"
               "\n"
               "NG replies carry an error code: 01 unknown command, 02 malformed frame,\n"
               "03 register count does not match, 04 address outside 0..699, 05 write to the\n"
               "read-only group 0..99, 09 fault mode ng. Frames for other stations, and under SUM\n"
               "frames with a wrong checksum, get no reply.\n"
               "\n") +
           SimControl::helpText() +
           QStringLiteral("\nExit status: 0 after quit or a signal, 1 if the pseudo-terminal "
                          "cannot be opened,\n2 for bad options or configuration.\n");
}
