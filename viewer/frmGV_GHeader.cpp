#include "frmGV_GHeader.h"

#include "ChartWidget.h"
#include "OkCancelRow.h"

#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

frmGV_GHeader::frmGV_GHeader(ChartWidget* chart, ViewerSettings::ScaleTable* table,
                             QWidget* parent)
    : QDialog(parent), m_chart(chart), m_table(table)
{
    setWindowTitle(tr("Graph Title Setup"));

    m_title = new QLineEdit(chart->ChartGetTitle(ChartWidget::TitlePosition::Top), this);
    m_title->setObjectName(QStringLiteral("txtTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setMinimumWidth(240);

    // The sample is an empty chart under a white strip holding the field, so the field sits
    // where the title row of a real chart would be.
    auto* sample = new ChartWidget(this);
    sample->setObjectName(QStringLiteral("chtSample"));
    sample->setMinimumSize(320, 180);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, Qt::white);
    frame->setPalette(palette);
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(4, 4, 4, 4);
    inFrame->addWidget(m_title, 0, Qt::AlignHCenter);
    inFrame->addWidget(sample, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(makeOkCancelRow(this));
}

void frmGV_GHeader::accept()
{
    const QString text = m_title->text();
    m_table->cells[ViewerSettings::ScaleTable::Title] = text;
    // Only the title is stored, onto the file as it is now, so a second viewer's scales and
    // margins are kept. The chart shows the new title for this run even when the file cannot
    // be written, but the user is told that it will be gone at the next start.
    int errorNumber = 0;
    QString errorText;
    if (!m_table->saveColumns({ViewerSettings::ScaleTable::Title}, &errorNumber, &errorText))
        showMessage(QStringLiteral("%1 : %2").arg(errorNumber).arg(errorText));
    m_chart->ChartSetTitle(ChartWidget::TitlePosition::Top, text);
    m_chart->ChartRefresh();
    QDialog::accept();
}

void frmGV_GHeader::showMessage(const QString& text)
{
    QMessageBox::information(this, windowTitle(), text);
}
