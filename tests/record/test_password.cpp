// The panel-lock password: how it is stored and checked, the two dialogs, and the lock state.
#include "FileBytes.h"
#include "PanelLock.h"
#include "PasswordStore.h"
#include "frmTQ_PassChk.h"
#include "frmTQ_PassMdy.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <sys/stat.h>

namespace {

// PBKDF2-HMAC-SHA256, 10000 rounds, worked out apart from the program so a fault in how it
// derives or compares the key cannot hide behind lines it wrote itself.
const QByteArray kSecretHashLine =
    "pbkdf2-sha256$10000$000102030405060708090a0b0c0d0e0f$"
    "3414831f8d6be3ca1c22f06cda8de919d5dd9fcf096f66ca59ff2a699cdca2bb";
// The master-file rows below expect this line to accept the entry "boss". Like the other two
// lines, it is given as a literal so that it is checked against the program instead of being made
// by it.
const QByteArray kBossHashLine = "pbkdf2-sha256$10000$f0e1d2c3b4a5968778695a4b3c2d1e0f$"
                                 "590a492419639788409896e94e2aa6b5746d0ac02b2b0b22d11cb481c1e82c9a";
// The same line for "Secret" with the last key digit changed.
const QByteArray kBrokenHashLine =
    "pbkdf2-sha256$10000$000102030405060708090a0b0c0d0e0f$"
    "3414831f8d6be3ca1c22f06cda8de919d5dd9fcf096f66ca59ff2a699cdca2bc";

// A stored file must hold exactly one line. That line has the scheme name, the round count
// (captured as group 1), 32 hex digits of salt and 64 hex digits of key, ended by CR LF with
// nothing after it.
const QRegularExpression
    kHashedFile(QStringLiteral("^pbkdf2-sha256\\$(\\d+)\\$[0-9a-f]{32}\\$[0-9a-f]{64}\\r\\n$"));

// A change dialog whose messages are collected instead of shown in a modal box.
class RecordingPassMdy : public frmTQ_PassMdy
{
public:
    using frmTQ_PassMdy::frmTQ_PassMdy;
    // Each text the dialog would have shown, in order. The tests compare the whole list, so an
    // extra or repeated message fails them as surely as a wrong one.
    QStringList messages;

protected:
    // Replaces the modal box with a plain append. This lets the change-dialog tests run without an
    // event loop and without anyone closing a box.
    void showMessage(const QString& text) override { messages << text; }
};

// Finds the button by object name, so the dialogs must keep the name btnOK. A failed QVERIFY here
// returns only from this helper, but the failure is still recorded against the running test.
void clickOk(QDialog& dialog)
{
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
    QVERIFY(ok);
    ok->click();
}

// Clicks OK and tells whether a message box came up, modal or not. A modal box runs its own
// event loop, where the watcher finds and closes it, so the test never hangs on one.
bool clickOkShowsMessageBox(QDialog& dialog)
{
    // Set from inside the nested loop of a modal box. It is captured by reference, so the lambda
    // must not outlive this function, and the local timer ensures it does not.
    bool seen = false;
    QTimer watcher;
    // An interval of zero fires on every pass of whatever event loop is running, including the one
    // a modal exec starts inside click().
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&seen] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = true;
            box->done(QMessageBox::Ok);
        }
    });
    watcher.start();
    clickOk(dialog);
    // A non-modal box never becomes the active modal widget. It is caught here instead, by
    // scanning the visible top-level widgets after the click returns.
    const auto widgets = QApplication::topLevelWidgets();
    return seen || std::any_of(widgets.begin(), widgets.end(), [](QWidget* w) {
               return qobject_cast<QMessageBox*>(w) && w->isVisible();
           });
}

