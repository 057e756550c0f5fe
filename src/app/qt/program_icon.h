#pragma once

#include <QIcon>

namespace orvanto::app {

// The program's icon: the SVG compiled into the program. Drawing it needs Qt's SVG icon
// engine (the iconengines plugin of Qt SVG) at run time.
QIcon programIcon();

}  // namespace orvanto::app
