#pragma once

#include "PasswordStore.h"

#include <QDialog>

class QLabel;
class QLineEdit;

/// The unlock dialog: accepts once the stored or the master password is entered.
class frmTQ_PassChk : public QDialog
{
    Q_OBJECT
public:
    explicit frmTQ_PassChk(PasswordStore store = PasswordStore(), QWidget* parent = nullptr);

    /// A wrong password keeps the dialog open without a word, so nothing hints at what failed.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PasswordStore m_store;
    QLineEdit* m_password = nullptr;
    QLabel* m_hint = nullptr;
};