// Looks up a line edit by object name and checks that it is in password mode before filling it.
// Then it checks that the echo is one asterisk per character, so "Secret" must show as "******".
void setText(QDialog& dialog, const char* name, const QString& text)
{
    auto* box = dialog.findChild<QLineEdit*>(QLatin1String(name));
    QVERIFY2(box, name);
    QCOMPARE(box->echoMode(), QLineEdit::Password);
    box->setText(text);
    // Each character shows as "*", not as the theme's bullet.
    QCOMPARE(box->displayText(), QString(text.size(), QLatin1Char('*')));
}

} // namespace

// Qt Test calls init before every test function and before each data row. Every case therefore
// starts with an empty temporary folder and neither password file present.
class TestPassword : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void changeStoresOnlyTheHash_data();
    void changeStoresOnlyTheHash();
    void accepts_data();
    void accepts();

    void unlockDialog_data();
    void unlockDialog();
    void unlockDialogRereadsOnOpening();

    void changeDialogRefuses_data();
    void changeDialogRefuses();
    void changeDialogStores_data();
    void changeDialogStores();
    void changeDialogWriteFailureKeepsOldPassword();

    void lockControls_data();
    void lockControls();
    void lockSignalsOnlyRealChanges();

private:
    // A fixture file; a null content leaves the file missing.
    void writeIfGiven(const QString& path, const QByteArray& content);
    // Builds a new store from the two paths on every call. The tests use a fresh one to see what a
    // later run of the program would find on disk.
    PasswordStore store() const { return PasswordStore(m_tqPas, m_master); }

    // Held by pointer so that init can replace it each time. The previous folder and its files go
    // when the old object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_tqPas;
    QString m_master;
};

void TestPassword::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Only the CFG folder is made. The two file paths are just names, and a test creates a file
    // only when a row asks for it.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("CFG")));
    m_tqPas = m_dir->filePath(QStringLiteral("CFG/TQ.PAS"));
    m_master = m_dir->filePath(QStringLiteral("CFG/Master.PAS"));
}

// Null and empty differ here. QByteArray() leaves the file missing, while QByteArray("") writes a
// file of zero bytes, which the "no line" row relies on.
void TestPassword::writeIfGiven(const QString& path, const QByteArray& content)
{
    if (!content.isNull())
        writeFileBytes(path, content);
}

void TestPassword::changeStoresOnlyTheHash_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("word") << QStringLiteral("s3cret-Pass");
    // The empty password must round-trip through hashing like any other word.
    QTest::newRow("empty") << QString();
    // Non-ASCII text checks that the password is not stored in its UTF-8 form anywhere in the
    // file.
    QTest::newRow("korean") << QStringLiteral("비밀번호");
}

void TestPassword::changeStoresOnlyTheHash()
{
    QFETCH(QString, password);
    PasswordStore writer = store();
    QString error;
    // Under the usual umask a new file would be readable by everyone: the hash is not.
    const mode_t savedUmask = ::umask(022);
    const bool changed = writer.change(password, &error);
    ::umask(savedUmask);
    QVERIFY2(changed, qPrintable(error));
    // The current user's bits are masked off because on Unix they mirror the owner's. What remains
    // must be exactly owner read and write: no group, other or execute bits.
    QCOMPARE(QFileInfo(m_tqPas).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);

    const QByteArray bytes = readFileBytes(m_tqPas);
    const auto match = kHashedFile.match(QString::fromLatin1(bytes));
    QVERIFY2(match.hasMatch(), bytes.constData());
    // At least as many rounds as the reference lines use. A store may choose more and still pass.
    QVERIFY(match.captured(1).toInt() >= 10000);
    // Skipped for the empty password, because every byte array contains the empty one.
    if (!password.isEmpty())
        QVERIFY(!bytes.contains(password.toUtf8()));

    // A second store reads only the file, so this shows the hash line alone unlocks.
    const PasswordStore reader = store();
    QVERIFY(reader.hasStoredPassword());
    QVERIFY(reader.accepts(password));
    QVERIFY(!reader.accepts(PasswordStore::defaultPassword()));
    QVERIFY(!reader.accepts(password + QLatin1Char('x')));
    // The built-in master still opens the panel even when a stored password exists, because no
    // Master.PAS was written.
    QVERIFY(reader.accepts(QStringLiteral("MZ_OPEN")));

    // A fresh salt each time: equal passwords must not give equal lines.
    writer.change(password);
    // Two hashes of the same password must differ because of the salt. The second store then shows
    // the new line still verifies.
    QVERIFY(readFileBytes(m_tqPas) != bytes);
    QVERIFY(store().accepts(password));
}

