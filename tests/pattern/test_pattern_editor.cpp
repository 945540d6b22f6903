// The pattern editor and its segment dialog against a link engine on a fake port: what the
// fields, the grid and the chart show of the pattern table, how edits reach the table, which
// segments open, the pattern files and what the transfer buttons leave in the link's mailbox.
#include "ChartWidget.h"
#include "FakeSerialPort.h"
#include "FileBytes.h"
#include "LinkEngine.h"
#include "ManualTimer.h"
#include "PatternFile.h"
#include "frmTQ_PTN.h"
#include "frmTQ_PTN_SEG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <qcustomplot.h>

namespace {

const QString ReceiveComplete = QStringLiteral("Pattern Data - Receive Complete.");

// Fires a one-shot timer as its time-out does: it stops, then times out; whatever is active
// afterwards was started again.
void fire(QObject* owner, const char* timerName)
{
    auto* timer = owner->findChild<QTimer*>(QString::fromLatin1(timerName));
    if (!timer)
        qFatal("no timer %s", timerName);
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
}

template <class T> T* child(QObject* owner, const QString& name)
{
    T* widget = owner->findChild<T*>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

// The editor with its dialogs replaced by what a test scripts: the segment dialog is shown,
// loaded and handed to `onSegment`; file dialogs answer from fields; message boxes are kept.
class RecordingEditor : public frmTQ_PTN
{
public:
    using frmTQ_PTN::frmTQ_PTN;

    QList<int> opened;
    std::function<void(frmTQ_PTN_SEG*)> onSegment;
    QString openAnswer;
    QString saveAnswer;
    QStringList savePresets;
    int openQuestions = 0;
    QStringList boxes;

protected:
    int runDialog(QDialog* dialog) override
    {
        auto* segment = qobject_cast<frmTQ_PTN_SEG*>(dialog);
        if (!segment)
            qFatal("the editor ran a dialog that is not the segment dialog");
        opened << segment->segment();
        if (!onSegment)
            return QDialog::Rejected;
        dialog->show();
        fire(dialog, "tmrLoad");
        onSegment(segment);
        dialog->hide();
        return dialog->result();
    }
    QString askOpenFileName() override
    {
        ++openQuestions;
        return openAnswer;
    }
    QString askSaveFileName(const QString& preset) override
    {
        savePresets << preset;
        return saveAnswer;
    }
    void showMessageBox(const QString& text) override { boxes << text; }
};

// Station 1 identified on a fake port (or the port left closed), and the editor opened on it.
// Every link timer is manual, so nothing goes out on the line unless a test steps the engine.
struct Fixture
{
    explicit Fixture(bool portOpen = true) : engine(&port, manualTimerFactory(timers))
    {
        PortSettings settings;
        settings.port = QStringLiteral("/dev/fake");
        engine.setPortSettings(settings);
        engine.setUsableList({1});
        if (portOpen) {
            QString error;
            if (!engine.openPort(&error))
                qFatal("fake port did not open: %s", qPrintable(error));
            timers["tmrSend"]->fire();
            port.feed("\x02"
                      "01WHO,OK,TQ1-A00000\r\n");
            timers["receiveWait"]->fire();
            if (engine.state().selectedStation != 1)
                qFatal("station 1 was not selected");
        }
        editor = std::make_unique<RecordingEditor>(&engine);
    }

    PatternTable& table() { return engine.pattern(); }
    QString gridText(int row, int column)
    {
        return child<QTableWidget>(editor.get(), "sprdSEG")->item(row, column)->text();
    }
    QString text(const QString& name)
    {
        if (auto* edit = editor->findChild<QLineEdit*>(name))
            return edit->text();
        if (auto* list = editor->findChild<QComboBox*>(name))
            return list->currentText();
        return child<QLabel>(editor.get(), name)->text();
    }
    QStringList tableTexts()
    {
        QStringList texts;
        for (int row = 1; row <= PatternTable::RowCount; ++row)
            texts << table().text(row);
        return texts << table().dpText();
    }
    // Segment k's time (TMk, row 2k+3) for each entry; the others stay as they are.
    void setTimes(const QList<int>& times)
    {
        for (int k = 1; k <= times.size(); ++k)
            table().setText(2 * k + 3, QString::number(times[k - 1]));
    }
    void setSetValues(const QList<int>& values)
    {
        for (int k = 1; k <= values.size(); ++k)
            table().setText(2 * k + 2, QString::number(values[k - 1]));
    }
    void click(const QString& button) { child<QPushButton>(editor.get(), button)->click(); }
    QTimer* timer(const QString& name) { return child<QTimer>(editor.get(), name); }

    FakeSerialPort port;
    QMap<QString, ManualTimer*> timers;
    LinkEngine engine;
    std::unique_ptr<RecordingEditor> editor; // last: it is closed before the engine goes
};

// Types into a field as the operator does, so the field reports every change.
void type(QLineEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace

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

    void segmentDialogLoads_data();
    void segmentDialogLoads();
    void segmentDialogWrites_data();
    void segmentDialogWrites();
    void okShowsAPendingLimitFirst();
    void cancelWritesNothing();

    void transferButtonsFollowThePortAtOpening_data();
    void transferButtonsFollowThePortAtOpening();
    void download_data();
    void download();
    void downloadTakesTheMetersDecimalPoint_data();
    void downloadTakesTheMetersDecimalPoint();
    void downloadReplacesAWaitingUpload();
    void shortcutButtonsEndTheEdits();
    void segmentOffEndsThePattern();
    void segmentOkThatCorrectsHolds_data();
    void segmentOkThatCorrectsHolds();
    void uploadReloadsWhenComplete();
    void uploadGivesUpOnASilentMeter();
    void closing_data();
    void closing();

    void openThatLoadsNothing_data();
    void openThatLoadsNothing();
    void saveAndOpenRestoreTheTexts();
    void saveWithoutANameAsksForOne();
    void saveThatWritesNothing_data();
    void saveThatWritesNothing();
};

void TestPatternEditor::reloadShowsTheTable()
{
    Fixture f;
    PatternTable& t = f.table();
    t.setDpText("1");
    t.setText(1, "15");
    t.setText(2, "125");
    t.setText(3, "-200");
    t.setText(4, "255");
    t.setText(5, "125");
    t.setText(6, "123.4");
    t.setText(7, "5999");
    t.setText(24, "2");
    t.setText(25, "0");
    t.setText(26, "7");
    f.editor->reload();

    QCOMPARE(f.text("lblDP"), QString("1"));
    QCOMPARE(f.text("txtWZ"), QString("15")); // unscaled, as the parameter screen shows it
    QCOMPARE(f.text("txtWTM1"), QString("2"));
    QCOMPARE(f.text("txtWTM2"), QString("5"));
    QCOMPARE(f.text("txtSSV"), QString("-20.0"));
    QCOMPARE(f.text("cmbJC"), QString("LOCA"));
    QCOMPARE(f.text("cmbTMU"), QString("hMin"));
    QCOMPARE(f.text("lblWTMUnit1"), QString("h"));
    QCOMPARE(f.text("lblWTMUnit2"), QString("m"));
    QCOMPARE(f.text("cmbSTC"), QString("SSV"));

    QCOMPARE(f.gridText(0, 0), QString("SEG"));
    QCOMPARE(f.gridText(1, 0), QString("SV"));
    QCOMPARE(f.gridText(2, 0), QString("TIME"));
    QCOMPARE(f.gridText(0, 10), QString("10"));
    QCOMPARE(f.gridText(1, 1), QString("25.5"));
    QCOMPARE(f.gridText(2, 1), QString("02:05"));
    QCOMPARE(f.gridText(1, 2), QString("12.3"));
    QCOMPARE(f.gridText(2, 2), QString("99:59"));
    QCOMPARE(f.gridText(2, 3), QString("OFF"));
    QCOMPARE(f.editor->segmentCount(), 2);
    QCOMPARE(f.text("lblMaxSEG"), QString("2"));

    auto* chart = child<ChartWidget>(f.editor.get(), "chtPattern");
    QCOMPARE(chart->ChartGetTitle(ChartWidget::TitlePosition::Left), QString("Temp"));
    QCOMPARE(chart->ChartGetTitle(ChartWidget::TitlePosition::Bottom), QString("Time"));
    QVERIFY(child<QCheckBox>(f.editor.get(), "chk3D")->isChecked());
    QVERIFY(f.timer("tmrDispGraph")->isActive());
}

void TestPatternEditor::reloadBoundsTheDecimalPoint_data()
{
    QTest::addColumn<QString>("dp");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("ssv"); // the default SSV, -200, in that many decimals
    QTest::newRow("a meter's") << "2" << "2" << "-2.00";
    QTest::newRow("negative") << "-3" << "0" << "-200";
    // A pattern file may hold any DP-P text: unbounded, a million made every SV cell a
    // megabyte of digits and two thousand million froze the editor.
    QTest::newRow("a million") << "1000000" << "9" << "-0.000000200";
    QTest::newRow("beyond an int") << "1e999" << "9" << "-0.000000200";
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
    QCOMPARE(f.gridText(1, 1), ssv);
}

void TestPatternEditor::newResetsThePattern()
{
    Fixture f;
    f.table().setDpText("2");
    f.setTimes({60, 60, 60});
    f.setSetValues({100, 200, 300});
    f.table().setText(3, "500");
    f.table().setText(25, "0");
    f.editor->reload();
    QCOMPARE(f.editor->segmentCount(), 3);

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
    QTest::newRow("OFF ends the pattern") << QList<int>{60, -1, 60} << 1 << QList<int>{1, 2};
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
    for (int column = 0; column <= 10; ++column)
        emit grid->cellClicked(2, column);
    QCOMPARE(f.editor->opened, opened);
    f.editor->opened.clear();
    f.editor->clickSegment(11);
    f.editor->clickSegment(-1);
    QCOMPARE(f.editor->opened, QList<int>{});
}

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
    fire(f.editor.get(), "tmrDispGraph");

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
    QCOMPARE(chart->plot()->graphCount(), 1);
    QList<double> keys;
    QList<double> values;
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

void TestPatternEditor::fieldEdits_data()
{
    QTest::addColumn<QString>("dp");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("whileTyping"); // the table before the edit ends
    QTest::addColumn<QString>("shown");       // the field after the edit ended
    QTest::addColumn<QString>("stored");      // the table after the edit ended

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
    QTest::newRow("SSV scaled, unrounded") << "2"
                                           << "txtSSV"
                                           << "-12.345" << 3 << "-1234.5"
                                           << "-12.345"
                                           << "-1234.5";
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
    type(edit, typed);
    QCOMPARE(f.table().text(row), whileTyping);
    emit edit->editingFinished();
    QCOMPARE(edit->text(), shown);
    QCOMPARE(f.table().text(row), stored);
}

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
    emit box->activated(index);
    QCOMPARE(f.table().text(row), QString::number(index));
    QCOMPARE(f.text("lblWTMUnit1") + " " + f.text("lblWTMUnit2"), units);
}

void TestPatternEditor::segmentDialogLoads_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<bool>("off");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("OFF") << -1 << true << ""
                         << "";
    QTest::newRow("02:05") << 125 << false << "02"
                           << "05";
}

