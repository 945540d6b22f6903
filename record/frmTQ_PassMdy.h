#pragma once

#include "PasswordStore.h"

#include <QDialog>

class QLineEdit;

/// The password change dialog: checks the old password, then stores the new one hashed.
class frmTQ_PassMdy : public QDialog
{
    Q_OBJECT
public:
    explicit frmTQ_PassMdy(PasswordStore store = PasswordStore(), QWidget* parent = nullptr);

    /// Stays open on every failure, so the user can correct the entries.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    /// A warning with an OK button only; virtual so tests can catch it without a modal loop.
    virtual void showMessage(const QString& text);

private:
    PasswordStore m_store;
    QLineEdit* m_old = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_confirm = nullptr;
};
