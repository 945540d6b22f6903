// The graph's print and its margins: "Print Margin Setup" and the other dialogs that store
// HSM.CFG, and the chart printed through the main window to a PDF that is read back: one
// landscape page, drawn as vectors, inside the margins and the printer's unprintable border,
// and said aloud when nothing could be printed.
#include "AppDir.h"
#include "ChartWidget.h"
#include "FileBytes.h"
#include "PreviewSettings.h"
#include "TableFile.h"
#include "ViewerSettings.h"
#include "frmGV_GHeader.h"
#include "frmGV_Main.h"
#include "frmGV_PMargin.h"
#include "frmGV_YScale.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <qcustomplot.h>

using ViewerSettings::ScaleTable;

namespace {

const char* const MarginFields[] = {"txtTop", "txtBottom", "txtLeft", "txtRight"};
const ScaleTable::Column MarginColumns[] = {ScaleTable::MarginTop, ScaleTable::MarginBottom,
                                            ScaleTable::MarginLeft, ScaleTable::MarginRight};

/// The window with its modal parts answered by the test; the printer choice sends the print to
/// `pdfPath` (or is cancelled).
class Viewer : public frmGV_Main
{
public:
    QString pdfPath;
    /// The edges the chosen printer cannot reach (mm: left, top, right, bottom).
    QMarginsF printerMinimum;
    bool choosePrinterAnswer = true;
    int printerChoices = 0;
    int printerResolution = 0;
    QStringList messages;
    QStringList dialogs;
    std::function<int(QDialog*)> onDialog;

protected:
    int runDialog(QDialog* dialog) override
    {
        dialogs << QString::fromLatin1(dialog->metaObject()->className());
        return onDialog ? onDialog(dialog) : QDialog::Rejected;
    }
    bool choosePrinter(QPrinter* printer) override
    {
        ++printerChoices;
        printerResolution = printer->resolution();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfPath);
        if (!printerMinimum.isNull())
            printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                               printerMinimum, QPageLayout::Millimeter,
                                               printerMinimum));
        return choosePrinterAnswer;
    }
    void showMessage(const QString& text) override { messages << text; }
};

/// The margin and title dialogs with their messages collected instead of shown.
template <typename Dialog> class Answered : public Dialog
{
public:
    using Dialog::Dialog;
    QStringList messages;

protected:
    void showMessage(const QString& text) override { messages << text; }
};

QLineEdit* field(QWidget& dialog, const char* name)
{
    auto* edit = dialog.findChild<QLineEdit*>(QLatin1String(name));
    if (!edit)
        qWarning("no field %s", name);
    return edit;
}

QStringList marginTexts(const ScaleTable& table)
{
    QStringList texts;
    for (ScaleTable::Column column : MarginColumns)
        texts << table.cells[column];
    return texts;
}

/// Five-column data log lines, one a second.
QByteArray dataLines(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const QTime time = QTime(8, 0).addSecs(i);
        bytes += "2011-03-17\t" + time.toString("HH:mm:ss").toLatin1() + "\t" +
                 QByteArray::number(20 + (i * 7) % 60) + "\t" + QByteArray::number(50) + "\t" +
                 QByteArray::number(i % 100) + "\r\n";
    }
    return bytes;
}

/// A page read back: its size in points and the extent of all its text and of `title`.
struct PrintedPage
{
    int pages = 0;
    QSizeF size;
    QString text;
    QRectF textExtent;
    QRectF titleExtent;
};

PrintedPage readBack(const QString& path, const QString& title)
{
    PrintedPage page;
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return page;
    page.pages = document.pageCount();
    page.size = document.pagePointSize(0);
    const QPdfSelection all = document.getAllText(0);
    page.text = all.text();
    page.textExtent = all.boundingRectangle();
    const int at = page.text.indexOf(title);
    if (at >= 0)
        page.titleExtent =
            document.getSelectionAtIndex(0, at, int(title.size())).boundingRectangle();
    return page;
}

} // namespace

