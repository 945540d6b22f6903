// The pattern editor against a link engine on a fake line: what the fields, the grid and the
// chart show of the pattern table, how edits reach the table, which segments open, and the
// editor's file commands.
#include "ChartWidget.h"
#include "EditorFixture.h"
#include "FileBytes.h"
#include "PatternFile.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <qcustomplot.h>

// Each test builds its own Fixture, so meter, table and editor start fresh; tests edit the table
// directly and reload() copies it into the fields, grid and chart.
class TestPatternEditor : public QObject
{
    Q_OBJECT
private slots:
    void reloadShowsTheTable();
    void reloadBoundsTheDecimalPoint_data();
    void reloadBoundsTheDecimalPoint();
    void newResetsThePattern();
    void segmentsThatOpen_data();
    void segmentsThatOpen();
    void chartPoints_data();
    void chartPoints();

    void fieldEdits_data();
    void fieldEdits();
    void listChoices_data();
    void listChoices();

    void openThatLoadsNothing_data();
    void openThatLoadsNothing();
    void saveAndOpenRestoreTheTexts();
    void saveWithoutANameAsksForOne();
    void saveThatWritesNothing_data();
    void saveThatWritesNothing();
};

void TestPatternEditor::reloadShowsTheTable()
{
    // Rows used: 1 WZ, 2 WTM, 3 SSV, SV k and TM k in 2k+2 and 2k+3, 24 JC, 25 TMU, 26 STC; TMU 0
    // is hMin.
    Fixture f;
    PatternTable& t = f.table();
    t.setDpText("1");
    t.setText(1, "15");
    t.setText(2, "125");
    t.setText(3, "-200");
    t.setText(4, "255");
    t.setText(5, "125");
    // 123.4 rounds to 123 before DP 1 applies, so the grid shows 12.3.
    t.setText(6, "123.4");
    t.setText(7, "5999");
    t.setText(24, "2");
    t.setText(25, "0");
    t.setText(26, "7");
    f.editor->reload();

    QCOMPARE(f.text("lblDP"), QString("1"));
    QCOMPARE(f.text("txtWZ"), QString("15")); // unscaled, as the parameter screen shows it
    // WTM 125 splits into 2 and 5, unpadded, labelled h and m because TMU is hMin.
    QCOMPARE(f.text("txtWTM1"), QString("2"));
    QCOMPARE(f.text("txtWTM2"), QString("5"));
    QCOMPARE(f.text("txtSSV"), QString("-20.0"));
    QCOMPARE(f.text("cmbJC"), QString("LOCA"));
    QCOMPARE(f.text("cmbTMU"), QString("hMin"));
    QCOMPARE(f.text("lblWTMUnit1"), QString("h"));
    QCOMPARE(f.text("lblWTMUnit2"), QString("m"));
    QCOMPARE(f.text("cmbSTC"), QString("SSV"));

    // Row 0 numbers the segments, rows 1 and 2 hold SV and TIME, and column 0 holds the captions,
    // so segment k is column k.
    QCOMPARE(f.gridText(0, 0), QString("SEG"));
    QCOMPARE(f.gridText(1, 0), QString("SV"));
    QCOMPARE(f.gridText(2, 0), QString("TIME"));
    QCOMPARE(f.gridText(0, 10), QString("10"));
    QCOMPARE(f.gridText(1, 1), QString("25.5"));
    QCOMPARE(f.gridText(2, 1), QString("02:05"));
    QCOMPARE(f.gridText(1, 2), QString("12.3"));
    QCOMPARE(f.gridText(2, 2), QString("99:59"));
    // TM3 keeps its default, which shows OFF and ends the count at 2.
    QCOMPARE(f.gridText(2, 3), QString("OFF"));
    QCOMPARE(f.editor->segmentCount(), 2);
    QCOMPARE(f.text("lblMaxSEG"), QString("2"));

    auto* chart = child<ChartWidget>(f.editor.get(), "chtPattern");
    QCOMPARE(chart->ChartGetTitle(ChartWidget::TitlePosition::Left), QString("Temp"));
    QCOMPARE(chart->ChartGetTitle(ChartWidget::TitlePosition::Bottom), QString("Time"));
    // reload starts tmrDispGraph; the chart tests fire it by hand to get the profile drawn.
    QVERIFY(child<QCheckBox>(f.editor.get(), "chk3D")->isChecked());
    QVERIFY(f.timer("tmrDispGraph")->isActive());
}

