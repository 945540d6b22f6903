/*
 * Exercises the port-settings dialog (frmTQ_SetPort) and the usable-meter grid dialog
 * (frmTQ_SetEnv) through their child widgets, looked up by object name. Each test builds a dialog
 * over paths inside a fresh temporary directory, types or clicks as a user would, presses btnOK or
 * btnCancel, and then checks the dialog's result, saved(), its returned settings or list, and the
 * exact bytes on disk. The port tests also open real pseudo-terminals and serial ports, so that
 * the dialog's probe message can be compared with what an actual open reports. SetEnvUnderTest
 * captures warnings in a list, so OK can be pressed without a modal box blocking the test.
 */
#include "FileBytes.h"
#include "PseudoTerminal.h"
#include "QtSerialPort.h"
#include "frmTQ_SetEnv.h"
#include "frmTQ_SetPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// A placeholder used in data rows and replaced at run time by the pseudo-terminal's slave path,
// which is only known once the terminal is open.
const QString PtyToken = QStringLiteral("<pty>");

using RowTexts = QMap<int, QStringList>; // station -> usable, description
using Marks = QMap<int, QString>;        // station -> usable text typed

// Every field differs from the defaults that the OK test expects (COM1, 9600, N, 8, 1, STD, OFF),
// so a displayed value can only have come from these settings. The port path does not exist, so
// any probe of it fails.
PortSettings customSettings()
{
    PortSettings s;
    s.port = QStringLiteral("/dev/does-not-exist");
    s.baud = QStringLiteral("19200"); // typed earlier, not one of the offered rates
    s.parity = QStringLiteral("E");
    s.dataBits = QStringLiteral("7");
    s.stopBits = QStringLiteral("2");
    s.protocol = QStringLiteral("SUM");
    s.rts = QStringLiteral("ON");
    return s;
}

// Warnings are recorded instead of shown, so OK can be pressed without a box waiting.
class SetEnvUnderTest : public frmTQ_SetEnv
{
public:
    using frmTQ_SetEnv::frmTQ_SetEnv;
    // Filled in call order by showWarning; tests compare the whole list, so a second warning would
    // show up as an extra entry.
    QStringList warnings;

protected:
    // Replaces the dialog's warning display, so no QMessageBox is shown and OK returns at once.
    void showWarning(const QString& text) override { warnings << text; }
};

// Lines 3 and 7 usable, with descriptions; the rest of the stations are not in the file.
const QByteArray ThreeAndSeven = "X\tspare\r\nX\t\r\nO\tsomething\r\nX\t\r\nX\t\r\nX\t\r\n"
                                 "O\tboiler 2\r\n";

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot of
// the same name without the suffix.
class TestLinkDialogs : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function, so every test starts in an empty directory.
    void init();

    void setPortShowsSettingsAndOffers_data();
    void setPortShowsSettingsAndOffers();
    void setPortOkWritesTheSevenTexts_data();
    void setPortOkWritesTheSevenTexts();
    void setPortOkWithUnwritableFileStillAccepts();
    void setPortCancelKeepsEverything();
    void setPortReconnectOption_data();
    void setPortReconnectOption();
    void setPortProbesOnOpening_data();
    void setPortProbesOnOpening();
    void setPortProbesPickedPort();

    void setEnvFillsRowsFromFile_data();
    void setEnvFillsRowsFromFile();
    void setEnvStripes();
    void setEnvOkSavesTypedMarks_data();
    void setEnvOkSavesTypedMarks();
    void setEnvOkWithoutUsableMeterWarns_data();
    void setEnvOkWithoutUsableMeterWarns();
    void setEnvWarningIsAnOkOnlyBox();
    void setEnvUnwritableFileStillReturnsList();
    void setEnvCancelWritesNothing();

