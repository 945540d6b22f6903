#include "frmTQ_PTN_SEG.h"

#include "Numbers.h"
#include "OkCancelRow.h"
#include "PatternFormat.h"
#include "PatternTable.h"
#include "RegisterValue.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

frmTQ_PTN_SEG::frmTQ_PTN_SEG(PatternTable* table, int segment, const QString& svText,
                             const QString& timeText, const QPair<QString, QString>& unitLabels,
                             int dp, QWidget* parent)
    : QDialog(parent), m_table(table), m_segment(segment), m_svText(svText), m_timeText(timeText),
      m_units(unitLabels), m_dp(std::max(dp, 0))
{
    setObjectName(QStringLiteral("frmTQ_PTN_SEG"));
    setWindowTitle(tr("SEG Data"));

    m_segNo = new QLabel(QString::number(segment));
    m_segNo->setObjectName(QStringLiteral("lblSegNo"));
    QFont bold = m_segNo->font();
    bold.setBold(true);
    m_segNo->setFont(bold);

    m_sv = new QLineEdit;
    m_sv->setObjectName(QStringLiteral("txtSV"));
    m_tm1 = new QLineEdit;
    m_tm1->setObjectName(QStringLiteral("txtTM1"));
    m_tm2 = new QLineEdit;
    m_tm2->setObjectName(QStringLiteral("txtTM2"));
    for (QLineEdit* part : {m_tm1, m_tm2})
        part->setMaximumWidth(48);
    m_unit1 = new QLabel;
    m_unit1->setObjectName(QStringLiteral("lblTMUnit1"));
    m_unit2 = new QLabel;
    m_unit2->setObjectName(QStringLiteral("lblTMUnit2"));
    m_off = new QCheckBox(tr("OFF"));
    m_off->setObjectName(QStringLiteral("chkOFF"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("SEG NO.")), 0, 0);
    grid->addWidget(m_segNo, 0, 1);
    grid->addWidget(new QLabel(tr("SV")), 1, 0);
    grid->addWidget(new QLabel(tr("Set Value")), 1, 1);
    grid->addWidget(m_sv, 1, 2, 1, 4);
    grid->addWidget(new QLabel(tr("TM")), 2, 0);
    grid->addWidget(new QLabel(tr("Segment Time")), 2, 1);
    grid->addWidget(m_tm1, 2, 2);
    grid->addWidget(m_unit1, 2, 3);
    grid->addWidget(m_tm2, 2, 4);
    grid->addWidget(m_unit2, 2, 5);
    grid->addWidget(m_off, 3, 2, 1, 4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(makeOkCancelRow(this, &m_ok));

    connect(m_off, &QCheckBox::toggled, this, [this](bool off) {
        m_tm1->setEnabled(!off);
        m_tm2->setEnabled(!off);
        // Ticked by the operator, OFF ends the pattern here: OK stores the time of empty
        // fields, 0, which shows "00:00". A time left in the greyed fields would be stored
        // and keep the segment running.
        if (off) {
            m_tm1->clear();
            m_tm2->clear();
        }
    });
    connect(m_sv, &QLineEdit::editingFinished, this, [this] {
        if (!finishSv())
            noteCorrection(m_sv);
    });
    connect(m_tm1, &QLineEdit::editingFinished, this, [this] {
        if (!finishTimePart(m_tm1, true))
            noteCorrection(m_tm1);
    });
    connect(m_tm2, &QLineEdit::editingFinished, this, [this] {
        if (!finishTimePart(m_tm2, false))
            noteCorrection(m_tm2);
    });

    m_loadTimer = new QTimer(this);
    m_loadTimer->setObjectName(QStringLiteral("tmrLoad"));
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setInterval(LoadDelayMs);
    connect(m_loadTimer, &QTimer::timeout, this, &frmTQ_PTN_SEG::load);
}

void frmTQ_PTN_SEG::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_loadTimer->start();
}

void frmTQ_PTN_SEG::load()
{
    m_unit1->setText(m_units.first);
    m_unit2->setText(m_units.second);
    m_sv->setText(m_svText);
    m_off->setChecked(false);
    m_tm1->clear();
    m_tm2->clear();
    if (m_timeText == QLatin1String("OFF")) {
        m_off->setChecked(true);
    } else if (!m_timeText.isEmpty()) {
        const QStringList parts = m_timeText.split(QLatin1Char(':'));
        m_tm1->setText(parts.value(0));
        m_tm2->setText(parts.value(1));
    }
}

bool frmTQ_PTN_SEG::finishSv()
{
    // SV × 10^dp goes to a 16-bit register: a number past it would wrap into another value.
    const RegisterValue value = RegisterValue::fromEntry(m_sv->text(), m_dp);
    if (!value.clamped)
        return true;
    m_sv->setText(value.boundText);
    return false;
}

bool frmTQ_PTN_SEG::finishTimePart(QLineEdit* edit, bool first)
{
    const QString text = edit->text();
    const QString limited =
        first ? PatternFormat::limitFirstPart(text) : PatternFormat::limitSecondPart(text);
    if (limited == text)
        return true;
    edit->setText(limited);
    return false;
}

bool frmTQ_PTN_SEG::finishEdits()
{
    bool unchanged = finishSv();
    unchanged = finishTimePart(m_tm1, true) && unchanged;
    unchanged = finishTimePart(m_tm2, false) && unchanged;
    return unchanged;
}

void frmTQ_PTN_SEG::noteCorrection(const QLineEdit* edit)
{
    // The edit ended by Return in the field (which goes on to press OK) or by pressing OK
    // itself: the corrected text has not been seen yet, so that OK must not write it.
    const QWidget* focus = QApplication::focusWidget();
    if (focus == edit || focus == m_ok)
        m_correctionUnseen = true;
}

void frmTQ_PTN_SEG::accept()
{
    // A limit that changes a field here, or did so as part of this OK, was not seen by the
    // operator: show it and wait for the next OK.
    const bool unseen = m_correctionUnseen;
    m_correctionUnseen = false;
    if (!finishEdits() || unseen)
        return;
    // The table keeps the unrounded product; the download rounds it.
    const double sv = LeadingNumber(m_sv->text()) * std::pow(10.0, m_dp);
    m_table->setText(2 * m_segment + 2, NumberText(sv));
    m_table->setText(2 * m_segment + 3,
                     NumberText(PatternFormat::timeValue(m_tm1->text(), m_tm2->text())));
    QDialog::accept();
}
