#include "app/orvanto_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resources live in a static library: register them before the first use.
static void initOrvantoResources() { Q_INIT_RESOURCE(orvanto); }

namespace orvanto::app {

QIcon orvantoIcon() {
  initOrvantoResources();
  QSvgRenderer renderer(QStringLiteral(":/orvanto/orvanto.svg"));
  QIcon icon;
  if (!renderer.isValid()) return icon;
  // Drawn at the usual sizes, so that title bars and task bars need no scaling.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace orvanto::app
