// The viewer's exports: the text file byte for byte, the file name's extension, and the
// spreadsheet read back from its sheets' XML.
#include "DataExport.h"
#include "FileBytes.h"
#include "ViewerData.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

const QByteArray Crlf("\r\n");
// A 20-character Date/Time field, then PV, SV and MV right-aligned in 10 characters each. The
// expected text rows below use the same widths, with PV before SV.
const QByteArray Heading = "Date/Time           " + QByteArray("        PV        SV        MV") + Crlf;

QByteArray line(const char* date, const char* time, const QByteArray& sv,
                const QByteArray& pv, const QByteArray& mv)
{
    // A data-file row: date and time, then SV, PV and MV in the file's own order, all
    // tab-separated.
    return QByteArray(date) + '\t' + time + '\t' + sv + '\t' + pv + '\t' + mv + Crlf;
}

// Lines one second apart from 2011-03-17 00:00:00 whose values tell the lines apart:
// SV = i, PV = i / 10, MV = -i.
QByteArray numberedLines(int count)
{
    QByteArray bytes;
    bytes.reserve(count * 40);
    for (int i = 0; i < count; ++i) {
        // For example, i = 120000 gives day 18 and second 33600, which is 09:20:00. PV keeps one
        // decimal, so i = 59999 gives "5999.9".
        const int day = 17 + i / 86400, second = i % 86400;
        bytes += "2011-03-" + QByteArray::number(day) + '\t' +
                 QByteArray::number(second / 3600).rightJustified(2, '0') + ':' +
                 QByteArray::number(second / 60 % 60).rightJustified(2, '0') + ':' +
                 QByteArray::number(second % 60).rightJustified(2, '0') + '\t' +
                 QByteArray::number(i) + '\t' + QByteArray::number(i / 10.0, 'f', 1) + '\t' +
                 QByteArray::number(-i) + Crlf;
    }
    return bytes;
}

// One member of a zip file, or nothing when it cannot be read.
QByteArray zipMember(const QString& zip, const QString& member)
{
    QProcess unzip;
    // unzip -p writes the member to standard output. A failed start, 60 s passing, a crash or a
    // nonzero exit all give an empty result.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    if (!unzip.waitForFinished(60000) || unzip.exitStatus() != QProcess::NormalExit ||
        unzip.exitCode() != 0)
        return QByteArray();
    return unzip.readAllStandardOutput();
}

