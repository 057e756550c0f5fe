#include "text/map_texts.h"

namespace orvanto::text {

std::string_view mapLegendLabel(MapLegendEntry entry, Language language) {
  const bool french = language == Language::French;
  switch (entry) {
    case MapLegendEntry::Identical:
      return french ? "identique" : "identisch";
    case MapLegendEntry::RingKept:
      return french ? "anneau laiss\u00e9 tel quel" : "Ring belassen";
    case MapLegendEntry::RingReplaced:
      return french ? "anneau remplac\u00e9" : "Ring ersetzt";
    case MapLegendEntry::Marked:
      return french ? "marqu\u00e9e" : "markiert";
    case MapLegendEntry::RingBefore:
      return french ? "anneau avant son remplacement" : "Ring vor dem Ersetzen";
    case MapLegendEntry::Split:
      return french ? "d\u00e9but d'un tron\u00e7on s\u00e9par\u00e9"
                    : "Beginn eines abgetrennten Teilst\u00fccks";
    case MapLegendEntry::Warning:
      return french ? "avertissement" : "Warnung";
  }
  return {};
}

}  // namespace orvanto::text
