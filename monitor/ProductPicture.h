#pragma once

#include <QPixmap>
#include <QSize>

/// The product picture: a controller front panel drawn in code, shown while offline and in
/// the About box.
namespace ProductPicture {
QPixmap make(const QSize& size);
}
