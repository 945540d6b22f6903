// The communication monitor and the activity lamps against a real link engine on a fake port,
// its timers fired by hand.
#include "ActivityLamps.h"
#include "CommDataView.h"
#include "FakeSerialPort.h"
#include "LinkEngine.h"
#include "ManualTimer.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

namespace {

// An identify reply of station 1 without checksum, as the meter sends it.
const QByteArray kWho01Reply = QByteArrayLiteral("\x02"
                                                 "01WHO,OK,TQ------01\r\n");

// A real link engine on a fake port whose timers only run when a test fires them, with the monitor
// view and the lamps both attached to it; tests drive the engine's steps, replies and time-outs by
// hand and read the results from the widgets.
class Line
{
public:
    // A nonzero checksumLength selects the "SUM" protocol and zero selects "STD". Counters are
    // rebuilt after the usable list is set, so the grid has one row per usable station, e.g. {1,
    // 2} gives rows "1" and "2".
    explicit Line(const QList<int>& usable, int checksumLength = 0)
        : engine(&port, manualTimerFactory(timers)), view(&engine), lamps(&engine)
    {
        PortSettings settings;
        settings.port = QStringLiteral("/dev/fake");
        settings.protocol = checksumLength ? QStringLiteral("SUM") : QStringLiteral("STD");
        engine.setPortSettings(settings);
        engine.setUsableList(usable);
        view.rebuildCounters();
    }

    // QVERIFY2 inside a helper records the failure and returns only from this helper; the calling
    // test goes on and reports the error text from openPort.
    void open()
    {
        QString error;
        QVERIFY2(engine.openPort(&error), qPrintable(error));
    }

    // The scheduler's next step, as its timer would run it.
    void step()
    {
        // Checks that the engine armed the send timer first, so a step it never scheduled fails
        // instead of being forced.
        QVERIFY(timers["tmrSend"]->active);
        timers["tmrSend"]->fire();
    }

    void timeout()
    {
        // The reply time-out is fired only if the engine armed it after a send.
        QVERIFY(timers["tmrRecvErr"]->active);
        timers["tmrRecvErr"]->fire();
    }

    // Bytes arrive, then the receive wait ends and everything waiting is read as one batch.
    void receive(const QByteArray& bytes)
    {
        // Feeding bytes alone does not make a row; they become one RECV row only when receiveWait
        // is fired.
        port.feed(bytes);
        QVERIFY(timers["receiveWait"]->active);
        timers["receiveWait"]->fire();
    }

    QAbstractItemModel* log() const { return view.frameLogGrid()->model(); }

    // The row's label is the vertical header text, "SEND" or "RECV".
    QString label(int row) const
    {
        return log()->headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
    }

    // The row's cells up to the first empty one.
    QStringList cells(int row) const
    {
        // Columns grow to the longest row, so shorter rows end in empty cells. An 8-cell SEND row
        // in a 27-column log gives 8 entries.
        QStringList texts;
        for (int c = 0; c < log()->columnCount(); ++c) {
            const QString text = log()->index(row, c).data().toString();
            if (text.isEmpty())
                break;
            texts << text;
        }
        return texts;
    }

    QStringList engineCells(int row) const
    {
        QStringList texts;
        // Renders the engine's own logged bytes with the same cell text the view uses, so view and
        // engine can be compared cell by cell.
        for (char byte : engine.frameLog().rows().at(row).bytes)
            texts << FrameLog::cellText(byte);
        return texts;
    }

    // The whole counter grid, row by row: "station: ok ng timeOver crcError".
    QStringList counterGrid() const
    {
        // A missing item shows as "?", while an empty count shows as an empty string. Four empty
        // counts joined with spaces give "1:    ", and one OK gives "1: 1   ".
        const QTableWidget* grid = view.counterGrid();
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList values;
            for (int c = 0; c < grid->columnCount(); ++c)
                values << (grid->item(r, c) ? grid->item(r, c)->text() : QStringLiteral("?"));
            rows << grid->verticalHeaderItem(r)->text() + QStringLiteral(": ") +
                        values.join(QLatin1Char(' '));
        }
        return rows;
    }