void TestPatternEditor::segmentDialogLoads()
{
    QFETCH(int, time);
    QFETCH(bool, off);
    QFETCH(QString, first);
    QFETCH(QString, second);
    Fixture f;
    f.table().setDpText("1");
    f.table().setText(25, "0");
    f.setTimes({time});
    f.setSetValues({255});
    f.editor->reload();

    bool checked = false;
    f.editor->onSegment = [&](frmTQ_PTN_SEG* dialog) {
        QCOMPARE(dialog->windowTitle(), QString("SEG Data"));
        QCOMPARE(child<QLabel>(dialog, "lblSegNo")->text(), QString("1"));
        QCOMPARE(child<QLineEdit>(dialog, "txtSV")->text(), QString("25.5"));
        QCOMPARE(child<QLabel>(dialog, "lblTMUnit1")->text(), QString("h"));
        QCOMPARE(child<QLabel>(dialog, "lblTMUnit2")->text(), QString("m"));
        auto* box = child<QCheckBox>(dialog, "chkOFF");
        auto* tm1 = child<QLineEdit>(dialog, "txtTM1");
        auto* tm2 = child<QLineEdit>(dialog, "txtTM2");
        QCOMPARE(box->isChecked(), off);
        QCOMPARE(tm1->text(), first);
        QCOMPARE(tm2->text(), second);
        QCOMPARE(tm1->isEnabled(), !off);
        QCOMPARE(tm2->isEnabled(), !off);
        box->click();
        QCOMPARE(tm1->isEnabled(), off);
        QCOMPARE(tm2->isEnabled(), off);
        checked = true;
    };
    f.editor->clickSegment(1);
    QVERIFY(checked);
}

