// The input dialog: loading the shown texts, the type table, the type defaults and the
// enabling rule, the scale limits, and the two value lists its OK posts in the decimal scale of
// its new settings.
#include "GroupDialogs.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

class TestDialogInput : public QObject
{
    Q_OBJECT

private slots:
    void inputLoadsShownTexts();
    void inputTypeTable();
    void inputEnablingOnLoad_data();
    void inputEnablingOnLoad();
    void inputTypeDefaults_data();
    void inputTypeDefaults();
    void inputScaleLimits_data();
    void inputScaleLimits();
    void inputWrite_data();
    void inputWrite();
    void inputFewerDecimalsRefuseRoundingUntouchedFields_data();
    void inputFewerDecimalsRefuseRoundingUntouchedFields();
};

void TestDialogInput::inputLoadsShownTexts()
{
    Cells cells = screenCells();
    // INP 12 with ℉ would default to 4200 / 32: loading must keep what the meter holds.
    putInput(cells, {"12", QStringLiteral("℉"), "1000", "-5", "0", "800", "10"});
    frmTQ_P_IN dialog(textsOf(cells), 1);
    const QStringList mnemonics{"INP",  "UNIT", "FR-H", "FR-L", "DP-P",
                                "SL-H", "SL-L", "FILT", "BIAS", "B.OUT"};
    const QStringList expected{
        "12", QStringLiteral("℉"), "1000", "-5", "0", "800", "10", "5", "1.5", "UP"};
    for (int i = 0; i < mnemonics.size(); ++i)
        QCOMPARE(fieldText(dialog, mnemonics[i]), expected[i]);
}

void TestDialogInput::inputTypeTable()
{
    frmTQ_P_IN dialog(textsOf(screenCells()), 1);
    auto* table = child<QTableWidget>(dialog, QStringLiteral("sprdINP"));
    auto* frame = qobject_cast<QGroupBox*>(table->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->title(), QStringLiteral("INP infomation"));
    QVERIFY(table->editTriggers() == QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("No"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Type"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Range"));
    QCOMPARE(table->rowCount(), 18);
    const auto rowText = [table](int row) {
        return QStringList{table->item(row, 0)->text(), table->item(row, 1)->text(),
                           table->item(row, 2)->text()};
    };
    QCOMPARE(rowText(0), (QStringList{"1", "K1", QStringLiteral("-200  ∼ 1370")}));
    QCOMPARE(rowText(12), (QStringList{"13", "Platinel II", QStringLiteral("0 ∼ 1390")}));
    QCOMPARE(rowText(14), (QStringList{"21", "Pt100", QStringLiteral("-199.9 ∼ 640.0")}));
    QCOMPARE(rowText(17),
             (QStringList{"33", QStringLiteral("0∼100mV"), QStringLiteral("0∼100mV")}));
}

void TestDialogInput::inputEnablingOnLoad_data()
{
    QTest::addColumn<QString>("inp");
    QTest::addColumn<bool>("editable");
    QTest::newRow("thermocouple") << "2" << false;
    QTest::newRow("Pt100") << "21" << false;
    QTest::newRow("1-5 V") << "30" << true;
    QTest::newRow("0-100 mV") << "33" << true;
    QTest::newRow("empty") << "" << false;
}

void TestDialogInput::inputEnablingOnLoad()
{
    QFETCH(QString, inp);
    QFETCH(bool, editable);
    Cells cells = screenCells();
    cells[{14, 11}] = inp;
    frmTQ_P_IN dialog(textsOf(cells), 1);
    QCOMPARE(fieldText(dialog, "INP"), inp);
    QCOMPARE(child<QComboBox>(dialog, "DP-P")->isEnabled(), editable);
    QCOMPARE(child<QLineEdit>(dialog, "SL-H")->isEnabled(), editable);
    QCOMPARE(child<QLineEdit>(dialog, "SL-L")->isEnabled(), editable);
    QVERIFY(child<QLineEdit>(dialog, "FR-H")->isEnabled());
}

