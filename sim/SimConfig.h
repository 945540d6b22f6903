#pragma once

#include "SimFault.h"
#include "SimLineSettings.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>
#include <optional>

/// One configured station; what is not given comes from SimDefaults.
struct SimStationConfig
{
    int address = 0;
    std::optional<QByteArray> model;
    QVector<QPair<int, int>> registers; // address, value; applied in this order
    std::optional<SimFault> fault;
};

/// Everything tqsim is told to simulate: protocol, line settings, process pace and stations.
struct SimConfig
{
    int checksumLength = 2; // SUM; STD has none
    SimLineSettings line;   // the meters hear only a client that set the same
    int tickMs = 100;       // 0 freezes the process: registers change only when written
    int autoTuneSeconds = 20;
    int lagSeconds = 30;
    bool log = false;
    QString linkPath;
    QVector<SimStationConfig> stations; // ascending addresses, no duplicates

    /// The entry of a station, added with defaults if missing.
    SimStationConfig& station(int address);
    bool hasStation(int address) const;

    /// Reads a JSON configuration into this one (format in SimConfig.cpp).
    bool loadJson(const QByteArray& json, QString* error);
    bool loadFile(const QString& path, QString* error);

    static std::optional<int> protocolChecksum(const QString& protocol);
    /// A model text as the config file and the command line take it: at most 10 printable
    /// ASCII characters, sent as given (a shorter text is not padded).
    static std::optional<QByteArray> modelText(const QString& text, QString* error);
};