class TestGraphPrint : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // The margin dialog.
    void marginDialogShowsTheStoredTexts();
    void marginDialogOkStoresAndSaves();
    void marginDialogCancelKeepsTableAndFile();
    void marginFieldTakesMillimetres_data();
    void marginFieldTakesMillimetres();
    void marginInches_data();
    void marginInches();
    void failedSaveOfTheScalesIsReported_data();
    void failedSaveOfTheScalesIsReported();
    void twoViewersKeepEachOthersScaleChanges();

    // The print.
    void printsOneLandscapePageOfVectors();
    void printKeepsInsideTheMarginsSetInTheDialog();
    void printKeepsOffThePrintersUnprintableBorder_data();
    void printKeepsOffThePrintersUnprintableBorder();
    void printLeavesTheChartOnScreenAsItWas();
    void cancelledPrinterChoiceWritesNothing();
    void printThatCannotStartIsSaidAloud_data();
    void printThatCannotStartIsSaidAloud();

private:
    /// Writes HSM.CFG with this title and these margins (mm) before the window reads it.
    void storeScales(const QString& title, const QStringList& margins);
    void loadData(Viewer* viewer);

    QTemporaryDir m_dir;
};

void TestGraphPrint::init()
{
    AppDir::init({"TQ_GView", "--appdir", m_dir.path()});
    QDir(m_dir.path()).mkpath("CFG");
}

void TestGraphPrint::cleanup()
{
    QDir(m_dir.filePath("CFG")).removeRecursively();
    QFile::remove(m_dir.filePath("CFG")); // a plain file standing in for the folder
    for (const QString& name : QDir(m_dir.path()).entryList({"*.pdf", "*.DAT"}, QDir::Files))
        QFile::remove(m_dir.filePath(name));
}

void TestGraphPrint::storeScales(const QString& title, const QStringList& margins)
{
    ScaleTable table;
    table.cells[ScaleTable::Title] = title;
    for (int i = 0; i < 4; ++i)
        table.cells[MarginColumns[i]] = margins[i];
    QVERIFY(table.save());
}

void TestGraphPrint::loadData(Viewer* viewer)
{
    // More points than the plot is wide, so the screen draws the line as a dense band: the
    // print must still draw it as vectors.
    const QString path = m_dir.filePath("TQ_01_20110317.DAT");
    writeFileBytes(path, dataLines(3000));
    QVERIFY(viewer->LoadDataFile(path));
}

// ---- the margin dialog -------------------------------------------------------------------

void TestGraphPrint::marginDialogShowsTheStoredTexts()
{
    ScaleTable table;
    table.cells[ScaleTable::MarginTop] = "12.5";
    table.cells[ScaleTable::MarginBottom] = "0";
    table.cells[ScaleTable::MarginLeft] = "25";
    table.cells[ScaleTable::MarginRight] = "7";
    frmGV_PMargin dialog(&table);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Print Margin Setup"));
    QStringList shown;
    for (const char* name : MarginFields)
        shown << field(dialog, name)->text();
    QCOMPARE(shown, (QStringList{"12.5", "0", "25", "7"}));
    QStringList captions;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        captions << label->text();
    QCOMPARE(captions, (QStringList{"Top", "mm", "Bottom", "mm", "Left", "mm", "Right", "mm"}));
    QCOMPARE(dialog.findChild<QPushButton*>("btnOK")->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.findChild<QPushButton*>("btnCancel")->text(), QStringLiteral("&Cancel"));
}

void TestGraphPrint::marginDialogOkStoresAndSaves()
{
    ScaleTable table;
    table.cells[ScaleTable::Y1Max] = "250";
    table.cells[ScaleTable::Title] = "Kiln 3";
    frmGV_PMargin dialog(&table);
    const QStringList typed = {"10", "10.5", "20", "0"};
    for (int i = 0; i < 4; ++i) {
        QLineEdit* edit = field(dialog, MarginFields[i]);
        edit->clear();
        QTest::keyClicks(edit, typed[i]);
    }
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(marginTexts(table), typed);

    // The file holds the whole table: the new margins beside the scales and title untouched.
    ScaleTable reloaded;
    QVERIFY(reloaded.load());
    QCOMPARE(marginTexts(reloaded), typed);
    QCOMPARE(reloaded.cells[ScaleTable::Y1Max], QStringLiteral("250"));
    QCOMPARE(reloaded.cells[ScaleTable::Title], QStringLiteral("Kiln 3"));
}

