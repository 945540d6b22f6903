/*
 * Reads the simulator's JSON configuration into a SimConfig and checks the model texts and
 * protocol names that the command line also uses. loadJson validates the top-level keys, then the
 * line and pacing values through readInt, then each station through readStation, which in turn
 * uses checkKeys, readInt, modelText and SimFault::parse. Stations are merged through station(),
 * which keeps the list in ascending address order. Only keys that are present overwrite the
 * config, so loading layers over what it already holds. loadFile reads the file, hands the bytes
 * to loadJson and puts the path in front of any error.
 */
#include "SimConfig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

// The configuration file is one JSON object; every key is optional:
//
//   {
//     "protocol": "SUM",            "STD" (no checksum) or "SUM" (two-character checksum)
//     "baud": 9600,                 line speed; it also paces the replies
//     "parity": "N",                "N", "E" or "O"
//     "data_bits": 8,               7 or 8
//     "stop_bits": 1,               1 or 2; the meters answer only a client whose line
//                                   settings are these four
//     "tick_ms": 100,               process step; 0 freezes the process
//     "autotune_seconds": 20,       auto-tuning ends by itself after this long
//     "lag_seconds": 30,            time constant of PV following SV
//     "stations": [
//       { "address": 1,                        1..99, required
//         "model": "TQ1-A00000",               at most 10 printable characters; a shorter
//                                              text is sent as it is, not padded
//         "registers": { "301": 1500, "100": 0 },   values -32768..65535
//         "fault": "split:3:40" }              as for --fault, without the station
//     ]
//   }
//
// Unknown keys are errors, so a misspelt key does not silently do nothing. Register values
// are written in ascending address order after the station's defaults, as if written over
// the line, so "101": 1 starts the pattern.

namespace {

// Stops at the first key not in known and names it, with where telling the user which object held
// it.
bool checkKeys(const QJsonObject& object, const QStringList& known, const QString& where,
               QString* error)
{
    for (const QString& key : object.keys())
        if (!known.contains(key)) {
            *error = QStringLiteral("unknown key \"%1\" in %2").arg(key, where);
            return false;
        }
    return true;
}

bool readInt(const QJsonValue& value, int low, int high, const QString& what, int& out,
             QString* error)
{
    const double d = value.toDouble(std::nan(""));
    if (!value.isDouble() || d != std::floor(d) || d < low || d > high) {
        *error = QStringLiteral("%1 must be an integer %2..%3").arg(what).arg(low).arg(high);
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

// Fills station only through its out parameter, so on failure the caller must discard the partly
// filled entry.
bool readStation(const QJsonValue& value, int index, SimStationConfig& station, QString* error)
{
    const QString where = QStringLiteral("stations[%1]").arg(index);
    if (!value.isObject()) {
        *error = where + QStringLiteral(" must be an object");
        return false;
    }
    const QJsonObject object = value.toObject();
    if (!checkKeys(object, {"address", "model", "registers", "fault"}, where, error))
        return false;
    // A missing "address" reads as an undefined value, which is not a double, so the address is
    // required.
    if (!readInt(object.value("address"), 1, 99, where + QStringLiteral(".address"),
                 station.address, error))
        return false;
    if (object.contains("model")) {
        // This text stays the error only when the value is not a string; modelText replaces it
        // with its own reason otherwise.
        QString modelError = QStringLiteral("must be a text");
        station.model = object.value("model").isString()
                            ? SimConfig::modelText(object.value("model").toString(), &modelError)
                            : std::nullopt;
        if (!station.model) {
            *error = where + QStringLiteral(".model ") + modelError;
            return false;
        }
    }
    if (object.contains("registers") && !object.value("registers").isObject()) {
        *error = where + QStringLiteral(".registers must be an object");
        return false;
    }
    // A station without "registers" gets an empty object here, so it writes no values of its own.
    const QJsonObject registers = object.value("registers").toObject();
    QVector<QPair<int, int>> values;
    for (auto it = registers.begin(); it != registers.end(); ++it) {
        bool ok = false;
        // Keys are decimal text, and distinct keys can name one address: "1" and "01" both give 1.
        const int address = it.key().toInt(&ok);
        int v = 0;
        if (!ok || address < 0 || address > 699) {
            *error = QStringLiteral("%1.registers: \"%2\" is not an address 0..699")
                         .arg(where, it.key());
            return false;
        }
        if (!readInt(it.value(), -32768, 65535,
                     QStringLiteral("%1.registers.%2").arg(where, it.key()), v, error))
            return false;
        values.append({address, v});
    }
    // Pairs sort by address and then by value, so the writes run in ascending address order. With
    // duplicate addresses such as "1": 5 and "01": 3, the larger value is written last.
    std::sort(values.begin(), values.end());
    station.registers = values;
    if (object.contains("fault")) {
        QString faultError;
        // A non-string fault reads as empty text, so SimFault::parse decides whether that is
        // acceptable.
        station.fault = SimFault::parse(object.value("fault").toString(), &faultError);
        if (!station.fault) {
            *error = where + QStringLiteral(".fault: ") + faultError;
            return false;
        }
    }
    return true;
}

} // namespace

// Gives the checksum length in characters: 0 for STD and 2 for SUM, ignoring case, so "sum" also
// gives 2. Any other text gives nullopt.
std::optional<int> SimConfig::protocolChecksum(const QString& protocol)
{
    if (protocol.compare(QLatin1String("STD"), Qt::CaseInsensitive) == 0)
        return 0;
    if (protocol.compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0)
        return 2;
    return std::nullopt;
}

// Accepts only characters 0x20..0x7E, so a blank inside the text is allowed. Because every
// character is then ASCII, toLatin1 keeps each one unchanged. An empty text passes both checks.
std::optional<QByteArray> SimConfig::modelText(const QString& text, QString* error)
{
    const bool printable = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() <= 0x7E;
    });
    if (text.size() > 10 || !printable) {
        *error = QStringLiteral("must be at most 10 printable ASCII characters");
        return std::nullopt;
    }
    return text.toLatin1();
}

