// The input, control, output, set-value and auto-tuning dialogs and the DIS chooser: what they
// share (identity, captions, lists, cancel, the 16-bit guard, an OK that corrects), and the
// control, output, set-value and auto-tuning dialogs' loading, limits and value lists.
#include "GroupDialogs.h"

#include <QSignalSpy>
#include <QTableWidget>
#include <tuple>

class TestDialogsInputControl : public QObject
{
    Q_OBJECT

private slots:
    void identity_data();
    void identity();
    void captions_data();
    void captions();
    void listEntries_data();
    void listEntries();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void guardHoldsFirstOk_data();
    void guardHoldsFirstOk();
    void okThatCorrectsHolds_data();
    void okThatCorrectsHolds();

    void controlLoadAndWrite_data();
    void controlLoadAndWrite();
    void controlChooser_data();
    void controlChooser();
    void chooserGrid();
    void chooserOkNeedsSelection();

    void outputWrite_data();
    void outputWrite();
    void outputCycleTimeLimits_data();
    void outputCycleTimeLimits();

    void setValueWrite_data();
    void setValueWrite();
    void autoTuningWrite_data();
    void autoTuningWrite();
};

// One row per dialog: its object name, its window title and the write kind its OK must set.
void TestDialogsInputControl::identity_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("kind");
    // clang-format off
    QTest::newRow("input") << "frmTQ_P_IN" << "Input Setting" << 105;
    QTest::newRow("control") << "frmTQ_P_Control" << "Control Setting" << 103;
    QTest::newRow("output") << "frmTQ_P_OUT" << "Output Setting" << 106;
    QTest::newRow("set value") << "frmTQ_P_SV" << "SV Setting" << 109;
    QTest::newRow("auto-tuning") << "frmTQ_P_AT" << "AT Setting" << 102;
    // clang-format on
}

void TestDialogsInputControl::identity()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, kind);
    // The last argument is the meter's decimal count d, which scales typed values into the
    // integers written; 1 is used wherever scaling is not under test.
    auto dialog = makeDialog(name, screenCells(), 1);
    QCOMPARE(dialog->objectName(), name);
    QCOMPARE(dialog->windowTitle(), caption);
    // A kind of 0 means nothing has been written, so it must hold before OK and switch to the
    // dialog's own kind only once OK is accepted.
    QCOMPARE(dialog->writeRequest().kind, 0);
    clickOk(*dialog);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->writeRequest().kind, kind);
}

// addRow builds each row name from dialog and mnemonic, e.g. "frmTQ_P_IN INP", so a failure names
// the field; captions are compared letter for letter with what the dialogs show.
void TestDialogsInputControl::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QString>("caption");
    const auto row = [](const char* name, const char* mnemonic, const char* caption) {
        QTest::addRow("%s %s", name, mnemonic)
            << QString::fromUtf8(name) << QString::fromUtf8(mnemonic) << QString::fromUtf8(caption);
    };
    row("frmTQ_P_IN", "INP", "Input Type");
    row("frmTQ_P_IN", "UNIT", "Input Unit");
    row("frmTQ_P_IN", "FR-H", "High Limit");
    row("frmTQ_P_IN", "FR-L", "Low Limit");
    row("frmTQ_P_IN", "DP-P", "Decimal Point");
    row("frmTQ_P_IN", "SL-H", "Scale High");
    row("frmTQ_P_IN", "SL-L", "Scale Low");
    row("frmTQ_P_IN", "FILT", "PV Filter");
    row("frmTQ_P_IN", "BIAS", "PV Bias");
    row("frmTQ_P_IN", "B.OUT", "Burn-out");
    row("frmTQ_P_Control", "ZONE", "Zone");
    row("frmTQ_P_Control", "FUZY", "Fuzy");
    row("frmTQ_P_Control", "DIS", "External Contact Input");
    // Both the DIS field and the button that opens its chooser carry the same caption.
    row("frmTQ_P_Control", "btnDIS", "External Contact Input");
    row("frmTQ_P_OUT", "OUT", "Ouput Type");
    row("frmTQ_P_OUT", "O.ACT", "Output Action");
    row("frmTQ_P_OUT", "CT", "Cycle Time");
    row("frmTQ_P_OUT", "CTC", "Cycle Time(Cooling)");
    row("frmTQ_P_OUT", "HYS", "Hysteresis");
    row("frmTQ_P_OUT", "PO", "Break Output 1");
    row("frmTQ_P_OUT", "POC", "Break Output 2");
    row("frmTQ_P_OUT", "OL-H", "Output Limit(High)");
    row("frmTQ_P_OUT", "OL-L", "Output Limit(Low)");
    row("frmTQ_P_SV", "SVNO", "SV.NO");
    row("frmTQ_P_SV", "SV1", "SV1");
    row("frmTQ_P_SV", "SV2", "SV2");
    row("frmTQ_P_SV", "SV3", "SV3");
    row("frmTQ_P_AT", "AT.M", "Auto Tuning Mode");
    row("frmTQ_P_AT", "AT", "Auto Tuning Start");
}

