/*
 * Turns one control-channel line into one answer line and acts on the simulator's meters or the
 * owner's hooks. execute splits the line on blanks and dispatches on the lowercased first word.
 * Register, fault and model commands find their meter through meterOf. Commands outside the meters
 * (process, hangup, reopen, quit) go to the Hooks the owner supplied. Every answer starts with
 * "ok", "value", "path", "commands" or "error", except that an empty line gives an empty answer.
 */
#include "SimControl.h"

#include "SimBus.h"
#include "SimConfig.h"

#include <QRegularExpression>

namespace {

// Parses decimal text and gives nullopt both for text that is not an integer and for values
// outside low..high, inclusive.
std::optional<int> number(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

QString error(const QString& text)
{
    return QStringLiteral("error ") + text;
}

} // namespace

QString SimControl::helpText()
{
    return QStringLiteral(
        "Control channel: one command per line on stdin, one answer line on stdout\n"
        "(\"ok\", \"value ...\", \"path ...\" or \"error <text>\"):\n"
        "  get ST ADDR             -> value ST ADDR VALUE (decimal, signed)\n"
        "  set ST ADDR VALUE       store a register (-32768..65535) as a write would,\n"
        "                          group 0 included; the process may change it later\n"
        "  fault ST MODE [ARG [ARG2]]  set a station's fault (modes as for --fault)\n"
        "  model ST TEXT           set a station's model text (as for --model); TEXT runs\n"
        "                          to the end of the line, inner blanks included\n"
        "  process on|off          run or freeze the live process\n"
        "  hangup                  close the pseudo-terminal: clients see the device vanish\n"
        "  reopen                  open a new pseudo-terminal (and link) -> path PATH\n"
        "  quit                    leave\n"
        "  help                    list the commands on one line\n"
        "When stdin is a pipe and reaches its end, tqsim quits (its controller has gone).\n");
}

// Only the command word is lowercased; arguments keep their case.
QString SimControl::execute(const QString& line)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    const QString command = words.front().toLower();
    // argc counts the words after the command, so "set 1 301 1500" gives 3.
    const int argc = words.size() - 1;

    if (command == QLatin1String("get"))
        return argc == 2 ? registerCommand(words) : error(QStringLiteral("usage: get ST ADDR"));
    if (command == QLatin1String("set"))
        return argc == 3 ? registerCommand(words)
                         : error(QStringLiteral("usage: set ST ADDR VALUE"));
    if (command == QLatin1String("fault"))
        return argc >= 2 && argc <= 4 ? faultCommand(words)
                                      : error(QStringLiteral("usage: fault ST MODE [ARG [ARG2]]"));
    if (command == QLatin1String("model"))
        return argc >= 2 ? modelCommand(line) : error(QStringLiteral("usage: model ST TEXT"));
    if (command == QLatin1String("process")) {
        const QString mode = words.value(1).toLower();
        if (argc != 1 || (mode != QLatin1String("on") && mode != QLatin1String("off")))
            return error(QStringLiteral("usage: process on|off"));
        m_hooks.process(mode == QLatin1String("on"));
        return QStringLiteral("ok");
    }
    // These commands require argc to be 0. With extra words they fall through to the
    // unknown-command answer, so "quit now" does not quit.
    if (argc == 0 && command == QLatin1String("hangup")) {
        m_hooks.hangup();
        return QStringLiteral("ok");
    }
    if (argc == 0 && command == QLatin1String("reopen")) {
        QString reopenError;
        const QString path = m_hooks.reopen(&reopenError);
        // An empty path from the hook means failure; the hook's own error text then becomes the
        // answer.
        return path.isEmpty() ? error(reopenError) : QStringLiteral("path ") + path;
    }
    if (argc == 0 && command == QLatin1String("quit")) {
        m_hooks.quit();
        return QStringLiteral("ok");
    }
    if (argc == 0 && command == QLatin1String("help"))
        return QStringLiteral("commands: get ST ADDR | set ST ADDR VALUE | fault ST MODE [ARG "
                              "[ARG2]] | model ST TEXT | process on|off | hangup | reopen | "
                              "quit | help");
    return error(QStringLiteral("unknown command \"%1\" (try help)").arg(line.trimmed()));
}

// The station number must be 1..99. Text outside that range and stations the bus does not return
// both come back as null, and callers report both as "no station".
SimMeter* SimControl::meterOf(const QString& word) const
{
    const auto station = number(word, 1, 99);
    return station ? m_bus.meter(*station) : nullptr;
}

QString SimControl::registerCommand(const QStringList& words)
{
    SimMeter* meter = meterOf(words.at(1));
    if (!meter)
        return error(QStringLiteral("no station %1").arg(words.at(1)));
    const auto address = number(words.at(2), 0, 699);
    if (!address)
        return error(QStringLiteral("address %1 is not 0..699").arg(words.at(2)));
    // execute allows only two or three arguments here, so three words mean get and four mean set.
    if (words.size() == 3)
        return QStringLiteral("value %1 %2 %3")
            .arg(meter->station())
            .arg(*address)
            .arg(meter->value(*address));
    const auto value = number(words.at(3), -32768, 65535);
    if (!value)
        return error(QStringLiteral("value %1 is not -32768..65535").arg(words.at(3)));
    // The value is stored through the meter's write path, the same one SimDefaults and configured
    // registers use.
    meter->write(*address, *value);
    return QStringLiteral("ok");
}

QString SimControl::faultCommand(const QStringList& words)
{
    SimMeter* meter = meterOf(words.at(1));
    if (!meter)
        return error(QStringLiteral("no station %1").arg(words.at(1)));
    QString faultError;
    // Passes the mode and up to two further words; SimFault::parse checks them and supplies the
    // error text.
    const auto fault = SimFault::parse(words.mid(2), &faultError);
    if (!fault)
        return error(faultError);
    meter->setFault(*fault);
    return QStringLiteral("ok");
}

QString SimControl::modelCommand(const QString& line)
{
    // The text is the rest of the line after the station, so a model may hold blanks.
    static const QRegularExpression form(QStringLiteral("^\\s*\\S+\\s+(\\S+)\\s+(.*)$"));
    // Example: for "model 3 TQ1 A00000", capture 1 is "3" and capture 2 is "TQ1 A00000". If the
    // line does not match, both captures are empty, so the answer is "no station".
    const QRegularExpressionMatch match = form.match(line);
    SimMeter* meter = meterOf(match.captured(1));
    if (!meter)
        return error(QStringLiteral("no station %1").arg(match.captured(1)));
    QString modelError;
    const auto model = SimConfig::modelText(match.captured(2), &modelError);
    if (!model)
        return error(QStringLiteral("model text ") + modelError);
    meter->setModel(*model);
    return QStringLiteral("ok");
}
