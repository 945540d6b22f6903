// The screenshot program, run offscreen into a temporary folder, writes every picture that the
// help pages and the README show; each holds a drawn window, and each is also committed under
// docs/. A window that no longer opens or reaches its state, or a page that names a picture
// nobody makes, fails here.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString SourceDir = QStringLiteral(TQ_SOURCE_DIR);

/// The documents that show pictures, with the folder their picture paths start from.
const struct
{
    const char* path;
    const char* pictureFolder;
} Documents[] = {{"README.md", "docs/"},
                 {"docs/help/TQ RM.html", "images/"},
                 {"docs/help/TQ RM_GView.html", "images/"}};

QStringList picturesOf(const QString& text, const QString& folder)
{
    const QRegularExpression reference(QRegularExpression::escape(folder) +
                                       QStringLiteral("([A-Za-z0-9_.-]+\\.png)"));
    QStringList names;
    for (const QRegularExpressionMatch& match : reference.globalMatch(text))
        names << match.captured(1);
    return names;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int distinctColours(const QImage& image, int enough)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> seen;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            seen.insert(line[x]);
            if (seen.size() >= enough)
                return int(seen.size());
        }
    }
    return int(seen.size());
}

} // namespace

class TestScreenshots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyDocumentShowsPictures();
    void shownPictureWritten_data();
    void shownPictureWritten();

private:
    QTemporaryDir m_out;
    QString m_log;
};

void TestScreenshots::initTestCase()
{
    QVERIFY(m_out.isValid());
    QProcess shots;
    shots.setProcessChannelMode(QProcess::MergedChannels);
    // A short settle: the test is about every window opening, not about a full trend.
    shots.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/tq_screenshots"),
        {QStringLiteral("--out"), m_out.path(), QStringLiteral("--settle"), QStringLiteral("2")});
    QVERIFY2(shots.waitForFinished(270000), "tq_screenshots did not finish");
    // Its own complaints, one a line, say which window failed.
    const QStringList lines = QString::fromLocal8Bit(shots.readAll()).split(QLatin1Char('\n'));
    m_log = lines.filter(QStringLiteral("tq_screenshots:")).join(QLatin1Char('\n'));
    QVERIFY2(shots.exitStatus() == QProcess::NormalExit && shots.exitCode() == 0,
             qPrintable(m_log));
}

// A document whose picture paths changed form would otherwise pass with nothing checked.
void TestScreenshots::everyDocumentShowsPictures()
{
    for (const auto& document : Documents) {
        const QString text = readText(QDir(SourceDir).filePath(QLatin1String(document.path)));
        QVERIFY2(!text.isEmpty(), document.path);
        QVERIFY2(!picturesOf(text, QLatin1String(document.pictureFolder)).isEmpty(), document.path);
    }
}

void TestScreenshots::shownPictureWritten_data()
{
    QTest::addColumn<QString>("name");
    QSet<QString> rows;
    for (const auto& document : Documents) {
        const QString text = readText(QDir(SourceDir).filePath(QLatin1String(document.path)));
        for (const QString& name : picturesOf(text, QLatin1String(document.pictureFolder))) {
            if (rows.contains(name))
                continue;
            rows.insert(name);
            QTest::newRow(qPrintable(name)) << name;
        }
    }
}

void TestScreenshots::shownPictureWritten()
{
    QFETCH(QString, name);
    const QString written = QDir(m_out.path()).filePath(name);
    QVERIFY2(QFileInfo(written).size() > 0, qPrintable(name + " was not written " + m_log));
    const QImage image(written);
    QVERIFY2(!image.isNull(), qPrintable(name + " is not a picture"));
    // A drawn window has text, edges and shades; a flat or nearly empty one does not.
    QVERIFY2(distinctColours(image, 8) >= 8, qPrintable(name + " is (nearly) one colour"));
    // The documents show the committed copy, which must be there too.
    QVERIFY2(QFileInfo(QDir(SourceDir).filePath(QStringLiteral("docs/") + name)).size() > 0,
             qPrintable("docs/" + name + " is not in the source tree"));
}

QTEST_MAIN(TestScreenshots)
#include "test_screenshots.moc"
