#pragma once

#include <QIcon>

namespace orvanto::app {

// The program's icon, drawn from the SVG compiled into the program; null when that cannot
// be read.
QIcon orvantoIcon();

}  // namespace orvanto::app