// The DP text is held to 0..3: a negative value counts as 0 and anything larger, even past an int,
// as 3; the default SSV -200 shows in that many decimals.
void TestPatternEditor::reloadBoundsTheDecimalPoint_data()
{
    QTest::addColumn<QString>("dp");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("ssv"); // the default SSV, -200, in that many decimals
    QTest::newRow("a meter's") << "2"
                               << "2"
                               << "-2.00";
    QTest::newRow("negative") << "-3"
                              << "0"
                              << "-200";
    // Held to what a meter holds: unbounded, a million made every SV cell a megabyte of
    // digits and two thousand million froze the editor.
    QTest::newRow("a million") << "1000000"
                               << "3"
                               << "-0.200";
    QTest::newRow("beyond an int") << "1e999"
                                   << "3"
                                   << "-0.200";
}

void TestPatternEditor::reloadBoundsTheDecimalPoint()
{
    QFETCH(QString, dp);
    QFETCH(QString, shown);
    QFETCH(QString, ssv);
    Fixture f;
    f.table().setDpText(dp);
    f.editor->reload();
    QCOMPARE(f.text("lblDP"), shown);
    QCOMPARE(f.text("txtSSV"), ssv);
    // The grid's SV1 holds the default -200 as well and is scaled the same way.
    QCOMPARE(f.gridText(1, 1), ssv);
}

void TestPatternEditor::newResetsThePattern()
{
    Fixture f;
    f.table().setDpText("2");
    // Three segments of 60, DP 2, SSV 500 and TMU hMin make a pattern that New has to undo.
    f.setTimes({60, 60, 60});
    f.setSetValues({100, 200, 300});
    f.table().setText(3, "500");
    f.table().setText(25, "0");
    f.editor->reload();
    QCOMPARE(f.editor->segmentCount(), 3);

    // New writes the defaults, every SV -200 and every TIME OFF, SSV -200, TMU 1 (mSec) and DP
    // text "0", and the fields, grid and labels show them at once.
    f.click("btnNew");
    QCOMPARE(f.editor->segmentCount(), 0);
    for (int k = 1; k <= 10; ++k) {
        QCOMPARE(f.gridText(2, k), QString("OFF"));
        QCOMPARE(f.gridText(1, k), QString("-200"));
    }
    QCOMPARE(f.table().text(3), QString("-200"));
    QCOMPARE(f.table().text(25), QString("1"));
    QCOMPARE(f.table().dpText(), QString("0"));
    QCOMPARE(f.text("txtSSV"), QString("-200"));
    QCOMPARE(f.text("cmbTMU"), QString("mSec"));
    QCOMPARE(f.text("lblWTMUnit1"), QString("m"));
    QCOMPARE(f.text("lblWTMUnit2"), QString("s"));
}

// A TIME click opens segments up to one past the count, capped at 10, so the next empty segment
// can be filled in: a count of 2 opens 1 to 3, a count of 10 opens 1 to 10.
void TestPatternEditor::segmentsThatOpen_data()
{
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("opened");
    QTest::newRow("defaults: only segment 1") << QList<int>{} << 0 << QList<int>{1};
    QTest::newRow("ten segments") << QList<int>(10, 60) << 10
                                  << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("00:00 ends the pattern")
        << QList<int>{60, 90, 0, 60} << 2 << QList<int>{1, 2, 3};
    // OFF in TM2 ends the count at 1 even though TM3 holds time.
    QTest::newRow("OFF ends the pattern") << QList<int>{60, -1, 60} << 1 << QList<int>{1, 2};
    // 30 shows as 00:30, not 00:00, so it counts as a segment.
    QTest::newRow("half a minute is a time") << QList<int>{30} << 1 << QList<int>{1, 2};
}