private:
    // Only builds a path inside the temporary directory; nothing is created on disk.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Returns null when no combo has that name. Only the display test checks for this; the other
    // callers dereference the result directly.
    QComboBox* combo(QWidget& dialog, const char* name) const;
    void typeMark(QTableWidget* grid, int station, const QString& text);

    // Recreated by init(); destroying the previous QTemporaryDir removes it together with its
    // files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLinkDialogs::init()
{
    // Assigning here destroys the previous test's directory before the new one is checked.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QComboBox* TestLinkDialogs::combo(QWidget& dialog, const char* name) const
{
    return dialog.findChild<QComboBox*>(QLatin1String(name));
}

// Each row gives a combo's name, the items it must offer first and in this order, and the text
// from customSettings it must show.
void TestLinkDialogs::setPortShowsSettingsAndOffers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("text");

    QTest::newRow("port: typed path")
        << "cmbPort"
        << QStringList{"COM1", "COM2",  "COM3",  "COM4",  "COM5",  "COM6",  "COM7",  "COM8",
                       "COM9", "COM10", "COM11", "COM12", "COM13", "COM14", "COM15", "COM16"}
        << "/dev/does-not-exist";
    QTest::newRow("baud: typed rate")
        << "cmbBaud" << QStringList{"9600", "4800", "2400", "1200"} << "19200";
    QTest::newRow("parity") << "cmbParity" << QStringList{"N", "E", "O"} << "E";
    QTest::newRow("data bits") << "cmbData" << QStringList{"7", "8"} << "7";
    QTest::newRow("stop bits") << "cmbStop" << QStringList{"1", "2"} << "2";
    QTest::newRow("protocol") << "cmbProtocol" << QStringList{"STD", "SUM"} << "SUM";
    QTest::newRow("rts") << "cmbRTS" << QStringList{"OFF", "ON"} << "ON";
}

void TestLinkDialogs::setPortShowsSettingsAndOffers()
{
    QFETCH(QString, name);
    QFETCH(QStringList, offered);
    QFETCH(QString, text);

    // The config path is never written here; the test only needs the dialog to be constructed.
    frmTQ_SetPort dialog(customSettings(), LinkOptions(), path("Comm.CFG"));
    auto* box = combo(dialog, qPrintable(name));
    QVERIFY(box);
    // Editable combos are what let values outside the offered list, such as 19200, be shown and
    // typed.
    QVERIFY(box->isEditable());
    QCOMPARE(box->currentText(), text);

    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    QVERIFY2(items.size() >= offered.size(), qPrintable(items.join(',')));
    // The offered entries must form the leading part of the list in exact order; any extra entries
    // come after them.
    QCOMPARE(items.mid(0, offered.size()), offered);
    // Only the port list grows, and only by the devices the system reports.
    for (const QString& device : items.mid(offered.size())) {
        // A combo other than cmbPort with extra items fails here, because its name is compared
        // against cmbPort.
        QCOMPARE(name, QStringLiteral("cmbPort"));
        QVERIFY2(device.startsWith(QLatin1String("/dev/")), qPrintable(device));
    }
}

void TestLinkDialogs::setPortOkWritesTheSevenTexts_data()
{
    QTest::addColumn<QStringList>("typed"); // per combo; a null string leaves it alone
    QTest::addColumn<QByteArray>("expected");

    // QStringList(7) holds seven null strings, so every combo is skipped and the file gets the
    // seven default texts, each ending in CRLF.
    QTest::newRow("defaults unchanged")
        << QStringList(7) << QByteArray("COM1\r\n9600\r\nN\r\n8\r\n1\r\nSTD\r\nOFF\r\n");
    QTest::newRow("pty path and other values")
        << QStringList{"/dev/pts/7", "1200", "O", "7", "2", "SUM", "ON"}
        << QByteArray("/dev/pts/7\r\n1200\r\nO\r\n7\r\n2\r\nSUM\r\nON\r\n");
    // An empty string differs from {} here: "" clears parity and types nothing, so its line is
    // blank, while {} leaves data bits, stop bits and RTS at their defaults. "sum" is written in
    // lower case exactly as typed.
    QTest::newRow("texts nobody offers")
        << QStringList{"COM10", "38400", "", {}, {}, "sum", {}}
        << QByteArray("COM10\r\n38400\r\n\r\n8\r\n1\r\nsum\r\nOFF\r\n");
}