void TestDialogsInputControl::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, mnemonic);
    QFETCH(QString, caption);
    auto dialog = makeDialog(name, screenCells(), 1);
    QCOMPARE(captionOf(*dialog, mnemonic), caption);
}

// newRow takes the mnemonic alone as the row name, which works because no mnemonic repeats across
// these rows.
void TestDialogsInputControl::listEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QStringList>("entries");
    const auto row = [](const char* name, const char* mnemonic, const QStringList& entries) {
        QTest::newRow(mnemonic) << QString::fromUtf8(name) << QString::fromUtf8(mnemonic)
                                << entries;
    };
    // The whole list is compared in order, gaps included: INP's codes run 1 to 13, then 20, 21,
    // 30, 32 and 33.
    row("frmTQ_P_IN", "INP",
        {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "20", "21", "30",
         "32", "33"});
    // The degree signs are non-ASCII, so they are built with QStringLiteral instead of passing
    // through a const char* conversion.
    row("frmTQ_P_IN", "UNIT", {QStringLiteral("℃"), QStringLiteral("℉")});
    row("frmTQ_P_IN", "DP-P", {"0", "1", "2", "3"});
    row("frmTQ_P_IN", "B.OUT", {"OFF", "UP", "DOWN"});
    row("frmTQ_P_Control", "ZONE", {"OFF", "ON"});
    row("frmTQ_P_Control", "FUZY", {"OFF", "ON"});
    row("frmTQ_P_OUT", "OUT", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
    row("frmTQ_P_OUT", "O.ACT", {"REV", "DIR"});
    row("frmTQ_P_SV", "SVNO", {"1", "2", "3"});
    row("frmTQ_P_AT", "AT.M", {"STD", "LOW"});
    row("frmTQ_P_AT", "AT", {"OFF", "1", "2", "3", "AUTO"});
}

void TestDialogsInputControl::listEntries()
{
    QFETCH(QString, name);
    QFETCH(QString, mnemonic);
    QFETCH(QStringList, entries);
    // Every loaded text is one of the list's own entries, so loading adds none.
    auto dialog = makeDialog(name, screenCells(), 1);
    QCOMPARE(entriesOf(child<QComboBox>(*dialog, mnemonic)), entries);
}

// Each row changes one field of one dialog before Cancel, so a Cancel that still wrote would leave
// a nonzero kind or a filled list.
void TestDialogsInputControl::cancelWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("input") << "frmTQ_P_IN" << "FR-H" << "500.0";
    QTest::newRow("control") << "frmTQ_P_Control" << "ZONE" << "OFF";
    QTest::newRow("output") << "frmTQ_P_OUT" << "CT" << "40";
    QTest::newRow("set value") << "frmTQ_P_SV" << "SV1" << "12.3";
    QTest::newRow("auto-tuning") << "frmTQ_P_AT" << "AT" << "AUTO";
    // clang-format on
}

void TestDialogsInputControl::cancelWritesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, mnemonic);
    QFETCH(QString, text);
    auto dialog = makeDialog(name, screenCells(), 1);
    setField(*dialog, mnemonic, text);
    // Exactly one rejected emission shows that the Cancel button closed the dialog as a rejection.
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    QTest::mouseClick(child<QPushButton>(*dialog, QStringLiteral("btnCancel")), Qt::LeftButton);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(dialog->writeRequest().kind, 0);
    // Both lists of the request must stay empty: values and rangeValues are the two lists an
    // accepted OK can fill.
    QVERIFY(dialog->writeRequest().values.isEmpty());
    QVERIFY(dialog->writeRequest().rangeValues.isEmpty());
}

