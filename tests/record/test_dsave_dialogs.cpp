// The data-save settings dialog and its folder chooser: what they show, refuse and save.
#include "AppDir.h"
#include "DataLog.h"
#include "FileBytes.h"
#include "frmDSave_Folder.h"
#include "frmTQ_Set_DSave.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <memory>

namespace {

// Stands for the temporary application folder in the tables, which are built before it exists.
const QString DirToken = QStringLiteral("<dir>");

// Object names of the seven combo and line-edit controls, in the order of each "shown" column.
// Entry i of a row is compared with control TextBoxes[i]. The check line, which is the sixth of
// the eight file lines, goes to the check box instead, so it has no entry here.
const char* const TextBoxes[] = {"cmbSave", "txtInterval", "cmbUnit", "txtFolder",
                                 "txtFileName", "txtHour",    "txtMin"};

// Messages are recorded and the folder chooser answers from the test, so nothing modal opens.
class DSaveUnderTest : public frmTQ_Set_DSave
{
public:
    using frmTQ_Set_DSave::frmTQ_Set_DSave;
    // Every text passed to showMessage, in order; tests compare the whole list, so both the count
    // and the order matter.
    QStringList messages;
    // Every folder the dialog passed to chooseFolder; an empty list shows the chooser was never
    // asked.
    QStringList chooserAskedWith;
    // Returned by every chooseFolder call; the "cancelled" row shows an empty answer leaves the
    // folder field as it was.
    QString chooserAnswer;

protected:
    // Records the text instead of showing it, so OK can be clicked without a modal box blocking
    // the test.
    void showMessage(const QString& text) override { messages << text; }
    // Records the folder the dialog starts from and answers at once, without opening any window.
    QString chooseFolder(const QString& current) override
    {
        chooserAskedWith << current;
        return chooserAnswer;
    }
};

// Only the messages are kept from appearing: the real folder chooser runs.
class DSaveWithRealChooser : public frmTQ_Set_DSave
{
public:
    using frmTQ_Set_DSave::frmTQ_Set_DSave;
    // Same role as in DSaveUnderTest: each message text in order.
    QStringList messages;

protected:
    // Only the message is replaced; chooseFolder keeps the dialog's own behaviour.
    void showMessage(const QString& text) override { messages << text; }
};

// Ends every line, the last one included, with CR LF in UTF-8, the byte layout the tests expect in
// the settings file. For example {"No", "30"} gives "No\r\n30\r\n".
QByteArray crlfLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// Finds the button by object name and clicks it. On a failed QVERIFY only this helper returns, so
// the calling test goes on, but the failure is already recorded.
void click(QDialog& dialog, const char* button)
{
    auto* b = dialog.findChild<QPushButton*>(QLatin1String(button));
    QVERIFY(b);
    b->click();
}

} // namespace

// Each private slot is run by QtTest; a slot with a matching _data slot runs once per row.
class TestDSaveDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Called before each test function and data row, so every row gets a fresh temporary
    // application folder and an empty CFG folder.
    void init();

    void opensWithFileOrInMemorySettings_data();
    void opensWithFileOrInMemorySettings();
    void opensAndMakesMissingDataFolder();
    void intervalClampedOnLeaving_data();
    void intervalClampedOnLeaving();
    void examplesFollowCheckBox_data();
    void examplesFollowCheckBox();
    void okRefusesEmptyFolderOrName_data();
    void okRefusesEmptyFolderOrName();
    void okWritesEditedValues();
    void okWritesTextsAsShown();
    void okWithUnwritableFileStillAccepts();
    void cancelWritesNothing();
    void clickOnFolderAsksChooser_data();
    void clickOnFolderAsksChooser();
    void defaultChooserIsFolderDialog_data();
    void defaultChooserIsFolderDialog();

    void folderDialogStartsAtAppDir_data();
    void folderDialogStartsAtAppDir();
    void folderDialogTreeClickShowsPath();
    void folderDialogDriveListMovesRoot();
    void folderDialogOkAndCancel_data();
    void folderDialogOkAndCancel();