QString xmlText(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    // &amp; is replaced last, so "&amp;lt;" turns into "&lt;" and not into "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// A number cell by its value alone, so that a number read from a sheet and one written out in a
// test compare whatever digits the sheet's writer chose. Qt's own conversion, not the export's.
QString numberKey(double value)
{
    // 17 significant digits tell any two doubles apart, so 24.8 maps to "=24.800000000000001"
    // whether the sheet wrote "24.8" or all 17 digits.
    return QLatin1Char('=') + QString::number(value, 'g', 17);
}

// The cells of a sheet by reference ("A2"), each as it reads in the sheet: a text as its
// apostrophe-led text ("'PV"), a number by its numberKey ("=24.800000000000001"), anything
// else (a shared string, a formula, a cell without value) under "?".
QHash<QString, QString> sheetCells(const QByteArray& xml)
{
    // The content group stops at the first </c>. A self-closing cell leaves it empty, so neither
    // inner pattern matches and the cell reads as "?".
    static const QRegularExpression cell(
        QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*?)(?:/>|>(.*?)</c>)"));
    static const QRegularExpression inlineText(QStringLiteral("^<is><t[^>]*>(.*)</t></is>$"));
    static const QRegularExpression number(QStringLiteral("^<v>([^<]*)</v>$"));
    QHash<QString, QString> cells;
    const QString text = QString::fromUtf8(xml);
    for (auto it = cell.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString attributes = m.captured(2);
        const QRegularExpressionMatch t = inlineText.match(m.captured(3));
        const QRegularExpressionMatch v = number.match(m.captured(3));
        bool isNumber = false;
        const double value = v.captured(1).toDouble(&isNumber);
        // The default keeps the whole raw cell XML, so a failed comparison shows what the sheet
        // actually holds.
        QString shown = QStringLiteral("?") + m.captured(0);
        // A text cell needs both the inlineStr type and <is><t> content. A number needs no type
        // attribute at all, plus a <v> value that parses as a double.
        if (attributes.contains(QLatin1String("t=\"inlineStr\"")) && t.hasMatch())
            shown = QLatin1Char('\'') + xmlText(t.captured(1));
        else if (!attributes.contains(QLatin1String(" t=")) && v.hasMatch() && isNumber)
            shown = numberKey(value);
        // A repeated reference overwrites the earlier one, so cells.size() counts distinct
        // references.
        cells.insert(m.captured(1), shown);
    }
    return cells;
}

QStringList sheetNames(const QByteArray& workbookXml)
{
    static const QRegularExpression sheet(QStringLiteral("<sheet name=\"([^\"]*)\""));
    QStringList names;
    for (auto it = sheet.globalMatch(QString::fromUtf8(workbookXml)); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// A sheet row as a test writes it out: texts lead with "'" ("'PV"), the rest are numbers
// ("24.8"), taken by their numberKey.
QStringList sheetRow(const QStringList& written)
{
    QStringList row;
    for (const QString& cell : written)
        row << (cell.startsWith(QLatin1Char('\'')) ? cell : numberKey(cell.toDouble()));
    return row;
}

QStringList cellsOfRow(const QHash<QString, QString>& cells, int row)
{
    QStringList texts;
    // Only columns A to D are read. An absent cell reads "<missing>", so a short row fails
    // visibly.
    for (const char* column : {"A", "B", "C", "D"})
        texts << cells.value(QLatin1String(column) + QString::number(row),
                             QStringLiteral("<missing>"));
    return texts;
}

} // namespace

class TestDataExport : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void textExport_data();
    void textExport();
    void withExtension_data();
    void withExtension();
    void exportRefused_data();
    void exportRefused();

    void spreadsheetSplitsIntoSheets();
    void spreadsheetLabelsAndValues_data();
    void spreadsheetLabelsAndValues();

private:
    void load(const QByteArray& bytes);
    QString path(const char* name) const { return m_dir->filePath(QLatin1String(name)); }

    std::unique_ptr<QTemporaryDir> m_dir;
    ViewerData m_data;
};

void TestDataExport::init()
{
    // Runs before every test function and every data row, so each one starts with a fresh folder
    // and empty data.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_data = ViewerData();
}

void TestDataExport::load(const QByteArray& bytes)
{
    writeFileBytes(path("data.txt"), bytes);
    QString error;
    // A failing QVERIFY2 leaves only this helper, which is why each caller checks
    // currentTestFailed() afterwards.
    QVERIFY2(m_data.LoadDataFile(path("data.txt"), &error), qPrintable(error));
}

void TestDataExport::textExport_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<XLabelMode>("mode");
    QTest::addColumn<QString>("start"); // empty: the whole file
    QTest::addColumn<QString>("end");
    QTest::addColumn<QByteArray>("expected");

    // The second row's PV, 1E+308, goes out as written, and its MV is 0.
    const QByteArray two = line("2011-03-17", "10:00:00", "25.3", "24.8", "50") +
                           line("2011-03-17", "10:00:10", "25.3", "1E+308", "0");
    QTest::newRow("example") << line("2011-03-17", "10:00:00", "25.3", "24.8", "50")
                             << XLabelMode::DateTime << "" << ""
                             << Heading + "2011-03-17 10:00:00" + " " + "      24.8" +
                                    "      25.3" + "        50" + Crlf;
    // In Time mode the label is the time only. In Elapsed mode the first point is "0" and the one
    // 10 s later is "0:00:10".
    QTest::newRow("hidden PV, time labels")
        << two << XLabelMode::Time << "" << ""
        << Heading + "10:00:00       24.8      25.3        50" + Crlf +
               "10:00:10     1E+308      25.3         0" + Crlf;
    QTest::newRow("elapsed labels")
        << two << XLabelMode::Elapsed << "" << ""
        << Heading + "0       24.8      25.3        50" + Crlf +
               "0:00:10     1E+308      25.3         0" + Crlf;
    // A value of 10 characters or more fills its field without padding, so "-123456.789012" runs
    // straight into "1234567.89".
    QTest::newRow("values of 10 characters and longer")
        << line("2011-03-17", "10:00:00", "1234567.89", "-123456.789012", "-1.5E-07")
        << XLabelMode::DateTime << "" << ""
        << Heading + "2011-03-17 10:00:00 -123456.7890121234567.89  -1.5E-07" + Crlf;
    // The range 10:00:05 to 10:00:30 keeps only the 10:00:10 and 10:00:20 points.
    QTest::newRow("displayed points only")
        << two + line("2011-03-17", "10:00:20", "3", "2", "1") << XLabelMode::DateTime
        << "2011-03-17 10:00:05"
        << "2011-03-17 10:00:30"
        << Heading + "2011-03-17 10:00:10     1E+308      25.3         0" + Crlf +
               "2011-03-17 10:00:20          2         3         1" + Crlf;
    // A timestamp as written in the file goes back byte for byte.
    QTest::newRow("8-bit label") << line("17.3.2011", "\xe9t\xe9", "1", "2", "3")
                                 << XLabelMode::DateTime << "" << ""
                                 << Heading + "17.3.2011 \xe9t\xe9          2         1         3" +
                                        Crlf;
    // A file without a data line still loads, and its export is the heading alone.
    QTest::newRow("no displayed point") << QByteArray("header only\r\n") << XLabelMode::Elapsed
                                        << "" << "" << Heading;
}

