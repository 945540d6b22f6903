// The input, control, output, set-value and auto-tuning dialogs and the DIS chooser: loading
// from the parameter screen's shown texts, the type defaults and enabling rule, the limits when
// an edit ends, the 16-bit guard and the value lists their OK posts.
#include "frmTQ_P_AT.h"
#include "frmTQ_P_Control.h"
#include "frmTQ_P_IN.h"
#include "frmTQ_P_OUT.h"
#include "frmTQ_P_SV.h"
#include "frmTQ_Sel_DIS.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <tuple>

using ValueList = QList<int>;
Q_DECLARE_METATYPE(ValueList)

namespace {

using Cells = QMap<QPair<int, int>, QString>;

template <typename T> T* child(QObject& parent, const QString& name)
{
    auto* found = parent.findChild<T*>(name);
    if (!found)
        qFatal("no child %s of %s", qPrintable(name), qPrintable(parent.objectName()));
    return found;
}

// The control dialog with its chooser driven by the test instead of a nested event loop.
class ControlUnderTest : public frmTQ_P_Control
{
public:
    using frmTQ_P_Control::frmTQ_P_Control;
    std::function<void(frmTQ_Sel_DIS&)> drive;
    int chooserRuns = 0;

protected:
    int runChooser(QDialog* chooser) override
    {
        ++chooserRuns;
        auto* dis = qobject_cast<frmTQ_Sel_DIS*>(chooser);
        if (!dis)
            qFatal("the DIS button opened another dialog");
        if (drive)
            drive(*dis);
        return chooser->result();
    }
};

// What the parameter screen shows for a meter with a K thermocouple in ℃ and one decimal.
Cells screenCells()
{
    Cells cells;
    const auto put = [&cells](int column, int row, const char* text) {
        cells[{column, row}] = QString::fromUtf8(text);
    };
    // CONTROL: ZONE, FUZY, DIS.
    put(4, 3, "ON");
    put(4, 4, "OFF");
    put(4, 7, "1");
    // SV / AT/ PID: SVNO, SV1..SV3, AT.M, AT.
    put(8, 1, "2");
    put(8, 2, "100.0");
    put(8, 3, "-50.0");
    put(8, 4, "0.0");
    put(8, 6, "LOW");
    put(8, 7, "OFF");
    // OUT / IN: OUT..OL-L, then INP..B.OUT.
    put(14, 1, "3");
    put(14, 2, "DIR");
    put(14, 3, "20");
    put(14, 4, "30");
    put(14, 5, "2.5");
    put(14, 6, "-5.0");
    put(14, 7, "0.0");
    put(14, 8, "100.0");
    put(14, 9, "0.0");
    put(14, 11, "2");
    put(14, 12, "℃");
    put(14, 13, "999.9");
    put(14, 14, "-199.9");
    put(14, 15, "1");
    put(14, 16, "999.9");
    put(14, 17, "-199.9");
    put(14, 18, "5");
    put(14, 19, "1.5");
    put(14, 20, "UP");
    return cells;
}

ParameterTexts textsOf(const Cells& cells)
{
    return [cells](int column, int row) { return cells.value({column, row}); };
}

std::unique_ptr<ParamDialog> makeDialog(const QString& name, const Cells& cells, int decimals)
{
    const ParameterTexts texts = textsOf(cells);
    if (name == QLatin1String("frmTQ_P_IN"))
        return std::make_unique<frmTQ_P_IN>(texts, decimals);
    if (name == QLatin1String("frmTQ_P_Control"))
        return std::make_unique<ControlUnderTest>(texts, decimals);
    if (name == QLatin1String("frmTQ_P_OUT"))
        return std::make_unique<frmTQ_P_OUT>(texts, decimals);
    if (name == QLatin1String("frmTQ_P_SV"))
        return std::make_unique<frmTQ_P_SV>(texts, decimals);
    if (name == QLatin1String("frmTQ_P_AT"))
        return std::make_unique<frmTQ_P_AT>(texts, decimals);
    qFatal("unknown dialog %s", qPrintable(name));
}

// The caption of the form row whose field (or a widget of the field's row) is named mnemonic.
QString captionOf(QWidget& dialog, const QString& mnemonic)
{
    const QList<QFormLayout*> forms = dialog.findChildren<QFormLayout*>();
    for (QFormLayout* form : forms) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            if (!field || !label)
                continue;
            bool named = field->widget() && field->widget()->objectName() == mnemonic;
            if (QLayout* layout = field->layout()) {
                for (int i = 0; i < layout->count(); ++i) {
                    QWidget* widget = layout->itemAt(i)->widget();
                    named = named || (widget && widget->objectName() == mnemonic);
                }
            }
            if (named)
                return qobject_cast<QLabel*>(label->widget())->text();
        }
    }
    return QStringLiteral("<no row %1>").arg(mnemonic);
}

