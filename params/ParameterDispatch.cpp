#include "ParameterDispatch.h"

namespace {

bool within(int value, int low, int high)
{
    return value >= low && value <= high;
}

ParameterClick open(ParameterDialog dialog)
{
    return {dialog, QString()};
}

ParameterClick say(const char* message)
{
    return {ParameterDialog::None, QString::fromLatin1(message)};
}

} // namespace

ParameterClick DispatchParameterClick(int column, int row, const QString& modelWord)
{
    if (column < 1 || column > 14 || row < 1 || row > 38)
        return {};

    switch ((column - 1) / 2) {
    case 0: // PROCESS: row 1 is address 0, which has no register of its own
        if (within(row, 2, 19))
            return say("Read Only Area.");
        break;
    case 1: // CONTROL
        if (row == 1 || row == 2)
            return say("Go to Main Screen.");
        if (row == 3 || row == 4 || row == 7)
            return open(ParameterDialog::Control);
        if (row == 5) // ARW is edited with the PID sets it belongs to
            return open(ParameterDialog::Pid);
        if (within(row, 9, 11))
            return say("Disable TQ.");
        break;
    case 2: // PROGRAM: patterns have their own screen
        if (within(row, 1, 26))
            return say("Go to Pattern Screen.");
        break;
    case 3: // SV / AT/ PID
        if (within(row, 1, 4))
            return open(ParameterDialog::SetValue);
        if (row == 6 || row == 7)
            return open(ParameterDialog::AutoTuning);
        if (within(row, 11, 19) || within(row, 21, 29) || within(row, 31, 38))
            return open(ParameterDialog::Pid);
        break;
    case 4: // ALM / HBA
        if (row == 1 || row == 2 || row == 4 || row == 5) {
            // These models have no heater-break function.
            if (modelWord == QLatin1String("TQ2") || modelWord == QLatin1String("TQ3"))
                return say("Disable TQ2/TQ3.");
            return open(ParameterDialog::HeaterBreak);
        }
        if (row == 3 || row == 6)
            return say("Read Only Area.");
        if (within(row, 11, 19))
            return open(ParameterDialog::Alarm);
        break;
    case 5: // RET / COM / RSP: the communication settings are never written
        if (within(row, 1, 3))
            return open(ParameterDialog::Retransmission);
        if (within(row, 11, 17))
            return say("Read Only Area.");
        if (within(row, 21, 26))
            return open(ParameterDialog::Remote);
        break;
    case 6: // OUT / IN
        if (within(row, 1, 9))
            return open(ParameterDialog::Output);
        if (within(row, 11, 20))
            return open(ParameterDialog::Input);
        break;
    default:
        break;
    }
    return {};
}

QString ModelWord(const QString& modelText)
{
    const qsizetype dash = modelText.indexOf(QLatin1Char('-'));
    return dash < 0 ? modelText : modelText.left(dash);
}