void TestGraphPrint::marginDialogCancelKeepsTableAndFile()
{
    storeScales("Kiln 3", {"1", "2", "3", "4"});
    const QString path = m_dir.filePath("CFG/HSM.CFG");
    const QByteArray before = readFileBytes(path);
    ScaleTable table;
    QVERIFY(table.load());
    frmGV_PMargin dialog(&table);
    for (const char* name : MarginFields) {
        QLineEdit* edit = field(dialog, name);
        edit->clear();
        QTest::keyClicks(edit, "99");
    }
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(marginTexts(table), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(readFileBytes(path), before);
}

void TestGraphPrint::marginFieldTakesMillimetres_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("whole") << "15"
                           << "15";
    QTest::newRow("decimal") << "12.5"
                             << "12.5";
    QTest::newRow("leading point") << ".5"
                                   << ".5";
    QTest::newRow("no sign") << "-5"
                             << "5";
    QTest::newRow("three digits before the point") << "1234"
                                                   << "123";
    QTest::newRow("one point only") << "1.2.3"
                                    << "1.23";
    QTest::newRow("letters dropped") << "7e1mm"
                                     << "71";
}

void TestGraphPrint::marginFieldTakesMillimetres()
{
    QFETCH(QString, typed);
    ScaleTable table;
    frmGV_PMargin dialog(&table);
    QLineEdit* edit = field(dialog, "txtLeft");
    edit->clear();
    QTest::keyClicks(edit, typed);
    QTEST(edit->text(), "kept");
}

void TestGraphPrint::marginInches_data()
{
    QTest::addColumn<double>("millimetres");
    QTest::addColumn<double>("inches");
    QTest::newRow("10 mm") << 10.0 << 0.3937;
    QTest::newRow("20 mm") << 20.0 << 0.7874;
    QTest::newRow("none") << 0.0 << 0.0;
}

void TestGraphPrint::marginInches()
{
    QFETCH(double, millimetres);
    QTEST(MillimetresToInches(millimetres), "inches");
}

void TestGraphPrint::failedSaveOfTheScalesIsReported_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("margins") << "frmGV_PMargin";
    QTest::newRow("title") << "frmGV_GHeader";
}

void TestGraphPrint::failedSaveOfTheScalesIsReported()
{
    QFETCH(QString, dialog);
    // A plain file where the CFG folder belongs: nothing can be saved there, even as root.
    QDir(m_dir.filePath("CFG")).removeRecursively();
    writeFileBytes(m_dir.filePath("CFG"), "not a folder");
    // The words and number the system gives for this failure, as the data-list preview shows.
    int errorNumber = 0;
    QString errorText;
    QVERIFY(!TableFile::save(m_dir.filePath("CFG/HSM.CFG"), TableData{}, &errorText, &errorNumber));
    QVERIFY(!errorText.isEmpty());

    ScaleTable table;
    ChartWidget chart;
    QStringList messages;
    if (dialog == "frmGV_PMargin") {
        Answered<frmGV_PMargin> margins(&table);
        field(margins, "txtTop")->setText("12");
        margins.accept();
        QCOMPARE(margins.result(), int(QDialog::Accepted));
        messages = margins.messages;
        // The margins still serve this run's prints.
        QCOMPARE(table.cells[ScaleTable::MarginTop], QStringLiteral("12"));
    } else {
        Answered<frmGV_GHeader> title(&chart, &table);
        field(title, "txtTitle")->setText("Kiln 3");
        title.accept();
        QCOMPARE(title.result(), int(QDialog::Accepted));
        messages = title.messages;
        QCOMPARE(chart.ChartGetTitle(ChartWidget::TitlePosition::Top), QStringLiteral("Kiln 3"));
    }
    QCOMPARE(messages, QStringList{QString("%1 : %2").arg(errorNumber).arg(errorText)});
}