void TestPatternEditor::segmentDialogWrites_data()
{
    QTest::addColumn<QString>("dp");
    QTest::addColumn<int>("segment");
    QTest::addColumn<QString>("sv");
    QTest::addColumn<QString>("tm1");
    QTest::addColumn<QString>("tm2");
    QTest::addColumn<QString>("svShown"); // the dialog's fields once the edits ended
    QTest::addColumn<QString>("tm1Shown");
    QTest::addColumn<QString>("tm2Shown");
    QTest::addColumn<QString>("svRow"); // the table
    QTest::addColumn<QString>("timeRow");
    QTest::addColumn<QString>("svCell"); // the grid after the reload
    QTest::addColumn<QString>("timeCell");
    QTest::addColumn<int>("count");

    QTest::newRow("DP 1, SV 25.5 in segment 2") << "1" << 2 << "25.5"
                                                << "1"
                                                << "30"
                                                << "25.5"
                                                << "1"
                                                << "30"
                                                << "255"
                                                << "90"
                                                << "25.5"
                                                << "01:30" << 2;
    QTest::newRow("OFF with an empty time stores 0") << "0" << 1 << "10"
                                                     << ""
                                                     << ""
                                                     << "10"
                                                     << ""
                                                     << ""
                                                     << "10"
                                                     << "0"
                                                     << "10"
                                                     << "00:00" << 0;
    QTest::newRow("time parts above their limits") << "0" << 2 << "5"
                                                   << "150"
                                                   << "75"
                                                   << "5"
                                                   << "99"
                                                   << "59"
                                                   << "5"
                                                   << "5999"
                                                   << "5"
                                                   << "99:59" << 2;
    QTest::newRow("negative time parts") << "0" << 2 << "5"
                                         << "-5"
                                         << "-1"
                                         << "5"
                                         << "0"
                                         << "0"
                                         << "5"
                                         << "0"
                                         << "5"
                                         << "00:00" << 1;
    QTest::newRow("SV unrounded") << "1" << 2 << "12.34"
                                  << "0"
                                  << "10"
                                  << "12.34"
                                  << "0"
                                  << "10"
                                  << "123.4"
                                  << "10"
                                  << "12.3"
                                  << "00:10" << 2;
    QTest::newRow("SV past 16 bits at DP 1") << "1" << 2 << "4000"
                                             << "1"
                                             << "0"
                                             << "3276.7"
                                             << "1"
                                             << "0"
                                             << "32767"
                                             << "60"
                                             << "3276.7"
                                             << "01:00" << 2;
    QTest::newRow("SV below 16 bits at DP 0") << "0" << 2 << "-40000"
                                              << "1"
                                              << "0"
                                              << "-32768"
                                              << "1"
                                              << "0"
                                              << "-32768"
                                              << "60"
                                              << "-32768"
                                              << "01:00" << 2;
}