void TestLinkDialogs::setPortOkWritesTheSevenTexts()
{
    QFETCH(QStringList, typed);
    QFETCH(QByteArray, expected);
    const QString file = path("Comm.CFG");
    // Nine old lines; the expected seven-line output shows the file is replaced whole rather than
    // merged.
    writeFileBytes(file, "old\r\nlines\r\nto\r\nbe\r\nreplaced\r\nwhole\r\nnow\r\nand\r\nmore\r\n");

    frmTQ_SetPort dialog(PortSettings(), LinkOptions(), file);
    const char* names[] = {"cmbPort", "cmbBaud",     "cmbParity", "cmbData",
                           "cmbStop", "cmbProtocol", "cmbRTS"};
    // Combo order matches the order of lines in the file, so typed[i] becomes line i.
    for (int i = 0; i < 7; ++i) {
        if (typed[i].isNull())
            continue;
        QLineEdit* edit = combo(dialog, names[i])->lineEdit();
        // keyClicks appends to the text already there, so the default has to be cleared first.
        edit->clear();
        QTest::keyClicks(edit, typed[i]);
    }

    dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(readFileBytes(file), expected);
    QVERIFY(dialog.saved());
    // Joining the seven lines with CRLF and adding a final CRLF must give exactly the file bytes,
    // so the returned settings match what was written.
    QCOMPARE(dialog.settings().toLines().join("\r\n") + "\r\n", QString::fromLatin1(expected));
}

void TestLinkDialogs::setPortOkWithUnwritableFileStillAccepts()
{
    // A plain file used as a folder makes the write under it fail.
    const QString notAFolder = path("plain-file");
    writeFileBytes(notAFolder, "x");
    frmTQ_SetPort dialog(PortSettings(), LinkOptions(), notAFolder + "/Comm.CFG");
    QLineEdit* baud = combo(dialog, "cmbBaud")->lineEdit();
    baud->clear();
    QTest::keyClicks(baud, "2400");

    dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The write fails, yet the dialog is still accepted and still returns the typed settings;
    // saved() is the only sign of the failure.
    QVERIFY(!dialog.saved());
    QCOMPARE(dialog.settings().baud, QStringLiteral("2400"));
    // The options were passed in as the default LinkOptions() and are expected to read reconnect
    // as on.
    QCOMPARE(dialog.options().reconnect, true);
    QCOMPARE(readFileBytes(notAFolder), QByteArray("x"));
}

void TestLinkDialogs::setPortCancelKeepsEverything()
{
    const QString file = path("Comm.CFG");
    const PortSettings given = customSettings();
    frmTQ_SetPort dialog(given, LinkOptions(), file);
    QLineEdit* port = combo(dialog, "cmbPort")->lineEdit();
    port->clear();
    QTest::keyClicks(port, "COM2");
    // Index 0 selects STD in place of the given SUM, so Cancel has two edits to throw away.
    combo(dialog, "cmbProtocol")->setCurrentIndex(0);

    dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(file));
    QVERIFY(!dialog.saved());
    QCOMPARE(dialog.settings().toLines(), given.toLines());
}

void TestLinkDialogs::setPortReconnectOption_data()
{
    QTest::addColumn<bool>("given");
    QTest::addColumn<bool>("click"); // the check box is clicked before the button
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("stored"); // what the options file then says; absent after Cancel
    QTest::newRow("on, OK") << true << false << "btnOK" << true;
    QTest::newRow("turned off, OK") << true << true << "btnOK" << false;
    QTest::newRow("turned on, OK") << false << true << "btnOK" << true;
    // For Cancel the stored column is not read; that branch compares against the options that were
    // given instead.
    QTest::newRow("turned off, Cancel") << true << true << "btnCancel" << true;
}

