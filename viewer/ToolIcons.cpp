/*
 * Draws the viewer's toolbar and menu pictures with QPainter and pairs each picture with an
 * optional icon-theme name. A table maps every two-letter command key to a theme name and a
 * drawing function, and find looks keys up in it. draw renders one function into a transparent
 * square image, scaled from the 24-unit picture space. icon collects renders at several sizes and
 * uses the theme's icon instead when the entry has a theme name and the theme has that icon.
 * useInstalledTheme adds the system's icon folders to Qt's search path and selects Adwaita, but
 * only when no other theme is set and Adwaita is installed; icon() looks the theme up at the time
 * of the call.
 */
#include "ToolIcons.h"

#include "CursorReadout.h"
#include "QuantityColors.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStandardPaths>

namespace ToolIcons {

namespace {

// Every picture is drawn on a 24-unit square, the toolbar's size, with one-pixel lines on the
// half units so that they fall on whole pixels there; other sizes scale it.
constexpr double Units = 24.0;

/// The sizes the drawn icons carry: a menu's, the toolbar's, and twice both for dense screens.
constexpr int DrawnSizes[] = {16, 24, 32, 48};

// Fixed colours shared by the pictures; colours for plotted series come from the QuantityColors
// palette through quantity() instead.
const QColor Ink(94, 92, 100); // outlines
const QColor Paper(255, 255, 255);
const QColor PaperShade(222, 221, 218); // a folded corner, a scroll bar's trough
const QColor TextGrey(170, 168, 176);   // text lines on a sheet
const QColor Accent(53, 132, 228);      // arrows, checks, the page margin
const QColor AccentDark(26, 95, 180);
const QColor Folder(214, 180, 128);
const QColor FolderFront(232, 204, 156);
const QColor FolderEdge(160, 124, 72);
const QColor SheetGreen(38, 162, 105);
const QColor Sun(246, 211, 45);

QColor quantity(int value)
{
    // Converts a palette value with ColorValue::toColor so that the series pictures use that
    // palette.
    return ColorValue::toColor(value);
}

QPen line(const QColor& color, double width = 1.0)
{
    QPen pen(color, width);
    // Flat caps end a line exactly at its end points. The few pictures that want rounded ends,
    // such as the tick and the zoom handle, set RoundCap on their own pen.
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

/// A sheet of paper with its top right corner folded.
void drawSheet(QPainter& p)
{
    QPainterPath page(QPointF(4.5, 2.5));
    // The outline cuts the top right corner diagonally from (14.5, 2.5) to (19.5, 7.5), a 5-unit
    // fold.
    page.lineTo(14.5, 2.5);
    page.lineTo(19.5, 7.5);
    page.lineTo(19.5, 21.5);
    page.lineTo(4.5, 21.5);
    page.closeSubpath();
    p.setPen(line(Ink));
    p.setBrush(Paper);
    p.drawPath(page);
    // The fold is an open path; filling it closes it into a shaded triangle drawn over the page's
    // corner.
    QPainterPath fold(QPointF(14.5, 2.5));
    fold.lineTo(14.5, 7.5);
    fold.lineTo(19.5, 7.5);
    p.setBrush(PaperShade);
    p.drawPath(fold);
}

/// A white plot area, the ground of the chart commands' pictures.
void drawPlot(QPainter& p, const QRectF& area = QRectF(2.5, 3.5, 19, 17))
{
    p.setPen(line(Ink));
    p.setBrush(Paper);
    p.drawRect(area);
}

void drawPolyline(QPainter& p, const QPolygonF& points, const QColor& color, double width)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(line(color, width));
    p.drawPolyline(points);
}

/// A filled arrow head at `tip`, pointing along (dx, dy) (one of the four directions).
void drawHead(QPainter& p, QPointF tip, int dx, int dy, const QColor& color)
{
    const double length = 3.5;
    const double half = 3;
    // The head's base lies `length` units behind the tip, spread `half` units to each side. With
    // tip (19, 17.5) pointing right, the base is at x 15.5 and the corners are (15.5, 20.5) and
    // (15.5, 14.5). Swapping dx and dy gives a perpendicular offset only for the four axis
    // directions.
    const QPointF back(tip.x() - dx * length, tip.y() - dy * length);
    const QPointF side(dy * half, dx * half);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({tip, back + side, back - side}));
}

/// A line with a head at both ends, from a to b (horizontal or vertical).
void drawDoubleArrow(QPainter& p, QPointF a, QPointF b, const QColor& color)
{
    const int dx = b.x() > a.x() ? 1 : b.x() < a.x() ? -1 : 0;
    const int dy = b.y() > a.y() ? 1 : b.y() < a.y() ? -1 : 0;
    p.setPen(line(color, 2));
    // The shaft is pulled back 3 units at each end so that its flat ends lie inside the 3.5-unit
    // heads. From (15, 2) to (15, 22), it runs from y 5 to y 19.
    p.drawLine(a + QPointF(dx * 3, dy * 3), b - QPointF(dx * 3, dy * 3));
    drawHead(p, b, dx, dy, color);
    drawHead(p, a, -dx, -dy, color);
}

/// Bold text centred in the box, sized in picture units (pixels at the toolbar's size, so
/// independent of the screen's resolution).
void drawLabel(QPainter& p, const QRectF& box, const QString& text, const QColor& color,
               int pixelSize)
{
    // The painter's current font keeps its family; only the pixel size and weight are set. The
    // painter's scale then sizes it, so 8 units become 16 pixels at size 48.
    QFont font = p.font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
}

// ---- files -------------------------------------------------------------------------------

void drawOpen(QPainter& p)
{
    QPainterPath back(QPointF(2.5, 19.5));
    back.lineTo(2.5, 4.5);
    back.lineTo(8.5, 4.5);
    back.lineTo(10.5, 6.5);
    back.lineTo(19.5, 6.5);
    back.lineTo(19.5, 19.5);
    back.closeSubpath();
    // The folder's back, with its tab, is drawn first, then the sheet, then the front, so the
    // front hides the sheet's lower part.
    p.setPen(line(FolderEdge));
    p.setBrush(Folder);
    p.drawPath(back);
    p.setPen(line(Ink));
    p.setBrush(Paper);
    p.drawRect(QRectF(5.5, 8.5, 12, 8));
    const QPolygonF front({{2.5, 19.5}, {5.5, 11.5}, {22.5, 11.5}, {19.5, 19.5}});
    p.setPen(line(FolderEdge));
    p.setBrush(FolderFront);
    p.drawPolygon(front);
}

void drawTextFile(QPainter& p)
{
    drawSheet(p);
    p.setPen(line(TextGrey));
    // A short heading line, three full lines and a short last line suggest text on the sheet.
    p.drawLine(QPointF(7, 6.5), QPointF(12, 6.5));
    for (double y : {10.5, 13.5, 16.5})
        p.drawLine(QPointF(7, y), QPointF(17, y));
    p.drawLine(QPointF(7, 19.5), QPointF(13, 19.5));
}

void drawSpreadsheet(QPainter& p)
{
    drawSheet(p);
    p.setPen(Qt::NoPen);
    p.setBrush(SheetGreen);
    // A filled band marks the table's header row; the green outline and its two inner lines divide
    // the table into cells.
    p.drawRect(QRectF(7, 9, 10, 3));
    p.setPen(line(SheetGreen));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(7.5, 9.5, 9, 10));
    p.drawLine(QPointF(7.5, 15.5), QPointF(16.5, 15.5));
    p.drawLine(QPointF(11.5, 9.5), QPointF(11.5, 19.5));
}