void TestPatternEditor::segmentDialogWrites()
{
    QFETCH(QString, dp);
    QFETCH(int, segment);
    QFETCH(QString, sv);
    QFETCH(QString, tm1);
    QFETCH(QString, tm2);
    QFETCH(QString, svShown);
    QFETCH(QString, tm1Shown);
    QFETCH(QString, tm2Shown);
    QFETCH(QString, svRow);
    QFETCH(QString, timeRow);
    QFETCH(QString, svCell);
    QFETCH(QString, timeCell);
    QFETCH(int, count);
    Fixture f;
    f.table().setDpText(dp);
    if (segment == 2)
        f.setTimes({60});
    f.editor->reload();

    f.editor->onSegment = [&](frmTQ_PTN_SEG* dialog) {
        // A segment that was OFF takes a time once the box is unticked.
        auto* off = child<QCheckBox>(dialog, "chkOFF");
        if (off->isChecked() && !(tm1.isEmpty() && tm2.isEmpty()))
            off->click();
        const QList<QPair<QString, QString>> entries = {
            {"txtSV", sv}, {"txtTM1", tm1}, {"txtTM2", tm2}};
        for (const auto& [name, text] : entries) {
            auto* edit = child<QLineEdit>(dialog, name);
            if (!text.isEmpty())
                type(edit, text);
            emit edit->editingFinished();
        }
        QCOMPARE(child<QLineEdit>(dialog, "txtSV")->text(), svShown);
        QCOMPARE(child<QLineEdit>(dialog, "txtTM1")->text(), tm1Shown);
        QCOMPARE(child<QLineEdit>(dialog, "txtTM2")->text(), tm2Shown);
        child<QPushButton>(dialog, "btnOK")->click();
    };
    f.editor->clickSegment(segment);
    QCOMPARE(f.editor->opened, QList<int>{segment});
    QCOMPARE(f.table().text(2 * segment + 2), svRow);
    QCOMPARE(f.table().text(2 * segment + 3), timeRow);

    QVERIFY(f.timer("tmrRefresh2")->isActive());
    fire(f.editor.get(), "tmrRefresh2");
    QCOMPARE(f.gridText(1, segment), svCell);
    QCOMPARE(f.gridText(2, segment), timeCell);
    QCOMPARE(f.editor->segmentCount(), count);
}

