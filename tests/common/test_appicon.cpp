// The programs' drawn pictures, and the build tool that writes them as the desktop's icon files.
#include "AppIcon.h"
#include "FileBytes.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The eight pixel sizes shared by the drawing, icon and tool tests, so all three check the same
// set.
const QList<int> Sizes = {16, 22, 24, 32, 48, 64, 128, 256};

/// The share of a picture's pixels that are mostly opaque.
double coverage(const QImage& image)
{
    // Converting first gives every pixel a real alpha for qAlpha to read, whatever format draw()
    // returns.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    qint64 opaque = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x)
            opaque += qAlpha(argb.pixel(x, y)) >= 128;
    }
    // Counts pixels with alpha of at least 128 over all pixels, widened before multiplying. For
    // example, 160 such pixels in a 16x16 picture give 0.625.
    return double(opaque) / (qint64(argb.width()) * argb.height());
}

QString toolPath()
{
    // The tool is looked for beside the test binary.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tq_icon_files");
}

/// Runs the icon files tool to its end; its exit code, or -1 when it did not finish.
int runTool(const QStringList& arguments)
{
    QProcess process;
    // The tool's error output reaches the test log, while its standard output stays captured and
    // unread.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(toolPath(), arguments);
    // A run longer than 60 seconds or a crash both give -1, which no expected exit code matches.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

} // namespace

class TestAppIcon : public QObject
{
    Q_OBJECT
private slots:
    void drawsEveryNameAtEverySize_data();
    void drawsEveryNameAtEverySize();
    void picturesDiffer_data();
    void picturesDiffer();
    void unknownNameGivesNothing();
    void iconCarriesEverySizeAsDrawn();
    void toolWritesEveryFileAtItsSize();
    void toolRefusesBadArguments_data();
    void toolRefusesBadArguments();
};

void TestAppIcon::drawsEveryNameAtEverySize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    for (const QString& name : AppIcon::names()) {
        for (int size : Sizes)
            QTest::addRow("%s %d", qPrintable(name), size) << name << size;
    }
}

void TestAppIcon::drawsEveryNameAtEverySize()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    const QImage image = AppIcon::draw(name, size);
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    // A picture on a transparent ground: the corners stay clear, the shape fills much of it.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size - 1, size - 1)), 0);
    const double covered = coverage(image);
    // The bounds reject both an empty and a fully filled square. The measured share is printed
    // when the check fails.
    QVERIFY2(covered > 0.4 && covered < 0.97, qPrintable(QString::number(covered)));
}

void TestAppIcon::picturesDiffer_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 48, 256})
        QTest::addRow("%d", size) << size;
}

void TestAppIcon::picturesDiffer()
{
    QFETCH(int, size);
    const QStringList names = AppIcon::names();
    // The pairwise loop below relies on exactly four pictures. That gives six pairs with b always
    // greater than a.
    QCOMPARE(names.size(), 4);
    for (int a = 0; a < names.size(); ++a) {
        for (int b = a + 1; b < names.size(); ++b) {
            // QImage inequality compares size, format and pixels, so two identical drawings fail
            // here with both names shown.
            QVERIFY2(AppIcon::draw(names[a], size) != AppIcon::draw(names[b], size),
                     qPrintable(names[a] + " = " + names[b]));
        }
    }
}

void TestAppIcon::unknownNameGivesNothing()
{
    QVERIFY(AppIcon::draw(QStringLiteral("tq-unknown"), 32).isNull());
    QVERIFY(AppIcon::draw(QString(), 32).isNull());
    // A known name still gives a null image at size zero.
    QVERIFY(AppIcon::draw(QStringLiteral("tq"), 0).isNull());
    QVERIFY(AppIcon::icon(QStringLiteral("tq-unknown")).isNull());
}

void TestAppIcon::iconCarriesEverySizeAsDrawn()
{
    for (const QString& name : AppIcon::names()) {
        const QIcon icon = AppIcon::icon(name);
        QList<QSize> expected;
        for (int size : Sizes)
            expected << QSize(size, size);
        // QList comparison is order-sensitive, so the sizes must come back ascending, as Sizes
        // lists them.
        QCOMPARE(icon.availableSizes(), expected);
        // The small sizes are their own simplified drawings, not a large one scaled down.
        for (int size : {16, 24}) {
            // Both sides are converted so that pixels are compared rather than whatever format the
            // pixmap round trip chose.
            QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                     AppIcon::draw(name, size).convertToFormat(QImage::Format_ARGB32));
        }
    }
}

void TestAppIcon::toolWritesEveryFileAtItsSize()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The output folder comes first, then each size as its own argument.
    QStringList arguments{dir.path()};
    for (int size : Sizes)
        arguments << QString::number(size);
    QCOMPARE(runTool(arguments), 0);

    const struct
    {
        const char* picture;
        const char* file;
    } files[] = {{"tq", "apps/tq.png"},
                 {"tq-gview", "apps/tq-gview.png"},
                 {"tq-data", "mimetypes/application-x-tq-data.png"},
                 {"tq-pattern", "mimetypes/application-x-tq-pattern.png"}};
    for (int size : Sizes) {
        for (const auto& file : files) {
            const QString path =
                dir.filePath(QStringLiteral("hicolor/%1x%1/").arg(size) + file.file);
            QImage written;
            QVERIFY2(written.load(path, "PNG"), qPrintable(path));
            QCOMPARE(written.convertToFormat(QImage::Format_ARGB32),
                     AppIcon::draw(QLatin1String(file.picture), size)
                         .convertToFormat(QImage::Format_ARGB32));
        }
    }
    // Nothing else: one folder per size, the four files in each.
    QCOMPARE(QDir(dir.filePath("hicolor")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
             Sizes.size());
}

void TestAppIcon::toolRefusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // Exit code 2 marks bad arguments. The output path still gets rewritten into the temporary
    // folder by the test slot.
    QTest::newRow("no sizes") << QStringList{"OUT"} << 2;
    QTest::newRow("size not a number") << QStringList{"OUT", "16", "big"} << 2;
    QTest::newRow("size zero") << QStringList{"OUT", "0"} << 2;
    // Exit code 1 marks a failure while writing, here because OUT would have to sit under a plain
    // file.
    QTest::newRow("output under a file") << QStringList{"FILE/OUT", "16"} << 1;
}

void TestAppIcon::toolRefusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // FILE is written as a plain file, so FILE/OUT cannot become a folder.
    writeFileBytes(dir.filePath("FILE"), "not a folder");
    // The rows give short names, and only the first argument is turned into a path inside the
    // temporary folder.
    arguments[0] = dir.filePath(arguments[0]);
    QCOMPARE(runTool(arguments), exitCode);
    // Whatever the failure, the tool must leave no OUT folder behind.
    QVERIFY(!QFileInfo::exists(dir.filePath("OUT")));
}

QTEST_MAIN(TestAppIcon)
#include "test_appicon.moc"