void drawImage(QPainter& p)
{
    p.setPen(line(Ink));
    p.setBrush(Paper);
    p.drawRect(QRectF(2.5, 4.5, 19, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(Sun);
    // A sun and a green hill shape drawn inside the picture frame.
    p.drawEllipse(QPointF(16.5, 9), 2.2, 2.2);
    p.setBrush(SheetGreen);
    p.drawPolygon(QPolygonF({{3, 19}, {9, 10}, {13.5, 15.5}, {15.5, 13.5}, {21, 19}}));
}

// ---- graph ---------------------------------------------------------------------------------

void drawDisplayEnable(QPainter& p)
{
    const QColor colors[3] = {quantity(QuantityColors::DarkPV), quantity(QuantityColors::DarkSV),
                              quantity(QuantityColors::DarkMV)};
    for (int row = 0; row < 3; ++row) {
        // Rows are 7 units apart, so the boxes start at 2.5, 9.5 and 16.5.
        const double top = 2.5 + row * 7;
        p.setPen(line(Ink));
        p.setBrush(Paper);
        p.drawRect(QRectF(2.5, top, 5, 5));
        if (row < 2) {
            // Two series shown, the third one switched off.
            p.setBrush(Qt::NoBrush);
            QPen tick = line(Accent, 1.5);
            tick.setCapStyle(Qt::RoundCap);
            p.setPen(tick);
            // The tick's points are offsets from the row's top, so one shape serves both ticked
            // rows.
            p.drawPolyline(QPolygonF({{3.8, top + 2.6}, {4.9, top + 3.8}, {6.7, top + 1.0}}));
        }
        QColor color = colors[row];
        // The faded line belongs to the unticked third row.
        if (row == 2)
            color.setAlpha(90);
        p.setPen(line(color, 2));
        p.drawLine(QPointF(10, top + 2.5), QPointF(22, top + 2.5));
    }
}

void drawLineColor(QPainter& p)
{
    const struct
    {
        QPointF centre;
        int color;
    } spots[] = {{{12, 7.5}, QuantityColors::DarkPV},
                 {{7.5, 15.5}, QuantityColors::DarkSV},
                 {{16.5, 15.5}, QuantityColors::BrightMV}};
    // Each disc is outlined in paper white, so where a later disc overlaps an earlier one, a white
    // edge separates them.
    p.setPen(line(Paper, 1.2));
    for (const auto& spot : spots) {
        p.setBrush(quantity(spot.color));
        p.drawEllipse(spot.centre, 5.5, 5.5);
    }
}

void drawZoom(QPainter& p)
{
    // The handle is drawn before the lens, so the lens covers the handle's inner end.
    QPen handle = line(Ink, 3.2);
    handle.setCapStyle(Qt::RoundCap);
    p.setPen(handle);
    p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
    p.setPen(line(Ink, 1.6));
    p.setBrush(Paper);
    p.drawEllipse(QPointF(10, 10), 7, 7);
    p.setPen(line(Accent, 2));
    p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
    p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
}

void draw3D(QPainter& p)
{
    const QPointF top(12, 2.5), right(20.5, 7), bottom(12, 21.5), left(3.5, 7), middle(12, 11.5);
    const QPointF rightLow(20.5, 17), leftLow(3.5, 17);
    p.setPen(line(AccentDark));
    p.setBrush(QColor(153, 193, 241));
    // The three faces share the middle point and get a lighter, a middle and a darker fill to
    // suggest light on a box.
    p.drawPolygon(QPolygonF({top, right, middle, left}));
    p.setBrush(Accent);
    p.drawPolygon(QPolygonF({left, middle, bottom, leftLow}));
    p.setBrush(AccentDark);
    p.drawPolygon(QPolygonF({middle, right, rightLow, bottom}));
}

void drawCluster(QPainter& p)
{
    // The three series one behind the other along the Z axis, the front one lowest.
    p.setPen(line(Ink));
    p.drawLine(QPointF(2.5, 21.5), QPointF(2.5, 11));
    p.drawLine(QPointF(2.5, 21.5), QPointF(13, 21.5));
    p.setPen(line(Ink, 1));
    // The diagonal from the origin stands for the depth axis.
    p.drawLine(QPointF(2.5, 21.5), QPointF(10.5, 13.5));
    const QPolygonF shape({{0, 6}, {3, 2}, {6, 4}, {10, 0}});
    const int colors[3] = {QuantityColors::DarkMV, QuantityColors::DarkSV, QuantityColors::DarkPV};
    for (int depth = 0; depth < 3; ++depth) {
        // Depth 0 gets shift 9 and is drawn at offset (14, 4), highest and furthest right; depth 2
        // gets shift 0 at (5, 13). Drawing from back to front lets each nearer series cover the
        // ones behind it.
        const double shift = (2 - depth) * 4.5;
        drawPolyline(p, shape.translated(5 + shift, 13 - shift), quantity(colors[depth]), 1.8);
    }
}

void drawScrollBar(QPainter& p)
{
    // A curve above a scroll bar: trough, thumb and an arrow at each end.
    drawPolyline(p, QPolygonF({{2, 11}, {6, 6}, {10, 9}, {15, 3.5}, {22, 7}}),
                 quantity(QuantityColors::DarkPV), 1.8);
    p.setPen(line(Ink));
    p.setBrush(PaperShade);
    p.drawRect(QRectF(1.5, 14.5, 21, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawRect(QRectF(9, 16, 7, 4));
    p.setBrush(Ink);
    p.drawPolygon(QPolygonF({{3, 18}, {6, 15.8}, {6, 20.2}}));
    p.drawPolygon(QPolygonF({{21, 18}, {18, 15.8}, {18, 20.2}}));
}

void drawCrossLine(QPainter& p)
{
    drawPlot(p);
    drawPolyline(p, QPolygonF({{3, 17}, {8, 13}, {12, 11}, {16, 6}, {21, 8}}),
                 quantity(QuantityColors::DarkPV), 1.6);
    QPen cross = line(Ink);
    // The dash pattern is in pen widths: 2 on, 1 off.
    cross.setDashPattern({2, 1});
    p.setPen(cross);
    p.drawLine(QPointF(12.5, 4), QPointF(12.5, 20));
    p.drawLine(QPointF(3, 10.5), QPointF(21, 10.5));
    p.setPen(line(Ink, 1.2));
    p.setBrush(Paper);
    // The ring marks where the two dashed lines cross.
    p.drawEllipse(QPointF(12.5, 10.5), 2, 2);
}

void drawFollow(QPainter& p)
{
    drawPolyline(p, QPolygonF({{2, 11}, {6, 6}, {10, 9}, {15, 4}}),
                 quantity(QuantityColors::DarkPV), 1.8);
    p.setPen(line(Accent, 2));
    // An arrow runs towards the solid line at the right edge, which the curve stops short of.
    p.drawLine(QPointF(3, 17.5), QPointF(15, 17.5));
    drawHead(p, QPointF(19, 17.5), 1, 0, Accent);
    p.setPen(line(AccentDark, 2));
    p.drawLine(QPointF(21, 2), QPointF(21, 22));
}

void drawCursors(QPainter& p)
{
    drawPolyline(p, QPolygonF({{2, 19}, {7, 14}, {12, 15}, {17, 7}, {22, 5}}),
                 quantity(QuantityColors::DarkSV), 1.6);
    const struct
    {
        double x;
        int color;
    } cursors[] = {{6.5, CursorReadout::ColorA}, {17.5, CursorReadout::ColorB}};
    for (const auto& cursor : cursors) {
        const QColor color = quantity(cursor.color);
        p.setPen(line(color, 1.5));
        p.drawLine(QPointF(cursor.x, 5), QPointF(cursor.x, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Each cursor has a downward triangle at the top whose tip overlaps the cursor line's
        // upper end.
        p.drawPolygon(QPolygonF({{cursor.x - 3, 1.5}, {cursor.x + 3, 1.5}, {cursor.x, 6}}));
    }
}

/// An axis with its ticks, along the left side or the bottom.
void drawAxis(QPainter& p, bool vertical)
{
    p.setPen(line(Ink));
    if (vertical) {
        // The ticks stand outside the axis, to the left of x 5.5 or below y 18.5.
        p.drawLine(QPointF(5.5, 2), QPointF(5.5, 22));
        for (double y : {3.5, 8.5, 13.5, 18.5})
            p.drawLine(QPointF(2, y), QPointF(5.5, y));
    } else {
        p.drawLine(QPointF(2, 18.5), QPointF(22, 18.5));
        for (double x : {5.5, 10.5, 15.5, 20.5})
            p.drawLine(QPointF(x, 18.5), QPointF(x, 22));
    }
}

void drawYScale(QPainter& p)
{
    drawAxis(p, true);
    drawDoubleArrow(p, QPointF(15, 2), QPointF(15, 22), Accent);
}

void drawXScale(QPainter& p)
{
    drawAxis(p, false);
    drawDoubleArrow(p, QPointF(2, 9), QPointF(22, 9), Accent);
}

void drawYResolve(QPainter& p)
{
    drawAxis(p, true);
    // The label sits to the right of the axis drawn just before it.
    drawLabel(p, QRectF(6.5, 4, 18, 14), QStringLiteral("0.0"), AccentDark, 8);
}

void drawTitle(QPainter& p)
{
    drawPlot(p, QRectF(2.5, 2.5, 19, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // A dark bar across the top of the plot stands for the title.
    p.drawRect(QRectF(6, 5, 12, 2.5));
    drawPolyline(p, QPolygonF({{4, 19}, {9, 14}, {13, 16}, {20, 10}}),
                 quantity(QuantityColors::DarkPV), 1.6);
}

void drawDataList(QPainter& p)
{
    drawPlot(p, QRectF(2.5, 3.5, 19, 17));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(153, 193, 241));
    // A tinted header band, then three rows each with a short dark key and a grey value, divided
    // by a vertical and a horizontal line.
    p.drawRect(QRectF(3, 4, 18, 4));
    p.setPen(line(TextGrey));
    for (double y : {11.5, 14.5, 17.5})
        p.drawLine(QPointF(11, y), QPointF(19, y));
    p.setPen(line(Ink));
    for (double y : {11.5, 14.5, 17.5})
        p.drawLine(QPointF(5, y), QPointF(8, y));
    p.drawLine(QPointF(9.5, 8), QPointF(9.5, 20));
    p.drawLine(QPointF(3, 8.5), QPointF(21, 8.5));
}

// ---- print and help --------------------------------------------------------------------------

void drawPageSetup(QPainter& p)
{
    p.setPen(line(Ink));
    p.setBrush(Paper);
    p.drawRect(QRectF(4.5, 2.5, 15, 19));
    QPen margin = line(Accent);
    margin.setDashPattern({2, 1});
    p.setPen(margin);
    p.setBrush(Qt::NoBrush);
    // The dashed rectangle is the margin inside the page.
    p.drawRect(QRectF(7.5, 5.5, 9, 13));
    p.setPen(line(TextGrey));
    for (double y : {8.5, 11.5, 14.5})
        p.drawLine(QPointF(9, y), QPointF(15, y));
}

void drawPrint(QPainter& p)
{
    p.setPen(line(Ink));
    p.setBrush(Paper);
    // Paper going in at the top, the printer's body, paper coming out below, and a green light.
    p.drawRect(QRectF(6.5, 2.5, 11, 7));
    p.setBrush(QColor(154, 153, 150));
    p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 1.5, 1.5);
    p.setBrush(Paper);
    p.drawRect(QRectF(6.5, 14.5, 11, 7));
    p.setPen(line(TextGrey));
    p.drawLine(QPointF(8, 17.5), QPointF(16, 17.5));
    p.drawLine(QPointF(8, 19.5), QPointF(14, 19.5));
    p.setPen(Qt::NoPen);
    p.setBrush(SheetGreen);
    p.drawEllipse(QPointF(18.5, 11.5), 1.2, 1.2);
}

void drawRoundBadge(QPainter& p)
{
    p.setPen(line(AccentDark));
    p.setBrush(Accent);
    // A radius of 9.5 about (12, 12) keeps the badge inside 2.5 to 21.5.
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
}

void drawAbout(QPainter& p)
{
    drawRoundBadge(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    p.drawEllipse(QPointF(12, 7.2), 1.6, 1.6);
    p.drawRect(QRectF(10.6, 10, 2.8, 8));
}

void drawHelp(QPainter& p)
{
    drawRoundBadge(p);
    QPen hook = line(Paper, 2.6);
    hook.setCapStyle(Qt::FlatCap);
    p.setPen(hook);
    p.setBrush(Qt::NoBrush);
    QPainterPath mark(QPointF(8.6, 9.4));
    // Two curves form the question mark's hook; the dot below it is a separate filled circle.
    mark.cubicTo(8.6, 5.0, 15.4, 5.0, 15.4, 9.2);
    mark.cubicTo(15.4, 12.0, 12, 11.8, 12, 14.6);
    p.drawPath(mark);
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    p.drawEllipse(QPointF(12, 17.8), 1.6, 1.6);
}

/// A toolbar command: its key, the theme's name for it (empty: ours only) and our picture.
struct Entry
{
    // Matched exactly, and case-sensitively, by find().
    const char* key;
    // An empty name means only the drawn picture is used.
    const char* themeName;
    void (*draw)(QPainter&);
};

// The themed names are those of the freedesktop icon naming list that Adwaita ships as
// full-colour pictures (its monochrome "-symbolic" ones need an SVG reader Qt lacks here).
const Entry Entries[] = {
    {"FL", "document-open", drawOpen},
    {"FT", "text-x-generic", drawTextFile},
    {"FE", "x-office-spreadsheet", drawSpreadsheet},
    {"FG", "image-x-generic", drawImage},
    {"GE", "", drawDisplayEnable},
    {"GC", "", drawLineColor},
    {"GZ", "zoom-in", drawZoom},
    {"GD", "", draw3D},
    {"GA", "", drawCluster},
    {"GS", "", drawScrollBar},
    {"GL", "", drawCrossLine},
    {"GF", "", drawFollow},
    {"GK", "", drawCursors},
    {"GY", "", drawYScale},
    {"GX", "", drawXScale},
    {"GR", "", drawYResolve},
    {"GH", "", drawTitle},
    {"GV", "", drawDataList},
    {"PM", "document-page-setup", drawPageSetup},
    {"PP", "document-print", drawPrint},
    {"HA", "help-about", drawAbout},
    {"HH", "help-contents", drawHelp},
};

// A linear search over the table; an unknown key gives nullptr.
const Entry* find(const QString& key)
{
    for (const Entry& entry : Entries) {
        if (key == QLatin1String(entry.key))
            return &entry;
    }
    return nullptr;
}

} // namespace

QStringList keys()
{
    QStringList all;
    // The keys come back in the table's order.
    for (const Entry& entry : Entries)
        all << QLatin1String(entry.key);
    return all;
}

QString themeName(const QString& key)
{
    const Entry* entry = find(key);
    // An unknown key gives a null string, the same as an entry without a theme name.
    return entry ? QLatin1String(entry->themeName) : QString();
}

QImage draw(const QString& key, int size)
{
    const Entry* entry = find(key);
    // An unknown key or a size of zero or less gives a null image.
    if (!entry || size <= 0)
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // The image starts transparent, so everything a picture does not paint stays see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Scaling maps the 24-unit picture to `size` pixels, a factor of 1 at 24 and 2 at 48.
    painter.scale(size / Units, size / Units);
    entry->draw(painter);
    // Painting is ended before the image is returned, so the painter is done with it.
    painter.end();
    return image;
}

QIcon icon(const QString& key)
{
    const Entry* entry = find(key);
    if (!entry)
        return {};
    QIcon drawn;
    // Four pixmaps, from 16 to 48 pixels, let QIcon choose the closest size for each use.
    for (int size : DrawnSizes)
        drawn.addPixmap(QPixmap::fromImage(draw(key, size)));
    const QString name = QLatin1String(entry->themeName);
    // QIcon::fromTheme returns the drawn icon when the theme has no icon of that name.
    return name.isEmpty() ? drawn : QIcon::fromTheme(name, drawn);
}

void useInstalledTheme()
{
    const QString current = QIcon::themeName();
    // A theme that is already chosen is left alone; "hicolor", like no name at all, counts as
    // none.
    if (!current.isEmpty() && current != QLatin1String("hicolor"))
        return;
    // Offscreen and on some bare platforms Qt looks for themes in its resources only: add the
    // data folders' icon folders, where the installed themes live.
    QStringList paths = QIcon::themeSearchPaths();
    bool found = false;
    const QStringList dataDirs =
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& dataDir : dataDirs) {
        const QString icons = QDir(dataDir).filePath(QStringLiteral("icons"));
        if (!QFileInfo(icons).isDir())
            continue;
        // Only icon folders that exist are added, each one once.
        if (!paths.contains(icons))
            paths << icons;
        if (QFileInfo::exists(icons + QStringLiteral("/Adwaita/index.theme")))
            found = true;
    }
    // If no folder holds Adwaita, nothing changes, not even the search paths.
    if (!found)
        return;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
}

} // namespace ToolIcons