void TestPatternEditor::okShowsAPendingLimitFirst()
{
    Fixture f;
    f.editor->onSegment = [&](frmTQ_PTN_SEG* dialog) {
        child<QCheckBox>(dialog, "chkOFF")->click();
        auto* tm1 = child<QLineEdit>(dialog, "txtTM1");
        type(tm1, "150");
        child<QPushButton>(dialog, "btnOK")->click();
        // The limit the operator has not seen stops this OK and shows itself.
        QCOMPARE(tm1->text(), QString("99"));
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(f.table().text(5), QString("-1"));
        child<QPushButton>(dialog, "btnOK")->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    };
    f.editor->clickSegment(1);
    QCOMPARE(f.table().text(5), QString("5940"));
}

void TestPatternEditor::cancelWritesNothing()
{
    Fixture f;
    const QStringList before = f.tableTexts();
    f.editor->onSegment = [&](frmTQ_PTN_SEG* dialog) {
        type(child<QLineEdit>(dialog, "txtSV"), "50");
        child<QPushButton>(dialog, "btnCancel")->click();
    };
    f.editor->clickSegment(1);
    QCOMPARE(f.editor->opened, QList<int>{1});
    QCOMPARE(f.tableTexts(), before);
    QVERIFY(!f.timer("tmrRefresh2")->isActive());
}

void TestPatternEditor::transferButtonsFollowThePortAtOpening_data()
{
    QTest::addColumn<bool>("portOpen");
    QTest::newRow("port open") << true;
    QTest::newRow("port closed") << false;
}

void TestPatternEditor::transferButtonsFollowThePortAtOpening()
{
    QFETCH(bool, portOpen);
    Fixture f(portOpen);
    QCOMPARE(child<QPushButton>(f.editor.get(), "btnDownload")->isEnabled(), portOpen);
    QCOMPARE(child<QPushButton>(f.editor.get(), "btnUpload")->isEnabled(), portOpen);
    QCOMPARE(child<QPushButton>(f.editor.get(), "btnDownload")->text(),
             QString("&Download (PC->TQ)"));
    QCOMPARE(child<QPushButton>(f.editor.get(), "btnUpload")->text(), QString("&Upload (TQ->PC)"));
}

void TestPatternEditor::download_data()
{
    QTest::addColumn<QString>("prog");
    QTest::addColumn<bool>("refused");
    QTest::newRow("program running") << "1" << true;
    QTest::newRow("program stopped") << "0" << false;
    QTest::newRow("not polled yet") << "" << false;
    QTest::newRow("other program state") << "2" << false;
}

void TestPatternEditor::download()
{
    QFETCH(QString, prog);
    QFETCH(bool, refused);
    Fixture f;
    f.engine.tables().monitoring[0].values[MonitoringRecord::PROG] = prog;
    emit f.engine.patternMessage("earlier message");
    const int kindBefore = f.engine.state().pendingKind;

    f.click("btnDownload");
    if (refused) {
        QCOMPARE(f.editor->boxes, QStringList{"Disable Download.(Program Running...)"});
        QCOMPARE(f.engine.state().pendingKind, kindBefore);
        QVERIFY(!f.engine.state().waitingWindow);
        QCOMPARE(f.editor->message(), QString("earlier message"));
    } else {
        QCOMPARE(f.editor->boxes, QStringList{});
        QCOMPARE(f.engine.state().pendingKind, 200);
        QVERIFY(f.engine.state().waitingWindow);
        QCOMPARE(f.editor->message(), QString());
        emit f.engine.patternMessage("Pattern Data - Send Complete.");
        QCOMPARE(f.editor->message(), QString("Pattern Data - Send Complete."));
    }
}

