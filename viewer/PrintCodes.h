#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

/// The code language of printed headers and footers.
///
/// Font definitions build up a font and store it under a number: /fn"Arial" (family),
/// /fz"20" (size in points), /fb1 /fi0 /fu0 /fk0 (bold, italic, underline, strike-out on or
/// off), /fsN (store as font N). /f1, /f2, /f3 select a stored font for the text after it.
/// /l, /c and /r put the text after them at the left, in the centre or at the right of the
/// line; /n ends the line (the next starts at the left again); /p is the page number; // is
/// one slash printed as it stands. Any other text, "Page #" included, is printed as it stands.
namespace PrintCodes {

/// `text` as codes that print it exactly as it stands: every slash doubled, so that words
/// the user typed ("Batch/Plant 2", "A/C") never act as codes.
QString Literal(const QString& text);

/// "/fn"Arial" /fz"<points>"/fb1 /fi0 /fu0 /fk0 /fs<number>": bold, upright, plain.
QString FontDefinition(int number, int points);

/// Font 1 (20 pt), font 2 (12 pt), "/f1/c" + header + "/n/n/n/n/n/f2/rPage #/p/n", then the
/// print date when there is one. The header and the date print literally (see Literal).
QString HeaderString(const QString& header, const QString& printDate);

/// Font 3 (16 pt), "/f3/c" + footer; the footer prints literally.
QString FooterString(const QString& footer);

/// The family a font name of the codes stands for on this system: "Arial" is printed in the
/// metric-compatible Liberation Sans.
QString FontFamily(const QString& name);

} // namespace PrintCodes

/// A header or footer code string, parsed once and painted on any page.
/// Lengths are twips (1/1440 inch); fonts carry their size as a pixel size in twips.
class CodeText
{
public:
    enum Slot
    {
        Left,
        Centre,
        Right,
        SlotCount
    };

    /// One piece of text in one font; `pageNumber` stands for the page's number.
    struct Run
    {
        QFont font;
        QString text;
        bool pageNumber = false;
    };

    struct Line
    {
        QList<Run> parts[SlotCount];
        QFont emptyFont; ///< the font in force, which sets the height of a line without text
    };

    CodeText() = default;
    explicit CodeText(const QString& codes);

    const QList<Line>& lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }

    /// The text of one slot of one line on page `pageNumber`, runs joined.
    QString slotText(int line, Slot slot, int pageNumber) const;

    /// Height of the whole block: the sum of its line heights.
    double height() const;

    /// Paints the lines from the top of `area` down, each slot aligned in the area's width.
    void paint(QPainter* painter, const QRectF& area, int pageNumber) const;

private:
    QList<Line> m_lines;
};
