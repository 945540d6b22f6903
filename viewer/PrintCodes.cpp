/*
 * Builds the code strings for printed headers and footers, and turns such a string into lines of
 * aligned text runs that can be measured and painted on a page. Parser reads the string once. It
 * gathers plain characters in a pending buffer and flushes them as a Run into the current line's
 * left, centre or right slot whenever a code changes the slot, the line or the font. Definition
 * codes build up one FontDefinition, which /fsN copies into a numbered table and /fN selects from.
 * CodeText keeps the parsed lines. Its height and paint methods size each line from the runs in it
 * and fill in page-number runs only when painting.
 */
#include "PrintCodes.h"

#include <QFontMetricsF>
#include <QMap>
#include <QPainter>

#include <algorithm>

namespace PrintCodes {

QString FontDefinition(int number, int points)
{
    // `points` fills %1 (/fz) and `number` fills %2 (/fs). For example, FontDefinition(2, 12) ends
    // in "/fs2", so the font it builds is stored as font 2.
    return QStringLiteral("/fn\"Arial\" /fz\"%1\"/fb1 /fi0 /fu0 /fk0 /fs%2").arg(points).arg(number);
}

QString Literal(const QString& text)
{
    QString codes = text;
    // The parser turns "//" back into one slash, so "A/C" becomes "A//C" and prints as "A/C".
    codes.replace(QLatin1Char('/'), QLatin1String("//"));
    return codes;
}

QString HeaderString(const QString& header, const QString& printDate)
{
    // Both definitions come before /f1 and /f2 because selecting an unstored number gives the
    // default font. The header line is followed by four empty lines in font 1, and the sixth line
    // holds "Page #" and the page number at the right in font 2.
    QString codes = FontDefinition(1, 20) + FontDefinition(2, 12) + QStringLiteral("/f1/c") +
                    Literal(header) + QStringLiteral("/n/n/n/n/n/f2/rPage #/p/n");
    // Without a date, the trailing /n still leaves an empty last line whose height comes from font
    // 2.
    if (!printDate.isEmpty())
        codes += Literal(printDate);
    return codes;
}

QString FooterString(const QString& footer)
{
    return FontDefinition(3, 16) + QStringLiteral("/f3/c") + Literal(footer);
}

QString FontFamily(const QString& name)
{
    // The match ignores case, so "arial" and "ARIAL" also map to Liberation Sans.
    if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    return name;
}

} // namespace PrintCodes

namespace {

// Point sizes become pixel sizes in twips: the default 10 pt gives a pixel size of 200.
constexpr double TwipsPerPoint = 20;

// A font as the definition codes build it up.
struct FontDefinition
{
    QString family = QStringLiteral("Arial");
    double points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    QFont font() const
    {
        QFont font(PrintCodes::FontFamily(family));
        // The floor of 1 keeps the pixel size positive: 0.01 pt times 20 rounds to 0 and becomes
        // 1.
        font.setPixelSize(std::max(1, qRound(points * TwipsPerPoint)));
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        font.setStrikeOut(strikeOut);
        return font;
    }
};

// m_s is a reference to the caller's string, so the string must outlive the parser; the CodeText
// constructor builds and runs it in one expression.
class Parser
{
public:
    explicit Parser(const QString& codes) : m_s(codes) {}

    QList<CodeText::Line> run()
    {
        // The parse starts in the default font with one empty line, so m_lines.last() is valid for
        // every code from the start.
        m_current = FontDefinition().font();
        newLine();
        while (m_i < m_s.size()) {
            // When code() returns false, the slash falls through and is kept as text.
            if (m_s[m_i] == QLatin1Char('/') && code())
                continue;
            m_pending += m_s[m_i++];
        }
        // Text after the last code is flushed here, or it would be lost.
        flush();
        return m_lines;
    }

private:
    // Letters are lowercased, so "/N" acts like "/n". Past the end a null QChar matches no code,
    // so a trailing lone slash prints.
    QChar at(qsizetype i) const { return i < m_s.size() ? m_s[i].toLower() : QChar(); }

