// The viewer's toolbar pictures: every button shows one, themed ones come from the desktop's
// theme with our drawing standing in where the theme lacks them, and the buttons keep their
// keys and tooltips.
#include "AppDir.h"
#include "ToolIcons.h"
#include "frmGV_Main.h"

#include <QAction>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

/// The share of the picture's pixels that are mostly opaque: a blank button has none.
double coverage(const QPixmap& pixmap)
{
    // Converting to ARGB32 lets qAlpha read a real alpha whatever the source format; a null image
    // returns 0 before the division.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return 0;
    qint64 opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) >= 128;
    }
    // The result lies in 0 to 1: 100 counted pixels of 400 give 0.25.
    return double(opaque) / (qint64(image.width()) * image.height());
}

bool adwaitaInstalled()
{
    // Any index.theme found under the generic data folders is enough to count the theme as
    // installed.
    return !QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                   QStringLiteral("icons/Adwaita/index.theme"))
                .isEmpty();
}

/// Puts the icon theme back as it was when the test leaves.
struct ThemeKeeper
{
    // Both values are captured when the keeper is built, so it must be declared before the theme
    // is changed.
    QString name = QIcon::themeName();
    QStringList paths = QIcon::themeSearchPaths();
    ~ThemeKeeper()
    {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(name);
    }
};

} // namespace

class TestGViewToolbar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void buttonsKeepKeysAndTooltips_data();
    void buttonsKeepKeysAndTooltips();
    void buttonsShowDistinctPictures();
    void themedIconsComeFromTheTheme();
    void drawingStandsInWithoutTheTheme();
    void installedThemeIsPicked_data();
    void installedThemeIsPicked();

private:
    QToolButton* button(const QString& command) const;

    QTemporaryDir m_dir;
    // One window serves the whole case; it is built in initTestCase after the application
    // directory is set.
    frmGV_Main* m_viewer = nullptr;
};

void TestGViewToolbar::initTestCase()
{
    AppDir::init({"TQ_GView", "--appdir", m_dir.path()});
    m_viewer = new frmGV_Main;
    m_viewer->show();
}

void TestGViewToolbar::cleanupTestCase()
{
    delete m_viewer;
}

/// The toolbar's button of that command (a key, or a line width's action name).
QToolButton* TestGViewToolbar::button(const QString& command) const
{
    auto* tools = m_viewer->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    QAction* action = m_viewer->command(command);
    // Returns null when the toolbar, the action or a tool button for it is missing, so callers can
    // QVERIFY instead of crashing.
    return tools && action ? qobject_cast<QToolButton*>(tools->widgetForAction(action)) : nullptr;
}

void TestGViewToolbar::buttonsKeepKeysAndTooltips_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("tip");
    // 22 keys, matching the count of ToolIcons::keys checked later.
    const char* const rows[][2] = {{"FL", "File Open"},
                                   {"FT", "Save to Text"},
                                   {"FE", "Save to Excel"},
                                   {"FG", "Save Graph"},
                                   {"GE", "Display Enable"},
                                   {"GC", "Line Color"},
                                   {"GZ", "Zoom"},
                                   {"GD", "3D"},
                                   {"GA", "Cluster(Z Axis)"},
                                   {"GS", "Scroll Bar"},
                                   {"GL", "Cross Line"},
                                   {"GF", "Follow File"},
                                   {"GK", "Cursors"},
                                   {"GY", "Y-axis Scale"},
                                   {"GX", "X-axis Scale"},
                                   {"GR", "Y1-axis Resolve"},
                                   {"GH", "Graph Title"},
                                   {"GV", "Data List"},
                                   {"PM", "Print Margin"},
                                   {"PP", "Print"},
                                   {"HA", "About"},
                                   {"HH", "Help"}};
    for (const auto& row : rows)
        QTest::newRow(row[0]) << QString(row[0]) << QString(row[1]);
}

void TestGViewToolbar::buttonsKeepKeysAndTooltips()
{
    QFETCH(QString, key);
    QFETCH(QString, tip);
    QToolButton* tool = button(key);
    QVERIFY(tool);
    QCOMPARE(tool->objectName(), key);
    QCOMPARE(tool->toolTip(), tip);
    QCOMPARE(tool->iconSize(), QSize(ToolIcons::ToolbarSize, ToolIcons::ToolbarSize));
    const QPixmap picture = tool->icon().pixmap(ToolIcons::ToolbarSize);
    QVERIFY(!picture.isNull());
    // Under 5% mostly opaque pixels counts as blank.
    QVERIFY2(coverage(picture) > 0.05, "a blank button");
}