// lower_bound finds the first entry whose address is not below the one asked for. If that entry is
// the station, it is returned; otherwise a default entry is inserted there. Example: with stations
// 1 and 5, station(3) inserts between them. The returned reference points into the vector, so a
// later insertion may invalidate it.
SimStationConfig& SimConfig::station(int address)
{
    auto it = std::lower_bound(stations.begin(), stations.end(), address,
                               [](const SimStationConfig& s, int a) { return s.address < a; });
    if (it == stations.end() || it->address != address) {
        SimStationConfig fresh;
        fresh.address = address;
        it = stations.insert(it, fresh);
    }
    return *it;
}

bool SimConfig::hasStation(int address) const
{
    return std::any_of(stations.begin(), stations.end(),
                       [address](const SimStationConfig& s) { return s.address == address; });
}

// Values read before a failing key stay in this config; for example, a valid protocol is kept when
// the baud value that follows it is rejected.
bool SimConfig::loadJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull() || !document.isObject()) {
        *error = document.isNull() ? QStringLiteral("not valid JSON: %1 at offset %2")
                                         .arg(parseError.errorString())
                                         .arg(parseError.offset)
                                   : QStringLiteral("the top level must be a JSON object");
        return false;
    }
    const QJsonObject root = document.object();
    if (!checkKeys(root,
                   {"protocol", "baud", "parity", "data_bits", "stop_bits", "tick_ms",
                    "autotune_seconds", "lag_seconds", "stations"},
                   QStringLiteral("the top level"), error))
        return false;
    if (root.contains("protocol")) {
        const auto checksum = protocolChecksum(root.value("protocol").toString());
        if (!checksum) {
            *error = QStringLiteral("protocol must be \"STD\" or \"SUM\"");
            return false;
        }
        checksumLength = *checksum;
    }
    if (root.contains("parity")) {
        const auto parity = SimLineSettings::parityOf(root.value("parity").toString());
        if (!parity) {
            *error = QStringLiteral("parity must be \"N\", \"E\" or \"O\"");
            return false;
        }
        line.parity = *parity;
    }
    // Each readInt call writes straight into its field and sets error itself. The || chain stops
    // at the first failure, so later keys are not read.
    if ((root.contains("baud") &&
         !readInt(root.value("baud"), 50, 4000000, "baud", line.baud, error)) ||
        (root.contains("data_bits") &&
         !readInt(root.value("data_bits"), 7, 8, "data_bits", line.dataBits, error)) ||
        (root.contains("stop_bits") &&
         !readInt(root.value("stop_bits"), 1, 2, "stop_bits", line.stopBits, error)) ||
        (root.contains("tick_ms") &&
         !readInt(root.value("tick_ms"), 0, 60000, "tick_ms", tickMs, error)) ||
        (root.contains("autotune_seconds") &&
         !readInt(root.value("autotune_seconds"), 0, 86400, "autotune_seconds", autoTuneSeconds,
                  error)) ||
        (root.contains("lag_seconds") &&
         !readInt(root.value("lag_seconds"), 0, 86400, "lag_seconds", lagSeconds, error)))
        return false;
    if (root.contains("stations") && !root.value("stations").isArray()) {
        *error = QStringLiteral("stations must be an array");
        return false;
    }
    // Without "stations" the array is empty and the loop does nothing.
    const QJsonArray list = root.value("stations").toArray();
    for (int i = 0; i < list.size(); ++i) {
        SimStationConfig parsed;
        if (!readStation(list.at(i), i, parsed, error))
            return false;
        // The check looks at every station this config already holds, not only at earlier array
        // entries. A station that was present before this call therefore also counts as configured
        // twice.
        if (hasStation(parsed.address)) {
            *error = QStringLiteral("station %1 is configured twice").arg(parsed.address);
            return false;
        }
        // Inserts the new station at its sorted position and then copies the whole parsed entry
        // over it.
        station(parsed.address) = parsed;
    }
    return true;
}

bool SimConfig::loadFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // On a parse failure, loadJson's message is kept and the path is put in front of it.
    if (!loadJson(file.readAll(), error)) {
        *error = QStringLiteral("%1: %2").arg(path, *error);
        return false;
    }
    return true;
}
