// The segment dialog, opened from the pattern editor's grid and on its own: what it loads from
// the grid, what its OK writes into the pattern table, and the limits that hold an OK.
#include "EditorFixture.h"

#include <QCheckBox>

class TestPatternSegment : public QObject
{
    Q_OBJECT
private slots:
    void segmentDialogLoads_data();
    void segmentDialogLoads();
    void segmentDialogWrites_data();
    void segmentDialogWrites();
    void okShowsAPendingLimitFirst();
    void cancelWritesNothing();
    void segmentOffEndsThePattern();
    void segmentOkThatCorrectsHolds_data();
    void segmentOkThatCorrectsHolds();
};

void TestPatternSegment::segmentDialogLoads_data()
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

// Builds one segment from the table and checks the dialog's fields once it opens from grid column
// 1.
void TestPatternSegment::segmentDialogLoads()
{
    QFETCH(int, time);
    QFETCH(bool, off);
    QFETCH(QString, first);
    QFETCH(QString, second);
    Fixture f;
    f.table().setDpText("1");
    // With row 25 set to "0", the dialog labels the two time parts "h" and "m".
    f.table().setText(25, "0");
    // A time of -1 loads as OFF with both time fields empty. 125 splits into "02" and "05" (2 × 60
    // + 5).
    f.setTimes({time});
    // The stored set value is scaled by the decimal point: 255 at DP 1 is shown as "25.5".
    f.setSetValues({255});
    f.editor->reload();

    bool checked = false;
    // The checks run inside the hook while the dialog is open. "checked" proves that the hook
    // actually ran.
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
        // Clicking the OFF box flips whether the time fields can be edited, whatever state they
        // started in.
        box->click();
        QCOMPARE(tm1->isEnabled(), off);
        QCOMPARE(tm2->isEnabled(), off);
        checked = true;
    };
    f.editor->clickSegment(1);
    QVERIFY(checked);
}

// Table rows for segment n are 2n+2 (SV) and 2n+3 (time), so segment 2 uses rows 6 and 7.
void TestPatternSegment::segmentDialogWrites_data()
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

    // 25.5 at DP 1 is stored as 255, and 1 h 30 m as 90. The grid shows "01:30", and two segments
    // now have a time.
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
    // Segment 1 starts OFF. Left OFF with empty times, it stores 0, and a zero time in the first
    // segment leaves no segments counted.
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
    // Each time part is held to its limit as the edit ends: 150 becomes 99 and 75 becomes 59. The
    // time is stored as 99 × 60 + 59 = 5999.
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
    // Negative parts become 0. Segment 1 keeps its time of 60, so the zero time in segment 2
    // leaves a count of 1.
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
    // The field keeps "12.34", and the table keeps 123.4 without rounding. Only the grid rounds it
    // to one decimal, giving "12.3".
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
    // 4000 at DP 1 would store 40000. That is above the 16-bit top of 32767, so the value is held
    // at 32767 and shown as "3276.7".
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
    // At DP 0, -40000 is held to the 16-bit bottom of -32768.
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

void TestPatternSegment::segmentDialogWrites()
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
    // Giving segment 1 a time lets the segment count reach 2 when segment 2 is edited.
    if (segment == 2)
        f.setTimes({60});
    f.editor->reload();

    f.editor->onSegment = [&](frmTQ_PTN_SEG* dialog) {
        // A segment that was OFF takes a time once the box is unticked.
        auto* off = child<QCheckBox>(dialog, "chkOFF");
        // The box is unticked only when a time is to be typed. The OFF row leaves it ticked, with
        // the time fields empty.
        if (off->isChecked() && !(tm1.isEmpty() && tm2.isEmpty()))
            off->click();
        const QList<QPair<QString, QString>> entries = {
            {"txtSV", sv}, {"txtTM1", tm1}, {"txtTM2", tm2}};
        for (const auto& [name, text] : entries) {
            auto* edit = child<QLineEdit>(dialog, name);
            if (!text.isEmpty())
                type(edit, text);
            // editingFinished is sent even when a field is left empty, so each field's correction
            // runs and can be checked before OK.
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

    // OK starts tmrRefresh2, and the grid shows the new values only after that timer has run.
    QVERIFY(f.timer("tmrRefresh2")->isActive());
    fire(f.editor.get(), "tmrRefresh2");
    QCOMPARE(f.gridText(1, segment), svCell);
    QCOMPARE(f.gridText(2, segment), timeCell);
    QCOMPARE(f.editor->segmentCount(), count);
}

// Types a time above its limit without ending the edit, then presses OK twice.
void TestPatternSegment::okShowsAPendingLimitFirst()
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
        // The first OK only corrects 150 to 99 and stays open. Row 5 keeps its OFF value of -1.
        QCOMPARE(f.table().text(5), QString("-1"));
        child<QPushButton>(dialog, "btnOK")->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    };
    f.editor->clickSegment(1);
    // The second OK writes 99 × 60 + 0 = 5940, since the empty minutes field counts as 0.
    QCOMPARE(f.table().text(5), QString("5940"));
}

