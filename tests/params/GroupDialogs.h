#pragma once

// The input, control, output, set-value and auto-tuning dialogs as a test builds them: loaded
// from the texts the parameter screen shows, with helpers that act as the operator does.
#include "frmTQ_P_AT.h"
#include "frmTQ_P_Control.h"
#include "frmTQ_P_IN.h"
#include "frmTQ_P_OUT.h"
#include "frmTQ_P_SV.h"
#include "frmTQ_Sel_DIS.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

using ValueList = QList<int>;
Q_DECLARE_METATYPE(ValueList)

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
inline Cells screenCells()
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

inline ParameterTexts textsOf(const Cells& cells)
{
    return [cells](int column, int row) { return cells.value({column, row}); };
}

inline std::unique_ptr<ParamDialog> makeDialog(const QString& name, const Cells& cells,
                                               int decimals)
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
inline QString captionOf(QWidget& dialog, const QString& mnemonic)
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

inline QStringList entriesOf(const QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// The operator picks an entry: the list changes and says it was activated.
inline void choose(QComboBox* list, const QString& text)
{
    const int index = list->findText(text, Qt::MatchExactly);
    if (index < 0)
        qFatal("%s has no entry %s", qPrintable(list->objectName()), qPrintable(text));
    list->setCurrentIndex(index);
    emit list->activated(index);
}

inline void finishEdit(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// Sets a field of either kind to a text, as the operator would leave it before OK.
inline void setField(QWidget& dialog, const QString& mnemonic, const QString& text)
{
    if (auto* list = dialog.findChild<QComboBox*>(mnemonic)) {
        ParamDialog::setListText(list, text);
        return;
    }
    child<QLineEdit>(dialog, mnemonic)->setText(text);
}

inline QString fieldText(QWidget& dialog, const QString& mnemonic)
{
    if (auto* list = dialog.findChild<QComboBox*>(mnemonic))
        return list->currentText();
    if (auto* label = dialog.findChild<QLabel*>(mnemonic))
        return label->text();
    return child<QLineEdit>(dialog, mnemonic)->text();
}

inline void clickOk(QWidget& dialog)
{
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btnOK")), Qt::LeftButton);
}

// The input dialog's INP, UNIT, FR-H, FR-L, DP-P, SL-H and SL-L cells.
inline void putInput(Cells& cells, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        cells[{14, 11 + i}] = texts[i];
}
