/*
 * Picks fixed German or French words by enum value and joins them with line numbers into the texts
 * that name a line. Outcome names are taken from the legend labels, and both line texts take
 * theirs from the outcome names, so a change to a label shows in all of these places. The labels
 * are views of string literals and stay valid for the whole run, while the joined texts are new
 * strings. Nothing is remembered between calls.
 */
#include "text/map_texts.h"

#include "text/wording.h"

namespace orvanto::text {

namespace {

using Text = Wording;

constexpr Text kWindowTitle{"Karte", "Carte"};
constexpr Text kShowAll{"Alles zeigen", "Tout afficher"};
constexpr Text kPrevious{"Vorherige", "Pr\u00e9c\u00e9dente"};
constexpr Text kNext{"N\u00e4chste", "Suivante"};
constexpr Text kLinesToCheck{"Zu pr\u00fcfen", "\u00c0 v\u00e9rifier"};
constexpr Text kWarnings{"Warnungen", "Avertissements"};

// The French word is in lower case because it also stands inside a text, after the table's name.
// Each of these three ends in a blank, as the number is appended directly.
constexpr Text kLine{"Zeile ", "ligne "};
constexpr Text kConverted{"konvertiert Zeile ", "convertie ligne "};
constexpr Text kOriginal{"Original Zeile ", "original ligne "};
// French puts a blank before the colon.
constexpr Text kColon{": ", " : "};

}  // namespace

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
  // Reached only with a value outside the enumerators. The switch has no default, so a compiler
  // can warn when a new entry has no label yet.
  return {};
}

std::string_view mapOutcomeName(MapOutcome outcome, Language language) {
  switch (outcome) {
    case MapOutcome::Identical:
      return mapLegendLabel(MapLegendEntry::Identical, language);
    case MapOutcome::RingKept:
      return mapLegendLabel(MapLegendEntry::RingKept, language);
    case MapOutcome::RingReplaced:
      return mapLegendLabel(MapLegendEntry::RingReplaced, language);
    case MapOutcome::Marked:
      return mapLegendLabel(MapLegendEntry::Marked, language);
    case MapOutcome::RingBefore:
      return mapLegendLabel(MapLegendEntry::RingBefore, language);
  }
  return {};
}

std::string_view mapCaption(MapCaption caption, Language language) {
  switch (caption) {
    case MapCaption::WindowTitle:
      return kWindowTitle.in(language);
    case MapCaption::ShowAll:
      return kShowAll.in(language);
    case MapCaption::Previous:
      return kPrevious.in(language);
    case MapCaption::Next:
      return kNext.in(language);
    case MapCaption::LinesToCheck:
      return kLinesToCheck.in(language);
    case MapCaption::Warnings:
      return kWarnings.in(language);
  }
  return {};
}

// The language goes unused: the name arrives already worded and the brackets are the same in both.
// A count of 0 is written too, as in "markiert (0)".
std::string mapLegendEntry(std::string_view name, std::uint64_t count, Language) {
  std::string entry(name);
  entry += " (";
  entry += std::to_string(count);
  entry += ')';
  return entry;
}

std::string mapCheckEntry(const MapLineFacts& facts, Language language) {
  // "Zeile 120: Markiert"; French "Ligne 120 : Marquée".
  std::string entry(kLine.in(language));
  // The French word opens the entry here and needs its capital; 'l' is a single byte, so replacing
  // the first char is enough. The German 'Z' is written back unchanged.
  entry.front() = language == Language::French ? 'L' : entry.front();
  entry += std::to_string(facts.objectLine);
  entry += kColon.in(language);
  entry += mapOutcomeName(facts.outcome, language);
  return entry;
}

std::string mapLineDescription(const MapLineFacts& facts, Language language) {
  std::string text(facts.table);
  text += ", ";
  text += kLine.in(language);
  text += std::to_string(facts.objectLine);
  text += kColon.in(language);
  text += mapOutcomeName(facts.outcome, language);
  // Collected apart from the text so that the brackets appear only when at least one number
  // exists. With outputLine 0 and referenceLine 29 the German text ends in " (Original Zeile 29)".
  std::string numbers;
  if (facts.outputLine > 0) {
    numbers += kConverted.in(language);
    numbers += std::to_string(facts.outputLine);
  }
  if (facts.referenceLine > 0) {
    if (!numbers.empty()) numbers += ", ";
    numbers += kOriginal.in(language);
    numbers += std::to_string(facts.referenceLine);
  }
  if (!numbers.empty()) text += " (" + numbers + ")";
  return text;
}

}  // namespace orvanto::text
