// The parameter screen on an online link with fake meters: what it shows, how it follows the
// reading, what a click on a cell does and what closing it gives up.
#include "LinkEngine.h"
#include "ParameterTable.h"
#include "ScreenLine.h"
#include "frmTQ_Parameter.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// The meters' registers are what the screen reads; 5 is the meter the screen opens for.
struct Fixture : ScreenLine
{
    // Builds an online link with station 5 selected and meter 5 reporting the model "TQ1-A00004".
    // Every test in this file opens its screen for that meter.
    Fixture()
    {
        line.meters[5].model = "TQ1-A00004";
        QVERIFY(line.goOnline());
        QCOMPARE(line.engine.state().selectedStation, 5);
    }
    // Puts values in meter 5's own registers. The screen sees them only after a reading over the
    // line and a refresh, unlike setImage.
    void setRegisters(const QMap<int, int>& values)
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            line.meters[5].registers[it.key()] = it.value();
    }
    // Values as if an earlier reading had left them in the register image.
    void setImage(const QMap<int, int>& values)
    {
        // Stores straight into the engine's register image as text, with no line traffic. The
        // screen can show these values before any reading, or with none at all.
        for (auto it = values.begin(); it != values.end(); ++it)
            line.engine.tables().image.store(it.key(), QString::number(it.value()));
    }
};

} // namespace

class TestParameterScreen : public QObject
{
    Q_OBJECT
private slots:
    void openingSequence();
    void tableShowsNamesTitlesAndReadOnlyCells();
    void progressAndMessageFollowTheLink();
    void refreshKeepsTheLegendAndSignalsChangedCellsOnly();
    void messageColourToggles();
    void closingAbandonsOnlyAReadingUnderWay_data();
    void closingAbandonsOnlyAReadingUnderWay();
    void clickDispatch_data();
    void clickDispatch();
};

void TestParameterScreen::openingSequence()
{
    Fixture f;
    // Register 301 holding 1500, with DP-P (614) at 1, is why cell (8,2) reads "150.0". Register
    // 204 holding 125 matches "02:05" as 2 × 60 + 5.
    f.setImage({{610, 2}, {611, 0}, {614, 1}, {301, 1500}, {224, 0}, {204, 125}});
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));

    QCOMPARE(screen.findChild<QLabel*>("lblMeterNo")->text(), QString("5"));
    // The model word is "TQ1", taken from the fixture's "TQ1-A00004".
    QCOMPARE(screen.modelWord(), QString("TQ1"));
    // The image as it stood is shown at once.
    QCOMPARE(screen.cellText(8, 2), QString("150.0"));
    QCOMPARE(screen.cellText(6, 5), QString("02:05"));
    QCOMPARE(screen.cellText(6, 25), QString("hMin"));
    // Opening puts the engine into its waiting state and sets the bar to 0% before any answer
    // arrives.
    QVERIFY(f.line.engine.state().waitingWindow);
    QCOMPARE(screen.progress(), 0);
    QCOMPARE(screen.findChild<QProgressBar*>("prgReceive")->text(), QString("0%"));
    QCOMPARE(screen.message(), QString("Parameter receiving..."));
    // The first block of the meter the screen was opened for goes out next.
    QCOMPARE(screen.station(), 5);
    // Only the first request is checked here; progressAndMessageFollowTheLink traces the rest of
    // the reading.
    QCOMPARE(f.line.cycle().brief(), QString("DRR5/27"));
}