void TestDialogInput::inputTypeDefaults_data()
{
    // Loaded INP and UNIT, then the operator's steps ("INP:x", "UNIT:x" or "row:No" for a
    // click on the type table), then FR-H, FR-L, SL-H, SL-L, DP-P and whether the scale is
    // editable.
    QTest::addColumn<QString>("inp");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("editable");
    const QString c = QStringLiteral("℃");
    const QString f = QStringLiteral("℉");
    const auto row = [](const char* name, const QString& inp, const QString& unit,
                        const QStringList& steps, const QStringList& expected, bool editable) {
        QTest::newRow(name) << inp << unit << steps << expected << editable;
    };
    row("INP 2 in F", "1", f, {"INP:2"}, {"2300", "0", "2300", "0", "0"}, false);
    row("INP 12 in C", "1", c, {"INP:12"}, {"2300", "0", "2300", "0", "0"}, false);
    row("unit to F on INP 2", "2", c, {"UNIT:" + f}, {"2300", "0", "2300", "0", "0"}, false);
    row("unit back to C on INP 5", "5", f, {"UNIT:" + c},
        {"400.0", "-199.9", "400.0", "-199.9", "1"}, false);
    row("INP 20 in F keeps a decimal", "1", f, {"INP:20"},
        {"999.9", "-199.9", "999.9", "-199.9", "1"}, false);
    row("INP 21 in F", "1", f, {"INP:21"}, {"1180", "-300", "1180", "-300", "0"}, false);
    row("INP 30 enables the scale", "1", c, {"INP:30"}, {"5.000", "1.000", "100.0", "0.0", "1"},
        true);
    row("INP 30 in F takes the C column", "1", f, {"INP:30"},
        {"5.000", "1.000", "100.0", "0.0", "1"}, true);
    row("thermocouple after INP 30 disables it", "1", c, {"INP:30", "INP:1"},
        {"1370", "-200", "1370", "-200", "0"}, false);
    row("empty unit takes F", "1", "", {"INP:3"}, {"2300", "-300", "2300", "-300", "0"}, false);
    row("table row 32", "1", c, {"row:32"}, {"20.00", "-10.00", "100.0", "0.0", "1"}, true);
    row("table row 6 in F", "33", f, {"row:6"}, {"3100", "32", "3100", "32", "0"}, false);
    // A code the meter holds that the table lacks keeps the range but still sets the rule.
    row("code without defaults", "40", c, {"INP:40"}, {"999.9", "-199.9", "999.9", "-199.9", "1"},
        true);
}

void TestDialogInput::inputTypeDefaults()
{
    QFETCH(QString, inp);
    QFETCH(QString, unit);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QFETCH(bool, editable);
    Cells cells = screenCells();
    cells[{14, 11}] = inp;
    cells[{14, 12}] = unit;
    frmTQ_P_IN dialog(textsOf(cells), 1);
    // Loading leaves the meter's range alone.
    QCOMPARE(fieldText(dialog, "FR-H"), QStringLiteral("999.9"));
    QCOMPARE(fieldText(dialog, "DP-P"), QStringLiteral("1"));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* table = child<QTableWidget>(dialog, QStringLiteral("sprdINP"));
    for (const QString& step : std::as_const(steps)) {
        const QString what = step.section(':', 0, 0);
        const QString choice = step.section(':', 1);
        if (what == QLatin1String("row")) {
            const QList<QTableWidgetItem*> found = table->findItems(choice, Qt::MatchExactly);
            QVERIFY(!found.isEmpty());
            QTableWidgetItem* item = table->item(found.first()->row(), 1);
            table->scrollToItem(item);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualItemRect(item).center());
            QCOMPARE(fieldText(dialog, "INP"), choice);
        } else {
            choose(child<QComboBox>(dialog, what), choice);
        }
    }
    const QStringList shown{fieldText(dialog, "FR-H"), fieldText(dialog, "FR-L"),
                            fieldText(dialog, "SL-H"), fieldText(dialog, "SL-L"),
                            fieldText(dialog, "DP-P")};
    QCOMPARE(shown, expected);
    QCOMPARE(child<QComboBox>(dialog, "DP-P")->isEnabled(), editable);
    QCOMPARE(child<QLineEdit>(dialog, "SL-H")->isEnabled(), editable);
    QCOMPARE(child<QLineEdit>(dialog, "SL-L")->isEnabled(), editable);
    // The defaults never touch filter, bias or burn-out.
    QCOMPARE(fieldText(dialog, "FILT"), QStringLiteral("5"));
    QCOMPARE(fieldText(dialog, "BIAS"), QStringLiteral("1.5"));
    QCOMPARE(fieldText(dialog, "B.OUT"), QStringLiteral("UP"));
}