    // Members are built in declaration order, so timers and port exist before the engine that
    // takes their addresses, and the engine exists before the view and lamps that take it.
    QMap<QString, ManualTimer*> timers;
    FakeSerialPort port;
    LinkEngine engine;
    CommDataView view;
    ActivityLamps lamps;
};

} // namespace

class TestCommView : public QObject
{
    Q_OBJECT
private slots:
    void widgetsCarryTheirNames();
    void sentFrameIsSendRow_data();
    void sentFrameIsSendRow();
    void receivedBatchIsOneRecvRow();
    void viewMirrorsTheLogThroughItsRestart();
    void openingThePortEmptiesTheView();
    void outcomeCountsInItsColumn_data();
    void outcomeCountsInItsColumn();
    void countClearEmptiesValuesAndCountingRestarts();
    void lampsFollowTheLine();
};

// The object names checked here are the ones other code finds these widgets by through findChild.
void TestCommView::widgetsCarryTheirNames()
{
    Line line({1});
    QCOMPARE(line.view.objectName(), QStringLiteral("picComm"));
    // The main window shows the monitor on demand; until then it stays hidden in its parent.
    QWidget window;
    // A monitor with a parent stays hidden even after its parent is shown.
    auto* inWindow = new CommDataView(&line.engine, &window);
    window.show();
    QVERIFY(!inWindow->isVisible());
    QCOMPARE(line.view.findChild<QTableView*>(QStringLiteral("sprdCommD")),
             line.view.frameLogGrid());
    QCOMPARE(line.view.findChild<QTableWidget*>(QStringLiteral("sprdCommCNT")),
             line.view.counterGrid());
    auto* clear = line.view.findChild<QPushButton*>(QStringLiteral("btnCountClear"));
    QVERIFY(clear);
    QCOMPARE(clear->text(), QStringLiteral("Count Clear"));
    QCOMPARE(line.lamps.findChild<ActivityLamp*>(QStringLiteral("shpSend")), line.lamps.sendLamp());
    QCOMPARE(line.lamps.findChild<ActivityLamp*>(QStringLiteral("shpRecv")), line.lamps.recvLamp());

    const QTableWidget* counters = line.view.counterGrid();
    QStringList headers;
    for (int c = 0; c < counters->columnCount(); ++c)
        headers << counters->horizontalHeaderItem(c)->text();
    // The header order is the column order that counterGrid reports its values in.
    QCOMPARE(headers, (QStringList{"OK", "NG", "Time Over", "CRC Error"}));
}

void TestCommView::sentFrameIsSendRow_data()
{
    QTest::addColumn<bool>("portOpen");
    QTest::newRow("port open") << true;
    // The builder logs the frame before it looks at the port.
    QTest::newRow("port closed") << false;
}

// Whether or not the port is open, the step logs one SEND row for the identify frame and moves the
// current index to it.
void TestCommView::sentFrameIsSendRow()
{
    QFETCH(bool, portOpen);
    Line line({1});
    line.open();
    if (!portOpen)
        line.port.close();
    line.step();

    // Nothing is written exactly when the port was closed before the step.
    QCOMPARE(line.port.written.isEmpty(), !portOpen);
    QCOMPARE(line.log()->rowCount(), 1);
    QCOMPARE(line.label(0), QStringLiteral("SEND"));
    QCOMPARE(line.cells(0), (QStringList{"STX", "0", "1", "W", "H", "O", "CR", "LF"}));
    QCOMPARE(line.view.frameLogGrid()->currentIndex(), line.log()->index(0, 0));
}