void TestParameterScreen::tableShowsNamesTitlesAndReadOnlyCells()
{
    Fixture f;
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    ParameterTable* table = screen.table();
    // The model has 40 rows and 14 columns. index() takes (row, column), while cellText and
    // cellIndex take the screen's (column, row).
    QCOMPARE(table->rowCount(), 40);
    QCOMPARE(table->columnCount(), 14);
    QCOMPARE(table->index(0, 8).data().toString(), QString("ALM / HBA"));
    QCOMPARE(table->index(1, 9).data().toString(), QString("400"));
    QCOMPARE(screen.cellText(1, 2), QString("NPV"));
    QCOMPARE(screen.cellText(5, 22), QString("SV10"));
    QCOMPARE(screen.cellText(9, 3), QString("H1CM"));
    QCOMPARE(screen.cellText(11, 17), QString("RP.T"));
    QCOMPARE(screen.cellText(13, 20), QString("B.OUT"));
    // An empty image reads 0 for every rule.
    QCOMPARE(screen.cellText(4, 1), QString("LOCA"));
    QCOMPARE(screen.cellText(4, 2), QString("STOP"));
    QCOMPARE(screen.cellText(14, 12), QString("℃"));

    const QColor yellow(Qt::yellow);
    auto background = [&](int column, int row) {
        // Reads the colour of the brush the model gives a screen cell for BackgroundRole. Yellow
        // marks read-only cells and the legend's swatch.
        return table->cellIndex(column, row).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    QCOMPARE(background(2, 2), yellow);   // NPV
    QCOMPARE(background(10, 3), yellow);  // H1CM
    QCOMPARE(background(12, 11), yellow); // P-RS
    // HBA1 is not read-only, so its cell keeps a background other than yellow.
    QVERIFY(background(10, 1) != yellow); // HBA1 can be edited
    QVERIFY(background(12, 21) != yellow);
    QCOMPARE(background(1, 28), yellow); // the legend's swatch
    QCOMPARE(screen.cellText(2, 28), QString(" ==> Read Only Area"));
    // The legend's text is drawn in yellow as well, as its foreground.
    QCOMPARE(table->cellIndex(2, 28).data(Qt::ForegroundRole).value<QBrush>().color(), yellow);

    auto* view = screen.findChild<QTableView*>("ParameterTable");
    QVERIFY(view);
    // In the legend text's model row, the cell at model column 1 spans three view columns. Model
    // cell (0,6) spans two.
    QCOMPARE(view->columnSpan(table->cellIndex(2, 28).row(), 1), 3);
    QCOMPARE(view->columnSpan(0, 6), 2);
}

void TestParameterScreen::progressAndMessageFollowTheLink()
{
    Fixture f;
    // These values go into meter 5's registers, so the table sees them only after the blocks are
    // read and a refresh runs.
    f.setRegisters({{610, 2}, {301, 1500}});
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    // Three of the five requests of a full reading put the bar at 63%, and the bar's own text
    // follows that value.
    QCOMPARE(f.line.cycles(3), (QStringList{"DRR5/27", "DRR5/26", "DRR5/32"}));
    QCOMPARE(screen.progress(), 63);
    QCOMPARE(screen.findChild<QProgressBar*>("prgReceive")->text(), QString("63%"));
    QCOMPARE(screen.message(), QString("Parameter receiving..."));
    // The last two requests finish the reading: the bar reaches 100% and the completion message
    // replaces the receiving one.
    QCOMPARE(f.line.cycles(2), (QStringList{"DRR5/31", "DRR5/19"}));
    QCOMPARE(screen.progress(), 100);
    QCOMPARE(screen.message(), QString("Receive Complete."));
    // Even after a complete reading, the table changes only once the refresh timer has fired. Then
    // 1500 from register 301 appears as "150.0".
    QVERIFY(f.fireRefresh(screen));
    QCOMPARE(screen.cellText(8, 2), QString("150.0"));
}

void TestParameterScreen::refreshKeepsTheLegendAndSignalsChangedCellsOnly()
{
    Fixture f;
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    auto* refresh = screen.findChild<QTimer*>("tmrRefresh");
    QVERIFY(refresh);
    // The refresh is a single 50 ms shot that stays idle until the engine announces a refresh.
    QVERIFY(refresh->isSingleShot());
    QCOMPARE(refresh->interval(), 50);
    QVERIFY(!refresh->isActive());

    // Address 27 lies under the legend cell (PROCESS, row 28) although nothing is named there;
    // 226 lies past the PROGRAM group's last row that is written.
    f.setImage({{27, 99}, {226, 55}, {101, 1}, {306, 4}, {511, 7}});
    // The spy is attached only after the image is filled, so it counts only the cell updates made
    // by the refresh itself.
    QSignalSpy changed(screen.table(), &QAbstractItemModel::dataChanged);
    // Emitting the engine's signal directly starts the timer. QTRY_COMPARE then runs the event
    // loop until the timer fires.
    emit f.line.engine.parameterRefreshStart();
    QVERIFY(refresh->isActive());
    QTRY_COMPARE(screen.cellText(4, 2), QString("RUN"));
    QCOMPARE(screen.cellText(8, 7), QString("AUTO"));
    QCOMPARE(screen.cellText(12, 12), QString("9600"));
    QCOMPARE(screen.cellText(2, 28), QString(" ==> Read Only Area"));
    QCOMPARE(screen.cellText(6, 27), QString());
    // Only three of the five stored values change a shown cell. Address 27 leaves the legend text
    // as it was and 226 leaves (6,27) empty, so neither produces a dataChanged.
    QCOMPARE(changed.count(), 3);

    changed.clear();
    // A refresh over an unchanged image emits nothing. One changed address then gives exactly one
    // dataChanged, whose first argument is that cell.
    screen.refresh();
    QCOMPARE(changed.count(), 0);
    f.setImage({{306, 2}});
    screen.refresh();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).value<QModelIndex>(), screen.table()->cellIndex(8, 7));
    // With 2 stored, the cell shows the bare number, where 4 showed "AUTO".
    QCOMPARE(screen.cellText(8, 7), QString("2"));
}