    void flush()
    {
        // With nothing pending no run is made, so codes that follow one another leave no empty
        // runs.
        if (m_pending.isEmpty())
            return;
        // A run takes the font in force at flush time, which is why every slot, line and font
        // change flushes first.
        m_lines.last().parts[m_slot].append({m_current, m_pending, false});
        m_pending.clear();
    }

    void newLine()
    {
        m_lines.append(CodeText::Line());
        // A new line starts with the font in force, which sets its height if it stays empty.
        m_lines.last().emptyFont = m_current;
        m_slot = CodeText::Left;
    }

    // A code at m_i ('/'): acts on it and moves past it. False for a slash that starts no
    // code, which is then printed as it stands.
    bool code()
    {
        const QChar c = at(m_i + 1);
        if (c == QLatin1Char('/')) {
            // The slash joins the pending text instead of flushing, so "A//C" stays one run.
            m_pending += QLatin1Char('/');
            m_i += 2;
            return true;
        }
        if (c == QLatin1Char('l') || c == QLatin1Char('c') || c == QLatin1Char('r')) {
            flush();
            m_slot = c == QLatin1Char('l')   ? CodeText::Left
                     : c == QLatin1Char('c') ? CodeText::Centre
                                             : CodeText::Right;
            m_i += 2;
            return true;
        }
        if (c == QLatin1Char('n')) {
            flush();
            newLine();
            m_i += 2;
            return true;
        }
        if (c == QLatin1Char('p')) {
            flush();
            // The run has no text; runText puts in the page's number when it is measured and
            // painted.
            m_lines.last().parts[m_slot].append({m_current, QString(), true});
            m_i += 2;
            return true;
        }
        if (c == QLatin1Char('f'))
            return fontCode();
        return false;
    }

    bool fontCode()
    {
        const QChar c = at(m_i + 2);
        qsizetype i = m_i + 3;
        if (c.isDigit()) {
            // /fN: the text after it is in font N (the default font when N was never stored).
            i = m_i + 2;
            const int number = digits(&i);
            flush();
            m_current = m_stored.value(number, FontDefinition().font());
            // Only a line with no runs yet takes the selected font as its empty-line font. Because
            // of the flush above, parts already hold all of the line's text.
            if (m_lines.last().parts[CodeText::Left].isEmpty() &&
                m_lines.last().parts[CodeText::Centre].isEmpty() &&
                m_lines.last().parts[CodeText::Right].isEmpty())
                m_lines.last().emptyFont = m_current;
            m_i = i;
            return true;
        }
        if (c == QLatin1Char('n')) {
            m_definition.family = value(&i);
        } else if (c == QLatin1Char('z')) {
            bool ok = false;
            const double points = value(&i).toDouble(&ok);
            // A size that does not parse, or lies outside (0, 1000], is ignored and the previous
            // size is kept.
            if (ok && points > 0 && points <= 1000)
                m_definition.points = points;
        } else if (c == QLatin1Char('b') || c == QLatin1Char('i') || c == QLatin1Char('u') ||
                   c == QLatin1Char('k')) {
            // With no digits, digits() returns 0, so "/fb" turns bold off, and any non-zero number
            // such as "/fb2" turns it on.
            const bool on = digits(&i) != 0;
            (c == QLatin1Char('b')   ? m_definition.bold
             : c == QLatin1Char('i') ? m_definition.italic
             : c == QLatin1Char('u') ? m_definition.underline
                                     : m_definition.strikeOut) = on;
        } else if (c == QLatin1Char('s')) {
            // The table stores a finished QFont, so later definition codes do not change fonts
            // already stored; storing under a used number replaces that font.
            m_stored.insert(digits(&i), m_definition.font());
        } else {
            // An unknown letter after "/f" makes the slash print as text.
            return false;
        }
        // The blanks that separate definitions are not text.
        while (i < m_s.size() && m_s[i] == QLatin1Char(' '))
            ++i;
        m_i = i;
        return true;
    }

