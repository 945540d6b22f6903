/*
 * Builds the About dialog: a chart picture drawn in code sits left of a column holding the product
 * text, set three points larger and bold, and a help link; a Close button below accepts the
 * dialog. Clicking the link opens the help page in the application directory through
 * mdlAutoRunApp::open, whatever the link's href. The fixed-size constraint keeps the window at its
 * layout's size hint, so it cannot be resized.
 */
#include "frmGV_About.h"

#include "AppDir.h"
#include "mdlAutoRunApp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

/// A small chart picture: three lines rising over a grid, in the series colours.
QPixmap aboutPicture()
{
    QPixmap picture(96, 72);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(210, 210, 210));
    // Six grey grid lines, at x = 8, 24, 40, 56, 72 and 88, inside the 64-pixel-high frame.
    for (int x = 8; x < 96; x += 16)
        painter.drawLine(x, 4, x, 68);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawRect(4, 4, 88, 64);
    const QColor colours[3] = {Qt::blue, Qt::red, QColor(0, 128, 0)};
    for (int s = 0; s < 3; ++s) {
        QPolygonF line;
        // Each series climbs along 20·(1 − 1/(1 + 0.5i)): at i = 0 it sits at y = 60 − 12s, and at
        // i = 8 it reaches 16 pixels higher (1/(1+4) = 0.2), so series 0 runs from 60 to 44,
        // series 2 from 36 to 20, across x = 6 to 90.
        for (int i = 0; i <= 8; ++i)
            line << QPointF(6 + i * 10.5, 60 - s * 12 - 20 * (1 - 1.0 / (1 + i * 0.5)));
        painter.setPen(QPen(colours[s], 2));
        painter.drawPolyline(line);
    }
    return picture;
}

} // namespace

QString frmGV_About::productText()
{
    return QStringLiteral("TQ Graph Viewer RM1.3.0");
}

frmGV_About::frmGV_About(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGV_About"));
    setWindowTitle(QStringLiteral("About"));
    auto* picture = new QLabel;
    picture->setPixmap(aboutPicture());
    auto* product = new QLabel(productText());
    product->setObjectName(QStringLiteral("lblProduct"));
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    product->setFont(big);
    // The link opens the viewer's own help page, which ships with the program.
    auto* link = new QLabel(QStringLiteral("<a href=\"help\">Help/TQ RM_GView.html</a>"));
    link->setObjectName(QStringLiteral("lblLink"));
    // The href "help" is not read; every click opens the same shared help file, with this dialog
    // as parent.
    connect(link, &QLabel::linkActivated, this, [this] {
        mdlAutoRunApp::open(AppDir::sharedFilePath(QStringLiteral("Help/TQ RM_GView.html")), this);
    });
    auto* close = new QPushButton(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(product);
    text->addWidget(link);
    text->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    top->addLayout(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
