// The multi-control window. The grid's display rules run on a link engine that never goes on
// the line, its tables filled by hand; the row commands run on the fake line, where what goes
// out to which meter is what they are judged by. The SV dialog has its own test.
#include "ColorValue.h"
#include "FakeSerialPort.h"
#include "LinkEngine.h"
#include "MultiControlLine.h"
#include "MultiControlModel.h"
#include "frmTQ_Multi.h"
#include "frmTQ_MultiSV.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <set>

using Texts = QMap<int, QString>; // column -> text
using Cell = std::pair<int, int>; // column, meter row

namespace {

using namespace MultiLine;

const QColor Red(255, 0, 0);
const QColor Grey(192, 192, 192);
const QColor LightGreen(192, 255, 192);

struct Fixture
{
    Fixture()
    {
        engine.setUsableList({3, 5, 7});
        auto& status = engine.tables().status;
        status[0].model = QStringLiteral("TQ1-A00004");
        status[1].model = QStringLiteral("TQ2");
        for (StatusRow& row : status)
            answered(row);
    }
    static void answered(StatusRow& row)
    {
        row.sts = QStringLiteral("OK");
        row.stsColor = ColorValue::Green;
    }
    void setRecord(int row, const Fields& fields)
    {
        MonitoringRecord& record = engine.tables().monitoring[row - 1];
        for (auto it = fields.begin(); it != fields.end(); ++it)
            record.values[size_t(it.key())] = QString::number(it.value());
        record.polled = true;
    }

    FakeSerialPort port;
    LinkEngine engine{&port};
};

// The window with its SV dialog run by a script instead of modally.
class ScriptedMulti : public frmTQ_Multi
{
public:
    using frmTQ_Multi::frmTQ_Multi;

    QStringList opened;
    std::function<void(QDialog*)> onDialog;

protected:
    int runDialog(QDialog* dialog) override
    {
        opened << dialog->objectName();
        if (onDialog)
            onDialog(dialog);
        return dialog->result();
    }
};

std::set<Cell> changedCells(const QSignalSpy& spy)
{
    std::set<Cell> cells;
    for (const QList<QVariant>& args : spy) {
        const auto topLeft = args[0].value<QModelIndex>();
        const auto bottomRight = args[1].value<QModelIndex>();
        for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
            for (int c = topLeft.column(); c <= bottomRight.column(); ++c)
                cells.insert({c + 1, r - MultiControlModel::HeaderRows + 1});
    }
    return cells;
}

} // namespace

class TestMultiControl : public QObject
{
    Q_OBJECT
private slots:
    void openingShowsStationsModelsAndHeaders();
    void refreshRules_data();
    void refreshRules();
    void rowAndCellColours();
    void statusNotGreenKeepsTheRow();
    void refreshSignalsOnlyChangedCells();
    void cellClickWritesToTheRowsMeter_data();
    void cellClickWritesToTheRowsMeter();
    void clickOnTheGridReachesTheLine();
    void rowWriteToASilentMeterEndsWithAMessage();
    void rowCommandRefusedByTheLinkSaysSoAtOnce();
    void secondClickWithinOneStepReplacesTheFirst();
    void clickDuringIdentificationSendsNothing_data();
    void clickDuringIdentificationSendsNothing();
    void svCellsOpenTheDialogForTheirRow();
    void svWriteCancelledOnTheLine_data();
    void svWriteCancelledOnTheLine();
};

