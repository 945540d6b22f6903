#pragma once

// The parameter screen on a line of fake meters: the link engine is online, the test steps the
// line one frame at a time, decides how each meter answers and reads what went out.
#include "FakeLine.h"
#include "frmTQ_Parameter.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

// The screen with its group dialogs run by a script instead of modally.
class ScriptedScreen : public frmTQ_Parameter
{
public:
    using frmTQ_Parameter::frmTQ_Parameter;

    QStringList opened;                     // object names of the dialogs run
    std::function<void(QDialog*)> onDialog; // fills fields and presses OK, or not

protected:
    int runDialog(QDialog* dialog) override
    {
        opened << dialog->objectName();
        if (onDialog)
            onDialog(dialog);
        return dialog->result();
    }
};

inline void pressOk(QDialog* dialog)
{
    QTest::mouseClick(dialog->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
}

// Meters 5 and 7 on the line (5 answers first, so it is the selected meter), online.
struct ScreenLine
{
    explicit ScreenLine(const QList<int>& stations = {5, 7}) : line(stations)
    {
        for (int station : stations)
            line.meters[station];
    }

    // Steps frames until the predicate holds (at most limit frames); the frames that went out.
    QList<Sent> stepUntil(const std::function<bool()>& done, int limit = 40)
    {
        QList<Sent> sent;
        for (int i = 0; i < limit && !done(); ++i)
            sent << line.cycle();
        return sent;
    }
    QList<Sent> steps(int count)
    {
        QList<Sent> sent;
        for (int i = 0; i < count; ++i)
            sent << line.cycle();
        return sent;
    }

    // The screen's refresh timer runs out, as it does 50 ms after the last block arrived.
    static bool fireRefresh(frmTQ_Parameter& screen)
    {
        auto* timer = screen.findChild<QTimer*>("tmrRefresh");
        if (!timer || !timer->isActive())
            return false;
        timer->stop();
        return QMetaObject::invokeMethod(timer, "timeout");
    }

    // Steps the line until the screen shows "Receive Complete.", then lets its refresh run.
    bool completeReading(frmTQ_Parameter& screen)
    {
        stepUntil([&] { return screen.message() == QLatin1String("Receive Complete."); });
        return screen.message() == QLatin1String("Receive Complete.") && fireRefresh(screen);
    }

    Line line;
};

// The write frames among the frames that went out.
inline QList<Sent> writesOf(const QList<Sent>& sent)
{
    QList<Sent> writes;
    for (const Sent& frame : sent)
        if (frame.command == "DWR")
            writes << frame;
    return writes;
}

// The frames the line carried from a position of the port's written bytes on.
inline QList<Sent> framesSince(const Line& line, qsizetype from)
{
    QList<Sent> frames;
    const QByteArray bytes = line.port.written.mid(from);
    for (const QByteArray& frame : bytes.split('\n'))
        if (!frame.isEmpty())
            frames << Line::parse(frame + '\n');
    return frames;
}