// The option is a check box of its own, saved by OK into CFG/LinkOptions.CFG beside Comm.CFG,
// which keeps exactly its seven lines.
void TestLinkDialogs::setPortReconnectOption()
{
    QFETCH(bool, given);
    QFETCH(bool, click);
    QFETCH(QString, button);
    QFETCH(bool, stored);
    LinkOptions options;
    options.reconnect = given;
    const QString file = path("Comm.CFG");
    frmTQ_SetPort dialog(PortSettings(), options, file);
    // The options file sits in a CFG subfolder of the folder that holds Comm.CFG.
    QCOMPARE(dialog.optionsPath(), path("CFG/LinkOptions.CFG"));
    auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("chkReconnect"));
    QVERIFY(box);
    QCOMPARE(box->text(), QString("Reconnect automatically"));
    QCOMPARE(box->isChecked(), given);
    if (click)
        box->click();
    // A click flips the box: for example, given true and clicked true leaves it unchecked, which
    // is given != click.
    QCOMPARE(box->isChecked(), given != click);

    dialog.findChild<QPushButton*>(button)->click();
    if (button == QLatin1String("btnCancel")) {
        QVERIFY(!QFile::exists(dialog.optionsPath()));
        QCOMPARE(dialog.options(), options);
        return;
    }
    QVERIFY(dialog.saved());
    QCOMPARE(dialog.options().reconnect, stored);
    QCOMPARE(LinkOptions::load(dialog.optionsPath()).reconnect, stored);
    // Comm.CFG receives only the seven default port lines; the reconnect choice goes into its own
    // file.
    QCOMPARE(readFileBytes(file), QByteArray("COM1\r\n9600\r\nN\r\n8\r\n1\r\nSTD\r\nOFF\r\n"));
}

void TestLinkDialogs::setPortProbesOnOpening_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("held"); // another port object has the device open
    QTest::addColumn<bool>("message");

    QTest::newRow("free pty") << PtyToken << false << false;
    QTest::newRow("pty held elsewhere") << PtyToken << true << true;
    QTest::newRow("missing device") << "/dev/does-not-exist" << false << true;
    // A bare name that is not a device path; opening it is expected to fail, so a message is
    // expected.
    QTest::newRow("no port name") << "LPT1" << false << true;
    QTest::newRow("empty port text") << "" << false << false;
}

void TestLinkDialogs::setPortProbesOnOpening()
{
    QFETCH(QString, port);
    QFETCH(bool, held);
    QFETCH(bool, message);
    // The terminal is opened for every row, but only the PtyToken rows use its path.
    PseudoTerminal pty;
    QVERIFY2(pty.open(), qPrintable(pty.errorString()));
    if (port == PtyToken)
        port = pty.slavePath();

    // The holder opens the device only for held rows; otherwise it stays closed and is never used.
    QtSerialPort holder;
    holder.setPortName(port);
    if (held)
        QVERIFY(holder.open().ok());
    // What the user would be told opening the port now: the probe must say the same.
    QtSerialPort other;
    other.setPortName(port);
    // Opened with the same port class the dialog relies on, so the expected description is the
    // exact text the dialog should show.
    const auto expected = other.open();
    // Closed at once, so this object does not hold the device while the dialog probes it.
    other.close();
    if (message)
        QVERIFY(!expected.ok());

    PortSettings settings;
    settings.port = port;
    frmTQ_SetPort dialog(settings, LinkOptions(), path("Comm.CFG"));
    const QString shown = dialog.findChild<QLabel*>(QStringLiteral("lblMsg"))->text();
    // For the empty port the open may fail as well, but the row expects the dialog to show
    // nothing.
    QCOMPARE(shown, message ? expected.description : QString());
    if (message)
        QVERIFY(!shown.isEmpty());
    QCOMPARE(combo(dialog, "cmbPort")->currentText(), port);

    // The probe lets go of the device: the link can open it afterwards.
    if (!held && expected.ok()) {
        QtSerialPort link;
        link.setPortName(port);
        const auto result = link.open();
        QVERIFY2(result.ok(), qPrintable(result.description));
    }
}