void TestPatternEditor::segmentsThatOpen()
{
    QFETCH(QList<int>, times);
    QFETCH(int, count);
    QFETCH(QList<int>, opened);
    Fixture f;
    f.setTimes(times);
    f.editor->reload();
    QCOMPARE(f.editor->segmentCount(), count);
    QCOMPARE(f.text("lblMaxSEG"), QString::number(count));

    // Every column of both rows, the caption column included, as the grid reports clicks.
    auto* grid = child<QTableWidget>(f.editor.get(), "sprdSEG");
    // Column 0 is the caption and opens nothing; every opening passes through runDialog, which
    // records the segment even though no onSegment is set and the dialog is rejected.
    for (int column = 0; column <= 10; ++column)
        emit grid->cellClicked(2, column);
    QCOMPARE(f.editor->opened, opened);
    f.editor->opened.clear();
    // Numbers outside 1..10 open no dialog.
    f.editor->clickSegment(11);
    f.editor->clickSegment(-1);
    QCOMPARE(f.editor->opened, QList<int>{});
}

// X values are in TMU's smaller unit, so hMin 02:00 + 00:30 gives 120 and 150 minutes; Y values
// are the SVs scaled by DP, 255 in DP 1 being 25.5.
void TestPatternEditor::chartPoints_data()
{
    QTest::addColumn<QString>("dp");
    QTest::addColumn<int>("tmu");
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QList<int>>("setValues");
    QTest::addColumn<QList<double>>("xs");
    QTest::addColumn<QList<double>>("ys");
    QTest::newRow("defaults: the origin only")
        << "0" << 1 << QList<int>{} << QList<int>{} << QList<double>{0} << QList<double>{0};
    QTest::newRow("mSec 01:30 + 00:45") << "0" << 1 << QList<int>{90, 45} << QList<int>{100, 200}
                                        << QList<double>{0, 90, 135} << QList<double>{0, 100, 200};
    QTest::newRow("hMin 02:00 + 00:30") << "0" << 0 << QList<int>{120, 30} << QList<int>{-50, 80}
                                        << QList<double>{0, 120, 150} << QList<double>{0, -50, 80};
    QTest::newRow("00:00 ends the profile")
        << "0" << 1 << QList<int>{60, 0, 60} << QList<int>{50, 60, 70} << QList<double>{0, 60}
        << QList<double>{0, 50};
    QTest::newRow("values as shown with DP 1") << "1" << 1 << QList<int>{60} << QList<int>{255}
                                               << QList<double>{0, 60} << QList<double>{0, 25.5};
    QTest::newRow("ten segments") << "0" << 1 << QList<int>(10, 10)
                                  << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
                                  << QList<double>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}
                                  << QList<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

void TestPatternEditor::chartPoints()
{
    QFETCH(QString, dp);
    QFETCH(int, tmu);
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, setValues);
    QFETCH(QList<double>, xs);
    QFETCH(QList<double>, ys);
    Fixture f;
    // A longer profile first, so a shorter one must replace it, not add to it.
    f.setTimes(QList<int>(10, 600));
    f.editor->reload();
    // fire stops the timer and calls its timeout, so the chart is drawn now.
    fire(f.editor.get(), "tmrDispGraph");

    // resetToDefaults removes the ten segments of 600 before each row sets only its own cells.
    f.table().resetToDefaults();
    f.table().setDpText(dp);
    f.table().setText(25, QString::number(tmu));
    f.setTimes(times);
    f.setSetValues(setValues);
    f.editor->reload();
    fire(f.editor.get(), "tmrDispGraph");

    auto* chart = child<ChartWidget>(f.editor.get(), "chtPattern");
    const QCPGraph* graph = chart->plot()->graph(0);
    QVERIFY(graph);
    // One graph only: the redraw replaced the first profile's data instead of adding a second
    // graph.
    QCOMPARE(chart->plot()->graphCount(), 1);
    QList<double> keys;
    QList<double> values;
    // Collects the graph's points in key order.
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
        keys << it->key;
        values << it->value;
    }
    QCOMPARE(keys, xs);
    QCOMPARE(values, ys);
    // The whole profile is in view: the X axis spans time, not the point numbers.
    QCOMPARE(chart->ChartGetAxisMin(ChartWidget::Axis::X), 0.0);
    QVERIFY(chart->ChartGetAxisMax(ChartWidget::Axis::X) >= xs.last());
}

