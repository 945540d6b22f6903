/*
 * Collects the helpers a screenshot run shares around the Qt event loop. The waiting helpers
 * (waitFor, pause, withDialog) run the event loop in short slices, so the application's timers and
 * paints go on meanwhile. That includes the 100 ms stray-box guard started in the constructor,
 * which closes any message box that turns up. Every problem goes through fail, which keeps it in
 * m_failures and prints it to stderr, and save adds each picture's name to m_written, so the
 * caller reads both lists at the end.
 */
#include "ShotSession.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {

bool isFlat(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

} // namespace

ShotSession::ShotSession(const QString& outputDir) : m_outputDir(outputDir)
{
    // The timer is made without a parent, hence the delete in the destructor; it fires only while
    // events are being processed.
    m_strayGuard = new QTimer;
    m_strayGuard->setInterval(100);
    QObject::connect(m_strayGuard, &QTimer::timeout, [this] { closeStrayMessageBoxes(); });
    m_strayGuard->start();
}

ShotSession::~ShotSession()
{
    delete m_strayGuard;
}

bool ShotSession::save(QWidget* widget, const QString& name)
{
    // Lets pending paint events run so that the grab shows the window's current state.
    QCoreApplication::processEvents();
    const QImage image = widget->grab().toImage();
    // isNull is tested first, so isFlat never reads pixel (0, 0) of an empty image.
    if (image.isNull() || isFlat(image)) {
        fail(name + QStringLiteral(": the window painted nothing but one colour"));
        return false;
    }
    const QString path = QDir(m_outputDir).filePath(name);
    if (!image.save(path, "PNG")) {
        fail(name + QStringLiteral(": cannot write ") + path);
        return false;
    }
    m_written << name;
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
    return true;
}

bool ShotSession::waitFor(const std::function<bool()>& ready, int timeoutMs, const QString& what)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.elapsed() > timeoutMs) {
            fail(what);
            return false;
        }
        // Handles pending events for at most 20 ms, then sleeps 5 ms, so the loop does not spin
        // the processor between checks.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void ShotSession::pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void ShotSession::withDialog(const std::function<void()>& open, const char* className,
                             const std::function<void(QDialog*)>& work)
{
    // A modal widget that is already up before open() is not taken for the new dialog.
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    bool seen = false;
    QTimer watch;
    watch.setInterval(20);
    // open() blocks in the dialog's own loop, so this timer is what reaches the dialog; message
    // boxes are left to closeStrayMessageBoxes.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == before || qobject_cast<QMessageBox*>(dialog))
            return;
        // Stopped first, so the nested event processing in pause and work cannot run this handler
        // again.
        watch.stop();
        seen = true;
        // work may close or delete the dialog, so it is checked through a QPointer before reject,
        // which ends the dialog's loop and lets open() return.
        const QPointer<QDialog> guard(dialog);
        if (dialog->inherits(className)) {
            // Let it lay out and paint once before anything is read from it.
            pause(200);
            work(dialog);
        } else {
            fail(QStringLiteral("expected %1, got \"%2\"")
                     .arg(QLatin1String(className), dialog->windowTitle()));
        }
        if (guard && guard->isVisible())
            guard->reject();
    });
    watch.start();
    open();
    watch.stop();
    if (!seen)
        fail(QStringLiteral("%1 did not open").arg(QLatin1String(className)));
}

bool ShotSession::click(QWidget* window, const QString& name)
{
    auto* button = window->findChild<QAbstractButton*>(name);
    if (!button) {
        fail(QStringLiteral("%1 has no button %2").arg(window->windowTitle(), name));
        return false;
    }
    button->click();
    return true;
}

void ShotSession::trigger(QWidget* window, const char* command)
{
    if (auto* action = window->findChild<QAction*>(QLatin1String(command)))
        action->trigger();
    else
        fail(QStringLiteral("%1 has no command %2")
                 .arg(window->windowTitle(), QLatin1String(command)));
}

void ShotSession::fail(const QString& what)
{
    m_failures << what;
    std::fprintf(stderr, "tq_screenshots: %s\n", qPrintable(what));
}

void ShotSession::closeStrayMessageBoxes()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
        return;
    fail(QStringLiteral("message \"%1\": %2").arg(box->windowTitle(), box->text()));
    box->reject();
}