// The 16-bit guard scales a typed text by 10^d, and the result must fit -32768..32767; otherwise
// the field is set to the nearest bound, shown with d decimals. E.g. SV1 "5000" at d = 1 gives
// 50000, past 32767, so it shows "3276.7" and writes 32767.
void TestDialogsInputControl::guardHoldsFirstOk_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("bound");
    QTest::addColumn<int>("index"); // in values, or past them in rangeValues
    QTest::addColumn<int>("written");
    // clang-format off
    QTest::newRow("SV1 d=1") << "frmTQ_P_SV" << 1 << "SV1" << "5000" << "3276.7" << 1 << 32767;
    QTest::newRow("SV3 d=0 low") << "frmTQ_P_SV" << 0 << "SV3" << "-40000" << "-32768"
                                 << 3 << -32768;
    QTest::newRow("HYS d=1") << "frmTQ_P_OUT" << 1 << "HYS" << "4000" << "3276.7" << 4 << 32767;
    // PO scales by 10 whatever d is, so at d = 0 "-4000" still becomes -40000 and is held at
    // -32768, shown as "-3276.8".
    QTest::newRow("PO tenths") << "frmTQ_P_OUT" << 0 << "PO" << "-4000" << "-3276.8" << 5 << -32768;
    // The input dialog scales by its own settings (K2, ℃: one decimal), not the meter's d.
    QTest::newRow("BIAS new d") << "frmTQ_P_IN" << 0 << "BIAS" << "4000" << "3276.7" << 8 << 32767;
    // clang-format on
}

// Checks both routes into the guard: ending the edit corrects at once, and an OK pressed over a
// field whose edit never ended corrects it then and holds that OK back.
void TestDialogsInputControl::guardHoldsFirstOk()
{
    QFETCH(QString, name);
    QFETCH(int, decimals);
    QFETCH(QString, mnemonic);
    QFETCH(QString, typed);
    QFETCH(QString, bound);
    QFETCH(int, index);
    QFETCH(int, written);
    auto dialog = makeDialog(name, screenCells(), decimals);
    auto* edit = child<QLineEdit>(*dialog, mnemonic);

    // Ending the edit shows the bound.
    finishEdit(edit, typed);
    QCOMPARE(edit->text(), bound);

    // Typed again and OK pressed without ending the edit: the bound is shown, nothing written.
    edit->setText(typed);
    clickOk(*dialog);
    QCOMPARE(edit->text(), bound);
    QCOMPARE(dialog->writeRequest().kind, 0);
    // The held OK leaves the dialog open: result() is still not Accepted.
    QVERIFY(dialog->result() != QDialog::Accepted);

    // The second OK finds the field already at its bound, so nothing is corrected and the dialog
    // accepts.
    clickOk(*dialog);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    const GroupWriteRequest& request = dialog->writeRequest();
    // Joining the two lists lets one index count through values first and then on into
    // rangeValues.
    const QList<int> all = request.values + request.rangeValues;
    QVERIFY(index < all.size());
    QCOMPARE(all[index], written);
}

void TestDialogsInputControl::okThatCorrectsHolds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("written");
    QTest::addColumn<bool>("byReturn"); // else a press on OK ends the edit
    // clang-format off
    QTest::newRow("guard, Return") << "frmTQ_P_SV" << "SV1" << "5000" << "3276.7" << 1 << 32767 << true;
    QTest::newRow("guard, press on OK") << "frmTQ_P_SV" << "SV1" << "5000" << "3276.7" << 1 << 32767 << false;
    // CT is limited to 1..1000, so "2500" shows "1000" and "0" shows "1"; index 2 is CT's place in
    // the output values.
    QTest::newRow("cycle time, Return") << "frmTQ_P_OUT" << "CT" << "2500" << "1000" << 2 << 1000 << true;
    QTest::newRow("cycle time, press on OK") << "frmTQ_P_OUT" << "CT" << "0" << "1" << 2 << 1 << false;
    // clang-format on
}

