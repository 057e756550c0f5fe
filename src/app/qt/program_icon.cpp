#include "app/qt/program_icon.h"

// The resources live in a static library: register them before the first use.
static void initProgramResources() { Q_INIT_RESOURCE(orvanto); }

namespace orvanto::app {

QIcon programIcon() {
  initProgramResources();
  // Drawn by Qt's SVG icon engine at whatever size a title bar or task bar asks for.
  return QIcon(QStringLiteral(":/orvanto/orvanto.svg"));
}

}  // namespace orvanto::app