private:
    // The temporary application folder that init points AppDir at.
    QString dir() const { return m_dir->path(); }
    // Replaces every "<dir>" token, so table rows built before the folder exists can name paths
    // inside it.
    QString withDir(QString text) const { return text.replace(DirToken, dir()); }
    // The settings file the tests write before opening the dialog and read back after OK or
    // Cancel.
    QString iniPath() const { return dir() + QStringLiteral("/CFG/SaveData.INI"); }
    // Settings handed to each dialog's constructor. The tests compare settings() with them to show
    // that opening or cancelling leaves them as given.
    SaveSettings inMemory() const;
    QString shownText(QWidget& dialog, const char* name) const;
    // Looks a control up by object name; it returns null when no child of that type has that name.
    template <typename T> T* child(QWidget& dialog, const char* name) const;

    // Replaced in init. The previous QTemporaryDir is destroyed then, which removes its folder by
    // default.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDSaveDialogs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Passes the temporary folder with --appdir, so that iniPath() names the file the dialogs
    // below read and write.
    AppDir::init({QStringLiteral("x"), QStringLiteral("--appdir"), m_dir->path()});
    // The settings file lives in CFG, so writeFileBytes(iniPath(), …) needs the folder.
    // okWithUnwritableFileStillAccepts removes it again.
    QVERIFY(QDir(dir()).mkpath(QStringLiteral("CFG")));
}

// Values that differ from every file row, so a comparison shows whether the dialog took the file
// or these settings.
SaveSettings TestDSaveDialogs::inMemory() const
{
    SaveSettings s;
    s.enable = QStringLiteral("Yes");
    s.interval = 5;
    s.unit = QStringLiteral("sec");
    s.folder = dir() + QStringLiteral("/memory-data");
    s.prefix = QStringLiteral("MEM");
    s.byDay = false;
    s.splitHour = 7;
    s.splitMinute = 45;
    return s;
}

template <typename T> T* TestDSaveDialogs::child(QWidget& dialog, const char* name) const
{
    return dialog.findChild<T*>(QLatin1String(name));
}

// Tries a combo box first, then a line edit. A missing control gives a marker text that matches no
// expected value, so the comparison fails and names the control.
QString TestDSaveDialogs::shownText(QWidget& dialog, const char* name) const
{
    if (auto* combo = child<QComboBox>(dialog, name))
        return combo->currentText();
    if (auto* edit = child<QLineEdit>(dialog, name))
        return edit->text();
    return QStringLiteral("<no control %1>").arg(QLatin1String(name));
}

void TestDSaveDialogs::opensWithFileOrInMemorySettings_data()
{
    // A null array means no file is written at all; QByteArray() is null, unlike an empty literal.
    QTest::addColumn<QByteArray>("file"); // null: no file at all
    QTest::addColumn<QStringList>("shown"); // in the order of TextBoxes
    QTest::addColumn<bool>("byDate");

    const QStringList memory{"Yes", "5", "sec", "<dir>/memory-data", "MEM", "7", "45"};

    // Eight lines with the check line "1", so the box opens checked.
    QTest::newRow("full file")
        << QByteArray("No\r\n30\r\nmin\r\n<dir>/data\r\nLOG\r\n1\r\n6\r\n30\r\n")
        << QStringList{"No", "30", "min", "<dir>/data", "LOG", "6", "30"} << true;
    // Texts the combos do not offer stay visible; the check line is read as a number.
    QTest::newRow("texts as they stand")
        << QByteArray("yes\r\n0\r\n\xeb\xb6\x84\r\n<dir>/d\r\n\r\n 1.0x\r\n25\r\n-1\r\n")
        << QStringList{"yes", "0", QString::fromUtf8("\xeb\xb6\x84"), "<dir>/d", "", "25", "-1"}
        << true;
    QTest::newRow("check line 11 is not 1")
        << QByteArray("Yes\r\n1\r\nsec\r\n<dir>/data\r\nTQ\r\n11\r\n0\r\n0\r\n")
        << QStringList{"Yes", "1", "sec", "<dir>/data", "TQ", "0", "0"} << false;
    // Fewer than eight lines: the dialog shows all of the in-memory settings, not the five lines
    // it could read.
    QTest::newRow("five lines") << QByteArray("No\r\n30\r\nmin\r\n<dir>/data\r\nLOG\r\n") << memory
                                << false;
    QTest::newRow("no file") << QByteArray() << memory << false;
}

