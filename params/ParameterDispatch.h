#pragma once

#include <QString>

/// The group dialogs the parameter screen opens.
enum class ParameterDialog
{
    None,
    Input,
    Control,
    Output,
    SetValue,
    AutoTuning,
    Pid,
    Alarm,
    HeaterBreak,
    Retransmission,
    Remote
};

/// What a click on a cell of the parameter screen does: open a dialog, or show why the
/// parameter is not edited here. A click that does neither clears the message line
/// (dialog None, empty message).
struct ParameterClick
{
    ParameterDialog dialog = ParameterDialog::None;
    QString message;
};

/// The action of a click on (column, row) of the parameter table; modelWord is the selected
/// meter's model text up to its first "-" (heater break is refused for "TQ2" and "TQ3").
ParameterClick DispatchParameterClick(int column, int row, const QString& modelWord);

/// The part of a model text before its first "-" (the whole text when it has none).
QString ModelWord(const QString& modelText);