void TestGViewToolbar::buttonsShowDistinctPictures()
{
    QStringList names = ToolIcons::keys();
    QCOMPARE(names.size(), 22);
    // The three line-width buttons join the 22 keyed ones, 25 pictures in all.
    for (int width = 1; width <= 3; ++width)
        names << QStringLiteral("tbLineWidth(%1)").arg(width);
    QList<QImage> pictures;
    for (const QString& name : names) {
        QToolButton* tool = button(name);
        QVERIFY2(tool, qPrintable(name));
        pictures << tool->icon().pixmap(ToolIcons::ToolbarSize).toImage();
    }
    // Each pair is compared once, 25 × 24 / 2 = 300 comparisons; a failure names both buttons.
    for (int a = 0; a < pictures.size(); ++a) {
        for (int b = a + 1; b < pictures.size(); ++b)
            QVERIFY2(pictures[a] != pictures[b], qPrintable(names[a] + " = " + names[b]));
    }
}

void TestGViewToolbar::themedIconsComeFromTheTheme()
{
    if (!adwaitaInstalled())
        QSKIP("the Adwaita icon theme is not installed");
    // Offscreen, Qt names no theme: the window picked the installed one.
    QCOMPARE(QIcon::themeName(), QStringLiteral("Adwaita"));
    int themed = 0;
    for (const QString& key : ToolIcons::keys()) {
        const QString name = ToolIcons::themeName(key);
        // Keys with no theme name use only the drawing and are not counted.
        if (name.isEmpty())
            continue;
        ++themed;
        QVERIFY2(QIcon::hasThemeIcon(name), qPrintable(name));
        // The icon's name equals the theme name only when the button's icon came from the theme.
        QCOMPARE(button(key)->icon().name(), name);
    }
    QVERIFY(themed >= 8);
}

void TestGViewToolbar::drawingStandsInWithoutTheTheme()
{
    ThemeKeeper keeper;
    // A theme that does not exist forces every key onto its drawing.
    QIcon::setThemeName(QStringLiteral("tq-no-such-theme"));
    for (const QString& key : ToolIcons::keys()) {
        const QIcon icon = ToolIcons::icon(key);
        QVERIFY2(icon.name().isEmpty(), qPrintable(key));
        const QImage shown = icon.pixmap(ToolIcons::ToolbarSize).toImage();
        QCOMPARE(
            shown.convertToFormat(QImage::Format_ARGB32),
            ToolIcons::draw(key, ToolIcons::ToolbarSize).convertToFormat(QImage::Format_ARGB32));
        QVERIFY2(coverage(QPixmap::fromImage(shown)) > 0.05, qPrintable(key));
    }
    // An unknown key yields a null icon and a null drawing.
    QVERIFY(ToolIcons::icon(QStringLiteral("ZZ")).isNull());
    QVERIFY(ToolIcons::draw(QStringLiteral("ZZ"), ToolIcons::ToolbarSize).isNull());
}

void TestGViewToolbar::installedThemeIsPicked_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("none") << QString() << QStringLiteral("Adwaita");
    // hicolor alone, like no name at all, is replaced by Adwaita, while a named desktop theme such
    // as breeze is kept as it is.
    QTest::newRow("bare fallback") << QStringLiteral("hicolor") << QStringLiteral("Adwaita");
    QTest::newRow("the desktop's own") << QStringLiteral("breeze") << QStringLiteral("breeze");
}

void TestGViewToolbar::installedThemeIsPicked()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    if (!adwaitaInstalled())
        QSKIP("the Adwaita icon theme is not installed");
    ThemeKeeper keeper;
    // As Qt starts offscreen: no theme, and only its own resources to look in.
    QIcon::setThemeSearchPaths({QStringLiteral(":/icons")});
    QIcon::setThemeName(before);
    ToolIcons::useInstalledTheme();
    QCOMPARE(QIcon::themeName(), after);
    if (after == QLatin1String("Adwaita"))
        QVERIFY(QIcon::hasThemeIcon(QStringLiteral("document-open")));
}

QTEST_MAIN(TestGViewToolbar)
#include "test_gview_toolbar.moc"