void TestParameterScreen::messageColourToggles()
{
    Fixture f;
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    auto* timer = screen.findChild<QTimer*>("tmrToggleColor");
    QVERIFY(timer);
    // The message colour alternates between blue and green (0x008000) on a one-second timer that
    // runs from opening.
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(timer->isActive());
    auto* message = screen.findChild<QLabel*>("lblMessage");
    auto colour = [&] { return message->palette().color(QPalette::WindowText); };
    QCOMPARE(colour(), QColor(Qt::blue));
    // The timer lives in this thread, so invoking its timeout signal emits it at once: each call
    // makes exactly one toggle, with no waiting.
    QMetaObject::invokeMethod(timer, "timeout");
    QCOMPARE(colour(), QColor(0x008000));
    QMetaObject::invokeMethod(timer, "timeout");
    QCOMPARE(colour(), QColor(Qt::blue));
}

void TestParameterScreen::closingAbandonsOnlyAReadingUnderWay_data()
{
    QTest::addColumn<int>("blocks"); // blocks read before the close
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("withdrawn");
    QTest::addColumn<bool>("readingGoesOn"); // block 24 still goes out after the close
    // The three stages are nothing read yet, three requests answered (63%), and a complete reading
    // (100%). Only the middle stage withdraws a request.
    QTest::newRow("not started") << 0 << 0 << false << true;
    QTest::newRow("block 23 read") << 3 << 63 << true << false;
    QTest::newRow("complete") << 5 << 100 << false << false;
}