void TestPassword::accepts_data()
{
    QTest::addColumn<QByteArray>("tqPas");
    QTest::addColumn<QByteArray>("master");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("accepted");

    const QByteArray missing;
    const QByteArray empty("");
    // With no file the default "tq" works, compared exactly: other case, a trailing space and an
    // empty entry are all refused.
    QTest::newRow("missing: default") << missing << missing << "tq" << true;
    QTest::newRow("missing: other case") << missing << missing << "TQ" << false;
    QTest::newRow("missing: trailing space") << missing << missing << "tq " << false;
    QTest::newRow("missing: empty entry") << missing << missing << "" << false;
    QTest::newRow("missing: master") << missing << missing << "MZ_OPEN" << true;
    QTest::newRow("missing: master other case") << missing << missing << "mz_open" << false;
    // A file with no line behaves like a missing one and keeps the default.
    QTest::newRow("no line: default") << empty << missing << "tq" << true;
    // A line that is not in hash form is compared as the password itself. Only the first line
    // counts, and once it exists the default no longer opens.
    QTest::newRow("legacy: itself") << QByteArray("abc\r\n") << missing << "abc" << true;
    QTest::newRow("legacy: other case") << QByteArray("abc\r\n") << missing << "ABC" << false;
    QTest::newRow("legacy: prefix") << QByteArray("abc\r\n") << missing << "ab" << false;
    QTest::newRow("legacy: longer") << QByteArray("abc\r\n") << missing << "abcd" << false;
    QTest::newRow("legacy: default gone") << QByteArray("abc\r\n") << missing << "tq" << false;
    QTest::newRow("legacy: master") << QByteArray("abc\r\n") << missing << "MZ_OPEN" << true;
    QTest::newRow("legacy: second line ignored")
        << QByteArray("abc\r\nxyz\r\n") << missing << "xyz" << false;
    // A stored empty line means the password is empty. It accepts the empty entry and refuses the
    // default.
    QTest::newRow("empty line: empty entry") << QByteArray("\r\n") << missing << "" << true;
    QTest::newRow("empty line: default gone") << QByteArray("\r\n") << missing << "tq" << false;
    QTest::newRow("hash: itself") << kSecretHashLine + "\r\n" << missing << "Secret" << true;
    QTest::newRow("hash: other case") << kSecretHashLine + "\r\n" << missing << "secret" << false;
    // The hash line must never be taken as a plain password, or anyone who could read the file
    // could unlock with it.
    QTest::newRow("hash: the line itself")
        << kSecretHashLine + "\r\n"
        << missing << QString::fromLatin1(kSecretHashLine) << false;
    QTest::newRow("hash: master") << kSecretHashLine + "\r\n" << missing << "MZ_OPEN" << true;
    // A single changed key digit must refuse, so the key comparison covers every digit.
    QTest::newRow("hash: key digit changed") << kBrokenHashLine + "\r\n"
                                             << missing << "Secret" << false;
    // A master file replaces the built-in master. It does not affect the stored password or the
    // default, which the next two rows check.
    QTest::newRow("master file: built-in gone") << missing << kBossHashLine + "\r\n"
                                                << "MZ_OPEN" << false;
    QTest::newRow("master file: its own") << missing << kBossHashLine + "\r\n"
                                          << "boss" << true;
    QTest::newRow("master file: stored still") << kSecretHashLine + "\r\n"
                                               << kBossHashLine + "\r\n"
                                               << "Secret" << true;
    QTest::newRow("master file: default still") << missing << kBossHashLine + "\r\n"
                                                << "tq" << true;
}