void TestMultiControl::openingShowsStationsModelsAndHeaders()
{
    Fixture f;
    frmTQ_Multi window(&f.engine);
    QCOMPARE(window.objectName(), QStringLiteral("frmTQ_Multi"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Multi-Control"));
    auto* timer = child<QTimer>(window, "tmrRefresh");
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(timer->isActive());

    MultiControlModel* model = window.model();
    QCOMPARE(model->meterCount(), 3);
    QCOMPARE(model->text(1, 3), QStringLiteral("7"));
    QCOMPARE(model->text(2, 1), QStringLiteral("TQ1"));
    QCOMPARE(model->text(2, 2), QStringLiteral("TQ2"));
    QCOMPARE(model->text(2, 3), QString());
    QCOMPARE(model->text(3, 2), QStringLiteral("OK"));

    auto* view = child<QTableView>(window, "sprdMonitoring");
    QCOMPARE(view->model(), model);
    auto header = [model](int row, int column) {
        return model->index(row, column - 1).data().toString();
    };
    QCOMPARE(header(0, 7), QStringLiteral("MOD"));
    QCOMPARE(view->columnSpan(0, 6), 3);
    QCOMPARE(header(1, 7), QStringLiteral("LOCA"));
    QCOMPARE(header(1, 8), QStringLiteral("PROG"));
    QCOMPARE(header(1, 9), QStringLiteral("REM"));
    QCOMPARE(header(0, 10), QStringLiteral("PROG"));
    QCOMPARE(view->columnSpan(0, 9), 2);
    QCOMPARE(header(0, 12), QStringLiteral("LOCA"));
    QCOMPARE(header(1, 12), QStringLiteral("SV NO"));
    QCOMPARE(header(1, 13), QStringLiteral("TSV"));
    QCOMPARE(header(0, 15), QStringLiteral("Status"));
    QCOMPARE(view->columnSpan(0, 14), 5);
    QCOMPARE(header(1, 19), QStringLiteral("OUT"));
    QCOMPARE(header(0, 20), QStringLiteral("ERROR"));
    QCOMPARE(view->columnSpan(0, 19), 5);
    QCOMPARE(header(1, 20), QStringLiteral("PV BOUT"));
    QCOMPARE(header(1, 24), QStringLiteral("AT ERR"));
    // Single captions cover both header rows.
    QCOMPARE(header(0, 1), QStringLiteral("Meter"));
    QCOMPARE(view->rowSpan(0, 0), 2);
    QCOMPARE(header(0, 14), QStringLiteral("AT"));
    QCOMPARE(view->rowSpan(0, 13), 2);
    QCOMPARE(view->rowSpan(0, 6), 1);
}

void TestMultiControl::refreshRules_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<Texts>("texts");    // column -> text
    QTest::addColumn<QList<int>>("red"); // every button and lamp column that is red

    // All other fields 0: MOD 0 lights LOCA (7), PROG 0 lights STOP (11).
    // clang-format off
    QTest::newRow("ERRSTS 256") << Fields{{F::ERRSTS, 256}, {F::NPV, 12}}
        << Texts{{4, "12"}} << QList<int>{7, 11, 24};
    QTest::newRow("ERRSTS bit 0") << Fields{{F::ERRSTS, 1}, {F::NPV, 12}}
        << Texts{{4, "b.oUt"}} << QList<int>{7, 11, 20};
    QTest::newRow("ERRSTS bit 1") << Fields{{F::ERRSTS, 2}, {F::NPV, 12}}
        << Texts{{4, "12"}} << QList<int>{7, 11, 21};
    QTest::newRow("ERRSTS bit 2") << Fields{{F::ERRSTS, 4}, {F::NPV, 12}}
        << Texts{{4, "oVr"}} << QList<int>{7, 11, 22};
    QTest::newRow("ERRSTS bit 3") << Fields{{F::ERRSTS, 8}, {F::NPV, 12}}
        << Texts{{4, "-oVr"}} << QList<int>{7, 11, 23};
    QTest::newRow("ERRSTS bits 2 and 3") << Fields{{F::ERRSTS, 12}}
        << Texts{{4, "oVr"}} << QList<int>{7, 11, 22, 23};
    QTest::newRow("ERRSTS -1 is every bit") << Fields{{F::ERRSTS, -1}}
        << Texts{{4, "b.oUt"}} << QList<int>{7, 11, 20, 21, 22, 23, 24};
    QTest::newRow("MOD 1") << Fields{{F::MOD, 1}} << Texts{} << QList<int>{8, 11};
    QTest::newRow("MOD 2") << Fields{{F::MOD, 2}} << Texts{} << QList<int>{9, 11};
    QTest::newRow("MOD 3") << Fields{{F::MOD, 3}} << Texts{} << QList<int>{7, 11};
    QTest::newRow("PROG 1") << Fields{{F::PROG, 1}} << Texts{} << QList<int>{7, 10};
    QTest::newRow("PROG 5") << Fields{{F::PROG, 5}} << Texts{} << QList<int>{7, 10};
    QTest::newRow("DP-P 1, NPV 5") << Fields{{F::DPP, 1}, {F::NPV, 5}, {F::NSV, -12}}
        << Texts{{4, "0.5"}, {5, "-1.2"}} << QList<int>{7, 11};
    QTest::newRow("DP-P 0, NPV -12") << Fields{{F::NPV, -12}, {F::NSV, 300}}
        << Texts{{4, "-12"}, {5, "300"}} << QList<int>{7, 11};
    QTest::newRow("DP-P 3, NPV -5") << Fields{{F::DPP, 3}, {F::NPV, -5}, {F::NSV, 12345}}
        << Texts{{4, "-0.005"}, {5, "12.345"}} << QList<int>{7, 11};
    // The grid scales by DP-P itself, not by the decimal count of the input type.
    QTest::newRow("DP-P not the decimal count") << Fields{{F::INP, 3}, {F::NPV, 255}}
        << Texts{{4, "255"}} << QList<int>{7, 11};
    QTest::newRow("MVOUT 1") << Fields{{F::MVOUT, 1}}
        << Texts{{6, "0.1"}} << QList<int>{7, 11, 19};
    QTest::newRow("MVOUT -5") << Fields{{F::MVOUT, -5}}
        << Texts{{6, "-0.5"}} << QList<int>{7, 11};
    QTest::newRow("MVOUT 1000, DP-P 2") << Fields{{F::MVOUT, 1000}, {F::DPP, 2}}
        << Texts{{6, "100.0"}} << QList<int>{7, 11, 19};
    QTest::newRow("SV NO 4 shows SV3")
        << Fields{{F::SVNO, 4}, {F::SV1, 111}, {F::SV2, 222}, {F::SV3, 333}, {F::DPP, 1}}
        << Texts{{12, "4"}, {13, "33.3"}} << QList<int>{7, 11};
    QTest::newRow("SV NO 2 shows SV2")
        << Fields{{F::SVNO, 2}, {F::SV1, 111}, {F::SV2, 222}, {F::SV3, 333}}
        << Texts{{12, "2"}, {13, "222"}} << QList<int>{7, 11};
    QTest::newRow("SV NO 0 shows 0")
        << Fields{{F::SVNO, 0}, {F::SV1, 111}, {F::DPP, 2}}
        << Texts{{12, "0"}, {13, "0.00"}} << QList<int>{7, 11};
    QTest::newRow("MODSTS bits 0 and 14") << Fields{{F::MODSTS, 16385}}
        << Texts{} << QList<int>{7, 11, 14, 15};
    QTest::newRow("ALMSTS 7") << Fields{{F::ALMSTS, 7}}
        << Texts{} << QList<int>{7, 11, 16, 17, 18};
    QTest::newRow("ALMSTS bit 3 has no lamp") << Fields{{F::ALMSTS, 8}}
        << Texts{} << QList<int>{7, 11};
    // clang-format on
}

void TestMultiControl::refreshRules()
{
    QFETCH(Fields, fields);
    QFETCH(Texts, texts);
    QFETCH(QList<int>, red);
    Fixture f;
    frmTQ_Multi window(&f.engine);
    f.setRecord(2, fields);
    window.refresh();

    MultiControlModel* model = window.model();
    for (auto it = texts.begin(); it != texts.end(); ++it)
        QCOMPARE(model->text(it.key(), 2), it.value());
    QList<int> shownRed;
    for (int column = 1; column <= 24; ++column)
        if (model->color(column, 2) == Red)
            shownRed << column;
    QCOMPARE(shownRed, red);
    // The other rows are left alone (row 1 answered but was never polled: it shows nothing).
    QCOMPARE(model->text(4, 1), QString());
    QCOMPARE(model->color(24, 3), QColor(Qt::white));
}

void TestMultiControl::rowAndCellColours()
{
    Fixture f;
    f.engine.tables().status[2].stsColor = ColorValue::Black;
    f.engine.tables().status[2].sts = QStringLiteral("NG");
    f.setRecord(2, {{F::MOD, 1}, {F::ALMSTS, 1}});
    frmTQ_Multi window(&f.engine);
    MultiControlModel* model = window.model();

    QCOMPARE(model->color(4, 1), QColor(Qt::white));
    QCOMPARE(model->color(4, 2), LightGreen);
    QCOMPARE(model->color(16, 1), QColor(Qt::white)); // dark lamp: the row colour
    QCOMPARE(model->color(17, 2), LightGreen);
    QCOMPARE(model->color(16, 2), Red);
    QCOMPARE(model->color(7, 2), Grey); // buttons are grey, whatever the row
    QCOMPARE(model->color(8, 2), Red);
    QCOMPARE(model->color(14, 1), Grey);
    QCOMPARE(model->color(3, 1), QColor(0, 255, 0));
    QCOMPARE(model->color(3, 3), QColor(0, 0, 0));
    // What the view is given.
    const QModelIndex lamp = model->cellIndex(16, 2);
    QCOMPARE(lamp.data(Qt::BackgroundRole).value<QBrush>().color(), Red);
    QCOMPARE(model->cellIndex(3, 3).data(Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::white));
}

void TestMultiControl::statusNotGreenKeepsTheRow()
{
    Fixture f;
    f.setRecord(1, {{F::NPV, 250}, {F::MOD, 2}, {F::ALMSTS, 1}, {F::ERRSTS, 256}});
    // Meter 2 has had no exchange yet: no status colour.
    f.engine.tables().status[1].stsColor.reset();
    f.engine.tables().status[1].sts.clear();
    f.setRecord(2, {{F::NPV, 42}});
    frmTQ_Multi window(&f.engine);
    MultiControlModel* model = window.model();
    QCOMPARE(model->text(4, 1), QStringLiteral("250"));

    // The meter stops answering; the record changes anyway (as a late write could do it).
    StatusRow& status = f.engine.tables().status[0];
    status.sts = QStringLiteral("NG");
    status.stsColor = ColorValue::Black;
    f.setRecord(1, {{F::NPV, 999}, {F::MOD, 0}, {F::ALMSTS, 0}, {F::ERRSTS, 0}});
    window.refresh();
    QCOMPARE(model->text(3, 1), QStringLiteral("NG"));
    QCOMPARE(model->color(3, 1), QColor(0, 0, 0));
    QCOMPARE(model->text(4, 1), QStringLiteral("250"));
    QCOMPARE(model->color(9, 1), Red);
    QCOMPARE(model->color(7, 1), Grey);
    QCOMPARE(model->color(16, 1), Red);
    QCOMPARE(model->color(24, 1), Red);

    // Before its first exchange a meter has no status colour: the row stays as opened.
    QCOMPARE(model->text(4, 2), QString());
    QCOMPARE(model->color(3, 2), LightGreen);
    // Meter 3 has answered but was not polled yet: its empty record shows no LOCA or STOP.
    QCOMPARE(model->text(3, 3), QStringLiteral("OK"));
    QCOMPARE(model->text(4, 3), QString());
    QCOMPARE(model->color(7, 3), Grey);
    QCOMPARE(model->color(11, 3), Grey);

    // Green again: the row follows the record.
    Fixture::answered(status);
    window.refresh();
    QCOMPARE(model->text(4, 1), QStringLiteral("999"));
    QCOMPARE(model->color(7, 1), Red);
    QCOMPARE(model->color(24, 1), QColor(Qt::white));
}

void TestMultiControl::refreshSignalsOnlyChangedCells()
{
    Fixture f;
    for (int row = 1; row <= 3; ++row)
        f.setRecord(row, {{F::NPV, 100}, {F::NSV, 200}, {F::MVOUT, 50}});
    frmTQ_Multi window(&f.engine);
    QSignalSpy spy(window.model(), &QAbstractItemModel::dataChanged);

    window.refresh();
    QCOMPARE(spy.count(), 0);

    f.setRecord(2, {{F::NPV, 101}, {F::MVOUT, 0}, {F::MOD, 2}});
    f.setRecord(3, {{F::ERRSTS, 256}});
    window.refresh();
    const std::set<Cell> expected{{4, 2}, {6, 2}, {7, 2}, {9, 2}, {19, 2}, {24, 3}};
    QCOMPARE(changedCells(spy), expected);

    // A meter that stops answering changes only its status cell.
    spy.clear();
    f.engine.tables().status[0].sts = QStringLiteral("NG");
    f.engine.tables().status[0].stsColor = ColorValue::Black;
    f.setRecord(1, {{F::NPV, 7}});
    window.refresh();
    QCOMPARE(changedCells(spy), (std::set<Cell>{{3, 1}}));
}

void TestMultiControl::cellClickWritesToTheRowsMeter_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<Fields>("fields"); // the row's meter holds these
    QTest::addColumn<QString>("sent");  // the frame after the click

    // Stations 3, 5, 7 in rows 1, 2, 3; station 3 is the selected meter.
    // clang-format off
    // No mode condition: LOCA is written while the meter runs in remote mode.
    QTest::newRow("row 3 LOCA") << 7 << 3 << Fields{{F::MOD, 2}} << "DWR7 100=0";
    QTest::newRow("row 1 PROG") << 8 << 1 << Fields{} << "DWR3 100=1";
    QTest::newRow("row 2 REM") << 9 << 2 << Fields{} << "DWR5 100=2";
    QTest::newRow("RUN") << 10 << 2 << Fields{{F::PROG, 1}} << "DWR5 101=1";
    QTest::newRow("STOP") << 11 << 3 << Fields{} << "DWR7 101=0";
    QTest::newRow("AT grey starts") << 14 << 2 << Fields{{F::MODSTS, 1}} << "DWR5 306=4";
    QTest::newRow("AT red stops") << 14 << 3 << Fields{{F::MODSTS, 16384}} << "DWR7 306=0";
    QTest::newRow("PV cell") << 4 << 2 << Fields{} << "DRR3/18";
    QTest::newRow("lamp") << 24 << 2 << Fields{} << "DRR3/18";
    QTest::newRow("past the last row") << 7 << 4 << Fields{} << "DRR3/18";
    QTest::newRow("row 0") << 7 << 0 << Fields{} << "DRR3/18";
    // clang-format on
}