void TestPatternEditor::downloadTakesTheMetersDecimalPoint_data()
{
    QTest::addColumn<bool>("completed"); // the range write was answered
    QTest::newRow("send complete") << true;
    QTest::newRow("range write unanswered") << false;
}

// The download puts the meter's decimal point into the table (the link rescales it there);
// later entries must scale by it, whether or not the write that followed was answered.
void TestPatternEditor::downloadTakesTheMetersDecimalPoint()
{
    QFETCH(bool, completed);
    Fixture f;
    f.table().setDpText("0");
    f.setTimes({30});
    f.setSetValues({150});
    f.editor->reload();
    f.click("btnDownload");
    f.table().rescale(1); // what the link does with the meter's DP-P 1
    if (completed)
        emit f.engine.patternMessage("Pattern Data - Send Complete.");
    QCOMPARE(f.gridText(1, 1), QString(completed ? "150.0" : "150"));
    type(child<QLineEdit>(f.editor.get(), "txtSSV"), "30");
    QCOMPARE(f.table().text(3), QString("300"));
}

void TestPatternEditor::downloadReplacesAWaitingUpload()
{
    Fixture f;
    f.click("btnUpload");
    f.click("btnDownload");
    QCOMPARE(f.engine.state().pendingKind, 200);
    QVERIFY(!f.timer("tmrRefresh")->isActive());
    // However long the download takes, the upload's give-up never cuts it off.
    for (int i = 0; i < 250; ++i)
        QMetaObject::invokeMethod(f.timer("tmrRefresh"), "timeout");
    QCOMPARE(f.engine.state().pendingKind, 200);
    QVERIFY(f.engine.state().waitingWindow);
    QCOMPARE(f.editor->message(), QString());
}

// A button pressed by its shortcut leaves the focus in the field, so the edit has not ended:
// the limits still run before the table goes out or into a file.
void TestPatternEditor::shortcutButtonsEndTheEdits()
{
    Fixture f;
    type(child<QLineEdit>(f.editor.get(), "txtWTM1"), "-5");
    type(child<QLineEdit>(f.editor.get(), "txtWTM2"), "75");
    type(child<QLineEdit>(f.editor.get(), "txtWZ"), "40000");
    QCOMPARE(f.table().text(2), QString("-225"));
    f.click("btnDownload"); // QPushButton::click: no focus change, as with Alt+D
    QCOMPARE(f.text("txtWTM1"), QString("0"));
    QCOMPARE(f.text("txtWTM2"), QString("59"));
    QCOMPARE(f.table().text(2), QString("59"));
    QCOMPARE(f.text("txtWZ"), QString("32767"));
    QCOMPARE(f.table().text(1), QString("32767"));
    QCOMPARE(f.engine.state().pendingKind, 200);
}

void TestPatternEditor::segmentOffEndsThePattern()
{
    Fixture f;
    f.table().setDpText("1");
    f.setTimes({90, 45});
    f.setSetValues({1000, 500});
    f.editor->reload();
    QCOMPARE(f.editor->segmentCount(), 2);
    f.editor->onSegment = [](frmTQ_PTN_SEG* dialog) {
        QCOMPARE(child<QLineEdit>(dialog, "txtTM1")->text(), QString("01"));
        child<QCheckBox>(dialog, "chkOFF")->click();
        QCOMPARE(child<QLineEdit>(dialog, "txtTM1")->text(), QString());
        QCOMPARE(child<QLineEdit>(dialog, "txtTM2")->text(), QString());
        child<QPushButton>(dialog, "btnOK")->click();
    };
    f.editor->clickSegment(1);
    QCOMPARE(f.table().text(5), QString("0"));
    fire(f.editor.get(), "tmrRefresh2");
    QCOMPARE(f.gridText(2, 1), QString("00:00"));
    QCOMPARE(f.editor->segmentCount(), 0);
}

void TestPatternEditor::segmentOkThatCorrectsHolds_data()
{
    QTest::addColumn<bool>("byReturn"); // else a press on OK ends the edit
    QTest::newRow("Return in the field") << true;
    QTest::newRow("press on OK") << false;
}