void TestDSaveDialogs::opensWithFileOrInMemorySettings()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, shown);
    QFETCH(bool, byDate);
    // The tokens are replaced before the bytes are written, so the file holds real paths.
    if (!file.isNull())
        writeFileBytes(iniPath(), withDir(QString::fromUtf8(file)).toUtf8());

    DSaveUnderTest dialog(inMemory());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Data Save Setting"));
    // Walks the seven shown texts against TextBoxes in step.
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(shownText(dialog, TextBoxes[i]), withDir(shown[i]));
    QCOMPARE(child<QCheckBox>(dialog, "chkSaveDate")->isChecked(), byDate);
    // Opening alone, whichever source it showed, leaves the dialog's settings equal to those it
    // was given.
    QCOMPARE(dialog.settings().toLines(), inMemory().toLines());
}

// A data folder three levels deep that does not exist yet is made on opening, before OK is
// clicked.
void TestDSaveDialogs::opensAndMakesMissingDataFolder()
{
    const QString folder = dir() + QStringLiteral("/not/yet/there");
    writeFileBytes(iniPath(), crlfLines({"Yes", "10", "sec", folder, "TQ", "1", "0", "0"}));

    DSaveUnderTest dialog(inMemory());
    QVERIFY(QFileInfo(folder).isDir());
}

// The interval is kept between 1 and 60 when the box is left. Empty and non-numeric text end up as
// 1, the same as 0.
void TestDSaveDialogs::intervalClampedOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("0") << "0" << "1";
    QTest::newRow("75") << "75" << "60";
    QTest::newRow("15") << "15" << "15";
    QTest::newRow("60") << "60" << "60";
    QTest::newRow("empty") << "" << "1";
    QTest::newRow("no number") << "abc" << "1";
}

void TestDSaveDialogs::intervalClampedOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    DSaveUnderTest dialog(inMemory());
    auto* interval = child<QLineEdit>(dialog, "txtInterval");
    interval->clear();
    QTest::keyClicks(interval, typed);
    emit interval->editingFinished(); // as when the focus leaves the box
    QCOMPARE(interval->text(), kept);
}

// At opening, both rows expect the labels to read "Meter" in the dated form. From the first click
// on, they follow the check state and read "DEVICE".
void TestDSaveDialogs::examplesFollowCheckBox_data()
{
    QTest::addColumn<QString>("checkLine");
    QTest::addColumn<QStringList>("afterFirstClick");
    QTest::addColumn<QStringList>("afterSecondClick");

    const QStringList byDate{"-. DEVICE = 1 :  _01_YYYYMMDD.DAT",
                             "-. DEVICE = 99 :  _99_YYYYMMDD.DAT"};
    const QStringList plain{"-. DEVICE = 1 :  _01.DAT", "-. DEVICE = 99 :  _99.DAT"};
    // Opening checked, the first click unchecks the box, so the examples lose the date part.
    QTest::newRow("opens checked") << "1" << plain << byDate;
    QTest::newRow("opens unchecked") << "0" << byDate << plain;
}