void TestDialogInput::inputScaleLimits_data()
{
    QTest::addColumn<QString>("dpp");
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("SL-H above") << "0" << "SL-H" << "12000" << "9999";
    QTest::newRow("SL-L below") << "1" << "SL-L" << "-2500" << "-1999";
    QTest::newRow("SL-H at top") << "0" << "SL-H" << "9999" << "9999";
    QTest::newRow("SL-L at bottom") << "0" << "SL-L" << "-1999" << "-1999";
    QTest::newRow("SL-H within") << "1" << "SL-H" << "250.5" << "250.5";
    QTest::newRow("SL-H above at one decimal") << "1" << "SL-H" << "12000" << "3276.7";
    // Within the scale limit but past 16 bits at three decimals: the guard follows the limit.
    QTest::newRow("SL-H past 16 bits") << "3" << "SL-H" << "12000" << "32.767";
    QTest::newRow("SL-L past 16 bits") << "3" << "SL-L" << "-50" << "-32.768";
    QTest::newRow("FR-H has no limit") << "0" << "FR-H" << "12000" << "12000";
    // clang-format on
}

void TestDialogInput::inputScaleLimits()
{
    QFETCH(QString, dpp);
    QFETCH(QString, mnemonic);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Cells cells = screenCells();
    putInput(cells, {"30", QStringLiteral("℃"), "5.000", "1.000", dpp, "100.0", "0.0"});
    frmTQ_P_IN dialog(textsOf(cells), 1);
    auto* edit = child<QLineEdit>(dialog, mnemonic);
    finishEdit(edit, typed);
    QCOMPARE(edit->text(), shown);
}

void TestDialogInput::inputWrite_data()
{
    // INP, UNIT, FR-H, FR-L, DP-P, SL-H, SL-L, FILT, BIAS, B.OUT as the fields hold them.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("meterDecimals");
    QTest::addColumn<ValueList>("values");
    QTest::addColumn<ValueList>("rangeValues");
    const QString c = QStringLiteral("℃");
    const QString f = QStringLiteral("℉");
    QTest::newRow("INP 30 DP-P 2")
        << QStringList{"30", c, "5.000", "1.000", "2", "100.00", "-0.5", "3", "-0.25", "DOWN"} << 0
        << ValueList{30, 0} << ValueList{500, 100, 2, 10000, -50, 3, -25, 2};
    // K2 in ℃ has one decimal whatever the meter had before.
    QTest::newRow("K2 C") << QStringList{"2",     c,        "999.9", "-199.9", "1",
                                         "999.9", "-199.9", "5",     "1.5",    "UP"}
                          << 0 << ValueList{2, 0}
                          << ValueList{9999, -1999, 1, 9999, -1999, 5, 15, 1};
    // K2 in ℉ has none: 2.5 is written as 2 (a half to the even neighbour).
    QTest::newRow("K2 F") << QStringList{"2", f, "2300", "0", "0", "2300", "0", "0", "2.5", "OFF"}
                          << 1 << ValueList{2, 1} << ValueList{2300, 0, 0, 2300, 0, 0, 2, 0};
    // An empty unit is written as ℃ (0) and gives no decimals for K1, whatever the meter had.
    QTest::newRow("empty unit") << QStringList{"1",    "",     "2500", "-300", "0",
                                               "2500", "-300", "1",    "0.5",  ""}
                                << 1 << ValueList{1, 0}
                                << ValueList{2500, -300, 0, 2500, -300, 1, 0, 0};
}

void TestDialogInput::inputWrite()
{
    QFETCH(QStringList, fields);
    QFETCH(int, meterDecimals);
    QFETCH(ValueList, values);
    QFETCH(ValueList, rangeValues);
    Cells cells = screenCells();
    putInput(cells, fields);
    frmTQ_P_IN dialog(textsOf(cells), meterDecimals);
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.writeRequest().kind, 105);
    QCOMPARE(dialog.writeRequest().values, values);
    QCOMPARE(dialog.writeRequest().rangeValues, rangeValues);
}