QStringList entriesOf(const QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// The operator picks an entry: the list changes and says it was activated.
void choose(QComboBox* list, const QString& text)
{
    const int index = list->findText(text, Qt::MatchExactly);
    if (index < 0)
        qFatal("%s has no entry %s", qPrintable(list->objectName()), qPrintable(text));
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void finishEdit(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// Sets a field of either kind to a text, as the operator would leave it before OK.
void setField(QWidget& dialog, const QString& mnemonic, const QString& text)
{
    if (auto* list = dialog.findChild<QComboBox*>(mnemonic)) {
        ParamDialog::setListText(list, text);
        return;
    }
    child<QLineEdit>(dialog, mnemonic)->setText(text);
}

QString fieldText(QWidget& dialog, const QString& mnemonic)
{
    if (auto* list = dialog.findChild<QComboBox*>(mnemonic))
        return list->currentText();
    if (auto* label = dialog.findChild<QLabel*>(mnemonic))
        return label->text();
    return child<QLineEdit>(dialog, mnemonic)->text();
}

void clickOk(QWidget& dialog)
{
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btnOK")), Qt::LeftButton);
}

// The input dialog's INP, UNIT, FR-H, FR-L, DP-P, SL-H and SL-L cells.
void putInput(Cells& cells, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        cells[{14, 11 + i}] = texts[i];
}

} // namespace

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
    auto dialog = makeDialog(name, screenCells(), 1);
    QCOMPARE(dialog->objectName(), name);
    QCOMPARE(dialog->windowTitle(), caption);
    QCOMPARE(dialog->writeRequest().kind, 0);
    clickOk(*dialog);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->writeRequest().kind, kind);
}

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

void TestDialogsInputControl::listEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QStringList>("entries");
    const auto row = [](const char* name, const char* mnemonic, const QStringList& entries) {
        QTest::newRow(mnemonic) << QString::fromUtf8(name) << QString::fromUtf8(mnemonic)
                                << entries;
    };
    row("frmTQ_P_IN", "INP",
        {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "20", "21", "30",
         "32", "33"});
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
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    QTest::mouseClick(child<QPushButton>(*dialog, QStringLiteral("btnCancel")), Qt::LeftButton);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(dialog->writeRequest().kind, 0);
    QVERIFY(dialog->writeRequest().values.isEmpty());
    QVERIFY(dialog->writeRequest().rangeValues.isEmpty());
}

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
    QTest::newRow("PO tenths") << "frmTQ_P_OUT" << 0 << "PO" << "-4000" << "-3276.8" << 5 << -32768;
    // The input dialog scales by its own settings (K2, ℃: one decimal), not the meter's d.
    QTest::newRow("BIAS new d") << "frmTQ_P_IN" << 0 << "BIAS" << "4000" << "3276.7" << 8 << 32767;
    // clang-format on
}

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
    QVERIFY(dialog->result() != QDialog::Accepted);

    clickOk(*dialog);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    const GroupWriteRequest& request = dialog->writeRequest();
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
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto* edit = child<QLineEdit>(*dialog, mnemonic);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, typed);
    auto* ok = child<QPushButton>(*dialog, "btnOK");
    if (byReturn)
        QTest::keyClick(edit, Qt::Key_Return);
    else
        QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(edit->text(), shown);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->writeRequest().kind, 0);

    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->writeRequest().values.value(index), written);
}

void TestDialogsInputControl::inputLoadsShownTexts()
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

void TestDialogsInputControl::inputTypeTable()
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

void TestDialogsInputControl::inputEnablingOnLoad_data()
{
    QTest::addColumn<QString>("inp");
    QTest::addColumn<bool>("editable");
    QTest::newRow("thermocouple") << "2" << false;
    QTest::newRow("Pt100") << "21" << false;
    QTest::newRow("1-5 V") << "30" << true;
    QTest::newRow("0-100 mV") << "33" << true;
    QTest::newRow("empty") << "" << false;
}