// The table follows each keystroke and takes the field's value as typed, WZ unscaled; when editing
// ends, WTM parts are held to 99 and 59 with negatives set to 0, and the field and table are
// rewritten to the held value.
void TestPatternEditor::fieldEdits_data()
{
    QTest::addColumn<QString>("dp");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("whileTyping"); // the table before the edit ends
    QTest::addColumn<QString>("shown");       // the field after the edit ended
    QTest::addColumn<QString>("stored");      // the table after the edit ended

    // A typed WTM first part combines with the second part already held: "3" and 0 give 3*60 =
    // 180.
    QTest::newRow("WZ unscaled") << "0"
                                 << "txtWZ"
                                 << "12.5" << 1 << "12.5"
                                 << "12.5"
                                 << "12.5";
    QTest::newRow("WTM first part") << "0"
                                    << "txtWTM1"
                                    << "3" << 2 << "180"
                                    << "3"
                                    << "180";
    QTest::newRow("WTM second part") << "0"
                                     << "txtWTM2"
                                     << "45" << 2 << "45"
                                     << "45"
                                     << "45";
    // 150 is 9000 while typing; ending the edit holds the field to 99, so 99*60 = 5940 is stored.
    QTest::newRow("WTM first part above 99") << "0"
                                             << "txtWTM1"
                                             << "150" << 2 << "9000"
                                             << "99"
                                             << "5940";
    QTest::newRow("WTM second part above 59") << "0"
                                              << "txtWTM2"
                                              << "75" << 2 << "75"
                                              << "59"
                                              << "59";
    QTest::newRow("WTM negative part") << "0"
                                       << "txtWTM1"
                                       << "-3" << 2 << "-180"
                                       << "0"
                                       << "0";
    // SSV is scaled by DP and stored unrounded: "-12.345" in DP 2 is -1234.5.
    QTest::newRow("SSV scaled, unrounded") << "2"
                                           << "txtSSV"
                                           << "-12.345" << 3 << "-1234.5"
                                           << "-12.345"
                                           << "-1234.5";
    // 4000 in DP 1 is 40000 while typing; ending the edit holds it to the signed 16-bit top,
    // 32767, shown as 3276.7.
    QTest::newRow("SSV DP 1 past 16 bits") << "1"
                                           << "txtSSV"
                                           << "4000" << 3 << "40000"
                                           << "3276.7"
                                           << "32767";
    QTest::newRow("SSV DP 0 below 16 bits") << "0"
                                            << "txtSSV"
                                            << "-40000" << 3 << "-40000"
                                            << "-32768"
                                            << "-32768";
}

void TestPatternEditor::fieldEdits()
{
    QFETCH(QString, dp);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, row);
    QFETCH(QString, whileTyping);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    Fixture f;
    f.table().setDpText(dp);
    f.editor->reload();

    auto* edit = child<QLineEdit>(f.editor.get(), field);
    // type() clears first and types key by key, so the field reports each change as it does for
    // the operator.
    type(edit, typed);
    QCOMPARE(f.table().text(row), whileTyping);
    // Ending the edit is signalled directly, without moving the focus.
    emit edit->editingFinished();
    QCOMPARE(edit->text(), shown);
    QCOMPARE(f.table().text(row), stored);
}

// Choosing an entry stores its position in the list's row, and only TMU changes the unit labels:
// HOLD and PV2 leave the default mSec labels, "m s".
void TestPatternEditor::listChoices_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("units");
    QTest::newRow("End Action HOLD") << "cmbJC" << 3 << 24 << "m s";
    QTest::newRow("Start Mode PV2") << "cmbSTC" << 2 << 26 << "m s";
    QTest::newRow("Time Unit hMin") << "cmbTMU" << 0 << 25 << "h m";
}

void TestPatternEditor::listChoices()
{
    QFETCH(QString, list);
    QFETCH(int, index);
    QFETCH(int, row);
    QFETCH(QString, units);
    Fixture f;
    auto* box = child<QComboBox>(f.editor.get(), list);
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it.
    emit box->activated(index);
    QCOMPARE(f.table().text(row), QString::number(index));
    QCOMPARE(f.text("lblWTMUnit1") + " " + f.text("lblWTMUnit2"), units);
}