// Return in a field ends its edit and goes on to press OK; a press on OK ends the edit of the
// field that had the focus. A limit that corrects the field then has not been seen: that OK
// writes nothing, the next one writes what is shown.
void TestDialogsInputControl::okThatCorrectsHolds()
{
    QFETCH(QString, name);
    QFETCH(QString, mnemonic);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, index);
    QFETCH(int, written);
    QFETCH(bool, byReturn);
    auto dialog = makeDialog(name, screenCells(), 1);
    // The dialog must be shown and active so that setFocus takes effect and the typed keys and
    // Return reach the edit as a user's would.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto* edit = child<QLineEdit>(*dialog, mnemonic);
    edit->setFocus();
    edit->clear();
    // keyClicks types character by character, so the text changes without editingFinished until
    // Return is pressed or the focus leaves.
    QTest::keyClicks(edit, typed);
    auto* ok = child<QPushButton>(*dialog, "btnOK");
    // byReturn picks the trigger: Return in the edit, or a mouse press on OK that takes the focus
    // away from the edit.
    if (byReturn)
        QTest::keyClick(edit, Qt::Key_Return);
    else
        QTest::mouseClick(ok, Qt::LeftButton);
    // After the first trigger the field already shows the corrected text, yet the dialog is still
    // open and has written nothing.
    QCOMPARE(edit->text(), shown);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->writeRequest().kind, 0);

    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // QList::value returns 0 for an index past the end, so a short list fails the comparison
    // instead of crashing.
    QCOMPARE(dialog->writeRequest().values.value(index), written);
}

// Cells (4,3), (4,4) and (4,7) hold ZONE, FUZY and DIS; the written values are ZONE and FUZY as 1
// for "ON" and 0 otherwise, then the DIS code. An empty DIS and "0" both show as OFF and write 0.
void TestDialogsInputControl::controlLoadAndWrite_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("fuzy");
    QTest::addColumn<QString>("dis");
    QTest::addColumn<QString>("shownDis");
    QTest::addColumn<ValueList>("values");
    // clang-format off
    QTest::newRow("DIS 3") << "ON" << "OFF" << "3" << "3" << ValueList{1, 0, 3};
    QTest::newRow("DIS OFF") << "OFF" << "ON" << "OFF" << "OFF" << ValueList{0, 1, 0};
    QTest::newRow("DIS empty") << "OFF" << "OFF" << "" << "OFF" << ValueList{0, 0, 0};
    QTest::newRow("DIS 0") << "ON" << "ON" << "0" << "OFF" << ValueList{1, 1, 0};
    // Texts the lists lack stay as they are and are written as anything but "ON".
    QTest::newRow("unknown zone") << "" << "?" << "2" << "2" << ValueList{0, 0, 2};
    // clang-format on
}

void TestDialogsInputControl::controlLoadAndWrite()
{
    QFETCH(QString, zone);
    QFETCH(QString, fuzy);
    QFETCH(QString, dis);
    QFETCH(QString, shownDis);
    QFETCH(ValueList, values);
    // Only the three control cells are overwritten; every other cell keeps the default screen's
    // text.
    Cells cells = screenCells();
    cells[{4, 3}] = zone;
    cells[{4, 4}] = fuzy;
    cells[{4, 7}] = dis;
    ControlUnderTest dialog(textsOf(cells), 1);
    QCOMPARE(fieldText(dialog, "ZONE"), zone);
    QCOMPARE(fieldText(dialog, "FUZY"), fuzy);
    QCOMPARE(fieldText(dialog, "DIS"), shownDis);
    clickOk(dialog);
    QCOMPARE(dialog.writeRequest().kind, 103);
    QCOMPARE(dialog.writeRequest().values, values);
}

// Each row gives the DIS text on the screen, the code button to click in the chooser, the button
// that closes it, and what DIS then shows and writes. Cancel keeps the old code even after a
// click; OK with no click keeps the code the chooser opened with.
void TestDialogsInputControl::controlChooser_data()
{
    QTest::addColumn<QString>("dis");
    QTest::addColumn<QString>("button"); // empty: no button clicked
    QTest::addColumn<QString>("closeWith");
    QTest::addColumn<QString>("shownDis");
    QTest::addColumn<int>("written");
    // clang-format off
    QTest::newRow("choose 2") << "OFF" << "2" << "btnOK" << "2" << 2;
    QTest::newRow("choose OFF") << "3" << "OFF" << "btnOK" << "OFF" << 0;
    QTest::newRow("OK without a click") << "1" << "" << "btnOK" << "1" << 1;
    QTest::newRow("cancel keeps") << "3" << "1" << "btnCancel" << "3" << 3;
    // clang-format on
}