void TestGraphPrint::twoViewersKeepEachOthersScaleChanges()
{
    storeScales("Old title", {"1", "2", "3", "4"});
    // Both viewers read the file at their start.
    ScaleTable first;
    ScaleTable second;
    QVERIFY(first.load());
    QVERIFY(second.load());
    ChartWidget chart;

    // The second changes the title, then the first the margins: neither undoes the other.
    Answered<frmGV_GHeader> title(&chart, &second);
    field(title, "txtTitle")->setText("New title");
    title.accept();
    Answered<frmGV_PMargin> margins(&first);
    for (const char* name : MarginFields)
        field(margins, name)->setText("9");
    margins.accept();
    QCOMPARE(title.messages + margins.messages, QStringList());

    ScaleTable stored;
    QVERIFY(stored.load());
    QCOMPARE(stored.cells[ScaleTable::Title], QStringLiteral("New title"));
    QCOMPARE(marginTexts(stored), (QStringList{"9", "9", "9", "9"}));

    // The second then sets the Y scales from its old copy, and the first a title from its
    // own: each keeps what the other stored.
    frmGV_YScale scales(&chart, &second);
    scales.findChild<QLineEdit*>("txtY1Max")->setText("250");
    scales.accept();
    Answered<frmGV_GHeader> again(&chart, &first);
    field(again, "txtTitle")->setText("Third title");
    again.accept();
    QVERIFY(stored.load());
    QCOMPARE(stored.cells[ScaleTable::Title], QStringLiteral("Third title"));
    QCOMPARE(marginTexts(stored), (QStringList{"9", "9", "9", "9"}));
    QCOMPARE(stored.cells[ScaleTable::Y1Max], QStringLiteral("250"));
}

// ---- the print ---------------------------------------------------------------------------

void TestGraphPrint::printsOneLandscapePageOfVectors()
{
    storeScales("Kiln Seven Trend", {"0", "0", "0", "0"});
    Viewer viewer;
    viewer.show();
    loadData(&viewer);
    viewer.pdfPath = m_dir.filePath("graph.pdf");
    viewer.command("PP")->trigger();

    QCOMPARE(viewer.printerChoices, 1);
    QVERIFY2(viewer.printerResolution >= 600, "printed at the printer's resolution");
    QCOMPARE(viewer.messages, QStringList());
    const QByteArray bytes = readFileBytes(viewer.pdfPath);
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY2(!bytes.contains("/Subtype /Image"), "the chart is drawn as vectors, not pasted");
    const PrintedPage page = readBack(viewer.pdfPath, "Kiln Seven Trend");
    QCOMPARE(page.pages, 1);
    QVERIFY2(page.size.width() > page.size.height(), "landscape");
    QVERIFY2(page.text.contains("Kiln Seven Trend"), qPrintable(page.text));
    // The axes' texts are printed as text too.
    QVERIFY(page.text.contains("Date / Time"));
}

