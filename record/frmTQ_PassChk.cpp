#include "frmTQ_PassChk.h"

#include "OkCancelRow.h"
#include "PasswordBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>
#include <utility>

frmTQ_PassChk::frmTQ_PassChk(PasswordStore store, QWidget* parent)
    : QDialog(parent), m_store(std::move(store))
{
    setWindowTitle(tr("Check User"));

    auto* label = new QLabel(tr("PASSWORD"), this);
    m_password = passwordBox("txtPassword", this);
    label->setBuddy(m_password);

    m_hint = new QLabel(tr("first time : %1").arg(PasswordStore::defaultPassword()), this);
    m_hint->setObjectName(QStringLiteral("lblHint"));
    QPalette palette = m_hint->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    m_hint->setPalette(palette);

    auto* entryRow = new QHBoxLayout;
    entryRow->addWidget(label);
    entryRow->addWidget(m_password, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entryRow);
    layout->addWidget(m_hint);
    layout->addLayout(makeOkCancelRow(this));
}

void frmTQ_PassChk::showEvent(QShowEvent* event)
{
    // The password may have been changed since the last opening.
    m_store.reload();
    // The hint gives the default away, so it shows only while the default is in force.
    m_hint->setVisible(!m_store.hasStoredPassword());
    QDialog::showEvent(event);
}

void frmTQ_PassChk::accept()
{
    if (m_store.accepts(m_password->text()))
        QDialog::accept();
}