void TestDialogsInputControl::controlChooser()
{
    QFETCH(QString, dis);
    QFETCH(QString, button);
    QFETCH(QString, closeWith);
    QFETCH(QString, shownDis);
    QFETCH(int, written);
    Cells cells = screenCells();
    cells[{4, 7}] = dis;
    ControlUnderTest dialog(textsOf(cells), 1);
    QString offered;
    // drive is handed the chooser that btnDIS opens and plays the operator in place of a modal
    // loop: it records the selection shown on opening, clicks a code button if the row names one,
    // then closes with OK or Cancel.
    dialog.drive = [&](frmTQ_Sel_DIS& chooser) {
        auto* selected = child<QLabel>(chooser, QStringLiteral("lblSelected"));
        offered = selected->text();
        if (!button.isEmpty()) {
            QTest::mouseClick(child<QPushButton>(chooser, "btnDIS_" + button), Qt::LeftButton);
            // A code button shows its code in lblSelected at once, before the chooser closes.
            QCOMPARE(selected->text(), button);
        }
        QTest::mouseClick(child<QPushButton>(chooser, closeWith), Qt::LeftButton);
    };
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btnDIS")), Qt::LeftButton);
    // One press of btnDIS opens exactly one chooser.
    QCOMPARE(dialog.chooserRuns, 1);
    // The chooser opens with the field's current DIS text as its selection.
    QCOMPARE(offered, dis);
    QCOMPARE(fieldText(dialog, "DIS"), shownDis);
    // The chooser closing must not close the control dialog.
    QCOMPARE(dialog.writeRequest().kind, 0);
    clickOk(dialog);
    // 1 and 0 are the default screen's ZONE ON and FUZY OFF; only the DIS code varies by row.
    QCOMPARE(dialog.writeRequest().values, (ValueList{1, 0, written}));
}

// The chooser is built with a preselected code and shows it at once; the grid is checked cell by
// cell, with header and function texts compared exactly, spaces included.
void TestDialogsInputControl::chooserGrid()
{
    frmTQ_Sel_DIS chooser(QStringLiteral("2"));
    QCOMPARE(chooser.windowTitle(), QStringLiteral("DIS Select"));
    QCOMPARE(child<QLabel>(chooser, QStringLiteral("lblSelected"))->text(), QStringLiteral("2"));
    bool captioned = false;
    // The caption label is found by its text, since it needs no object name.
    for (const QLabel* label : chooser.findChildren<QLabel*>())
        captioned = captioned || label->text() == QLatin1String("Selected DIS");
    QVERIFY(captioned);

    auto* grid = child<QTableWidget>(chooser, QStringLiteral("sprdDIS"));
    QCOMPARE(grid->rowCount(), 10);
    const auto header = [grid](int column) {
        return grid->model()->headerData(column, Qt::Horizontal).toString();
    };
    QCOMPARE(header(0), QStringLiteral("DIS"));
    QCOMPARE(header(1), QStringLiteral("  External   input signal"));
    QCOMPARE(header(grid->columnCount() - 1), QStringLiteral("Functions"));
    // The functions sit in the last column whatever the column count is: ten texts for the ten
    // rows.
    const int functionColumn = grid->columnCount() - 1;
    const QStringList functions{
        "Initial value is OFF(None)",
        "SV1 display and selection",
        "SV2 display and selection",
        "Auto control",
        "Manual control",
        "Start(Program control)",
        "Reset(Program control)",
        "SV1 display and selection",
        "SV2 display and selection",
        "        SV1 display and selection      (When DI-1 and DI-2 are ON, it is same)"};
    for (int row = 0; row < functions.size(); ++row)
        QCOMPARE(grid->item(row, functionColumn)->text(), functions[row]);
    QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("DI-1"));
    QCOMPARE(grid->item(4, 1)->text(), QStringLiteral("DI-2"));
    QCOMPARE(grid->item(4, 2)->text(), QStringLiteral("ON"));
    QCOMPARE(grid->item(6, 2)->text(), QStringLiteral("OFF"));
    QCOMPARE(grid->item(8, 1)->text(), QStringLiteral("DI-1 OFF and DI-2 ON"));
    // Row 8's signal text spans two columns and so covers the ON/OFF column.
    QCOMPARE(grid->columnSpan(8, 1), 2);

    // One button per code, spanning that code's rows.
    const QList<std::tuple<int, QString, int>> buttons{
        {0, "OFF", 1}, {1, "1", 4}, {5, "2", 2}, {7, "3", 3}};
    // The spans 1 + 4 + 2 + 3 cover all ten rows: OFF at row 0, code 1 at rows 1 to 4, code 2 at
    // rows 5 and 6, code 3 at rows 7 to 9.
    for (const auto& [row, code, span] : buttons) {
        // The button is the cell widget of the first row of its span; qobject_cast yields null for
        // anything else, and QVERIFY2 then names the code.
        auto* button = qobject_cast<QPushButton*>(grid->cellWidget(row, 0));
        QVERIFY2(button, qPrintable(code));
        QCOMPARE(button->text(), code);
        QCOMPARE(grid->rowSpan(row, 0), span);
    }
}