void TestGraphPrint::printKeepsInsideTheMarginsSetInTheDialog()
{
    const QString title = "Kiln Seven Trend";
    storeScales(title, {"0", "0", "0", "0"});
    Viewer viewer;
    viewer.show();
    loadData(&viewer);

    // Without margins the print reaches nearer the edges than the margins below allow, so the
    // check after them cannot pass by accident.
    viewer.pdfPath = m_dir.filePath("bare.pdf");
    viewer.command("PP")->trigger();
    const PrintedPage bare = readBack(viewer.pdfPath, title);
    QCOMPARE(bare.pages, 1);
    QVERIFY2(
        bare.textExtent.left() < 56.69 || bare.textExtent.top() < 28.35,
        qPrintable(
            QString("text from %1,%2").arg(bare.textExtent.left()).arg(bare.textExtent.top())));

    // Top, bottom, left, right through the Margin command.
    viewer.onDialog = [](QDialog* dialog) {
        const char* values[] = {"10", "10", "20", "20"};
        for (int i = 0; i < 4; ++i)
            field(*dialog, MarginFields[i])->setText(QLatin1String(values[i]));
        dialog->accept();
        return int(QDialog::Accepted);
    };
    viewer.command("PM")->trigger();
    QCOMPARE(viewer.dialogs, QStringList{"frmGV_PMargin"});
    viewer.pdfPath = m_dir.filePath("margins.pdf");
    viewer.command("PP")->trigger();
    QCOMPARE(viewer.messages, QStringList());
    const PrintedPage page = readBack(viewer.pdfPath, title);
    QCOMPARE(page.pages, 1);
    QVERIFY(page.size.width() > page.size.height());

    // 10 mm = 0.3937 in = 28.35 pt; 20 mm = 0.7874 in = 56.69 pt.
    const QRectF inside(56.69, 28.35, page.size.width() - 2 * 56.69,
                        page.size.height() - 2 * 28.35);
    QVERIFY2(inside.contains(page.textExtent), qPrintable(QString("text %1,%2 %3x%4 on %5x%6")
                                                              .arg(page.textExtent.x())
                                                              .arg(page.textExtent.y())
                                                              .arg(page.textExtent.width())
                                                              .arg(page.textExtent.height())
                                                              .arg(page.size.width())
                                                              .arg(page.size.height())));
    // The chart fills the room it is given rather than shrinking into a corner.
    QVERIFY(page.textExtent.width() > inside.width() * 0.8);
    QVERIFY(page.textExtent.height() > inside.height() * 0.8);
    // The title keeps about the size it has on screen relative to the chart: a line of text,
    // not a banner across the page.
    QVERIFY(!page.titleExtent.isEmpty());
    QVERIFY2(
        page.titleExtent.height() < 20 && page.titleExtent.width() < inside.width() / 3,
        qPrintable(
            QString("title %1x%2").arg(page.titleExtent.width()).arg(page.titleExtent.height())));
}

void TestGraphPrint::printKeepsOffThePrintersUnprintableBorder_data()
{
    // Millimetres: the printer's unreachable edges and the margins set in the dialog, each
    // as left, top, right, bottom.
    QTest::addColumn<QMarginsF>("printerMinimum");
    QTest::addColumn<QStringList>("userMargins"); // top, bottom, left, right as stored
    QTest::newRow("printer's edges over no margins")
        << QMarginsF(25, 15, 25, 15) << QStringList{"0", "0", "0", "0"};
    QTest::newRow("larger of the two on each side")
        << QMarginsF(25, 5, 5, 15) << QStringList{"12", "4", "10", "30"};
}

void TestGraphPrint::printKeepsOffThePrintersUnprintableBorder()
{
    QFETCH(QMarginsF, printerMinimum);
    QFETCH(QStringList, userMargins);
    const QString title = "Kiln Seven Trend";
    storeScales(title, userMargins);
    Viewer viewer;
    viewer.show();
    loadData(&viewer);
    viewer.printerMinimum = printerMinimum;
    viewer.pdfPath = m_dir.filePath("border.pdf");
    viewer.command("PP")->trigger();
    QCOMPARE(viewer.messages, QStringList());
    const PrintedPage page = readBack(viewer.pdfPath, title);
    QCOMPARE(page.pages, 1);
    QVERIFY(page.text.contains(title));

    const double pointsPerMm = 72 / 25.4;
    const double left = std::max(printerMinimum.left(), userMargins[2].toDouble()) * pointsPerMm;
    const double top = std::max(printerMinimum.top(), userMargins[0].toDouble()) * pointsPerMm;
    const double right = std::max(printerMinimum.right(), userMargins[3].toDouble()) * pointsPerMm;
    const double bottom =
        std::max(printerMinimum.bottom(), userMargins[1].toDouble()) * pointsPerMm;
    const QRectF inside(left, top, page.size.width() - left - right,
                        page.size.height() - top - bottom);
    QVERIFY2(inside.contains(page.textExtent), qPrintable(QString("text %1,%2 %3x%4 in %5,%6 %7x%8")
                                                              .arg(page.textExtent.x())
                                                              .arg(page.textExtent.y())
                                                              .arg(page.textExtent.width())
                                                              .arg(page.textExtent.height())
                                                              .arg(inside.x())
                                                              .arg(inside.y())
                                                              .arg(inside.width())
                                                              .arg(inside.height())));
    // Still a chart filling the room left, not one shrunk into a corner.
    QVERIFY(page.textExtent.width() > inside.width() * 0.8);
    QVERIFY(page.textExtent.height() > inside.height() * 0.8);
}