void TestLinkDialogs::setPortProbesPickedPort()
{
    PseudoTerminal pty;
    QVERIFY2(pty.open(), qPrintable(pty.errorString()));
    PortSettings settings;
    settings.port = QStringLiteral("/dev/does-not-exist");
    frmTQ_SetPort dialog(settings, LinkOptions(), path("Comm.CFG"));
    auto* msg = dialog.findChild<QLabel*>(QStringLiteral("lblMsg"));
    // The missing device gives a message as soon as the dialog opens.
    QVERIFY(!msg->text().isEmpty());

    // Pseudo-terminals are never listed; put one in the list as if the system reported it.
    QComboBox* box = combo(dialog, "cmbPort");
    box->addItem(pty.slavePath());
    const int ptyIndex = box->count() - 1;
    // Selecting the entry just before the terminal lets the Down key move to it, so the change
    // comes from the keyboard the way a user pick does.
    box->setCurrentIndex(ptyIndex - 1);
    QTest::keyClick(box, Qt::Key_Down); // picks the next entry, as the list does
    QCOMPARE(box->currentText(), pty.slavePath());
    // The free terminal opens cleanly, so the earlier message is cleared.
    QCOMPARE(msg->text(), QString());

    QtSerialPort holder;
    holder.setPortName(pty.slavePath());
    QVERIFY(holder.open().ok());
    QtSerialPort other;
    other.setPortName(pty.slavePath());
    const auto busy = other.open();
    // With the holder keeping the terminal open, a second open fails with AlreadyOpen, and its
    // description is what the re-probe should show.
    QCOMPARE(busy.error, SerialPortInterface::OpenError::AlreadyOpen);
    // Up and then Down picks the terminal entry again, which makes the dialog probe it once more
    // and find it busy.
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(msg->text(), busy.description);

    // Typing a name is no pick: the message stays until the user picks from the list.
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), "/dev/does-not-exist");
    // After typing, the label still shows the busy text, so edits to the line do not trigger a
    // probe.
    QCOMPARE(msg->text(), busy.description);
}

void TestLinkDialogs::setEnvFillsRowsFromFile_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<RowTexts>("rows");

    // With no file at all, every station keeps the default "X" and an empty description.
    QTest::newRow("missing file") << QByteArray() << RowTexts{};
    QTest::newRow("lines 3 and 7 usable")
        << ThreeAndSeven
        << RowTexts{{1, {"X", "spare"}}, {3, {"O", "something"}}, {7, {"O", "boiler 2"}}};
    // Marks are shown exactly as written, lower case and leading blank included; a line without a
    // tab gives an empty description.
    QTest::newRow("marks shown as written")
        << QByteArray("o\tlower\r\n O\tblank first\r\nO\r\n")
        << RowTexts{{1, {"o", "lower"}}, {2, {" O", "blank first"}}, {3, {"O", ""}}};
}

void TestLinkDialogs::setEnvFillsRowsFromFile()
{
    QFETCH(QByteArray, content);
    QFETCH(RowTexts, rows);
    const QString file = path("CFG/SetEnv.INI");
    if (!content.isNull()) {
        // The file lives in a CFG subfolder that does not exist yet.
        QVERIFY(QDir().mkpath(path("CFG")));
        writeFileBytes(file, content);
    }

    SetEnvUnderTest dialog(file);
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("sprdList"));
    QVERIFY(grid);
    // The grid always has 99 rows, however many lines the file has.
    QCOMPARE(grid->rowCount(), 99);
    for (int station = 1; station <= 99; ++station) {
        // Stations not listed in the row map expect the default "X" and an empty description.
        const QStringList want = rows.value(station, {"X", ""});
        const int row = station - 1;
        QCOMPARE(grid->verticalHeaderItem(row)->text(), QString::number(station));
        QCOMPARE(grid->item(row, 0)->text(), want[0]);
        QCOMPARE(grid->item(row, 2)->text(), want[1]);
    }
    // Column 1 is hidden; the tests read only Usable (column 0) and Description (column 2).
    QVERIFY(grid->isColumnHidden(1));
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Usable"));
    QCOMPARE(grid->horizontalHeaderItem(2)->text(), QStringLiteral("Description"));
}