void TestPatternSegment::cancelWritesNothing()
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
    // Cancel writes no row and starts no refresh.
    QVERIFY(!f.timer("tmrRefresh2")->isActive());
}

void TestPatternSegment::segmentOffEndsThePattern()
{
    Fixture f;
    f.table().setDpText("1");
    // Times of 90 and 45 give two segments, and segment 1 shows "01" for its hours.
    f.setTimes({90, 45});
    f.setSetValues({1000, 500});
    f.editor->reload();
    QCOMPARE(f.editor->segmentCount(), 2);
    f.editor->onSegment = [](frmTQ_PTN_SEG* dialog) {
        QCOMPARE(child<QLineEdit>(dialog, "txtTM1")->text(), QString("01"));
        child<QCheckBox>(dialog, "chkOFF")->click();
        // Ticking OFF clears both time fields. The OK then stores 0 rather than -1.
        QCOMPARE(child<QLineEdit>(dialog, "txtTM1")->text(), QString());
        QCOMPARE(child<QLineEdit>(dialog, "txtTM2")->text(), QString());
        child<QPushButton>(dialog, "btnOK")->click();
    };
    f.editor->clickSegment(1);
    QCOMPARE(f.table().text(5), QString("0"));
    fire(f.editor.get(), "tmrRefresh2");
    QCOMPARE(f.gridText(2, 1), QString("00:00"));
    // A zero time in segment 1 ends the pattern: the count drops to 0 even though segment 2 still
    // has 45.
    QCOMPARE(f.editor->segmentCount(), 0);
}

void TestPatternSegment::segmentOkThatCorrectsHolds_data()
{
    QTest::addColumn<bool>("byReturn"); // else a press on OK ends the edit
    QTest::newRow("Return in the field") << true;
    QTest::newRow("press on OK") << false;
}

// The correction made by the OK gesture itself is shown, and only the next OK writes it.
void TestPatternSegment::segmentOkThatCorrectsHolds()
{
    QFETCH(bool, byReturn);
    PatternTable table;
    // The dialog is built alone, so its fields come from these arguments and not from the table.
    // The table's own row 4 holds "-200".
    frmTQ_PTN_SEG dialog(&table, 1, QStringLiteral("100.0"), QStringLiteral("00:30"),
                         {QStringLiteral("m"), QStringLiteral("s")}, 1);
    dialog.show();
    // The dialog must be shown and active before tmrLoad fills its fields and keys reach them.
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
    // Either gesture ends the edit first. 5000 is held to 3276.7, whose stored form 32767 is the
    // 16-bit top.
    QCOMPARE(sv->text(), QString("3276.7"));
    QVERIFY(dialog.isVisible());
    // The correcting gesture closes nothing and writes nothing, so the table still holds "-200".
    QCOMPARE(table.text(4), QString("-200"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Only the second press writes the corrected value, 32767, and accepts the dialog.
    QCOMPARE(table.text(4), QString("32767"));
}

// The dialogs need a full GUI application, unlike the file test's QTEST_GUILESS_MAIN.
QTEST_MAIN(TestPatternSegment)
#include "test_pattern_segment.moc"