void TestDSaveDialogs::examplesFollowCheckBox()
{
    QFETCH(QString, checkLine);
    QFETCH(QStringList, afterFirstClick);
    QFETCH(QStringList, afterSecondClick);
    // The check line is the sixth line; the other lines are the same for both rows.
    writeFileBytes(iniPath(),
                   crlfLines({"Yes", "10", "sec", dir(), "TQ", checkLine, "0", "0"}));

    DSaveUnderTest dialog(inMemory());
    auto* check = child<QCheckBox>(dialog, "chkSaveDate");
    QCOMPARE(check->text(), QStringLiteral("Save by date"));
    auto examples = [&] {
        return QStringList{child<QLabel>(dialog, "lblEx1")->text(),
                           child<QLabel>(dialog, "lblEx2")->text()};
    };
    // Checked before any click, whatever the check line said.
    QCOMPARE(examples(), (QStringList{"-. Meter = 1 :  _01_YYYYMMDD.DAT",
                                      "-. Meter = 99 :  _99_YYYYMMDD.DAT"}));
    check->click();
    QCOMPARE(examples(), afterFirstClick);
    check->click();
    QCOMPARE(examples(), afterSecondClick);
}

// OK is refused with one message, and the folder is checked before the file name.
void TestDSaveDialogs::okRefusesEmptyFolderOrName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("no folder") << "" << "TQ" << "Select Folder.";
    QTest::newRow("no file name") << "<dir>/data" << "" << "Input File Name.";
    QTest::newRow("neither: folder first") << "" << "" << "Select Folder.";
}

void TestDSaveDialogs::okRefusesEmptyFolderOrName()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, message);
    // An empty folder or name becomes an empty line in the file, so the dialog opens with that
    // field blank.
    const QByteArray before =
        crlfLines({"Yes", "10", "sec", withDir(folder), name, "1", "0", "0"});
    writeFileBytes(iniPath(), before);

    DSaveUnderTest dialog(inMemory());
    // Shown so that isVisible() proves the refused OK left the dialog open.
    dialog.show();
    click(dialog, "btnOK");
    QCOMPARE(dialog.messages, QStringList{message});
    QVERIFY(dialog.isVisible());
    // A fresh dialog's result is Rejected, so this shows OK did not accept it.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Neither the file bytes nor the settings change when OK is refused.
    QCOMPARE(readFileBytes(iniPath()), before);
    QCOMPARE(dialog.settings().toLines(), inMemory().toLines());
}

