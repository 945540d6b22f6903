// Printing without windows: the header and footer codes, the grid laid out on pages and
// printed to PDF, the preview's stored settings and the conversions of its fields.
#include "AppDir.h"
#include "GridPages.h"
#include "PdfPages.h"
#include "PreviewSettings.h"
#include "PrintCodes.h"
#include "TableFile.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>

namespace {

// Column widths for the four list columns, in the unit GridPages takes.
// wideColumnsContinueOnFurtherPages widens the first two to 60 to force a second run of columns,
// and a width of zero hides a column.
const QList<double> ListColumns{25, 16, 16, 16};

/// A data list of `rows` rows: "2026-12-14 row N" and three values.
std::unique_ptr<QStandardItemModel> listModel(int rows)
{
    // The caller owns the model through the returned pointer, so each test decides how long it
    // lives while GridPages reads it.
    auto model = std::make_unique<QStandardItemModel>(rows, 4);
    // These headings are the texts the PDF checks look for: "Date / Time" on every page, and "MV"
    // only on the run that holds the last column.
    model->setHorizontalHeaderLabels({"Date / Time", "PV", "SV", "MV"});
    for (int row = 0; row < rows; ++row) {
        // The first column counts rows from one: model row 0 reads "stamp-1", so page p (from
        // zero) begins with stamp-(p × rowsPerPage + 1).
        model->setItem(row, 0, new QStandardItem(QStringLiteral("stamp-%1").arg(row + 1)));
        // Each value is row × 10 + column, so row 2, column 3 gives "23". Ten rows give values
        // from 1 to 93.
        for (int column = 1; column < 4; ++column)
            model->setItem(row, column, new QStandardItem(QString::number(row * 10 + column)));
    }
    return model;
}

} // namespace