void TestPassword::accepts()
{
    QFETCH(QByteArray, tqPas);
    QFETCH(QByteArray, master);
    QFETCH(QString, entry);
    QFETCH(bool, accepted);
    writeIfGiven(m_tqPas, tqPas);
    writeIfGiven(m_master, master);
    // Each row builds its own store after writing the files, so the rows cannot see one another's
    // state.
    QCOMPARE(store().accepts(entry), accepted);
}

void TestPassword::unlockDialog_data()
{
    QTest::addColumn<QByteArray>("tqPas");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("hint");

    // The hint shows only while no file exists. The last row has an empty stored line and still
    // hides it.
    QTest::newRow("default") << QByteArray() << "tq" << true << true;
    QTest::newRow("default, wrong") << QByteArray() << "tQ" << false << true;
    QTest::newRow("stored") << kSecretHashLine + "\r\n"
                            << "Secret" << true << false;
    QTest::newRow("stored, default refused") << kSecretHashLine + "\r\n"
                                             << "tq" << false << false;
    QTest::newRow("stored, master") << kSecretHashLine + "\r\n"
                                    << "MZ_OPEN" << true << false;
    QTest::newRow("empty stored, empty entry") << QByteArray("\r\n") << "" << true << false;
}

void TestPassword::unlockDialog()
{
    QFETCH(QByteArray, tqPas);
    QFETCH(QString, entry);
    QFETCH(bool, accepted);
    QFETCH(bool, hint);
    writeIfGiven(m_tqPas, tqPas);

    frmTQ_PassChk dialog(store());
    // The hint text is checked in every row, whether it is visible or not.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Check User"));
    dialog.show();
    auto* hintLabel = dialog.findChild<QLabel*>(QStringLiteral("lblHint"));
    QVERIFY(hintLabel);
    QCOMPARE(hintLabel->text(), QStringLiteral("first time : tq"));
    QCOMPARE(hintLabel->isVisible(), hint);

    setText(dialog, "txtPassword", entry);
    // A refused entry gives no message box of any kind. The dialog just stays open.
    QVERIFY(!clickOkShowsMessageBox(dialog));
    // Accepted rows close the dialog, and refused ones leave it visible with a result that is not
    // Accepted.
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    // A refused entry stays for the user to correct.
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->text(), entry);
}