// Edits every field, then checks file and settings. 75 becomes 60 on OK, the chooser's folder
// replaces dir(), and the check box goes from the file's "1" to unchecked, written as "0".
void TestDSaveDialogs::okWritesEditedValues()
{
    writeFileBytes(iniPath(), crlfLines({"Yes", "10", "min", dir(), "TQ", "1", "0", "0"}));
    const QString picked = dir() + QStringLiteral("/picked/deeper");

    DSaveUnderTest dialog(inMemory());
    // Set before the folder field is clicked, since the chooser answers with it then.
    dialog.chooserAnswer = picked;
    child<QComboBox>(dialog, "cmbSave")->setCurrentText(QStringLiteral("No"));
    auto* interval = child<QLineEdit>(dialog, "txtInterval");
    interval->clear();
    QTest::keyClicks(interval, QStringLiteral("75")); // OK clamps it without leaving the box
    child<QComboBox>(dialog, "cmbUnit")->setCurrentText(QStringLiteral("sec"));
    // A click on the folder field asks the chooser; the picked folder does not exist until OK.
    QTest::mouseClick(child<QLineEdit>(dialog, "txtFolder"), Qt::LeftButton);
    auto* name = child<QLineEdit>(dialog, "txtFileName");
    name->clear();
    QTest::keyClicks(name, QStringLiteral("AB"));
    // The file's "1" opened it checked, so this click unchecks it.
    child<QCheckBox>(dialog, "chkSaveDate")->click();
    auto* hour = child<QLineEdit>(dialog, "txtHour");
    hour->clear();
    QTest::keyClicks(hour, QStringLiteral("6"));
    auto* minute = child<QLineEdit>(dialog, "txtMin");
    minute->clear();
    QTest::keyClicks(minute, QStringLiteral("30"));

    click(dialog, "btnOK");
    QVERIFY(dialog.messages.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // OK made the chosen folder, which was two levels missing.
    QVERIFY(QFileInfo(picked).isDir());
    QCOMPARE(readFileBytes(iniPath()),
             QByteArray("No\r\n60\r\nsec\r\n") + picked.toUtf8() + "\r\nAB\r\n0\r\n6\r\n30\r\n");

    const SaveSettings saved = dialog.settings();
    QCOMPARE(saved.enable, QStringLiteral("No"));
    QCOMPARE(saved.interval, 60);
    QCOMPARE(saved.unit, QStringLiteral("sec"));
    QCOMPARE(saved.folder, picked);
    QCOMPARE(saved.prefix, QStringLiteral("AB"));
    QCOMPARE(saved.byDay, false);
    QCOMPARE(saved.splitHour, 6);
    QCOMPARE(saved.splitMinute, 30);
}

void TestDSaveDialogs::okWritesTextsAsShown()
{
    // An interval out of range from the file is clamped; the check line becomes "1"; other
    // texts, offered by the combos or not, go back as they were.
    const QString folder = dir() + QStringLiteral("/d");
    const QString minutes = QString::fromUtf8("\xeb\xb6\x84");
    // " 1.0x" opens checked and goes back as "1"; interval "0" goes back as "1"; hour 25 and
    // minute -1 go back unchanged.
    writeFileBytes(iniPath(), crlfLines({"yes", "0", minutes, folder, "X", " 1.0x", "25", "-1"}));

    DSaveUnderTest dialog(inMemory());
    click(dialog, "btnOK");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(readFileBytes(iniPath()),
             crlfLines({"yes", "1", minutes, folder, "X", "1", "25", "-1"}));
    const SaveSettings saved = dialog.settings();
    QCOMPARE(saved.interval, 1);
    QCOMPARE(saved.unit, minutes);
    QCOMPARE(saved.byDay, true);
    QCOMPARE(saved.splitHour, 25);
    QCOMPARE(saved.splitMinute, -1);
}

void TestDSaveDialogs::okWithUnwritableFileStillAccepts()
{
    // A plain file where the CFG folder belongs: the settings file cannot be written.
    QVERIFY(QDir(dir()).rmdir(QStringLiteral("CFG")));
    // The failed write gives no message, and the plain file keeps its one byte.
    writeFileBytes(dir() + QStringLiteral("/CFG"), "x");

    DSaveUnderTest dialog(inMemory());
    auto* name = child<QLineEdit>(dialog, "txtFileName");
    name->clear();
    QTest::keyClicks(name, QStringLiteral("NEW"));
    click(dialog, "btnOK");
    // Accepted even though the write failed, and settings() still carries the edited prefix.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.messages.isEmpty());
    QCOMPARE(dialog.settings().prefix, QStringLiteral("NEW"));
    QCOMPARE(readFileBytes(dir() + QStringLiteral("/CFG")), QByteArray("x"));
}

void TestDSaveDialogs::cancelWritesNothing()
{
    const QString folder = dir() + QStringLiteral("/data");
    const QByteArray before = crlfLines({"Yes", "10", "sec", folder, "TQ", "1", "0", "0"});
    writeFileBytes(iniPath(), before);

    DSaveUnderTest dialog(inMemory());
    dialog.chooserAnswer = dir() + QStringLiteral("/elsewhere");
    QTest::mouseClick(child<QLineEdit>(dialog, "txtFolder"), Qt::LeftButton);
    // No clear first, so "2" is appended to "TQ"; Cancel must drop it.
    QTest::keyClicks(child<QLineEdit>(dialog, "txtFileName"), QStringLiteral("2"));
    click(dialog, "btnCancel");
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(readFileBytes(iniPath()), before);
    // Cancel does not make the folder the chooser named.
    QVERIFY(!QFileInfo::exists(dialog.chooserAnswer));
    QCOMPARE(dialog.settings().toLines(), inMemory().toLines());
}

// An empty answer stands for a cancelled chooser: the field keeps the file's folder.
void TestDSaveDialogs::clickOnFolderAsksChooser_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");

    QTest::newRow("chosen") << "<dir>/other" << "<dir>/other";
    QTest::newRow("cancelled") << "" << "<dir>/data";
}