void TestDialogInput::inputFewerDecimalsRefuseRoundingUntouchedFields_data()
{
    // The fields as loaded (INP..B.OUT) with the register values and decimals they show; the
    // operator's choice; the field OK refuses (empty: none) with the meter's value as shown, the
    // text typed into it then, and the two lists the next OK writes.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<ValueList>("raw");
    QTest::addColumn<int>("meterDecimals");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("meterValue");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<ValueList>("values");
    QTest::addColumn<ValueList>("rangeValues");
    const QString c = QStringLiteral("℃");
    const QString f = QStringLiteral("℉");
    // K2 in ℉ has no decimals: the range is reset, BIAS 0.5 is not and would go out as 0.
    QTest::newRow("unit to F, BIAS 0.5")
        << QStringList{"2", c, "999.9", "-199.9", "1", "999.9", "-199.9", "5", "0.5", "UP"}
        << ValueList{2, 0, 9999, -1999, 1, 9999, -1999, 5, 5, 1} << 1 << "UNIT:" + f << "BIAS"
        << "0.5"
        << "1" << ValueList{2, 1} << ValueList{2300, 0, 0, 2300, 0, 5, 1, 1};
    QTest::newRow("unit to F, BIAS 1.0 loses nothing")
        << QStringList{"2", c, "999.9", "-199.9", "1", "999.9", "-199.9", "5", "1.0", "UP"}
        << ValueList{2, 0, 9999, -1999, 1, 9999, -1999, 5, 10, 1} << 1 << "UNIT:" + f << ""
        << ""
        << "" << ValueList{2, 1} << ValueList{2300, 0, 0, 2300, 0, 5, 1, 1};
    // DP-P 2 to 1 resets nothing: SL-H 100.05 would go out as 100.0, the others lose no digit.
    QTest::newRow("DP-P 2 to 1, SL-H 100.05")
        << QStringList{"30", c, "5.00", "1.00", "2", "100.05", "-0.50", "0", "0.00", "OFF"}
        << ValueList{30, 0, 500, 100, 2, 10005, -50, 0, 0, 0} << 2 << "DP-P:1"
        << "SL-H"
        << "100.05"
        << "100.1" << ValueList{30, 0} << ValueList{50, 10, 1, 1001, -5, 0, 0, 0};
    QTest::newRow("DP-P 2 to 0, SL-L -0.50")
        << QStringList{"30", c, "5.00", "1.00", "2", "100.00", "-0.50", "0", "0.00", "OFF"}
        << ValueList{30, 0, 500, 100, 2, 10000, -50, 0, 0, 0} << 2 << "DP-P:0"
        << "SL-L"
        << "-0.50"
        << "-1" << ValueList{30, 0} << ValueList{5, 1, 0, 100, -1, 0, 0, 0};
}

// A field the operator left alone is written in the dialog's new decimals: when that drops
// digits the meter holds, OK says so and writes nothing until the operator enters the field.
void TestDialogInput::inputFewerDecimalsRefuseRoundingUntouchedFields()
{
    QFETCH(QStringList, fields);
    QFETCH(ValueList, raw);
    QFETCH(int, meterDecimals);
    QFETCH(QString, choice);
    QFETCH(QString, refused);
    QFETCH(QString, meterValue);
    QFETCH(QString, typed);
    QFETCH(ValueList, values);
    QFETCH(ValueList, rangeValues);
    Cells cells = screenCells();
    putInput(cells, fields);
    frmTQ_P_IN dialog(textsOf(cells), meterDecimals);
    dialog.setShownValues(raw);
    auto* refusal = child<QLabel>(dialog, QStringLiteral("lblSendFail"));
    dialog.show();
    choose(child<QComboBox>(dialog, choice.section(':', 0, 0)), choice.section(':', 1));

    clickOk(dialog);
    if (!refused.isEmpty()) {
        QCOMPARE(dialog.writeRequest().kind, 0);
        QVERIFY(dialog.isVisible());
        QVERIFY(refusal->isVisible());
        const QString text = refusal->text();
        QVERIFY2(text.startsWith(QStringLiteral("Parameter Data - Send Fail. ") + refused + " "),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("the meter's value ") + meterValue + " "),
                 qPrintable(text));
        setField(dialog, refused, typed);
        clickOk(dialog);
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.writeRequest().kind, 105);
    QCOMPARE(dialog.writeRequest().values, values);
    QCOMPARE(dialog.writeRequest().rangeValues, rangeValues);
}

QTEST_MAIN(TestDialogInput)
#include "test_dialog_input.moc"