void TestMultiControl::cellClickWritesToTheRowsMeter()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(Fields, fields);
    QFETCH(QString, sent);
    OnLine f;
    f.set(f.stations.value(row - 1), fields);
    QVERIFY(f.start());
    frmTQ_Multi window(&f.line.engine);
    window.clickCell(column, row);
    QCOMPARE(frameText(f.line.cycle()), sent);
    QCOMPARE(messageOf(window), QString());
}

void TestMultiControl::clickOnTheGridReachesTheLine()
{
    OnLine f;
    QVERIFY(f.start());
    frmTQ_Multi window(&f.line.engine);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* view = child<QTableView>(window, "sprdMonitoring");
    const QRect cell = view->visualRect(window.model()->cellIndex(10, 3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(frameText(f.line.cycle()), QString("DWR7 101=1"));

    // A click on a header cell commands nothing.
    const QRect header = view->visualRect(window.model()->index(1, 6));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, header.center());
    // Polling goes on from the row's meter.
    QCOMPARE(f.line.cycles(3), (QStringList{"DRR7/18", "DRR3/18", "DRR5/18"}));
}

// Three time-outs end the write with the message; the meter answering again gets only polls.
void TestMultiControl::rowWriteToASilentMeterEndsWithAMessage()
{
    OnLine f;
    QVERIFY(f.start());
    frmTQ_Multi window(&f.line.engine);
    f.line.meters[5].script = {Meter::Silent, Meter::Silent, Meter::Silent};
    window.clickCell(10, 2); // RUN of station 5
    QCOMPARE(f.line.cycles(3), QStringList(3, "DWR5/1"));
    QCOMPARE(messageOf(window), QString("Meter [5] ==> Send Fail."));

    const QStringList after = f.line.cycles(6);
    QVERIFY2(!after.join(' ').contains("DWR"), qPrintable(after.join(' ')));
    QVERIFY(after.contains("DRR5/18"));
    QCOMPARE(f.line.meters[5].registers.value(101), 0);
}

// The link takes nothing more once a close is under way: the click says so at once.
void TestMultiControl::rowCommandRefusedByTheLinkSaysSoAtOnce()
{
    OnLine f;
    QVERIFY(f.start());
    frmTQ_Multi window(&f.line.engine);
    f.line.engine.closePort(); // carried out at the next step
    QVERIFY(f.line.engine.isOnline());
    window.clickCell(7, 3);
    QCOMPARE(messageOf(window), QString("Meter [7] ==> Send Fail."));
    f.line.cycles(2);
    QVERIFY(!f.line.engine.isPortOpen());
    QVERIFY(!f.line.port.written.contains("DWR"));
}

// Two clicks before the next step: the later one goes out, and the earlier one is reported.
void TestMultiControl::secondClickWithinOneStepReplacesTheFirst()
{
    OnLine f;
    QVERIFY(f.start());
    frmTQ_Multi window(&f.line.engine);
    window.clickCell(9, 1);
    window.clickCell(7, 2);
    QCOMPARE(frameText(f.line.cycle()), QString("DWR5 100=0"));
    QCOMPARE(messageOf(window), QString("Meter [3] ==> Send Fail."));
    QVERIFY(!f.line.cycles(4).join(' ').contains("DWR"));
}

void TestMultiControl::clickDuringIdentificationSendsNothing_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("RUN") << 10;
    QTest::newRow("TSV opens no dialog") << 13;
}