// Every row must leave the table, the segment count and the file name as they were; a failed load
// shows "File Open Fail." and a cancel shows nothing.
void TestPatternEditor::openThatLoadsNothing_data()
{
    QTest::addColumn<QString>("chosen"); // relative to a temporary folder; "-" is a cancel
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("dp");     // the decimal point of a good file, else empty
    QTest::addColumn<bool>("truncated"); // the content is the first half of a good file
    QTest::addColumn<QString>("message");
    QTest::newRow("corrupt file") << "pattern.dat" << QByteArray("\x01\x02 not a table") << ""
                                  << false << "File Open Fail.";
    QTest::newRow("truncated file")
        << "pattern.dat" << QByteArray() << "" << true << "File Open Fail.";
    QTest::newRow("missing file") << "none.dat" << QByteArray() << "" << false << "File Open Fail.";
    // The set values would be shown in one decimal point and sent in another.
    QTest::newRow("decimal point 1.5")
        << "pattern.dat" << QByteArray() << "1.5" << false << "File Open Fail.";
    QTest::newRow("decimal point 1000000")
        << "pattern" << QByteArray() << "1000000" << false << "File Open Fail.";
    QTest::newRow("cancelled") << "-" << QByteArray() << "" << false << "";
}

void TestPatternEditor::openThatLoadsNothing()
{
    QFETCH(QString, chosen);
    QFETCH(QByteArray, content);
    QFETCH(QString, dp);
    QFETCH(bool, truncated);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A good file is made by saving a table; the truncated row keeps its first half, and the
    // decimal point rows keep it whole with a DP text the Open must not accept.
    if (truncated || !dp.isEmpty()) {
        PatternTable good;
        good.setDpText(dp.isEmpty() ? "0" : dp);
        QVERIFY(PatternFile::SavePattern(dir.filePath("pattern.TQP"), good));
        const QByteArray whole = readFileBytes(dir.filePath("pattern.TQP"));
        content = truncated ? whole.left(whole.size() / 2) : whole;
    }
    // The missing and cancelled rows write nothing; the others write pattern.TQP, the file that
    // Open of pattern.dat reads in saveAndOpenRestoreTheTexts.
    if (!content.isEmpty())
        writeFileBytes(dir.filePath("pattern.TQP"), content);

    Fixture f;
    // The file in use before: a failed Open must leave it the one Save writes.
    const QString previous = dir.filePath("before.TQP");
    // Save As under before.TQP sets the current name, which a failed Open must not replace.
    f.editor->saveAnswer = previous;
    f.click("btnSaveAs");
    QCOMPARE(f.editor->fileName(), previous);
    f.setTimes({60, 90});
    f.setSetValues({100, 200});
    f.editor->reload();
    // A snapshot of every table text, the DP text included.
    const QStringList before = f.tableTexts();
    f.editor->openAnswer = chosen == "-" ? QString() : dir.filePath(chosen);

    f.click("btnOpen");
    // Open asks for a name exactly once, whether or not anything loads.
    QCOMPARE(f.editor->openQuestions, 1);
    QCOMPARE(f.editor->message(), message);
    QCOMPARE(f.tableTexts(), before);
    QCOMPARE(f.editor->segmentCount(), 2);
    QCOMPARE(f.text("lblFileName"), previous);
    QCOMPARE(f.editor->fileName(), previous);
    // Save writes under the current name, before.TQP, so the rejected file keeps its bytes.
    if (!content.isEmpty()) {
        f.click("btnSave");
        QCOMPARE(readFileBytes(dir.filePath("pattern.TQP")), content);
    }
}