// An empty preselection leaves the chooser without a code, so OK emits no accepted; after btnDIS_3
// one OK accepts and selectedText returns "3".
void TestDialogsInputControl::chooserOkNeedsSelection()
{
    frmTQ_Sel_DIS chooser(QString{});
    QSignalSpy accepted(&chooser, &QDialog::accepted);
    clickOk(chooser);
    QCOMPARE(accepted.count(), 0);

    QTest::mouseClick(child<QPushButton>(chooser, QStringLiteral("btnDIS_3")), Qt::LeftButton);
    clickOk(chooser);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(chooser.selectedText(), QStringLiteral("3"));
}

// Cell (14,2) holds O.ACT; the other output texts come from the default screen. Values run OUT,
// O.ACT, CT, CTC, HYS, PO, POC, OL-H, OL-L; DIR writes 1, while REV and an empty action write 0.
void TestDialogsInputControl::outputWrite_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("action");
    QTest::addColumn<ValueList>("values");
    // HYS "2.5" is × 10^d; PO, POC, OL-H and OL-L are × 10 whatever d is.
    QTest::newRow("d=1") << 1 << "DIR" << ValueList{3, 1, 20, 30, 25, -50, 0, 1000, 0};
    // HYS "2.5" at d = 0 is 2.5 and is written as 2; at d = 2 it is 250.
    QTest::newRow("d=0") << 0 << "REV" << ValueList{3, 0, 20, 30, 2, -50, 0, 1000, 0};
    QTest::newRow("d=2") << 2 << "" << ValueList{3, 0, 20, 30, 250, -50, 0, 1000, 0};
}

void TestDialogsInputControl::outputWrite()
{
    QFETCH(int, decimals);
    QFETCH(QString, action);
    QFETCH(ValueList, values);
    Cells cells = screenCells();
    cells[{14, 2}] = action;
    frmTQ_P_OUT dialog(textsOf(cells), decimals);
    const QStringList mnemonics{"OUT", "O.ACT", "CT", "CTC", "HYS", "PO", "POC", "OL-H", "OL-L"};
    // The loaded texts are shown as the screen holds them whatever d is; only the written integers
    // change with d.
    const QStringList loaded{"3", action, "20", "30", "2.5", "-5.0", "0.0", "100.0", "0.0"};
    for (int i = 0; i < mnemonics.size(); ++i)
        QCOMPARE(fieldText(dialog, mnemonics[i]), loaded[i]);
    clickOk(dialog);
    QCOMPARE(dialog.writeRequest().kind, 106);
    QCOMPARE(dialog.writeRequest().values, values);
}

// CT and CTC are limited to 1..1000 when their edit ends, and a text that is no number shows "1".
void TestDialogsInputControl::outputCycleTimeLimits_data()
{
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("written");
    // clang-format off
    QTest::newRow("CT 0") << "CT" << "0" << "1" << 1;
    QTest::newRow("CT 2500") << "CT" << "2500" << "1000" << 1000;
    QTest::newRow("CT 1000") << "CT" << "1000" << "1000" << 1000;
    QTest::newRow("CTC -3") << "CTC" << "-3" << "1" << 1;
    QTest::newRow("CTC no number") << "CTC" << "abc" << "1" << 1;
    QTest::newRow("CTC 1001") << "CTC" << "1001" << "1000" << 1000;
    // clang-format on
}