void TestDataExport::textExport()
{
    QFETCH(QByteArray, file);
    QFETCH(XLabelMode, mode);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QByteArray, expected);
    load(file);
    if (QTest::currentTestFailed())
        return;
    // An empty start leaves the whole file displayed.
    if (!start.isEmpty()) {
        m_data.setSelectedRange(start, end);
        QVERIFY(m_data.ApplySelectedRange());
    }
    m_data.RelabelView(mode);

    // An older, longer file is replaced whole.
    writeFileBytes(path("out.TXT"), QByteArray(4000, 'z'));
    QString error;
    QVERIFY2(DataExport::writeText(path("out.TXT"), m_data, &error), qPrintable(error));
    QCOMPARE(readFileBytes(path("out.TXT")), expected);
    // The folder holds exactly these two files, so no temporary or backup file is left beside the
    // output.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             (QStringList{"data.txt", "out.TXT"}));
}

void TestDataExport::withExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("result");

    // An extension already there in any letter case is kept. Otherwise the extension is appended,
    // even after another extension, and a point in a folder name does not count.
    QTest::newRow("none") << "out" << ".TXT" << "out.TXT";
    QTest::newRow("lower case kept") << "out.txt" << ".TXT" << "out.txt";
    QTest::newRow("mixed case kept") << "out.TxT" << ".TXT" << "out.TxT";
    QTest::newRow("other extension") << "out.xlsx" << ".TXT" << "out.xlsx.TXT";
    QTest::newRow("without the point") << "outTXT" << ".TXT" << "outTXT.TXT";
    QTest::newRow("only in the folder") << "/tmp/a.txt/out" << ".TXT" << "/tmp/a.txt/out.TXT";
    QTest::newRow("spreadsheet") << "out" << ".XLSX" << "out.XLSX";
    QTest::newRow("spreadsheet kept") << "Out.Xlsx" << ".XLSX" << "Out.Xlsx";
    QTest::newRow("spreadsheet after text") << "out.txt" << ".XLSX" << "out.txt.XLSX";
}

void TestDataExport::withExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, result);
    QCOMPARE(DataExport::withExtension(name, extension), result);
}

void TestDataExport::exportRefused_data()
{
    QTest::addColumn<bool>("spreadsheet");
    // "folder" is made as a directory by the test itself, so that target names an existing folder.
    QTest::addColumn<QString>("target"); // in the temporary folder

    QTest::newRow("text, missing folder") << false << "missing/out.TXT";
    QTest::newRow("text, target is a folder") << false << "folder";
    QTest::newRow("spreadsheet, missing folder") << true << "missing/out.xlsx";
    QTest::newRow("spreadsheet, target is a folder") << true << "folder";
}

void TestDataExport::exportRefused()
{
    QFETCH(bool, spreadsheet);
    QFETCH(QString, target);
    load(line("2011-03-17", "10:00:00", "25.3", "24.8", "50"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));

    QString error;
    const QString where = m_dir->filePath(target);
    QVERIFY(!(spreadsheet ? DataExport::writeXlsx(where, m_data, &error)
                          : DataExport::writeText(where, m_data, &error)));
    // A refusal must come with a message.
    QVERIFY(!error.isEmpty());
    // Nothing is left behind: no half file, no temporary file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"data.txt", "folder"}));
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("folder"))).isEmpty());
}

