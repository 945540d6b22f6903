/*
 * Changes the password through a PasswordStore that the dialog holds by value. Each showing
 * reloads the store. OK checks the old entry, then checks that the new and confirm entries match,
 * then asks the store to change the password. It stops with a warning at the first failure, and
 * warnings go through the virtual showMessage.
 */
#include "frmTQ_PassMdy.h"

#include "OkCancelRow.h"
#include "PasswordBox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <utility>

frmTQ_PassMdy::frmTQ_PassMdy(PasswordStore store, QWidget* parent)
    : QDialog(parent), m_store(std::move(store))
{
    setWindowTitle(tr("Password Change"));

    m_old = passwordBox("txtOld", this);
    m_new = passwordBox("txtNew", this);
    m_confirm = passwordBox("txtConfirm", this);

    auto* form = new QFormLayout;
    form->addRow(tr("Old PASSWORD"), m_old);
    form->addRow(tr("New PASSWORD"), m_new);
    form->addRow(tr("Confirm PASSWORD"), m_confirm);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(makeOkCancelRow(this));
}

void frmTQ_PassMdy::showEvent(QShowEvent* event)
{
    // The password may have been changed since the last opening.
    m_store.reload();
    QDialog::showEvent(event);
}

void frmTQ_PassMdy::accept()
{
    // The old entry is checked before the new ones are compared, so a wrong old password is the
    // message shown even when the new entries also disagree.
    if (!m_store.accepts(m_old->text())) {
        showMessage(tr("Old PASSWORD Fail."));
        return;
    }
    if (m_new->text() != m_confirm->text()) {
        showMessage(tr("New PASSWORD/Confirm PASSWORD Fail."));
        return;
    }
    QString error;
    if (!m_store.change(m_new->text(), &error)) {
        showMessage(tr("The password could not be saved: %1").arg(error));
        return;
    }
    QDialog::accept();
}

void frmTQ_PassMdy::showMessage(const QString& text)
{
    QMessageBox::warning(this, windowTitle(), text, QMessageBox::Ok);
}