// The port was lost and is identifying the meters again: a click neither replaces
// identification nor waits to write afterwards, and the window says why.
void TestMultiControl::clickDuringIdentificationSendsNothing()
{
    QFETCH(int, column);
    OnLine f;
    QVERIFY(f.start());
    ScriptedMulti window(&f.line.engine);
    window.onDialog = [](QDialog* dialog) { dialog->reject(); };
    auto brushStyle = [&] {
        return window.model()
            ->cellIndex(column, 2)
            .data(Qt::BackgroundRole)
            .value<QBrush>()
            .style();
    };
    QCOMPARE(brushStyle(), Qt::SolidPattern);
    f.line.pull();
    QCOMPARE(messageOf(window), QString("Link Offline ==> Row commands are not available."));
    f.line.timers["tmrReconnect"]->fire();
    QVERIFY(f.line.engine.isPortOpen());
    QVERIFY(!f.line.engine.isOnline());
    QCOMPARE(brushStyle(), Qt::Dense4Pattern);

    const qsizetype before = f.line.port.written.size();
    window.clickCell(column, 2);
    QCOMPARE(messageOf(window), QString("Meter [5] ==> Not Sent, Link Offline."));
    QVERIFY(window.opened.isEmpty());
    QVERIFY(f.line.goOnline(20));
    QVERIFY(!f.line.port.written.mid(before).contains("DWR"));
    QVERIFY(!f.line.port.written.mid(before).contains("DRR,07"));
    QCOMPARE(f.line.engine.state().identified, QList<bool>(3, true));
    QCOMPARE(messageOf(window), QString());
    QCOMPARE(brushStyle(), Qt::SolidPattern);

    // Online again, the same click works.
    window.clickCell(column, 2);
    if (column == 13)
        QCOMPARE(window.opened, QStringList{"frmTQ_MultiSV"});
    else
        QCOMPARE(frameText(f.line.cycle()), QString("DWR5 101=1"));
}