void TestPassword::unlockDialogRereadsOnOpening()
{
    // The dialog is built while no file exists, so it first shows the hint.
    frmTQ_PassChk dialog(store());
    dialog.show();
    auto* hintLabel = dialog.findChild<QLabel*>(QStringLiteral("lblHint"));
    QVERIFY(hintLabel->isVisible());
    dialog.hide();

    // The file is written only after construction. Showing the dialog again must read it afresh,
    // hiding the hint and dropping the default.
    writeFileBytes(m_tqPas, kSecretHashLine + "\r\n");
    dialog.show();
    QVERIFY(!hintLabel->isVisible());
    setText(dialog, "txtPassword", QStringLiteral("tq"));
    clickOk(dialog);
    // Still open, because "tq" is no longer accepted once a password is stored.
    QVERIFY(dialog.isVisible());
    setText(dialog, "txtPassword", QStringLiteral("Secret"));
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestPassword::changeDialogRefuses_data()
{
    QTest::addColumn<QByteArray>("tqPas");
    QTest::addColumn<QString>("oldEntry");
    QTest::addColumn<QString>("newEntry");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");

    const QString oldFail = QStringLiteral("Old PASSWORD Fail.");
    const QString confirmFail = QStringLiteral("New PASSWORD/Confirm PASSWORD Fail.");
    const QByteArray secret = kSecretHashLine + "\r\n";
    // The old entry is compared case-sensitively, and the default stops counting once a password
    // is stored.
    QTest::newRow("old wrong") << secret << "secret"
                               << "n"
                               << "n" << oldFail;
    QTest::newRow("old default after change") << secret << "tq"
                                              << "n"
                                              << "n" << oldFail;
    // Both the old entry and the confirmation are wrong, yet only the old-password message
    // appears. The old entry is checked first, and the check stops there.
    QTest::newRow("old wrong, confirm differs too") << secret << "x"
                                                    << "a"
                                                    << "b" << oldFail;
    QTest::newRow("confirm differs") << secret << "Secret"
                                     << "new1"
                                     << "new2" << confirmFail;
    // The new entry and its confirmation must match exactly. One trailing space is enough to
    // refuse.
    QTest::newRow("confirm has a space") << secret << "Secret"
                                         << "new"
                                         << "new " << confirmFail;
    QTest::newRow("confirm empty") << QByteArray("abc\r\n") << "abc"
                                   << "new"
                                   << "" << confirmFail;
}

void TestPassword::changeDialogRefuses()
{
    QFETCH(QByteArray, tqPas);
    QFETCH(QString, oldEntry);
    QFETCH(QString, newEntry);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    writeFileBytes(m_tqPas, tqPas);

    RecordingPassMdy dialog(store());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Password Change"));
    dialog.show();
    setText(dialog, "txtOld", oldEntry);
    setText(dialog, "txtNew", newEntry);
    setText(dialog, "txtConfirm", confirm);
    clickOk(dialog);

    // Exactly one message per refusal, never the old and the confirm messages together.
    QCOMPARE(dialog.messages, QStringList{message});
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.result() != QDialog::Accepted);
    // A refused change leaves the file byte for byte as it was.
    QCOMPARE(readFileBytes(m_tqPas), tqPas);
}

void TestPassword::changeDialogStores_data()
{
    QTest::addColumn<QByteArray>("tqPas");
    QTest::addColumn<QString>("oldEntry");
    QTest::addColumn<QString>("newEntry");

    QTest::newRow("from the default") << QByteArray() << "tq"
                                      << "fresh";
    QTest::newRow("from a hash") << kSecretHashLine + "\r\n"
                                 << "Secret"
                                 << "Secret2";
    // Old passwords hold letters that are not hexadecimal: the stored line is 96 random hex
    // digits, which contain a text such as "abc" now and then by chance.
    QTest::newRow("legacy line replaced") << QByteArray("xyz\r\n") << "xyz"
                                          << "xyw";
    // The master is accepted as the old password and allows the change.
    QTest::newRow("master as old") << kSecretHashLine + "\r\n"
                                   << "MZ_OPEN"
                                   << "viaMaster";
    // Changing to the empty password still writes a hash line and not an empty line.
    QTest::newRow("to empty") << QByteArray("xyz\r\n") << "xyz"
                              << "";
}

void TestPassword::changeDialogStores()
{
    QFETCH(QByteArray, tqPas);
    QFETCH(QString, oldEntry);
    QFETCH(QString, newEntry);
    writeIfGiven(m_tqPas, tqPas);

    RecordingPassMdy dialog(store());
    dialog.show();
    setText(dialog, "txtOld", oldEntry);
    setText(dialog, "txtNew", newEntry);
    setText(dialog, "txtConfirm", newEntry);
    clickOk(dialog);
    QVERIFY2(dialog.messages.isEmpty(), qPrintable(dialog.messages.join(QLatin1Char('|'))));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    const QByteArray bytes = readFileBytes(m_tqPas);
    QVERIFY2(kHashedFile.match(QString::fromLatin1(bytes)).hasMatch(), bytes.constData());
    // Skipped for the master, which stays accepted after any change and would make the second
    // check fail.
    if (oldEntry != QLatin1String("MZ_OPEN")) {
        QVERIFY(!bytes.contains(oldEntry.toUtf8()));
        QVERIFY(!store().accepts(oldEntry));
    }

    // What the user meets next: the unlock dialog takes the new password and the master.
    for (const QString& entry : {newEntry, QStringLiteral("MZ_OPEN")}) {
        frmTQ_PassChk unlock(store());
        unlock.show();
        // A password is now stored, so the first-time hint must stay hidden.
        QVERIFY(!unlock.findChild<QLabel*>(QStringLiteral("lblHint"))->isVisible());
        setText(unlock, "txtPassword", entry);
        clickOk(unlock);
        QCOMPARE(unlock.result(), int(QDialog::Accepted));
    }
}