void TestLinkDialogs::setEnvStripes()
{
    writeFileBytes(path("SetEnv.INI"), ThreeAndSeven);
    SetEnvUnderTest dialog(path("SetEnv.INI"));
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("sprdList"));
    const QColor green(192, 255, 192);
    const QColor white(255, 255, 255);
    for (int station : {1, 2, 3, 98, 99}) {
        // Odd stations are green and even ones white: station 1 (row 0) is green, station 98 is
        // white.
        const QColor want = station % 2 == 1 ? green : white;
        for (int column : {0, 2}) {
            const QTableWidgetItem* item = grid->item(station - 1, column);
            QCOMPARE(item->background().color(), want);
            QCOMPARE(item->foreground().color(), QColor(Qt::black));
        }
    }
}

// Types into the Usable cell as a user does: select it, type, press Return.
void TestLinkDialogs::typeMark(QTableWidget* grid, int station, const QString& text)
{
    grid->setCurrentCell(station - 1, 0);
    // The first key is sent to the grid itself; that starts the cell editor.
    QTest::keyClicks(grid, text.left(1));
    // The editor is the grid's child QLineEdit; when there is none, the helper fails here.
    auto* editor = grid->findChild<QLineEdit*>();
    QVERIFY2(editor, "typing into the cell opens no editor");
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY_ polls, because the committed text reaches the item through the event loop.
    QTRY_COMPARE(grid->item(station - 1, 0)->text(), text);
}

void TestLinkDialogs::setEnvOkSavesTypedMarks_data()
{
    QTest::addColumn<Marks>("marks");
    QTest::addColumn<QList<int>>("usable");

    // The usable column is what usableList() must return, in ascending station order.
    QTest::newRow("station 5 added") << Marks{{5, "O"}} << QList<int>{3, 5, 7};
    QTest::newRow("last station added") << Marks{{99, "O"}} << QList<int>{3, 7, 99};
    // These rows show that only the exact text "O" counts as usable: "o", " O", "OO" and "X" all
    // leave the station out.
    QTest::newRow("lower-case o") << Marks{{5, "o"}} << QList<int>{3, 7};
    QTest::newRow("O after a blank") << Marks{{5, " O"}} << QList<int>{3, 7};
    QTest::newRow("station 3 removed") << Marks{{3, "X"}} << QList<int>{7};
    QTest::newRow("O typed twice") << Marks{{5, "OO"}} << QList<int>{3, 7};
}

void TestLinkDialogs::setEnvOkSavesTypedMarks()
{
    QFETCH(Marks, marks);
    QFETCH(QList<int>, usable);
    const QString file = path("SetEnv.INI");
    writeFileBytes(file, ThreeAndSeven);

    SetEnvUnderTest dialog(file);
    // Typing into a cell needs a shown, exposed window for the editor to open.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("sprdList"));
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        typeMark(grid, it.key(), it.value());
        // A failed QVERIFY inside typeMark returns only from the helper, so the test must stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
    }
    // Row 4 is station 5; its description is set directly, with no editing.
    grid->item(4, 2)->setText(QStringLiteral("dryer"));

    dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.warnings.isEmpty());
    QCOMPARE(dialog.usableList(), usable);
    QVERIFY(dialog.saved());

    const QByteArray written = readFileBytes(file);
    // Exactly 99 line feeds, all preceded by a carriage return: the seven-line input is written
    // back as one line per station.
    QCOMPARE(written.count("\r\n"), 99);
    QCOMPARE(written.count('\n'), 99);
    QVERIFY(written.endsWith("\r\n"));
    // Splitting on LF leaves a CR at the end of each line and an empty final element.
    const QList<QByteArray> lines = written.split('\n');
    QCOMPARE(lines.at(0), QByteArray("X\tspare\r"));
    QCOMPARE(lines.at(6), QByteArray("O\tboiler 2\r"));
    // Station 5 carries the typed mark, or "X" if none was typed, followed by the new description.
    QCOMPARE(lines.at(4), marks.value(5, "X").toLatin1() + "\tdryer\r");
    QCOMPARE(lines.at(2), marks.value(3, "O").toLatin1() + "\tsomething\r");
    QCOMPARE(lines.at(98), marks.value(99, "X").toLatin1() + "\t\r");

    QCOMPARE(dialog.entries().size(), 99);
    QCOMPARE(dialog.entries().at(4).description, QStringLiteral("dryer"));
    QCOMPARE(UsableMeters::loadList(file), usable);
}