void TestDialogsInputControl::outputCycleTimeLimits()
{
    QFETCH(QString, mnemonic);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, written);
    frmTQ_P_OUT dialog(textsOf(screenCells()), 1);
    auto* edit = child<QLineEdit>(dialog, mnemonic);
    finishEdit(edit, typed);
    QCOMPARE(edit->text(), shown);
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // CT is value 2 and CTC value 3 in the output list.
    QCOMPARE(dialog.writeRequest().values.value(mnemonic == QLatin1String("CT") ? 2 : 3), written);
}

// The default screen holds SVNO 2, SV1 100.0, SV2 -50.0 and SV3 0.0; the values are SVNO, then
// SV1, SV2 and SV3 × 10^d. E.g. at d = 3, SV1 "1.2345" gives 1234.5, written as 1234, and SV2
// -50.0 gives -50000, past -32768.
void TestDialogsInputControl::setValueWrite_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("sv1");
    QTest::addColumn<QString>("sv2Bound"); // empty: SV2 fits and the first OK writes
    QTest::addColumn<ValueList>("values");
    // clang-format off
    QTest::newRow("d=1") << 1 << "123.4" << "" << ValueList{2, 1234, -500, 0};
    QTest::newRow("d=0") << 0 << "123.4" << "" << ValueList{2, 123, -50, 0};
    QTest::newRow("d=0 half to even") << 0 << "122.5" << "" << ValueList{2, 122, -50, 0};
    // d = 3 puts SV2 past 16 bits: the first OK shows its bound, the second writes.
    QTest::newRow("d=3") << 3 << "1.2345" << "-32.768" << ValueList{2, 1234, -32768, 0};
    // clang-format on
}

void TestDialogsInputControl::setValueWrite()
{
    QFETCH(int, decimals);
    QFETCH(QString, sv1);
    QFETCH(QString, sv2Bound);
    QFETCH(ValueList, values);
    frmTQ_P_SV dialog(textsOf(screenCells()), decimals);
    // Texts load as the screen shows them, so "100.0" stays the same even at d = 0 or d = 3.
    QCOMPARE(fieldText(dialog, "SVNO"), QStringLiteral("2"));
    QCOMPARE(fieldText(dialog, "SV1"), QStringLiteral("100.0"));
    QCOMPARE(fieldText(dialog, "SV2"), QStringLiteral("-50.0"));
    QCOMPARE(fieldText(dialog, "SV3"), QStringLiteral("0.0"));
    setField(dialog, "SV1", sv1);
    clickOk(dialog);
    if (!sv2Bound.isEmpty()) {
        // The OK is held: nothing is written, and SV2 now shows -32768 with three decimals.
        QCOMPARE(dialog.writeRequest().kind, 0);
        QCOMPARE(fieldText(dialog, "SV2"), sv2Bound);
        clickOk(dialog);
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.writeRequest().kind, 109);
    QCOMPARE(dialog.writeRequest().values, values);
}

// AT.M writes STD as 0 and LOW as 1; AT writes its place in {OFF, 1, 2, 3, AUTO}, so AUTO is 4.
// Cells (8,6) and (8,7) hold the two texts.
void TestDialogsInputControl::autoTuningWrite_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("start");
    QTest::addColumn<ValueList>("values");
    // clang-format off
    QTest::newRow("STD AUTO") << "STD" << "AUTO" << ValueList{0, 4};
    QTest::newRow("LOW 2") << "LOW" << "2" << ValueList{1, 2};
    QTest::newRow("LOW OFF") << "LOW" << "OFF" << ValueList{1, 0};
    QTest::newRow("STD 3") << "STD" << "3" << ValueList{0, 3};
    // clang-format on
}

void TestDialogsInputControl::autoTuningWrite()
{
    QFETCH(QString, mode);
    QFETCH(QString, start);
    QFETCH(ValueList, values);
    Cells cells = screenCells();
    cells[{8, 6}] = mode;
    cells[{8, 7}] = start;
    frmTQ_P_AT dialog(textsOf(cells), 1);
    QCOMPARE(fieldText(dialog, "AT.M"), mode);
    QCOMPARE(fieldText(dialog, "AT"), start);
    // Loading found every text among the list entries.
    QCOMPARE(child<QComboBox>(dialog, "AT")->count(), 5);
    clickOk(dialog);
    QCOMPARE(dialog.writeRequest().kind, 102);
    QCOMPARE(dialog.writeRequest().values, values);
}

QTEST_MAIN(TestDialogsInputControl)
#include "test_dialogs_input_control.moc"