void TestDialogsInputControl::inputEnablingOnLoad()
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

void TestDialogsInputControl::inputTypeDefaults_data()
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

void TestDialogsInputControl::inputTypeDefaults()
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

void TestDialogsInputControl::inputScaleLimits_data()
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

void TestDialogsInputControl::inputScaleLimits()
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

void TestDialogsInputControl::inputWrite_data()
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

void TestDialogsInputControl::inputWrite()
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
    dialog.drive = [&](frmTQ_Sel_DIS& chooser) {
        auto* selected = child<QLabel>(chooser, QStringLiteral("lblSelected"));
        offered = selected->text();
        if (!button.isEmpty()) {
            QTest::mouseClick(child<QPushButton>(chooser, "btnDIS_" + button), Qt::LeftButton);
            QCOMPARE(selected->text(), button);
        }
        QTest::mouseClick(child<QPushButton>(chooser, closeWith), Qt::LeftButton);
    };
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btnDIS")), Qt::LeftButton);
    QCOMPARE(dialog.chooserRuns, 1);
    QCOMPARE(offered, dis);
    QCOMPARE(fieldText(dialog, "DIS"), shownDis);
    // The chooser closing must not close the control dialog.
    QCOMPARE(dialog.writeRequest().kind, 0);
    clickOk(dialog);
    QCOMPARE(dialog.writeRequest().values, (ValueList{1, 0, written}));
}

void TestDialogsInputControl::chooserGrid()
{
    frmTQ_Sel_DIS chooser(QStringLiteral("2"));
    QCOMPARE(chooser.windowTitle(), QStringLiteral("DIS Select"));
    QCOMPARE(child<QLabel>(chooser, QStringLiteral("lblSelected"))->text(), QStringLiteral("2"));
    bool captioned = false;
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
    QCOMPARE(grid->columnSpan(8, 1), 2);

    // One button per code, spanning that code's rows.
    const QList<std::tuple<int, QString, int>> buttons{
        {0, "OFF", 1}, {1, "1", 4}, {5, "2", 2}, {7, "3", 3}};
    for (const auto& [row, code, span] : buttons) {
        auto* button = qobject_cast<QPushButton*>(grid->cellWidget(row, 0));
        QVERIFY2(button, qPrintable(code));
        QCOMPARE(button->text(), code);
        QCOMPARE(grid->rowSpan(row, 0), span);
    }
}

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

void TestDialogsInputControl::outputWrite_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("action");
    QTest::addColumn<ValueList>("values");
    // HYS "2.5" is × 10^d; PO, POC, OL-H and OL-L are × 10 whatever d is.
    QTest::newRow("d=1") << 1 << "DIR" << ValueList{3, 1, 20, 30, 25, -50, 0, 1000, 0};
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
    const QStringList loaded{"3", action, "20", "30", "2.5", "-5.0", "0.0", "100.0", "0.0"};
    for (int i = 0; i < mnemonics.size(); ++i)
        QCOMPARE(fieldText(dialog, mnemonics[i]), loaded[i]);
    clickOk(dialog);
    QCOMPARE(dialog.writeRequest().kind, 106);
    QCOMPARE(dialog.writeRequest().values, values);
}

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
    QCOMPARE(dialog.writeRequest().values.value(mnemonic == QLatin1String("CT") ? 2 : 3), written);
}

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
    QCOMPARE(fieldText(dialog, "SVNO"), QStringLiteral("2"));
    QCOMPARE(fieldText(dialog, "SV1"), QStringLiteral("100.0"));
    QCOMPARE(fieldText(dialog, "SV2"), QStringLiteral("-50.0"));
    QCOMPARE(fieldText(dialog, "SV3"), QStringLiteral("0.0"));
    setField(dialog, "SV1", sv1);
    clickOk(dialog);
    if (!sv2Bound.isEmpty()) {
        QCOMPARE(dialog.writeRequest().kind, 0);
        QCOMPARE(fieldText(dialog, "SV2"), sv2Bound);
        clickOk(dialog);
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.writeRequest().kind, 109);
    QCOMPARE(dialog.writeRequest().values, values);
}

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
