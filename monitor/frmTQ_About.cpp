/*
 * Builds the About dialog: a product picture beside a column with the version line in a bold font
 * four points larger than the label's own, a link to the product pages shipped with the program,
 * and a Close button that accepts the dialog.
 */
#include "frmTQ_About.h"

#include "AppDir.h"
#include "ProductPicture.h"
#include "mdlAutoRunApp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmTQ_About::frmTQ_About(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("About"));
    auto* picture = new QLabel;
    picture->setPixmap(ProductPicture::make(QSize(220, 150)));

    auto* version = new QLabel(versionText());
    version->setObjectName(QStringLiteral("lblVersion"));
    QFont big = version->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    version->setFont(big);

    // The product pages ship with the program, so the link works without a network.
    const QString pages = AppDir::sharedFilePath(QStringLiteral("Help/TQ RM.html"));
    auto* link = new QLabel(QStringLiteral("<a href=\"pages\">%1</a>").arg(tr("Product pages")));
    link->setObjectName(QStringLiteral("lblLink"));
    // The slot ignores the link's href and opens the captured file path, copied into the lambda so
    // it stays valid for the dialog's lifetime.
    connect(link, &QLabel::linkActivated, this,
            [this, pages] { mdlAutoRunApp::open(pages, this); });

    auto* close = new QPushButton(tr("&Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(version);
    text->addWidget(link);
    text->addStretch();
    text->addWidget(close, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(text);
}
