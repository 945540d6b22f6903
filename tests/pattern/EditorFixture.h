#pragma once

// The pattern editor on a fake line of scripted meters, with its dialogs replaced by what a
// test scripts. Shared by the editor's tests.
#include "FakeLine.h"
#include "LinkEngine.h"
#include "frmTQ_PTN.h"
#include "frmTQ_PTN_SEG.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

// Fires a one-shot timer as its time-out does: it stops, then times out; whatever is active
// afterwards was started again.
inline void fire(QObject* owner, const char* timerName)
{
    auto* timer = owner->findChild<QTimer*>(QString::fromLatin1(timerName));
    if (!timer)
        qFatal("no timer %s", timerName);
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
}

template <class T> T* child(QObject* owner, const QString& name)
{
    T* widget = owner->findChild<T*>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

// Types into a field as the operator does, so the field reports every change.
inline void type(QLineEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The editor with its dialogs replaced by what a test scripts: the segment dialog is shown,
// loaded and handed to `onSegment`; file dialogs answer from fields; message boxes are kept.
class RecordingEditor : public frmTQ_PTN
{
public:
    using frmTQ_PTN::frmTQ_PTN;

    QList<int> opened;
    std::function<void(frmTQ_PTN_SEG*)> onSegment;
    QString openAnswer;
    QString saveAnswer;
    QStringList savePresets;
    int openQuestions = 0;
    QStringList boxes;

protected:
    int runDialog(QDialog* dialog) override
    {
        auto* segment = qobject_cast<frmTQ_PTN_SEG*>(dialog);
        if (!segment)
            qFatal("the editor ran a dialog that is not the segment dialog");
        opened << segment->segment();
        if (!onSegment)
            return QDialog::Rejected;
        dialog->show();
        fire(dialog, "tmrLoad");
        onSegment(segment);
        dialog->hide();
        return dialog->result();
    }
    QString askOpenFileName() override
    {
        ++openQuestions;
        return openAnswer;
    }
    QString askSaveFileName(const QString& preset) override
    {
        savePresets << preset;
        return saveAnswer;
    }
    void showMessageBox(const QString& text) override { boxes << text; }
};

// How far the link has got when the editor opens.
enum class LinkAt
{
    Closed,      ///< the port was never opened
    Identifying, ///< the port is open, the meter not yet identified
    Online,      ///< identified, the meter not yet polled
    Polled,      ///< identified and polled once
};

// Meter 1 on a fake line (DP-P 0, program stopped), the link brought to `at`, and the editor
// opened on it. Every link timer is manual: nothing goes out unless a test steps the line.
struct Fixture
{
    explicit Fixture(LinkAt at = LinkAt::Polled) : line({1})
    {
        line.meters[1].registers = {{614, 0}, {101, 0}};
        if (at == LinkAt::Identifying && !line.open())
            qFatal("the fake port did not open");
        if (at >= LinkAt::Online && !line.goOnline())
            qFatal("meter 1 did not go online");
        if (at == LinkAt::Polled && line.cycle().brief() != QLatin1String("DRR1/18"))
            qFatal("meter 1 was not polled");
        editor = std::make_unique<RecordingEditor>(&line.engine);
    }

    LinkEngine& engine() { return line.engine; }
    PatternTable& table() { return line.engine.pattern(); }
    QString gridText(int row, int column)
    {
        return child<QTableWidget>(editor.get(), "sprdSEG")->item(row, column)->text();
    }
    QString text(const QString& name)
    {
        if (auto* edit = editor->findChild<QLineEdit*>(name))
            return edit->text();
        if (auto* list = editor->findChild<QComboBox*>(name))
            return list->currentText();
        return child<QLabel>(editor.get(), name)->text();
    }
    QLineEdit* field(const QString& name) { return child<QLineEdit>(editor.get(), name); }
    QStringList tableTexts()
    {
        QStringList texts;
        for (int row = 1; row <= PatternTable::RowCount; ++row)
            texts << table().text(row);
        return texts << table().dpText();
    }
    // Segment k's time (TMk, row 2k+3) for each entry; the others stay as they are.
    void setTimes(const QList<int>& times)
    {
        for (int k = 1; k <= times.size(); ++k)
            table().setText(2 * k + 3, QString::number(times[k - 1]));
    }
    void setSetValues(const QList<int>& values)
    {
        for (int k = 1; k <= values.size(); ++k)
            table().setText(2 * k + 2, QString::number(values[k - 1]));
    }
    void click(const QString& button) { child<QPushButton>(editor.get(), button)->click(); }
    QTimer* timer(const QString& name) { return child<QTimer>(editor.get(), name); }

    Line line;
    std::unique_ptr<RecordingEditor> editor; // last: it is closed before the line goes
};