    int digits(qsizetype* i) const
    {
        int number = 0;
        // Reading stops once the number reaches 100000. In "/f1234567" the loop stops at 123456,
        // and the "7" is left to print.
        while (*i < m_s.size() && m_s[*i].isDigit() && number < 100000)
            number = number * 10 + m_s[(*i)++].digitValue();
        return number;
    }

    // "text" in quotes, or without them up to the next blank or code.
    QString value(qsizetype* i) const
    {
        QString text;
        if (*i < m_s.size() && m_s[*i] == QLatin1Char('"')) {
            const qsizetype end = m_s.indexOf(QLatin1Char('"'), *i + 1);
            // Without a closing quote the value runs to the end of the string, and reading ends
            // there.
            const qsizetype stop = end < 0 ? m_s.size() : end;
            text = m_s.mid(*i + 1, stop - *i - 1);
            *i = end < 0 ? m_s.size() : end + 1;
            return text;
        }
        while (*i < m_s.size() && m_s[*i] != QLatin1Char(' ') && m_s[*i] != QLatin1Char('/'))
            text += m_s[(*i)++];
        return text;
    }

    const QString& m_s;
    qsizetype m_i = 0;
    QString m_pending;
    CodeText::Slot m_slot = CodeText::Left;
    FontDefinition m_definition;
    // Fonts stored by /fsN, keyed by N.
    QMap<int, QFont> m_stored;
    QFont m_current;
    QList<CodeText::Line> m_lines;
};

QString runText(const CodeText::Run& run, int pageNumber)
{
    return run.pageNumber ? QString::number(pageNumber) : run.text;
}

double lineHeight(const CodeText::Line& line, double* ascent)
{
    double up = 0;
    double down = 0;
    bool any = false;
    for (const auto& slot : line.parts) {
        for (const CodeText::Run& run : slot) {
            const QFontMetricsF metrics(run.font);
            // Each line's height is the greatest ascent plus the greatest descent over all runs in
            // every slot. For ascents 180 and 360 with descents 40 and 80, the height is 440.
            up = std::max(up, metrics.ascent());
            down = std::max(down, metrics.descent());
            any = true;
        }
    }
    if (!any) {
        const QFontMetricsF metrics(line.emptyFont);
        up = metrics.ascent();
        down = metrics.descent();
    }
    if (ascent)
        *ascent = up;
    return up + down;
}

} // namespace

CodeText::CodeText(const QString& codes)
{
    // An empty string gives no lines, so isEmpty() is true and height() is 0.
    if (!codes.isEmpty())
        m_lines = Parser(codes).run();
}

QString CodeText::slotText(int line, Slot slot, int pageNumber) const
{
    QString text;
    // A line index out of range gives an empty string.
    if (line < 0 || line >= m_lines.size())
        return text;
    for (const Run& run : m_lines[line].parts[slot])
        text += runText(run, pageNumber);
    return text;
}

double CodeText::height() const
{
    double total = 0;
    for (const Line& line : m_lines)
        total += lineHeight(line, nullptr);
    return total;
}

void CodeText::paint(QPainter* painter, const QRectF& area, int pageNumber) const
{
    painter->save();
    painter->setPen(Qt::black);
    double top = area.top();
    for (const Line& line : m_lines) {
        double ascent = 0;
        const double height = lineHeight(line, &ascent);
        // One baseline for all slots keeps runs in different fonts aligned on the line.
        const double baseline = top + ascent;
        for (int slot = 0; slot < SlotCount; ++slot) {
            const QList<Run>& runs = line.parts[slot];
            if (runs.isEmpty())
                continue;
            double width = 0;
            for (const Run& run : runs)
                width += QFontMetricsF(run.font).horizontalAdvance(runText(run, pageNumber));
            double x = slot == Left     ? area.left()
                       : slot == Centre ? area.center().x() - width / 2
                                        : area.right() - width;
            for (const Run& run : runs) {
                const QString text = runText(run, pageNumber);
                painter->setFont(run.font);
                painter->drawText(QPointF(x, baseline), text);
                x += QFontMetricsF(run.font).horizontalAdvance(text);
            }
        }
        top += height;
    }
    // Restores the pen and font that the loop changed.
    painter->restore();
}