void TestMultiControl::svCellsOpenTheDialogForTheirRow()
{
    OnLine f;
    QVERIFY(f.start());
    ScriptedMulti window(&f.line.engine);
    int dialogRow = 0;
    QString read;
    window.onDialog = [&](QDialog* dialog) {
        dialogRow = static_cast<frmTQ_MultiSV*>(dialog)->row();
        QVERIFY(f.line.engine.state().waitingWindow);
        read = f.line.cycle().brief();
        dialog->reject();
    };
    window.clickCell(13, 3);
    QCOMPARE(window.opened, QStringList{"frmTQ_MultiSV"});
    QCOMPARE(dialogRow, 3);
    QCOMPARE(read, QString("DRR7/7"));
    QVERIFY(!f.line.engine.state().waitingWindow);

    window.clickCell(12, 1);
    QCOMPARE(window.opened.size(), 2);
    QCOMPARE(dialogRow, 1);
    QCOMPARE(read, QString("DRR3/7"));
}

void TestMultiControl::svWriteCancelledOnTheLine_data()
{
    QTest::addColumn<bool>("answers"); // the meter answers the write after the Cancel
    QTest::addColumn<QString>("message");
    QTest::newRow("meter silent") << false << "Meter [5] ==> Send Fail.";
    QTest::newRow("meter answers") << true << "";
}

