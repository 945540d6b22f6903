#include "RecordedRun.h"

#include "DataLog.h"
#include "MonitoringRecord.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <deque>

namespace RecordedRun {

namespace {

// The program: (second, SV) corners, straight lines between them.
struct Corner
{
    int second;
    double sv;
};
const Corner kProgram[] = {{0, 30},    {150, 120}, {330, 120}, {420, 160},
                           {540, 160}, {600, 100}, {720, 100}};

double programSv(int second)
{
    const int count = int(std::size(kProgram));
    for (int i = 1; i < count; ++i) {
        if (second <= kProgram[i].second) {
            const Corner& a = kProgram[i - 1];
            const Corner& b = kProgram[i];
            return a.sv + (b.sv - a.sv) * (second - a.second) / double(b.second - a.second);
        }
    }
    return kProgram[count - 1].sv;
}

QString raw(double value, int decimals)
{
    return QString::number(std::lround(value * std::pow(10.0, decimals)));
}

} // namespace

bool write(const QString& path, const QDateTime& start, int seconds)
{
    // One-decimal °C input, as the simulated line's first meter.
    MonitoringRecord record;
    record.values[MonitoringRecord::INP] = QStringLiteral("2");
    record.values[MonitoringRecord::UNIT] = QStringLiteral("0");
    record.values[MonitoringRecord::DPP] = QStringLiteral("1");
    record.values[MonitoringRecord::ERRSTS] = QStringLiteral("0");

    const double ambient = 25.0;
    double pv = 27.0;
    double integral = 0;
    std::deque<double> heat(8, 0.0); // the heater's output reaches the load 8 s later
    QByteArray lines;
    for (int t = 0; t < seconds; ++t) {
        const double sv = programSv(t);
        const double error = sv - pv;
        const double unclamped = 3.0 * error + integral;
        const double mv = std::clamp(unclamped, 0.0, 100.0);
        // No wind-up while the output is at a limit.
        if (unclamped == mv)
            integral += 0.025 * error;
        heat.push_back(mv);
        pv += 0.02 * heat.front() - 0.004 * (pv - ambient);
        heat.pop_front();
        // A sensor's last digit is never quite still.
        const double noise = 0.05 * std::sin(t * 1.7) + 0.04 * std::sin(t * 0.37);

        record.values[MonitoringRecord::NSV] = raw(sv, 1);
        record.values[MonitoringRecord::NPV] = raw(pv + noise, 1);
        record.values[MonitoringRecord::MVOUT] = raw(mv, 1);
        lines += DataLog::DataLogLine(record, start.addSecs(t));
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size() && file.flush();
}

} // namespace RecordedRun