void TestLinkDialogs::setEnvOkWithoutUsableMeterWarns_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file

    QTest::newRow("missing file") << QByteArray();
    // Lower-case "o" is not usable, so this file still has no usable meter.
    QTest::newRow("only lower-case marks") << QByteArray("o\tone\r\nX\ttwo\r\n");
}

void TestLinkDialogs::setEnvOkWithoutUsableMeterWarns()
{
    QFETCH(QByteArray, content);
    const QString file = path("SetEnv.INI");
    if (!content.isNull())
        writeFileBytes(file, content);

    SetEnvUnderTest dialog(file);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
    ok->click();
    // Exactly one warning, and the dialog stays open without writing.
    QCOMPARE(dialog.warnings, QStringList{"At least one meter must be usable."});
    QVERIFY(dialog.isVisible());
    QCOMPARE(QFile::exists(file), !content.isNull());
    // The file keeps exactly the bytes it had before, or stays absent when there was none.
    QCOMPARE(readFileBytes(file), content);
    QVERIFY(dialog.usableList().isEmpty());

    // Once a station is marked the same OK goes through.
    dialog.findChild<QTableWidget*>(QStringLiteral("sprdList"))->item(1, 0)->setText("O");
    ok->click();
    // The warning count stays at one, because the second OK passes without a warning.
    QCOMPARE(dialog.warnings.size(), 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.usableList(), QList<int>{2});
}

void TestLinkDialogs::setEnvWarningIsAnOkOnlyBox()
{
    // Uses the real class rather than SetEnvUnderTest, so a genuine message box is shown.
    frmTQ_SetEnv dialog(path("SetEnv.INI"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QString text;
    QMessageBox::StandardButtons buttons;
    // Polls until the box is up; if none ever shows, nothing blocks and the checks fail.
    QTimer closer;
    closer.setInterval(10);
    // Runs every 10 ms while the box's own event loop is spinning inside the OK click below.
    connect(&closer, &QTimer::timeout, &dialog, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before Ok is clicked, so a later tick cannot act on the box again.
        closer.stop();
        text = box->text();
        buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    closer.start();
    // This click blocks in the modal box until the timer presses Ok; only then do the checks run.
    dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    QCOMPARE(text, QStringLiteral("At least one meter must be usable."));
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(dialog.isVisible());
}

void TestLinkDialogs::setEnvUnwritableFileStillReturnsList()
{
    const QString notAFolder = path("plain-file");
    writeFileBytes(notAFolder, "x");
    SetEnvUnderTest dialog(notAFolder + "/SetEnv.INI");
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("sprdList"));
    // Rows 40 and 11 are stations 41 and 12; the list comes back in station order whatever order
    // they were set in.
    grid->item(40, 0)->setText("O");
    grid->item(11, 0)->setText("O");

    dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.warnings.isEmpty());
    QVERIFY(!dialog.saved());
    QCOMPARE(dialog.usableList(), (QList<int>{12, 41}));
    // The plain file used as a folder keeps its bytes, so nothing was written beneath it.
    QCOMPARE(readFileBytes(notAFolder), QByteArray("x"));
}

void TestLinkDialogs::setEnvCancelWritesNothing()
{
    const QString file = path("SetEnv.INI");
    writeFileBytes(file, ThreeAndSeven);
    SetEnvUnderTest dialog(file);
    // Row 4 is station 5, marked usable and then discarded by Cancel.
    dialog.findChild<QTableWidget*>(QStringLiteral("sprdList"))->item(4, 0)->setText("O");

    dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(readFileBytes(file), ThreeAndSeven);
    // After Cancel the list is empty, even though the file marks stations 3 and 7 as usable.
    QVERIFY(dialog.usableList().isEmpty());
    QVERIFY(dialog.warnings.isEmpty());
}

// QTEST_MAIN creates the QApplication that the widget tests need.
QTEST_MAIN(TestLinkDialogs)
#include "test_link_dialogs.moc"
