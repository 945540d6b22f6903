#pragma once

#include "SimChunk.h"
#include "SimMeter.h"

#include <QString>
#include <QVector>
#include <map>
#include <memory>

struct SimRequest;

/// The meters on one multi-drop line: each request frame is answered by the meter it
/// addresses (or by nobody), as that meter's fault lets it.
class SimBus
{
public:
    struct Response
    {
        QVector<SimChunk> chunks; // empty: nothing goes on the line
        QString note;             // for the frame log
    };

    explicit SimBus(int checksumLength) : m_checksumLength(checksumLength) {}

    int checksumLength() const { return m_checksumLength; }

    /// Adds a meter, replacing one with the same station.
    SimMeter& add(std::unique_ptr<SimMeter> meter);
    SimMeter* meter(int station) const;
    QVector<SimMeter*> meters() const;

    /// Answers one frame (STX through LF) and carries out what it asks.
    Response respond(const QByteArray& frame);

    void step(qint64 dtMs);

private:
    QByteArray carryOut(SimMeter& meter, const SimRequest& request);

    int m_checksumLength;
    std::map<int, std::unique_ptr<SimMeter>> m_meters;
};