void TestDSaveDialogs::clickOnFolderAsksChooser()
{
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    const QString folder = dir() + QStringLiteral("/data");
    writeFileBytes(iniPath(), crlfLines({"Yes", "10", "sec", folder, "TQ", "1", "0", "0"}));

    DSaveUnderTest dialog(inMemory());
    dialog.chooserAnswer = withDir(answer);
    auto* field = child<QLineEdit>(dialog, "txtFolder");
    // Read-only, so a click and the chooser are the only way to change the folder text.
    QVERIFY(field->isReadOnly());
    // The tooltip is compared word for word with the fixed text.
    QCOMPARE(field->toolTip(), QStringLiteral("클릭하면 폴더를 바꿀 수 있습니다."));
    // Opening the dialog does not ask the chooser.
    QVERIFY(dialog.chooserAskedWith.isEmpty());

    QTest::mouseClick(field, Qt::LeftButton);
    // Asked exactly once, with the folder currently shown.
    QCOMPARE(dialog.chooserAskedWith, QStringList{folder});
    QCOMPARE(field->text(), withDir(shown));
}

void TestDSaveDialogs::defaultChooserIsFolderDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("chooseHome");
    QTest::addColumn<QString>("shown");

    // OK after moving the drive list to home returns the home path to the field.
    QTest::newRow("OK after choosing home") << "btnOK" << true << QDir::homePath();
    QTest::newRow("OK as it opens") << "btnOK" << false << "<dir>/data";
    // Cancel keeps the field's folder even after a different drive was chosen.
    QTest::newRow("Cancel after choosing home") << "btnCancel" << true << "<dir>/data";
}

void TestDSaveDialogs::defaultChooserIsFolderDialog()
{
    QFETCH(QString, button);
    QFETCH(bool, chooseHome);
    QFETCH(QString, shown);
    const QString folder = dir() + QStringLiteral("/data");
    writeFileBytes(iniPath(), crlfLines({"Yes", "10", "sec", folder, "TQ", "1", "0", "0"}));

    // The real chooser opens, so a timer has to answer it from inside its own loop.
    DSaveWithRealChooser dialog(inMemory());
    dialog.show();
    QString labelOnOpening;
    bool handled = false;
    // The chooser runs its own event loop; the timer acts in it as the user would.
    QTimer user;
    // Polls every 10 ms. The handled flag makes only the first timeout that finds the chooser act;
    // later ones return at once.
    user.setInterval(10);
    connect(&user, &QTimer::timeout, [&] {
        // Null until the chooser is the active modal window.
        auto* chooser = qobject_cast<frmDSave_Folder*>(QApplication::activeModalWidget());
        if (!chooser || handled)
            return;
        handled = true;
        labelOnOpening = chooser->findChild<QLabel*>(QStringLiteral("lblPath"))->text();
        if (chooseHome) {
            auto* drives = chooser->findChild<QComboBox*>(QStringLiteral("drvList"));
            // Drive entries carry their path as item data, so the home entry is found by its path.
            const int home = drives->findData(QDir::homePath());
            drives->setCurrentIndex(home);
            // setCurrentIndex does not emit activated, which only user choices emit, so the signal
            // is sent by hand, as a user choice would.
            emit drives->activated(home);
        }
        // Clicking OK or Cancel closes the chooser and lets the mouse click below return.
        chooser->findChild<QPushButton*>(button)->click();
    });
    user.start();
    // Blocks inside the chooser's event loop until the timer's click closes it.
    QTest::mouseClick(child<QLineEdit>(dialog, "txtFolder"), Qt::LeftButton);
    user.stop();

    QVERIFY(handled);
    // The chooser opened showing the field's folder.
    QCOMPARE(labelOnOpening, folder);
    QCOMPARE(child<QLineEdit>(dialog, "txtFolder")->text(), withDir(shown));
}