void TestCommView::receivedBatchIsOneRecvRow()
{
    Line line({1});
    line.open();
    line.step();
    // The end of the identify reply and the start of the next frame in one batch.
    line.receive(kWho01Reply + QByteArrayLiteral("\x02"
                                                 "01WH"));

    QCOMPARE(line.log()->rowCount(), 2);
    QCOMPARE(line.label(0), QStringLiteral("SEND"));
    QCOMPARE(line.label(1), QStringLiteral("RECV"));
    const QStringList expected{"STX", "0", "1",  "W",  "H",   "O", ",", "O", "K",
                               ",",   "T", "Q",  "-",  "-",   "-", "-", "-", "-",
                               "0",   "1", "CR", "LF", "STX", "0", "1", "W", "H"};
    QCOMPARE(line.cells(1), expected);
    // Columns grow to the longest row; the shorter SEND row leaves its tail empty.
    QCOMPARE(line.log()->columnCount(), 27);
    QCOMPARE(line.log()->index(0, 8).data().toString(), QString());
    QCOMPARE(line.view.frameLogGrid()->currentIndex(), line.log()->index(1, 0));
}

void TestCommView::viewMirrorsTheLogThroughItsRestart()
{
    Line line({1});
    line.open();
    // frameLogged counts every logged frame. The reset spy checks that appending rows never resets
    // the model.
    QSignalSpy logged(&line.engine, &LinkEngine::frameLogged);
    QSignalSpy resets(line.log(), &QAbstractItemModel::modelReset);

    line.step();
    line.receive(kWho01Reply);
    QVERIFY(line.engine.isOnline());
    // Polling a meter that stopped answering: one SEND row per step, forever.
    while (logged.size() < FrameLog::MaxRows) {
        line.step();
        line.timeout();
        QCOMPARE(line.log()->rowCount(), int(line.engine.frameLog().rows().size()));
        QCOMPARE(line.log()->rowCount(), int(logged.size()));
    }
    QCOMPARE(line.log()->rowCount(), FrameLog::MaxRows);
    for (int r = 0; r < FrameLog::MaxRows; ++r)
        QCOMPARE(line.label(r), line.engine.frameLog().rows().at(r).label);
    QCOMPARE(line.label(1), QStringLiteral("RECV"));
    QCOMPARE(line.cells(1), line.engineCells(1));
    QCOMPARE(line.cells(499), line.engineCells(499));
    QCOMPARE(line.view.frameLogGrid()->currentIndex().row(), 499);
    // Appending never re-reads what the grid already shows.
    QCOMPARE(resets.size(), 0);

    // One frame past MaxRows starts the log over with a single row instead of dropping only the
    // oldest.
    line.step();
    QCOMPARE(logged.size(), FrameLog::MaxRows + 1);
    QCOMPARE(line.engine.frameLog().rows().size(), 1);
    QCOMPARE(line.log()->rowCount(), 1);
    QCOMPARE(line.label(0), QStringLiteral("SEND"));
    QCOMPARE(line.cells(0), line.engineCells(0));
    QCOMPARE(line.view.frameLogGrid()->currentIndex(), line.log()->index(0, 0));

    line.timeout();
    line.step();
    QCOMPARE(line.log()->rowCount(), 2);

    // A view made while traffic runs starts from the engine's log.
    CommDataView late(&line.engine);
    // The late view shows the engine's existing two rows without any new traffic.
    QCOMPARE(late.frameLogGrid()->model()->rowCount(), 2);
    QCOMPARE(late.frameLogGrid()->model()->headerData(1, Qt::Vertical).toString(),
             QStringLiteral("SEND"));
}

void TestCommView::openingThePortEmptiesTheView()
{
    Line line({1});
    line.open();
    line.step();
    line.receive(kWho01Reply);
    QCOMPARE(line.log()->rowCount(), 2);

    // The fake port is closed directly. Reopening it through the engine empties the view before
    // any new frame.
    line.port.close();
    line.open();
    QCOMPARE(line.log()->rowCount(), 0);
    line.step();
    QCOMPARE(line.log()->rowCount(), 1);
    QCOMPARE(line.cells(0), (QStringList{"STX", "0", "1", "W", "H", "O", "CR", "LF"}));
}