void TestParameterScreen::closingAbandonsOnlyAReadingUnderWay()
{
    QFETCH(int, blocks);
    QFETCH(int, percent);
    QFETCH(bool, withdrawn);
    QFETCH(bool, readingGoesOn);
    Fixture f;
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    // Answers that many requests before the close. Zero leaves the reading at 0%.
    f.line.cycles(blocks);
    QCOMPARE(screen.progress(), percent);
    QSignalSpy dropped(&f.line.engine, &LinkEngine::requestDropped);
    QTest::mouseClick(screen.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    // Closing ends the engine's waiting state at every stage the rows cover.
    QVERIFY(!f.line.engine.state().waitingWindow);
    // The rest of the reading is given up, not replaced by a return to polling.
    QCOMPARE(dropped.count(), withdrawn ? 1 : 0);
    if (withdrawn)
        QCOMPARE(dropped.first().at(3).value<LinkRequest::Drop>(), LinkRequest::Drop::Withdrawn);
    // Four more cycles after the close show whether "DRR5/31" still goes out. It does only in the
    // "not started" row.
    QCOMPARE(f.line.cycles(4).contains("DRR5/31"), readingGoesOn);
}

void TestParameterScreen::clickDispatch_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("message");
    // Each row expects either a dialog's object name or a message text. "nothing there" expects
    // neither: no dialog and an empty message.
    QTest::newRow("NPV") << "TQ1-A" << 2 << 2 << ""
                         << "Read Only Area.";
    QTest::newRow("MOD") << "TQ1-A" << 3 << 1 << ""
                         << "Go to Main Screen.";
    QTest::newRow("SV1 of the pattern") << "TQ1-A" << 6 << 4 << ""
                                        << "Go to Pattern Screen.";
    QTest::newRow("UP.RT") << "TQ1-A" << 4 << 9 << ""
                           << "Disable TQ.";
    // An HBA1 cell gives this message under a TQ3 model, while the HBA2 row uses a TQ1 model. This
    // is why the model is a column of its own.
    QTest::newRow("HBA1 on TQ3") << "TQ3-V00002" << 10 << 1 << ""
                                 << "Disable TQ2/TQ3.";
    QTest::newRow("H1CM") << "TQ1-A" << 9 << 3 << ""
                          << "Read Only Area.";
    QTest::newRow("nothing there") << "TQ1-A" << 2 << 30 << ""
                                   << "";
    QTest::newRow("ZONE") << "TQ1-A" << 4 << 3 << "frmTQ_P_Control"
                          << "";
    QTest::newRow("ARW") << "TQ1-A" << 3 << 5 << "frmTQ_P_PID"
                         << "";
    QTest::newRow("SV2") << "TQ1-A" << 8 << 3 << "frmTQ_P_SV"
                         << "";
    QTest::newRow("AT") << "TQ1-A" << 7 << 7 << "frmTQ_P_AT"
                        << "";
    QTest::newRow("3.DB") << "TQ1-A" << 8 << 38 << "frmTQ_P_PID"
                          << "";
    QTest::newRow("HBA2 on TQ1") << "TQ1-A" << 10 << 4 << "frmTQ_P_HBA"
                                 << "";
    QTest::newRow("AL-3") << "TQ1-A" << 9 << 19 << "frmTQ_P_ALM"
                          << "";
    QTest::newRow("RET.L") << "TQ1-A" << 12 << 3 << "frmTQ_P_RET"
                           << "";
    QTest::newRow("R.BS") << "TQ1-A" << 11 << 26 << "frmTQ_P_Remote"
                          << "";
    QTest::newRow("OL-L") << "TQ1-A" << 14 << 9 << "frmTQ_P_OUT"
                          << "";
    QTest::newRow("B.OUT") << "TQ1-A" << 14 << 20 << "frmTQ_P_IN"
                           << "";
}

void TestParameterScreen::clickDispatch()
{
    QFETCH(QString, model);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, dialog);
    QFETCH(QString, message);
    Fixture f;
    // The row's model goes into status entry 0 before the screen is built. The fixture's meter
    // model stays as it was.
    f.line.engine.tables().status[0].model = model;
    ScriptedScreen screen(&f.line.engine, QStringLiteral("5"));
    // Clicks are tested only over a completed reading; test_parameter_writes shows that dialogs
    // refuse to open before one.
    QVERIFY(f.completeReading(screen));
    // The click reaches the dispatcher through the view, as the operator's does.
    auto* view = screen.findChild<QTableView*>("ParameterTable");
    // The screen must be shown and the cell scrolled into view; only then does visualRect give a
    // point inside the viewport for the click to land on.
    screen.show();
    const QModelIndex cell = screen.table()->cellIndex(column, row);
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    // A click opens at most one dialog, recorded by its object name.
    QCOMPARE(screen.opened, dialog.isEmpty() ? QStringList() : QStringList{dialog});
    QCOMPARE(screen.message(), message);
    // In every row the next three steps after the click carry no write frame.
    QVERIFY(writesOf(f.steps(3)).isEmpty());
}

QTEST_MAIN(TestParameterScreen)
#include "test_parameter_screen.moc"