// OK in the SV dialog, then Cancel while the write's frame is on the line: the frame cannot be
// recalled, so how it ends is still the multi window's to tell.
void TestMultiControl::svWriteCancelledOnTheLine()
{
    QFETCH(bool, answers);
    QFETCH(QString, message);
    OnLine f;
    f.setSvRegisters(5, 2, {10, 20, 30}, 0);
    QVERIFY(f.start());
    ScriptedMulti window(&f.line.engine);
    Sent written;
    window.onDialog = [&](QDialog* dialog) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(f.line.cycle().brief(), QString("DRR5/7"));
        child<QLineEdit>(*dialog, "txtSV1")->setText("11");
        QTest::mouseClick(child<QPushButton>(*dialog, "btnOK"), Qt::LeftButton);
        written = f.line.step();
        QTest::mouseClick(child<QPushButton>(*dialog, "btnCancel"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    };
    window.clickCell(13, 2);
    QCOMPARE(frameText(written), QString("DWR5 300=2 301=11 302=20 303=30"));
    QCOMPARE(messageOf(window), QString());

    if (!answers)
        f.line.meters[5].script = {Meter::Silent, Meter::Silent, Meter::Silent};
    f.line.answer(written);
    const QStringList after = f.line.cycles(3);
    QVERIFY2(!after.join(' ').contains("DWR"), qPrintable(after.join(' ')));
    QCOMPARE(messageOf(window), message);
    QCOMPARE(f.line.meters[5].registers.value(301), answers ? 11 : 10);
}

QTEST_MAIN(TestMultiControl)
#include "test_multicontrol.moc"
