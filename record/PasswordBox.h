#pragma once

#include <QLineEdit>

/// A password entry box of the lock dialogs: "*" for each character, whatever bullet the
/// desktop theme would draw.
inline QLineEdit* passwordBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return box;
}