void TestPassword::changeDialogWriteFailureKeepsOldPassword()
{
    // A folder where the file should be: it cannot be read or replaced, even by root.
    QVERIFY(QDir().mkpath(m_tqPas));

    RecordingPassMdy dialog(store());
    dialog.show();
    setText(dialog, "txtOld", QStringLiteral("tq"));
    setText(dialog, "txtNew", QStringLiteral("never"));
    setText(dialog, "txtConfirm", QStringLiteral("never"));
    clickOk(dialog);

    // Exactly one message, whose wording is not checked. It must only be non-empty.
    QCOMPARE(dialog.messages.size(), 1);
    QVERIFY(!dialog.messages.first().isEmpty());
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.result() != QDialog::Accepted);
    // The failed write must not replace or remove what stood at the path.
    QVERIFY(QFileInfo(m_tqPas).isDir());

    // Both the next opening and a fresh store keep the old password.
    dialog.hide();
    dialog.show();
    dialog.messages.clear();
    setText(dialog, "txtOld", QStringLiteral("never"));
    clickOk(dialog);
    // After a failed write the default still counts as the old password and "never" does not. The
    // dialog's store did not take the new password into memory.
    QCOMPARE(dialog.messages, QStringList{QStringLiteral("Old PASSWORD Fail.")});
    QVERIFY(store().accepts(QStringLiteral("tq")));
    QVERIFY(!store().accepts(QStringLiteral("never")));
}

void TestPassword::lockControls_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("color");
    // Colours as R + 256*G + 65536*B.
    QTest::newRow("unlocked") << false << "&Lock ON"
                              << "Lock ON" << 12648384;
    QTest::newRow("locked") << true << "&Lock OFF"
                            << "Lock OFF" << 8421631;
}

void TestPassword::lockControls()
{
    QFETCH(bool, locked);
    QFETCH(QString, menu);
    QFETCH(QString, button);
    QFETCH(int, color);
    // These are static, so no lock object is needed to check the text and colour for either state.
    QCOMPARE(PanelLock::menuText(locked), menu);
    QCOMPARE(PanelLock::buttonText(locked), button);
    QCOMPARE(PanelLock::buttonColor(locked), color);
}

void TestPassword::lockSignalsOnlyRealChanges()
{
    PanelLock lock;
    // A new lock starts unlocked.
    QVERIFY(!lock.isLocked());
    QSignalSpy spy(&lock, &PanelLock::lockChanged);

    lock.unlock();
    // Unlocking while already unlocked emits nothing.
    QCOMPARE(spy.count(), 0);
    lock.lock();
    lock.lock();
    QVERIFY(lock.isLocked());
    // Two lock calls give one signal. Only a real change of state emits.
    QCOMPARE(spy.count(), 1);
    // The signal's only argument is the new state.
    QCOMPARE(spy.takeFirst().at(0).toBool(), true);
    lock.unlock();
    QVERIFY(!lock.isLocked());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toBool(), false);
}

// Supplies main and an application object, which the dialogs and message boxes need.
QTEST_MAIN(TestPassword)
#include "test_password.moc"