// Save As replaces the chosen ".dat" with ".TQP": the file written and the name shown are
// pattern.TQP, and pattern.dat is never created, yet Open of pattern.dat reads pattern.TQP back.
void TestPatternEditor::saveAndOpenRestoreTheTexts()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString chosen = dir.filePath("pattern.dat");
    const QString written = dir.filePath("pattern.TQP");
    Fixture f;
    f.table().setDpText("1");
    f.setTimes({90, 45});
    f.table().setText(4, "123.4");
    f.table().setText(6, "250");
    f.table().setText(1, "7");
    f.table().setText(24, "3");
    const QStringList saved = f.tableTexts();

    f.editor->saveAnswer = chosen;
    f.click("btnSaveAs");
    // The first Save As offers an empty name, as no file is in use yet.
    QCOMPARE(f.editor->savePresets, QStringList{""});
    // The name shown is the file written.
    QCOMPARE(f.text("lblFileName"), written);
    QVERIFY(QFile::exists(written));
    QVERIFY(!QFile::exists(chosen));

    f.click("btnNew");
    QCOMPARE(f.editor->segmentCount(), 0);
    f.editor->openAnswer = chosen;
    f.click("btnOpen");
    // Every text comes back as saved, including "123.4", which the grid shows as 12.3.
    QCOMPARE(f.tableTexts(), saved);
    QCOMPARE(f.editor->message(), QString());
    QCOMPARE(f.editor->segmentCount(), 2);
    QCOMPARE(f.gridText(1, 1), QString("12.3"));
    QCOMPARE(f.text("txtWZ"), QString("7"));
    QCOMPARE(f.text("cmbJC"), QString("HOLD"));
    QCOMPARE(f.text("lblFileName"), written);

    // Save writes under the current name without asking.
    f.table().setText(8, "333");
    // Save asks nothing: savePresets is unchanged.
    f.click("btnSave");
    QCOMPARE(f.editor->savePresets, QStringList{""});
    f.click("btnNew");
    // openAnswer is still pattern.dat, so Open reads the file Save just wrote.
    f.click("btnOpen");
    QCOMPARE(f.table().text(8), QString("333"));

    // Save As offers the current name.
    f.editor->saveAnswer.clear();
    // With the answer cleared, Save As is cancelled: it offers the current name and keeps it.
    f.click("btnSaveAs");
    QCOMPARE(f.editor->savePresets, (QStringList{"", written}));
    QCOMPARE(f.text("lblFileName"), written);
}

// A name without an extension gets one; it does not lose three characters of its own.
void TestPatternEditor::saveWithoutANameAsksForOne()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Fixture f;
    f.setTimes({60});
    // With no file in use Save asks for a name, offering an empty preset as Save As does.
    f.editor->saveAnswer = dir.filePath("run1");
    f.click("btnSave");
    QCOMPARE(f.editor->savePresets, QStringList{""});
    QCOMPARE(f.editor->fileName(), dir.filePath("run1.TQP"));
    QCOMPARE(f.text("lblFileName"), dir.filePath("run1.TQP"));
    PatternTable loaded;
    QVERIFY(PatternFile::LoadPattern(dir.filePath("run1.TQP"), loaded));
    // Row 5 is TM1, the 60 set above.
    QCOMPARE(loaded.text(5), QString("60"));
    // run1.TQP is the only file, so nothing was written under the bare name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"run1.TQP"});
}

// A folder that does not exist fails with a message; a path ending in a separator names no file
// and, like a cancel, shows nothing.
void TestPatternEditor::saveThatWritesNothing_data()
{
    QTest::addColumn<QString>("chosen"); // "*" stands for the temporary folder
    QTest::addColumn<QString>("message");
    QTest::newRow("folder gone") << "*/gone/pattern.dat"
                                 << "File Save Fail.";
    QTest::newRow("a folder, no name") << "*/"
                                       << "";
    QTest::newRow("cancelled") << ""
                               << "";
}

void TestPatternEditor::saveThatWritesNothing()
{
    QFETCH(QString, chosen);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    chosen.replace("*", dir.path());
    Fixture f;
    f.editor->saveAnswer = chosen;
    f.click("btnSaveAs");
    QCOMPARE(f.editor->message(), message);
    // A Save As that writes nothing leaves no current name.
    QCOMPARE(f.editor->fileName(), QString());
    QCOMPARE(f.text("lblFileName"), QString());
    // Nothing is created in the folder, not even the missing subfolder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

// QTEST_MAIN builds a QApplication, which the editor's widgets need.
QTEST_MAIN(TestPatternEditor)
#include "test_pattern_editor.moc"