// The correction made by the OK gesture itself is shown, and only the next OK writes it.
void TestPatternEditor::segmentOkThatCorrectsHolds()
{
    QFETCH(bool, byReturn);
    PatternTable table;
    frmTQ_PTN_SEG dialog(&table, 1, QStringLiteral("100.0"), QStringLiteral("00:30"),
                         {QStringLiteral("m"), QStringLiteral("s")}, 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    fire(&dialog, "tmrLoad");
    auto* sv = child<QLineEdit>(&dialog, "txtSV");
    sv->setFocus();
    type(sv, "5000");
    auto* ok = child<QPushButton>(&dialog, "btnOK");
    if (byReturn)
        QTest::keyClick(sv, Qt::Key_Return);
    else
        QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(sv->text(), QString("3276.7"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(table.text(4), QString("-200"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(table.text(4), QString("32767"));
}

void TestPatternEditor::uploadReloadsWhenComplete()
{
    Fixture f;
    emit f.engine.patternMessage("earlier message");
    f.click("btnUpload");
    QCOMPARE(f.engine.state().pendingKind, 30);
    QVERIFY(f.engine.state().waitingWindow);
    QCOMPARE(f.editor->message(), QString());
    QVERIFY(f.timer("tmrRefresh")->isActive());
    for (int i = 0; i < 5; ++i)
        fire(f.editor.get(), "tmrRefresh");
    QVERIFY(f.timer("tmrRefresh")->isActive());
    QVERIFY(f.engine.state().waitingWindow);

    // What the reply handling does with the meter's pattern.
    f.table().setDpText("1");
    f.table().setText(4, "150");
    f.table().setText(5, "90");
    emit f.engine.patternMessage(ReceiveComplete);
    QCOMPARE(f.gridText(2, 1), QString("OFF")); // shown only once the poll sees the message

    fire(f.editor.get(), "tmrRefresh");
    QVERIFY(!f.timer("tmrRefresh")->isActive());
    QVERIFY(!f.engine.state().waitingWindow);
    QCOMPARE(f.gridText(1, 1), QString("15.0"));
    QCOMPARE(f.gridText(2, 1), QString("01:30"));
    QCOMPARE(f.editor->segmentCount(), 1);
    QCOMPARE(f.editor->message(), ReceiveComplete);
}

void TestPatternEditor::uploadGivesUpOnASilentMeter()
{
    Fixture f;
    f.click("btnUpload");
    for (int poll = 1; poll < frmTQ_PTN::UploadPolls; ++poll)
        fire(f.editor.get(), "tmrRefresh");
    QVERIFY(f.timer("tmrRefresh")->isActive());
    QVERIFY(f.engine.state().waitingWindow);
    QCOMPARE(f.engine.state().pendingKind, 30);
    QCOMPARE(f.editor->message(), QString());

    fire(f.editor.get(), "tmrRefresh"); // the 200th poll: 10 s at 50 ms
    QVERIFY(!f.timer("tmrRefresh")->isActive());
    QVERIFY(!f.engine.state().waitingWindow);
    QCOMPARE(f.engine.state().pendingKind, 11);
    QCOMPARE(f.editor->message(), QString("Pattern Data - Receive Fail."));
}

void TestPatternEditor::closing_data()
{
    QTest::addColumn<QString>("transfer");
    QTest::addColumn<bool>("completed"); // the upload's poll saw the reply
    QTest::addColumn<int>("kindAfter");  // 0: as it was before the transfer
    QTest::newRow("after a download") << "btnDownload" << false << 200;
    QTest::newRow("during an upload") << "btnUpload" << false << 11;
    QTest::newRow("after a completed upload") << "btnUpload" << true << 30;
    QTest::newRow("without a transfer") << "" << false << 0;
}

void TestPatternEditor::closing()
{
    QFETCH(QString, transfer);
    QFETCH(bool, completed);
    QFETCH(int, kindAfter);
    Fixture f;
    const int kindBefore = f.engine.state().pendingKind;
    if (!transfer.isEmpty())
        f.click(transfer);
    if (completed) {
        emit f.engine.patternMessage(ReceiveComplete);
        fire(f.editor.get(), "tmrRefresh");
        f.engine.setWaitingWindow(true); // set again, as another window might have left it
    }
    f.click("btnClose");
    QCOMPARE(f.editor->result(), int(QDialog::Rejected));
    QVERIFY(!f.engine.state().waitingWindow);
    QVERIFY(!f.timer("tmrRefresh")->isActive());
    QCOMPARE(f.engine.state().pendingKind, kindAfter ? kindAfter : kindBefore);
}

void TestPatternEditor::openThatLoadsNothing_data()
{
    QTest::addColumn<QString>("chosen"); // relative to a temporary folder; "-" is a cancel
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("truncated"); // the content is the first half of a good file
    QTest::addColumn<QString>("message");
    QTest::newRow("corrupt file") << "pattern.dat" << QByteArray("\x01\x02 not a table") << false
                                  << "File Open Fail.";
    QTest::newRow("truncated file") << "pattern.dat" << QByteArray() << true << "File Open Fail.";
    QTest::newRow("missing file") << "none.dat" << QByteArray() << false << "File Open Fail.";
    QTest::newRow("cancelled") << "-" << QByteArray() << false << "";
}

void TestPatternEditor::openThatLoadsNothing()
{
    QFETCH(QString, chosen);
    QFETCH(QByteArray, content);
    QFETCH(bool, truncated);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (truncated) {
        PatternTable good;
        QVERIFY(PatternFile::SavePattern(dir.filePath("pattern.TQP"), good));
        const QByteArray whole = readFileBytes(dir.filePath("pattern.TQP"));
        content = whole.left(whole.size() / 2);
    }
    if (!content.isEmpty())
        writeFileBytes(dir.filePath("pattern.TQP"), content);

    Fixture f;
    f.setTimes({60, 90});
    f.setSetValues({100, 200});
    f.editor->reload();
    const QStringList before = f.tableTexts();
    const QString path = chosen == "-" ? QString() : dir.filePath(chosen);
    f.editor->openAnswer = path;

    f.click("btnOpen");
    QCOMPARE(f.editor->openQuestions, 1);
    QCOMPARE(f.editor->message(), message);
    QCOMPARE(f.tableTexts(), before);
    QCOMPARE(f.editor->segmentCount(), 2);
    // The name is taken before the load, as the dialog returned it.
    QCOMPARE(f.text("lblFileName"), path);
    QCOMPARE(f.editor->fileName(), path);
}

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
    QCOMPARE(f.editor->savePresets, QStringList{""});
    QCOMPARE(f.text("lblFileName"), chosen);
    QVERIFY(QFile::exists(written));
    QVERIFY(!QFile::exists(chosen));

    f.click("btnNew");
    QCOMPARE(f.editor->segmentCount(), 0);
    f.editor->openAnswer = chosen;
    f.click("btnOpen");
    QCOMPARE(f.tableTexts(), saved);
    QCOMPARE(f.editor->message(), QString());
    QCOMPARE(f.editor->segmentCount(), 2);
    QCOMPARE(f.gridText(1, 1), QString("12.3"));
    QCOMPARE(f.text("txtWZ"), QString("7"));
    QCOMPARE(f.text("cmbJC"), QString("HOLD"));

    // Save writes under the current name without asking.
    f.table().setText(8, "333");
    f.click("btnSave");
    QCOMPARE(f.editor->savePresets, QStringList{""});
    f.click("btnNew");
    f.click("btnOpen");
    QCOMPARE(f.table().text(8), QString("333"));

    // Save As offers the current name.
    f.editor->saveAnswer.clear();
    f.click("btnSaveAs");
    QCOMPARE(f.editor->savePresets, (QStringList{"", chosen}));
    QCOMPARE(f.text("lblFileName"), chosen);
}

void TestPatternEditor::saveWithoutANameAsksForOne()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Fixture f;
    f.setTimes({60});
    f.editor->saveAnswer = dir.filePath("data");
    f.click("btnSave");
    QCOMPARE(f.editor->savePresets, QStringList{""});
    QCOMPARE(f.editor->fileName(), dir.filePath("data"));
    PatternTable loaded;
    QVERIFY(PatternFile::LoadPattern(dir.filePath("dTQP"), loaded));
    QCOMPARE(loaded.text(5), QString("60"));
}

void TestPatternEditor::saveThatWritesNothing_data()
{
    QTest::addColumn<QString>("chosen"); // "*" stands for the temporary folder
    QTest::addColumn<QString>("message");
    QTest::newRow("folder gone") << "*/gone/pattern.dat"
                                 << "File Save Fail.";
    QTest::newRow("name too short") << "ab"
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
    QCOMPARE(f.editor->fileName(), chosen);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

QTEST_MAIN(TestPatternEditor)
#include "test_pattern_editor.moc"