void TestDataExport::spreadsheetSplitsIntoSheets()
{
    // dataRows below takes RowsPerSheet as 60,000, so 120,001 points fill sheets of 60,000, 60,000
    // and 1 rows.
    constexpr int Points = 2 * DataExport::RowsPerSheet + 1;
    load(numberedLines(Points));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_data.viewCount(), Points);

    const QString xlsx = path("out.xlsx");
    // An older file with other contents must be replaced by the new export.
    writeFileBytes(xlsx, "an older file");
    QString error;
    QVERIFY2(DataExport::writeXlsx(xlsx, m_data, &error), qPrintable(error));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"data.txt", "out.xlsx"}));

    QCOMPARE(sheetNames(zipMember(xlsx, QStringLiteral("xl/workbook.xml"))),
             (QStringList{"Data1", "Data2", "Data3"}));
    const QStringList heading{"'Date/Time", "'PV", "'SV", "'MV"};
    const int dataRows[] = {60000, 60000, 1};
    // Each sheet's first and last data row: points 0 and 59,999, 60,000 and 119,999, 120,000.
    const QStringList firstAndLast[3][2] = {
        {{"'2011-03-17 00:00:00", "0", "0", "0"},
         {"'2011-03-17 16:39:59", "5999.9", "59999", "-59999"}},
        {{"'2011-03-17 16:40:00", "6000", "60000", "-60000"},
         {"'2011-03-18 09:19:59", "11999.9", "119999", "-119999"}},
        {{"'2011-03-18 09:20:00", "12000", "120000", "-120000"},
         {"'2011-03-18 09:20:00", "12000", "120000", "-120000"}}};
    for (int s = 0; s < 3; ++s) {
        const QByteArray xml =
            zipMember(xlsx, QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1));
        QVERIFY2(!xml.isEmpty(), "sheet missing");
        const QHash<QString, QString> cells = sheetCells(xml);
        // A heading row plus the data rows, four cells each; the third sheet, for example, has 4 ×
        // (1 + 1) = 8.
        QCOMPARE(cells.size(), 4 * (dataRows[s] + 1));
        QCOMPARE(cellsOfRow(cells, 1), heading);
        QCOMPARE(cellsOfRow(cells, 2), sheetRow(firstAndLast[s][0]));
        // On the third sheet the first and last data rows are the same row, row 2.
        QCOMPARE(cellsOfRow(cells, dataRows[s] + 1), sheetRow(firstAndLast[s][1]));
    }
}

void TestDataExport::spreadsheetLabelsAndValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<XLabelMode>("mode");
    QTest::addColumn<QList<QStringList>>("rows"); // after the heading; texts lead with "'"

    const QByteArray two = line("2011-03-17", "10:00:00", "25.3", "24.8", "50") +
                           line("2011-03-17", "10:00:10", "25.3", "1E+308", "0");
    // 1E+308 stays the text "'1E+308", while 24.8 becomes a number cell.
    QTest::newRow("date/time") << two << XLabelMode::DateTime
                               << QList<QStringList>{
                                      {"'2011-03-17 10:00:00", "24.8", "25.3", "50"},
                                      {"'2011-03-17 10:00:10", "'1E+308", "25.3", "0"}};
    // An elapsed label that reads as a number is still a label.
    QTest::newRow("elapsed") << two << XLabelMode::Elapsed
                             << QList<QStringList>{{"'0", "24.8", "25.3", "50"},
                                                   {"'0:00:10", "'1E+308", "25.3", "0"}};
    // Markup characters are escaped in the sheet XML and restored by xmlText(). The label is the
    // date and time joined by a space.
    QTest::newRow("text that looks like markup")
        << line("a<&>\"b", "c", "1", "2", "3") << XLabelMode::DateTime
        << QList<QStringList>{{"'a<&>\"b c", "2", "1", "3"}};
    // The spreadsheet holds magnitudes up to 9.99999999999999E+307 and from 2.2251E-308 on;
    // beyond them (either sign) a value stays the text the text export shows.
    QTest::newRow("the spreadsheet's number range")
        << line("2011-03-17", "10:00:00", "-1E+308", "9.99999999999999E+307", "-1.5E-07") +
               line("2011-03-17", "10:00:10", "-9.99999999999999E+307", "1E-310", "-0.5")
        << XLabelMode::DateTime
        << QList<QStringList>{
               {"'2011-03-17 10:00:00", "9.99999999999999E+307", "'-1E+308", "-1.5E-07"},
               {"'2011-03-17 10:00:10", "'1E-310", "-9.99999999999999E+307", "-0.5"}};
    // Only the heading row is written: four cells.
    QTest::newRow("no displayed point")
        << QByteArray("header only\r\n") << XLabelMode::DateTime << QList<QStringList>{};
}

void TestDataExport::spreadsheetLabelsAndValues()
{
    QFETCH(QByteArray, file);
    QFETCH(XLabelMode, mode);
    QFETCH(QList<QStringList>, rows);
    load(file);
    if (QTest::currentTestFailed())
        return;
    m_data.RelabelView(mode);

    const QString xlsx = path("out.xlsx");
    QString error;
    QVERIFY2(DataExport::writeXlsx(xlsx, m_data, &error), qPrintable(error));
    QCOMPARE(sheetNames(zipMember(xlsx, QStringLiteral("xl/workbook.xml"))),
             QStringList{"Data1"});
    const QHash<QString, QString> cells =
        sheetCells(zipMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Four cells for each expected row plus the heading.
    QCOMPARE(cells.size(), 4 * (rows.size() + 1));
    QCOMPARE(cellsOfRow(cells, 1), (QStringList{"'Date/Time", "'PV", "'SV", "'MV"}));
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(cellsOfRow(cells, r + 2), sheetRow(rows[r]));
}

// Runs the tests under QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestDataExport)
#include "test_dataexport.moc"