// Every test shares m_dir, which init makes the application directory. They also share the header
// and footer from setup(), whose words the PDF checks search for.
class TestPrintCore : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function, so every test starts in the same directory with
    // no stored preview settings.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The application directory is passed as a command line whose --appdir option names the
        // temporary directory. settingsFileProblems relies on the settings path resolving inside
        // it.
        AppDir::init({QStringLiteral("x"), QStringLiteral("--appdir"), m_dir.path()});
        // Removing the file makes load() start from nothing, which settingsFileProblems checks
        // first. On a missing file, remove just returns false.
        QFile::remove(PreviewSettingsFile::path());
    }

    void composedStrings()
    {
        // The header defines font 1 and font 2 before any text. It centres the title in font 1 and
        // breaks five lines. Then it puts "Page #" and the page code at the right in font 2, and
        // the print date on the line after.
        QCOMPARE(PrintCodes::HeaderString(QStringLiteral("Test"),
                                          QStringLiteral("Print Date : 2026-12-14")),
                 QStringLiteral("/fn\"Arial\" /fz\"20\"/fb1 /fi0 /fu0 /fk0 /fs1"
                                "/fn\"Arial\" /fz\"12\"/fb1 /fi0 /fu0 /fk0 /fs2"
                                "/f1/cTest/n/n/n/n/n/f2/rPage #/p/nPrint Date : 2026-12-14"));
        // An empty print date still leaves the final line break, so this header also ends in "/n".
        QCOMPARE(PrintCodes::HeaderString(QStringLiteral("Test"), QString()),
                 QStringLiteral("/fn\"Arial\" /fz\"20\"/fb1 /fi0 /fu0 /fk0 /fs1"
                                "/fn\"Arial\" /fz\"12\"/fb1 /fi0 /fu0 /fk0 /fs2"
                                "/f1/cTest/n/n/n/n/n/f2/rPage #/p/n"));
        // The footer defines only font 3, at 16 points, and centres its text in that font.
        QCOMPARE(PrintCodes::FooterString(QStringLiteral("Plant 2")),
                 QStringLiteral("/fn\"Arial\" /fz\"16\"/fb1 /fi0 /fu0 /fk0 /fs3/f3/cPlant 2"));
    }

    void headerLaysOutAsComposed()
    {
        const CodeText header(PrintCodes::HeaderString(QStringLiteral("Test"),
                                                       QStringLiteral("Print Date : 2026-12-14")));
        // The five breaks after the title plus the one before the date give seven lines.
        QCOMPARE(header.lines().size(), 7);
        // The header text centred in font 1 and nothing else on its line.
        QCOMPARE(header.slotText(0, CodeText::Centre, 3), QStringLiteral("Test"));
        QCOMPARE(header.slotText(0, CodeText::Left, 3), QString());
        const QFont f1 = header.lines()[0].parts[CodeText::Centre].first().font;
        // The font reports a family different from the one written in the codes, and the test
        // expects the reported family.
        QCOMPARE(f1.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(f1.pixelSize(), 400); // 20 pt in twips
        QVERIFY(f1.bold());
        QVERIFY(!f1.italic() && !f1.underline() && !f1.strikeOut());
        // Four empty lines in font 1, then the page number at the right in font 2.
        for (int line = 1; line <= 4; ++line) {
            for (int slot = 0; slot < CodeText::SlotCount; ++slot)
                QVERIFY(header.lines()[line].parts[slot].isEmpty());
            // Empty lines keep the font in force at that point, so their height follows font 1 at
            // 400 twips.
            QCOMPARE(header.lines()[line].emptyFont.pixelSize(), 400);
        }
        // slotText substitutes the page number it is given for the page code, so one parsed header
        // serves every page.
        QCOMPARE(header.slotText(5, CodeText::Right, 3), QStringLiteral("Page #3"));
        QCOMPARE(header.slotText(5, CodeText::Right, 12), QStringLiteral("Page #12"));
        // 240 is font 2's 12 points at 20 twips per point.
        QCOMPARE(header.lines()[5].parts[CodeText::Right].first().font.pixelSize(), 240);
        // The line break puts the print date back at the left, still in font 2.
        QCOMPARE(header.slotText(6, CodeText::Left, 3), QStringLiteral("Print Date : 2026-12-14"));
        QCOMPARE(header.lines()[6].parts[CodeText::Left].first().font.pixelSize(), 240);

        const CodeText footer(PrintCodes::FooterString(QStringLiteral("Plant 2")));
        QCOMPARE(footer.lines().size(), 1);
        QCOMPARE(footer.slotText(0, CodeText::Centre, 1), QStringLiteral("Plant 2"));
        // 320 is font 3's 16 points at 20 twips per point.
        QCOMPARE(footer.lines()[0].parts[CodeText::Centre].first().font.pixelSize(), 320);
        // One 320-twip line plus its spacing is taller than the font size but shorter than two
        // lines.
        QVERIFY(footer.height() > 320 && footer.height() < 2 * 320);
        // Seven lines, five of them in the 400-twip font, exceed five one-line footers.
        QVERIFY(header.height() > footer.height() * 5);
    }

    void typedTextPrintsAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        // Each typed text holds something that would act if parsed raw. "/P" would be a page
        // number, "/C" a slot, "/n" a break, the font codes a definition and a selection, and the
        // slashes a doubled or trailing slash.
        QTest::newRow("page code") << "Batch/Plant 2";
        QTest::newRow("slot code") << "Furnace A/C line";
        QTest::newRow("line break code") << "Run/normal";
        QTest::newRow("font codes") << "/fn\"Courier\" /fs1/f1 x";
        QTest::newRow("doubled and trailing slashes") << "a//b /";
    }

    void typedTextPrintsAsTyped()
    {
        // The header, footer and print date are the user's words: only the codes composed
        // round them act.
        QFETCH(QString, typed);
        // The same words go in as both title and print date, so escaping is checked at both places
        // the header inserts user text.
        const CodeText header(PrintCodes::HeaderString(typed, typed));
        QCOMPARE(header.lines().size(), 7);
        QCOMPARE(header.slotText(0, CodeText::Centre, 7), typed);
        // The title is still in font 1, so the typed font codes selected nothing.
        QCOMPARE(header.lines()[0].parts[CodeText::Centre].first().font.pixelSize(), 400);
        QCOMPARE(header.slotText(5, CodeText::Right, 7), QStringLiteral("Page #7"));
        QCOMPARE(header.slotText(6, CodeText::Left, 7), typed);
        const CodeText footer(PrintCodes::FooterString(typed));
        QCOMPARE(footer.lines().size(), 1);
        QCOMPARE(footer.slotText(0, CodeText::Centre, 7), typed);
        QCOMPARE(footer.lines()[0].parts[CodeText::Centre].first().font.pixelSize(), 320);
    }

    void codes_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QStringList>("lines"); // per line "left|centre|right" on page 7
        QTest::newRow("plain text") << "Batch 12" << QStringList{"Batch 12||"};
        // /c starts the centre slot, /r the right slot, and /n a new line that begins again at the
        // left.
        QTest::newRow("slots and breaks") << "/cA/rB/nC" << QStringList{"|A|B", "C||"};
        // /l returns to the left slot after text went to the right. Each slot keeps its own text.
        QTest::newRow("left again") << "/rR/lL" << QStringList{"L||R"};
        QTest::newRow("page number alone") << "/p" << QStringList{"7||"};
        // Text on both sides of the page code joins into one slot: "Page #", then 7, then " of 9".
        QTest::newRow("runs joined in a slot") << "/rPage #/p of 9" << QStringList{"||Page #7 of 9"};
        // A slash followed by a character that is no code prints as it stands, slash included.
        QTest::newRow("slash without a code") << "1/2 a/x" << QStringList{"1/2 a/x||"};
        QTest::newRow("upper case codes") << "/CA/NB" << QStringList{"|A|", "B||"};
        // A break at the very end still opens a line, empty in all three slots.
        QTest::newRow("trailing break") << "A/n" << QStringList{"A||", "||"};
        // Blanks after a definition are skipped, so the left slot stays empty and the centre slot
        // holds only "X".
        QTest::newRow("blanks between definitions are not text")
            << "/fn\"Arial\" /fz\"9\"/fs4 /f4/cX" << QStringList{"|X|"};
        QTest::newRow("doubled slash is one slash, never a code")
            << "a//p//n/p" << QStringList{"a/p/n7||"};
    }

    void codes()
    {
        QFETCH(QString, codes);
        QFETCH(QStringList, lines);
        // Each parsed line is written as left|centre|right for page 7, to compare with the
        // expected list.
        const CodeText text(codes);
        QStringList got;
        for (int line = 0; line < text.lines().size(); ++line)
            got << text.slotText(line, CodeText::Left, 7) + '|' +
                       text.slotText(line, CodeText::Centre, 7) + '|' +
                       text.slotText(line, CodeText::Right, 7);
        QCOMPARE(got, lines);
    }

    void fontDefinitions_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("strikeOut");
        // /fs4 stores the family, size and flags defined before it as font 4, and /f4 selects it.
        // 9 points give 180 twips. /fb0 turns bold off, while /fi1, /fu1 and /fk1 set italic,
        // underline and strike-out.
        QTest::newRow("stored and selected")
            << "/fn\"Courier\" /fz\"9\"/fb0 /fi1 /fu1 /fk1 /fs4/f4X" << "Courier" << 180 << false
            << true << true << true;
        // Values may go without quotes when a blank ends them. 14 points give 280 twips.
        QTest::newRow("unquoted values") << "/fnSerif /fz14 /fb1 /fs2/f2X" << "Serif" << 280
                                         << true << false << false << false;
        // Selecting a font number never stored falls back to the default: 200 twips, or 10 points,
        // with no style.
        QTest::newRow("never stored: the default") << "/f9X" << "Liberation Sans" << 200 << false
                                                   << false << false << false;
        // Storing font 1 without selecting it with /f1 leaves the default in force for X.
        QTest::newRow("definition alone does not select") << "/fz\"30\"/fs1X" << "Liberation Sans"
                                                          << 200 << false << false << false
                                                          << false;
    }

    void fontDefinitions()
    {
        QFETCH(QString, codes);
        const CodeText text(codes);
        QCOMPARE(text.slotText(0, CodeText::Left, 1), QStringLiteral("X"));
        // last() takes the run that holds X, the final text in the left slot.
        const QFont font = text.lines()[0].parts[CodeText::Left].last().font;
        QTEST(font.family(), "family");
        QTEST(font.pixelSize(), "pixelSize");
        QTEST(font.bold(), "bold");
        QTEST(font.italic(), "italic");
        QTEST(font.underline(), "underline");
        QTEST(font.strikeOut(), "strikeOut");
    }

    void conversions()
    {
        // The exact quotient 10 / 25.4 is 0.393700…, and QCOMPARE on doubles allows only a tiny
        // relative difference. So the function must return the value rounded to four places.
        QCOMPARE(MillimetresToInches(10), 0.3937);
        QCOMPARE(MillimetresToInches(20), 0.7874);
        // 850.5 equals 15 × 56.7. The unrounded 15 × 1440 / 25.4 is about 850.39, which this
        // comparison would not accept.
        QCOMPARE(MillimetresToTwips(15), 850.5);
        QCOMPARE(MillimetresToTwips(0), 0.0);
    }

    void fieldFilters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("pageField");
        // DigitsOnly drops every non-digit. ClampPageField reads those digits as a page and keeps
        // it between 1 and the total, so "12" against 3 pages becomes "3".
        QTest::newRow("letter between digits") << "1a2" << 3 << "12" << "3";
        QTest::newRow("above the total") << "9" << 3 << "9" << "3";
        // Zero is raised to the first page.
        QTest::newRow("zero") << "0" << 3 << "0" << "1";
        QTest::newRow("in range") << "2" << 3 << "2" << "2";
        // With no digits, both results stay empty rather than naming a page.
        QTest::newRow("no digits") << "ab" << 3 << "" << "";
        // The minus sign is dropped like any other non-digit, so " -2 " means page 2.
        QTest::newRow("sign and blanks") << " -2 " << 3 << "2" << "2";
        // Digits beyond the range of an int still clamp to the total.
        QTest::newRow("too long for a number") << "99999999999999999999999" << 3
                                               << "99999999999999999999999" << "3";
        QTest::newRow("many pages") << "150000" << 200000 << "150000" << "150000";
    }

    void fieldFilters()
    {
        QFETCH(QString, typed);
        QFETCH(int, total);
        QTEST(DigitsOnly(typed), "digits");
        QTEST(ClampPageField(typed, total), "pageField");
    }

    void settingsRoundTripPerKey()
    {
        // The empty table already has its headings row and an empty first data row before any key
        // is written.
        TableData table = PreviewSettingsFile::emptyTable();
        PreviewSettings list;
        list.viewMode = 5;
        list.multiCols = "3";
        list.multiRows = "2";
        list.percent = "150";
        list.top = "10";
        list.bottom = "12";
        list.left = "20";
        list.right = "25";
        list.header = "Furnace 3";
        list.footer = "Shift B";
        list.landscape = true;
        PreviewSettings other;
        other.viewMode = 2;
        other.percent = "75";
        other.header = "Other";
        // Each key gets its own row, so writing two keys adds two rows.
        PreviewSettingsFile::write(&table, "Data List", list);
        PreviewSettingsFile::write(&table, "Other Window", other);
        list.header = "Furnace 4"; // a second write of a key replaces its row
        PreviewSettingsFile::write(&table, "Data List", list);
        int number = -1;
        QString text;
        // save writes the table to PreviewSettingsFile::path(). On failure it fills the error
        // number and its text.
        QVERIFY(PreviewSettingsFile::save(table, &number, &text));

        const std::optional<TableData> loaded = PreviewSettingsFile::load();
        QVERIFY(loaded);
        // There are twelve columns: the key in column 1, the view mode in column 2 and the paper
        // direction in column 12.
        QCOMPARE(loaded->cols, 12);
        // The empty first row of a new table stays; each key has one row after it.
        QCOMPARE(loaded->rows, 3);
        // Row 0 holds the column headings.
        QCOMPARE(loaded->text(0, 1), QStringLiteral("화면명"));
        QCOMPARE(loaded->text(0, 12), QStringLiteral("Paper Direction"));
        QCOMPARE(loaded->text(2, 1), QStringLiteral("Data List"));
        // Landscape is stored as "2 " and portrait as "1 ", each with a trailing blank. Row 3 is
        // "Other Window", left in portrait.
        QCOMPARE(loaded->text(2, 12), QStringLiteral("2 "));
        QCOMPARE(loaded->text(3, 12), QStringLiteral("1 "));
        QCOMPARE(loaded->text(2, 2), QStringLiteral("5"));

        PreviewSettings read;
        QVERIFY(PreviewSettingsFile::read(*loaded, "Data List", &read));
        QCOMPARE(read.viewMode, 5);
        QCOMPARE(QStringList({read.multiCols, read.multiRows, read.percent, read.top, read.bottom,
                              read.left, read.right, read.header, read.footer}),
                 QStringList({"3", "2", "150", "10", "12", "20", "25", "Furnace 4", "Shift B"}));
        QVERIFY(read.landscape);
        PreviewSettings second;
        QVERIFY(PreviewSettingsFile::read(*loaded, "Other Window", &second));
        QCOMPARE(second.viewMode, 2);
        QCOMPARE(second.percent, QStringLiteral("75"));
        QCOMPARE(second.header, QStringLiteral("Other"));
        QVERIFY(!second.landscape);

        // For an unknown key, read returns false and leaves the struct untouched: the header set
        // here stays, and so does percent's default of "100".
        PreviewSettings untouched;
        untouched.header = "mine";
        QVERIFY(!PreviewSettingsFile::read(*loaded, "Unknown", &untouched));
        QCOMPARE(untouched.header, QStringLiteral("mine"));
        QCOMPARE(untouched.percent, QStringLiteral("100"));
    }

    void storedViewMode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("mode"); // the mode before reading is 3
        // Text that is no number at all, even an empty cell, reads as mode 0.
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("no number") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("one") << "1" << 1;
        QTest::newRow("five") << "5" << 5;
        // Whole numbers outside 0 to 5, and fractions, leave the previous mode in place, here 3.
        QTest::newRow("six keeps the mode") << "6" << 3;
        QTest::newRow("negative keeps the mode") << "-1" << 3;
        QTest::newRow("fraction keeps the mode") << "2.5" << 3;
    }

    void storedViewMode()
    {
        QFETCH(QString, stored);
        TableData table = PreviewSettingsFile::emptyTable();
        // A default PreviewSettings is written first so the key's row exists. Then the view-mode
        // cell of that row, at row 2 and column 2, is overwritten with the stored text.
        PreviewSettingsFile::write(&table, "Data List", PreviewSettings());
        table.setText(2, 2, stored);
        PreviewSettings settings;
        settings.viewMode = 3;
        QVERIFY(PreviewSettingsFile::read(table, "Data List", &settings));
        QTEST(settings.viewMode, "mode");
    }

    void settingsFileProblems()
    {
        // Missing or damaged: nothing, so the window keeps its defaults.
        QVERIFY(!PreviewSettingsFile::load());
        QFile file(PreviewSettingsFile::path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A file whose contents are not a table also loads as nothing.
        file.write("not a table");
        file.close();
        QVERIFY(!PreviewSettingsFile::load());
        QVERIFY(QFile::remove(PreviewSettingsFile::path()));

        // A save that the system refuses reports its error number and words.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("PrintPreView.CFG")));
        int number = 0;
        QString text;
        QVERIFY(!PreviewSettingsFile::save(PreviewSettingsFile::emptyTable(), &number, &text));
        QCOMPARE(number, EISDIR);
        QCOMPARE(text, QString::fromLocal8Bit(std::strerror(EISDIR)));
        // Removing the directory leaves m_dir as the next test expects it.
        QVERIFY(QDir(m_dir.path()).rmdir(QStringLiteral("PrintPreView.CFG")));
    }

    void pagesFollowTheRows_data()
    {
        QTest::addColumn<int>("pagesOfRows"); // rows as a multiple of the rows per page
        QTest::addColumn<int>("extraRows");
        QTest::addColumn<int>("pages");
        // Even with no rows, one page prints with the column headings.
        QTest::newRow("empty list: one page of headings") << 0 << 0 << 1;
        QTest::newRow("one row") << 0 << 1 << 1;
        QTest::newRow("exactly two pages") << 2 << 0 << 2;
        // One row beyond two full pages needs a third page.
        QTest::newRow("one row over") << 2 << 1 << 3;
    }

    void pagesFollowTheRows()
    {
        QFETCH(int, pagesOfRows);
        QFETCH(int, extraRows);
        // Rows per page depend on paper, margins, header and footer, not on the data, so an empty
        // model is enough to measure them.
        const int perPage = GridPages(listModel(0).get(), ListColumns, setup()).rowsPerPage();
        QVERIFY(perPage > 20 && perPage < 80); // ten-point rows on A4
        auto model = listModel(pagesOfRows * perPage + extraRows);
        QTEST(GridPages(model.get(), ListColumns, setup()).pageCount(), "pages");
    }

    void layoutFollowsPaperMarginsAndHeader()
    {
        auto model = listModel(1000);
        const GridPages portrait(model.get(), ListColumns, setup());
        GridPrintSetup turned = setup();
        turned.orientation = QPageLayout::Landscape;
        const GridPages landscape(model.get(), ListColumns, turned);
        // Turning the paper swaps width and height, and the shorter page then holds fewer rows.
        QCOMPARE(landscape.pageSize(), portrait.pageSize().transposed());
        QVERIFY(landscape.rowsPerPage() < portrait.rowsPerPage());

        GridPrintSetup margins = setup();
        // Top and bottom margins of 50 mm take height away from the rows.
        margins.top = MillimetresToTwips(50);
        margins.bottom = MillimetresToTwips(50);
        QVERIFY(GridPages(model.get(), ListColumns, margins).rowsPerPage() <
                portrait.rowsPerPage());

        GridPrintSetup bare = setup();
        bare.header.clear();
        bare.footer.clear();
        // Without header and footer, their height goes to rows.
        QVERIFY(GridPages(model.get(), ListColumns, bare).rowsPerPage() > portrait.rowsPerPage());

        // Margins beyond the paper still leave a page to print on.
        GridPrintSetup huge = setup();
        // 999 mm on every side is larger than the paper. Even so, the layout keeps at least one
        // row per page and one page.
        huge.left = huge.right = huge.top = huge.bottom = MillimetresToTwips(999);
        const GridPages squeezed(model.get(), ListColumns, huge);
        QVERIFY(squeezed.rowsPerPage() >= 1);
        QVERIFY(squeezed.pageCount() >= 1);
    }

    void wideColumnsContinueOnFurtherPages()
    {
        // Columns too wide for one portrait width: the rows run down the pages with the first
        // columns, then again with the rest.
        auto model = listModel(10);
        // Columns of 60 and 60 leave no room for the two columns of 16 across a portrait page, so
        // the grid splits after the second column.
        const QList<double> wide{60, 60, 16, 16};
        const GridPages pages(model.get(), wide, setup());
        // Ten rows fit on one page, so the two pages are the two runs of columns.
        QCOMPARE(pages.pageCount(), 2);
        const QString pdf = m_dir.filePath(QStringLiteral("wide.pdf"));
        QPdfWriter writer(pdf);
        // print takes a first and last page number, counted from 1.
        QVERIFY(pages.print(&writer, 1, 2));
        const QStringList texts = pdfPageTexts(pdf);
        QCOMPARE(texts.size(), 2);
        // stamp-1 is in the first column, so it appears only on the first run, while the MV
        // heading appears only on the second.
        QVERIFY(texts[0].contains(QStringLiteral("stamp-1")));
        QVERIFY(!texts[0].contains(QStringLiteral("MV")));
        QVERIFY(texts[1].contains(QStringLiteral("MV")));
        QVERIFY(!texts[1].contains(QStringLiteral("stamp-1")));
        // Row headings are on both runs.
        QVERIFY(texts[1].contains(QStringLiteral("10")));

        // A hidden column (width 0) is not printed.
        const GridPages narrow(model.get(), {25, 0, 16, 16}, setup());
        // With the 16-wide column at width 0, the rest fit across one page.
        QCOMPARE(narrow.pageCount(), 1);
    }

    void printsEveryPageWithItsHeader()
    {
        auto probe = listModel(0);
        // Rows per page are measured first so the list fills two pages and runs five rows into a
        // third.
        const int perPage = GridPages(probe.get(), ListColumns, setup()).rowsPerPage();
        auto model = listModel(2 * perPage + 5);
        const GridPages pages(model.get(), ListColumns, setup());
        QCOMPARE(pages.pageCount(), 3);

        const QString pdf = m_dir.filePath(QStringLiteral("list.pdf"));
        {
            // The writer lives in its own block so the PDF is finished and closed before
            // QPdfDocument loads it.
            QPdfWriter writer(pdf);
            QList<int> told;
            // After each page, the callback gets the pages done and the total. done × 10 + total
            // packs the pair, so 13, 23 and 33 mean 1, 2 and 3 of 3.
            QVERIFY(pages.print(&writer, 1, 3, [&](int done, int total) {
                told << done * 10 + total;
                return true;
            }));
            QCOMPARE(told, QList<int>({13, 23, 33}));
        }
        QPdfDocument document;
        QCOMPARE(document.load(pdf), QPdfDocument::Error::None);
        QCOMPARE(document.pageCount(), 3);
        const QSizeF a4 = document.pagePointSize(0);
        // 595.3 × 841.9 points is A4, so setup(), which sets no paper, prints on A4.
        QVERIFY(qAbs(a4.width() - 595.3) < 1 && qAbs(a4.height() - 841.9) < 1);
        for (int page = 0; page < 3; ++page) {
            const QString text = document.getAllText(page).text();
            QVERIFY2(text.contains(QStringLiteral("Test")), qPrintable(text));
            // Each page carries its own number in the header, so page index 0 shows "Page #1".
            QVERIFY(text.contains(QStringLiteral("Page #%1").arg(page + 1)));
            QVERIFY(text.contains(QStringLiteral("Print Date : 2026-12-14")));
            QVERIFY(text.contains(QStringLiteral("Shift B")));
            QVERIFY(text.contains(QStringLiteral("Date / Time")));
            // The page's own first row, and not the next page's.
            QVERIFY(text.contains(QStringLiteral("stamp-%1").arg(page * perPage + 1)));
            if (page < 2)
                QVERIFY(!text.contains(QStringLiteral("stamp-%1").arg((page + 1) * perPage + 1)));
        }

        // A range prints only its pages, each numbered as in the whole list; a stopped job
        // ends after the page it was stopped on.
        const QString part = m_dir.filePath(QStringLiteral("part.pdf"));
        {
            QPdfWriter writer(part);
            // A last page beyond the count ends at page 3, so only pages 2 and 3 print, keeping
            // their numbers.
            QVERIFY(pages.print(&writer, 2, 9));
        }
        const QStringList partTexts = pdfPageTexts(part);
        QCOMPARE(partTexts.size(), 2);
        QVERIFY(partTexts[0].contains(QStringLiteral("Page #2")));
        QVERIFY(partTexts[1].contains(QStringLiteral("Page #3")));
        const QString stopped = m_dir.filePath(QStringLiteral("stopped.pdf"));
        {
            QPdfWriter writer(stopped);
            // The callback returns false once two pages are done, so print stops after the second
            // page and returns false.
            QVERIFY(!pages.print(&writer, 1, 3, [](int done, int) { return done < 2; }));
        }
        QCOMPARE(pdfPageTexts(stopped).size(), 2);
    }

    void colorsAndHeadingsOnThePage()
    {
        auto model = listModel(3);
        // Only the cell at row 1, column 2 gets this background, so yellow pixels can come only
        // from printed cell colours.
        model->item(1, 2)->setBackground(QColor(255, 255, 192));
        auto count = [&](const GridPrintSetup& chosen, QColor colour) {
            const GridPages pages(model.get(), ListColumns, chosen);
            // The page is drawn at one tenth scale onto white paper, into an image a tenth of the
            // page size.
            const QSizeF paper = pages.pageSize() / 10;
            QImage image(paper.toSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(0.1, 0.1);
            pages.paintPage(&painter, 0);
            painter.end();
            int found = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    found += QColor(image.pixel(x, y)) == colour;
            }
            return found;
        };
        const QColor yellow(255, 255, 192);
        const QColor shade(224, 224, 224);
        GridPrintSetup plain = setup();
        // colors off drops cell backgrounds, and shadows off drops the heading shade.
        plain.colors = false;
        plain.shadows = false;
        QVERIFY(count(setup(), yellow) > 100);
        QCOMPARE(count(plain, yellow), 0);
        // The heading row alone is thousands of pixels; without shading only the edges of
        // smoothed text and lines come out in that grey.
        QVERIFY(count(setup(), shade) > 5000);
        QVERIFY(count(plain, shade) < 500);
    }

    void tenMillionRowsLayOutWithoutTouchingThem()
    {
        // A model that counts what is read of it: laying out and painting one page reads one
        // page of rows.
        class Big : public QAbstractTableModel
        {
        public:
            mutable int reads = 0;
            // At ten million rows, any layout that read every row would show up in reads.
            int rowCount(const QModelIndex& = {}) const override { return 10'000'000; }
            int columnCount(const QModelIndex& = {}) const override { return 4; }
            QVariant data(const QModelIndex& index, int role) const override
            {
                // Only display reads are counted, so queries for other roles do not raise reads.
                if (role == Qt::DisplayRole)
                    ++reads;
                return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
            }
        } big;
        const GridPages pages(&big, ListColumns, setup());
        // Construction works out the page count from rowCount alone, without reading any cell.
        QCOMPARE(big.reads, 0);
        // This is ceiling division: the last page holds whatever remains.
        QCOMPARE(pages.pageCount(), (10'000'000 + pages.rowsPerPage() - 1) / pages.rowsPerPage());
        QImage image(100, 100, QImage::Format_RGB32);
        QPainter painter(&image);
        pages.paintPage(&painter, pages.pageCount() - 1);
        // For example, with 48 rows per page there are 208,334 pages, and the last holds
        // 10,000,000 − 208,333 × 48 = 16 rows.
        const int lastRows = 10'000'000 - (pages.pageCount() - 1) * pages.rowsPerPage();
        // Painting reads each of the four columns once for every row on that page, and reads no
        // row of any other page.
        QCOMPARE(big.reads, lastRows * 4);
    }

private:
    // The header and footer every test shares. The PDF checks search for their title, page number,
    // print date and "Shift B".
    static GridPrintSetup setup()
    {
        GridPrintSetup s;
        s.header = PrintCodes::HeaderString(QStringLiteral("Test"),
                                            QStringLiteral("Print Date : 2026-12-14"));
        s.footer = PrintCodes::FooterString(QStringLiteral("Shift B"));
        return s;
    }

    // Created once with the test object, so its path stays the same across test functions.
    // Everything written in it is removed when the object is destroyed.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestPrintCore)
#include "test_printcore.moc"