void TestGraphPrint::printLeavesTheChartOnScreenAsItWas()
{
    storeScales("Kiln Seven Trend", {"10", "10", "20", "20"});
    Viewer viewer;
    viewer.show();
    loadData(&viewer);
    ChartWidget* chart = viewer.chart();
    QCustomPlot* plot = chart->plot();
    const QPoint probe(chart->width() / 2, chart->height() / 3);
    const double x = chart->ChartPixelToValue(probe.x(), probe.y(), ChartWidget::Axis::X);
    const double y1 = chart->ChartPixelToValue(probe.x(), probe.y(), ChartWidget::Axis::Y1);
    const QFont tickFont = plot->xAxis->tickLabelFont();
    const QFont labelFont = plot->yAxis->labelFont();
    const QFont legendFont = plot->legend->font();

    viewer.pdfPath = m_dir.filePath("graph.pdf");
    viewer.command("PP")->trigger();
    QVERIFY(QFileInfo::exists(viewer.pdfPath));

    // The pointer still reads the window's axes, and the fonts are the window's again.
    QCOMPARE(chart->ChartPixelToValue(probe.x(), probe.y(), ChartWidget::Axis::X), x);
    QCOMPARE(chart->ChartPixelToValue(probe.x(), probe.y(), ChartWidget::Axis::Y1), y1);
    QCOMPARE(plot->xAxis->tickLabelFont(), tickFont);
    QCOMPARE(plot->yAxis->labelFont(), labelFont);
    QCOMPARE(plot->legend->font(), legendFont);
}

void TestGraphPrint::cancelledPrinterChoiceWritesNothing()
{
    Viewer viewer;
    viewer.show();
    viewer.pdfPath = m_dir.filePath("graph.pdf");
    viewer.choosePrinterAnswer = false;
    viewer.command("mPrintPrint")->trigger();
    QCOMPARE(viewer.printerChoices, 1);
    QVERIFY(!QFileInfo::exists(viewer.pdfPath));
    QCOMPARE(viewer.messages, QStringList());
}

void TestGraphPrint::printThatCannotStartIsSaidAloud_data()
{
    QTest::addColumn<QString>("pdfName");
    QTest::addColumn<QStringList>("margins");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unwritable PDF path")
        << "missing/folder/graph.pdf" << QStringList{"10", "10", "20", "20"}
        << "The printer could not be started; nothing was printed.";
    QTest::newRow("margins wider than the page")
        << "graph.pdf" << QStringList{"10", "10", "200", "200"}
        << "The print margins leave no room for the graph on the page.";
}

void TestGraphPrint::printThatCannotStartIsSaidAloud()
{
    QFETCH(QString, pdfName);
    QFETCH(QStringList, margins);
    QFETCH(QString, reason);
    storeScales("Kiln Seven Trend", margins);
    Viewer viewer;
    viewer.show();
    viewer.pdfPath = m_dir.filePath(pdfName);
    viewer.command("PP")->trigger();
    QVERIFY(!QFileInfo::exists(viewer.pdfPath));
    QCOMPARE(viewer.messages,
             QStringList{QDir::toNativeSeparators(viewer.pdfPath) + "\n" + reason});
}

QTEST_MAIN(TestGraphPrint)
#include "test_graphprint.moc"