void TestDSaveDialogs::folderDialogStartsAtAppDir_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("shown");

    QTest::newRow("given folder") << "/somewhere/else" << "/somewhere/else";
    // An empty starting folder shows the application folder in the path label.
    QTest::newRow("empty") << "" << "<dir>";
}

void TestDSaveDialogs::folderDialogStartsAtAppDir()
{
    QFETCH(QString, current);
    QFETCH(QString, shown);

    frmDSave_Folder dialog(current);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Folder"));
    QCOMPARE(child<QLabel>(dialog, "lblPath")->text(), withDir(shown));
    auto* tree = child<QTreeView>(dialog, "dirList");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    QVERIFY(model);
    // The tree is rooted at the application folder in both rows, whatever folder is given.
    QCOMPARE(model->filePath(tree->rootIndex()), dir());
    // Nothing is selected until OK.
    QVERIFY(dialog.selectedPath().isEmpty());
}

void TestDSaveDialogs::folderDialogTreeClickShowsPath()
{
    const QString alpha = dir() + QStringLiteral("/alpha");
    QVERIFY(QDir(dir()).mkdir(QStringLiteral("alpha")));
    // A plain file in the root, which must not be listed.
    writeFileBytes(dir() + QStringLiteral("/plain.txt"), "not a folder");

    frmDSave_Folder dialog(QString{});
    dialog.show();
    // The tree needs a laid-out, exposed window before its rows have rectangles to click.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* tree = child<QTreeView>(dialog, "dirList");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    // The model reads the folder in the background: wait until both folders are listed.
    QTRY_COMPARE(model->rowCount(tree->rootIndex()), 2);
    QStringList listed;
    for (int row = 0; row < 2; ++row)
        listed << model->fileName(model->index(row, 0, tree->rootIndex()));
    listed.sort();
    QCOMPARE(listed, (QStringList{"CFG", "alpha"}));

    const QModelIndex index = model->index(alpha);
    // Waits until the alpha row has been laid out, so the click lands on it.
    QTRY_VERIFY(!tree->visualRect(index).isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    // The label shows the full path of the clicked folder.
    QCOMPARE(child<QLabel>(dialog, "lblPath")->text(), alpha);
}

void TestDSaveDialogs::folderDialogDriveListMovesRoot()
{
    frmDSave_Folder dialog(QStringLiteral("/somewhere"));
    auto* drives = child<QComboBox>(dialog, "drvList");
    // The drive list offers the file-system root as well as the home folder.
    QVERIFY(drives->findData(QStringLiteral("/")) >= 0);
    const int home = drives->findData(QDir::homePath());
    QVERIFY(home >= 0);

    drives->setCurrentIndex(home);
    emit drives->activated(home);
    auto* tree = child<QTreeView>(dialog, "dirList");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    // Choosing a drive re-roots the tree and shows that path in the label.
    QCOMPARE(model->filePath(tree->rootIndex()), QDir::homePath());
    QCOMPARE(child<QLabel>(dialog, "lblPath")->text(), QDir::homePath());
}

void TestDSaveDialogs::folderDialogOkAndCancel_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("selected");

    // With no other choice made, OK returns the starting folder as the selection.
    QTest::newRow("OK") << "btnOK" << int(QDialog::Accepted) << "/chosen/folder";
    // Cancel leaves the selection empty.
    QTest::newRow("Cancel") << "btnCancel" << int(QDialog::Rejected) << "";
}

void TestDSaveDialogs::folderDialogOkAndCancel()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(QString, selected);

    frmDSave_Folder dialog(QStringLiteral("/chosen/folder"));
    // The pointer from qPrintable stays valid until the end of this full expression, which covers
    // the click.
    click(dialog, qPrintable(button));
    QCOMPARE(dialog.result(), result);
    QCOMPARE(dialog.selectedPath(), selected);
}

// Creates the QApplication the widgets need and runs every private slot.
QTEST_MAIN(TestDSaveDialogs)
#include "test_dsave_dialogs.moc"
