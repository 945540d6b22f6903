#pragma once

#include "GroupWrite.h"
#include "ParameterDispatch.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

/// Reads the parameter screen's shown text of the value cell at (column, row); the group
/// dialogs load from these texts.
using ParameterTexts = std::function<QString(int column, int row)>;

/// What a group dialog's OK asks the link for: the request kind and its value list; the input
/// dialog also fills the range list that kind 110 writes after the pause.
struct GroupWriteRequest
{
    int kind = 0; ///< 0 until the dialog was accepted
    QList<int> values;
    QList<int> rangeValues;
};

/// The frame every group dialog shares: caption rows above the "&OK" / "&Cancel" row, the
/// limits that run when a field's edit ends (and again at OK), and the OK step.
///
/// Each number field has its dialog's own limit, if any, and then the 16-bit guard of its
/// register: a text whose scaled value would leave −32768..32767 is replaced by the nearest
/// bound in the field's units. OK first runs every limit again; when that changes a field the
/// dialog stays open, so nothing is written that the operator has not seen; the same holds when
/// the correction came from the OK gesture itself (Return in the field, or the press on OK that
/// ended the edit). Otherwise OK turns the field texts into the value list (GroupWrite) and
/// closes.
///
/// Given the register values the screen formatted its texts from (setShownValues), a field the
/// operator left as loaded writes what the meter holds, and OK refuses, with the dialog left
/// open and "Parameter Data - Send Fail." in its message line, when a number field left as
/// loaded does not give its register value back, or would lose digits of it to fewer decimals
/// (the input dialog's new settings).
class ParamDialog : public QDialog
{
    Q_OBJECT
public:
    /// The write the OK step asked for; kind 0 while the dialog was not accepted.
    const GroupWriteRequest& writeRequest() const { return m_request; }
    ParameterDialog dialog() const { return m_dialog; }
    /// The register values the loaded texts were formatted from, in the order of the dialog's
    /// registers; the fields' texts as they stand now count as the loaded ones.
    void setShownValues(const QList<int>& raw);

    /// Shows the text as the list's current entry: the matching entry, or, for a text the
    /// list does not hold (a code the meter has that the list lacks, or an empty text), an
    /// extra entry with that text, so OK writes back what the meter holds.
    static void setListText(QComboBox* list, const QString& text);

public slots:
    void accept() override;

protected:
    /// decimals: the d that formatted the screen's × 10^d texts, for the × 10^d fields.
    ParamDialog(ParameterDialog dialog, const QString& caption, int decimals, QWidget* parent);

    /// The "caption: field" rows.
    QFormLayout* form() const { return m_form; }
    /// Everything above the OK row; the form is its first item.
    QVBoxLayout* body() const { return m_body; }

    /// A number field named after its mnemonic, added to the form under the caption. index is
    /// the position of its register in the dialog's register list (for the 16-bit guard);
    /// limit, when given, is the dialog's own limit for the field.
    QLineEdit* addNumberField(const QString& caption, const QString& mnemonic, int index,
                              std::function<QString(const QString&)> limit = {});
    /// A list field named after its mnemonic, added to the form under the caption.
    QComboBox* addListField(const QString& caption, const QString& mnemonic,
                            const QStringList& entries);

    /// The text a field must show after its edit: the limit, then the 16-bit guard.
    QString limitedText(const QString& text, int index,
                        const std::function<QString(const QString&)>& limit) const;
    /// Runs every field's limit and guard; true when no text changed. Dialogs with editors
    /// that are not number fields (the PID grid) extend it.
    virtual bool finishEdits();

    /// The field texts in register order.
    virtual QStringList fieldTexts() const = 0;
    /// The d the × 10^d fields are written with; the input dialog uses its new settings.
    virtual int writeDecimals() const { return m_decimals; }
    /// The request of an accepted dialog from its value list.
    virtual GroupWriteRequest buildRequest(const QList<int>& values) const;

    int meterDecimals() const { return m_decimals; }

private:
    struct Field
    {
        QLineEdit* edit;
        int index;
        std::function<QString(const QString&)> limit;
    };
    bool finishField(const Field& field);

    ParameterDialog m_dialog;
    int m_decimals;
    QFormLayout* m_form;
    QVBoxLayout* m_body;
    QList<Field> m_fields;
    std::optional<GroupWrite::Shown> m_shown;
    QLabel* m_refusal;
    GroupWriteRequest m_request;
    QPushButton* m_ok = nullptr;
    bool m_correctionUnseen = false; // a limit corrected a field as OK was pressed
};
