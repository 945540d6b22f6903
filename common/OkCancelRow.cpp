#include "OkCancelRow.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

// Builds the right-aligned OK/Cancel row: OK is the dialog's default button and accepts, Cancel
// rejects, both parented to the dialog; the caller places the returned layout.
QHBoxLayout* makeOkCancelRow(QDialog* dialog, QPushButton** okOut)
{
    auto* ok = new QPushButton(QDialog::tr("&OK"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QDialog::tr("&Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    // okOut may be null when no handle on OK is needed.
    if (okOut)
        *okOut = ok;
    return row;
}