void TestCommView::outcomeCountsInItsColumn_data()
{
    // Expected rows list the counts in the order OK, NG, Time Over, CRC Error, with blanks for
    // zero.
    QTest::addColumn<int>("checksumLength");
    QTest::addColumn<QByteArray>("reply"); // empty: the reply times out
    QTest::addColumn<QString>("row");

    // A good reply counts in OK, an NG reply in NG, a missing reply in Time Over, and a wrong
    // checksum in CRC Error.
    QTest::newRow("good reply") << 0 << kWho01Reply << "1: 1   ";
    QTest::newRow("NG reply") << 0
                              << QByteArrayLiteral("\x02"
                                                   "01WHO,NG09\r\n")
                              << "1:  1  ";
    QTest::newRow("time-out") << 0 << QByteArray() << "1:   1 ";
    // The checksum of 01WHO,OK,TQ------01 is 55.
    QTest::newRow("checksum error") << 2
                                    << QByteArrayLiteral("\x02"
                                                         "01WHO,OK,TQ------0100\r\n")
                                    << "1:    1";
}

void TestCommView::outcomeCountsInItsColumn()
{
    QFETCH(int, checksumLength);
    QFETCH(QByteArray, reply);
    QFETCH(QString, row);

    // Station 2 is never answered, so its row stays empty and only the polled station counts.
    Line line({1, 2}, checksumLength);
    line.open();
    QCOMPARE(line.counterGrid(), (QStringList{"1:    ", "2:    "}));
    line.step();
    if (reply.isEmpty())
        line.timeout();
    else
        line.receive(reply);
    QCOMPARE(line.counterGrid(), (QStringList{row, "2:    "}));
}

void TestCommView::countClearEmptiesValuesAndCountingRestarts()
{
    Line line({1});
    // The usable list changed while offline: the grid follows once it is rebuilt.
    line.engine.setUsableList({1, 2});
    // The counter grid only follows a new usable list when it is rebuilt.
    line.view.rebuildCounters();
    QCOMPARE(line.counterGrid(), (QStringList{"1:    ", "2:    "}));

    line.open();
    line.step();
    line.timeout();
    line.step();
    line.timeout();
    // Two unanswered steps to station 1 leave 2 in its Time Over column.
    QCOMPARE(line.counterGrid(), (QStringList{"1:   2 ", "2:    "}));

    // The click goes through the button's own signal, as a user's would.
    QTest::mouseClick(line.view.findChild<QPushButton*>(QStringLiteral("btnCountClear")),
                      Qt::LeftButton);
    QCOMPARE(line.counterGrid(), (QStringList{"1:    ", "2:    "}));

    line.step();
    line.timeout();
    // Counting starts again from zero after the clear.
    QCOMPARE(line.counterGrid(), (QStringList{"1:   1 ", "2:    "}));
    // The third time-out moved identification on to station 2.
    line.step();
    line.receive(QByteArrayLiteral("\x02"
                                   "02WHO,OK,TQ------02\r\n"));
    QCOMPARE(line.counterGrid(), (QStringList{"1:   1 ", "2: 1   "}));
}

// The send lamp turns red when a frame goes out, and the receive lamp turns green as soon as bytes
// arrive. Each lamp goes black again only when its own lamp timer fires.
void TestCommView::lampsFollowTheLine()
{
    const QColor black(0, 0, 0);
    const QColor red(255, 0, 0);
    const QColor green(0, 255, 0);
    Line line({1});
    QCOMPARE(line.lamps.sendLamp()->color(), black);
    QCOMPARE(line.lamps.recvLamp()->color(), black);

    line.open();
    line.step();
    QCOMPARE(line.lamps.sendLamp()->color(), red);
    QCOMPARE(line.lamps.recvLamp()->color(), black);
    line.timers["tmrBall_Send"]->fire();
    QCOMPARE(line.lamps.sendLamp()->color(), black);

    // Feeding part of a reply without firing receiveWait still lights the receive lamp, so the
    // lamp follows byte arrival and not a parsed reply.
    line.port.feed(kWho01Reply.left(5));
    QCOMPARE(line.lamps.recvLamp()->color(), green);
    QCOMPARE(line.lamps.sendLamp()->color(), black);
    line.timers["tmrBall_Recv"]->fire();
    QCOMPARE(line.lamps.recvLamp()->color(), black);
}

// Q_OBJECT is declared in this .cpp file, so its moc output must be included here.
QTEST_MAIN(TestCommView)
#include "test_commview.moc"
