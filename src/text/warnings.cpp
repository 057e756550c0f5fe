/*
 * Turns a warning's code into its stable name and the warning itself into a German or French
 * sentence. Both functions are a switch over WarningCode, so a new kind needs a case in each,
 * besides the enumerator and kWarningCodeCount in the header. The name is the same in both
 * languages, while the sentence may build in the warning's detail, whose form depends on the code.
 * Nothing is stored here: the result depends on the arguments alone.
 */
#include "text/warnings.h"

namespace orvanto::text {

// The names are spelled out because they do not follow from the enumerators: LinesAfterEnd is
// "W_LINES_AFTER_ENDE" and RingsReplaced is "W_RING_REPLACED". Renaming an enumerator thus leaves
// the report's codes as they are. The views point to string literals and stay valid for the whole
// run.
std::string_view warningCodeName(WarningCode code) {
  switch (code) {
    case WarningCode::CoordinateSystemsDiffer:
      return "W_CRS_MISMATCH";
    case WarningCode::OriginalInGermanModel:
      return "W_ORIGINAL_GERMAN_MODEL";
    case WarningCode::MutationInFrenchModel:
      return "W_MUTATION_FRENCH_MODEL";
    case WarningCode::NoCommonArea:
      return "W_NO_COMMON_AREA";
    case WarningCode::TableNotInOriginal:
      return "W_TABLE_NOT_IN_ORIGINAL";
    case WarningCode::NoModelLine:
      return "W_NO_MODEL_LINE";
    case WarningCode::RingsReplaced:
      return "W_RING_REPLACED";
    case WarningCode::AlreadyUndefined:
      return "W_ALREADY_UNDEFINED";
    case WarningCode::MissingEndOfTable:
      return "W_MISSING_ETAB";
    case WarningCode::TableTwiceInTopic:
      return "W_TABLE_TWICE";
    case WarningCode::OutsideTable:
      return "W_OUTSIDE_TABLE";
    case WarningCode::CoordinateNotANumber:
      return "W_COORDINATE_NOT_A_NUMBER";
    case WarningCode::CoordinateOutOfRange:
      return "W_COORDINATE_OUT_OF_RANGE";
    case WarningCode::SingleVertex:
      return "W_SINGLE_VERTEX";
    case WarningCode::LinesAfterEnd:
      return "W_LINES_AFTER_ENDE";
    case WarningCode::NotText:
      return "W_NOT_TEXT";
    case WarningCode::Utf8InEightBitFile:
      return "W_UTF8_IN_8BIT_FILE";
    case WarningCode::MixedLineEnds:
      return "W_MIXED_LINE_ENDS";
    case WarningCode::MapWithoutCrs:
      return "W_MAP_NO_CRS";
  }
  // Reached only by a value outside the enumeration, for which warningText() gives an empty
  // string.
  return "W_UNKNOWN";
}

namespace {

// "LV95" and "LV03" in German, "MN95" and "MN03" in French.
std::string systemName(std::string_view lv, Language language) {
  // The length test protects substr(2), which throws when the string is shorter than two
  // characters. The first two characters are replaced without being looked at: "LV95" becomes "MN"
  // + "95". An empty name stays empty.
  if (language != Language::French || lv.size() < 2) return std::string(lv);
  return "MN" + std::string(lv.substr(2));
}

}  // namespace

// The sentence leaves out the warning's file, line and coordinate, so a caller that wants the
// position shown adds it. A detail is inserted as it stands and has to be UTF-8 already, like the
// wording around it.
std::string warningText(const Warning& warning, Language language) {
  const bool french = language == Language::French;
  switch (warning.code) {
    // The braces are needed: without them the later case labels would jump past the initialisation
    // of these variables, which does not compile.
    case WarningCode::CoordinateSystemsDiffer: {
      // For "LV95 LV03" the blank is at 4, so the original's system is the first four characters
      // and the mutation's is what follows from 5.
      const std::size_t blank = warning.detail.find(' ');
      const std::string original = systemName(warning.detail.substr(0, blank), language);
      // Without a blank the mutation's system stays empty. The test is needed because npos + 1
      // wraps round to 0, and substr(0) would name the original's system a second time.
      const std::string mutation = systemName(
          blank == std::string::npos ? std::string() : warning.detail.substr(blank + 1), language);
      return french ? "le fichier original est en " + original + ", le fichier de mutation en " +
                          mutation + " : aucune ligne de limite ne peut correspondre"
                    : "die Originaldatei liegt in " + original + ", die Mutationsdatei in " +
                          mutation + ": keine Grenzlinie kann \u00fcbereinstimmen";
    }
    // The French wording has a blank before the colon, the question mark and the semicolon, the
    // German has none, so the punctuation belongs to each text and cannot be shared.
    case WarningCode::OriginalInGermanModel:
      return french ? "le fichier original est dans le mod\u00e8le allemand : l'original et la "
                      "mutation sont-ils intervertis ?"
                    : "die Originaldatei ist im deutschen Modell: sind Original und Mutation "
                      "vertauscht?";
    case WarningCode::MutationInFrenchModel:
      return french ? "le fichier de mutation est d\u00e9j\u00e0 dans le mod\u00e8le "
                      "fran\u00e7ais ; une deuxi\u00e8me conversion convertit un fichier "
                      "d\u00e9j\u00e0 converti"
                    : "die Mutationsdatei ist bereits im franz\u00f6sischen Modell; ein zweiter "
                      "Lauf konvertiert eine schon konvertierte Datei";
    case WarningCode::NoCommonArea:
      return french ? "les tables de surfaces des deux fichiers ne se recouvrent nulle part : le "
                      "fichier original est-il celui de la bonne commune ?"
                    : "die Fl\u00e4chentabellen der beiden Dateien \u00fcberdecken sich nirgends: "
                      "ist die Originaldatei die der richtigen Gemeinde?";
    // The detail is the table's name. Left empty, it would not fail but leave a gap of two blanks
    // in the sentence.
    case WarningCode::TableNotInOriginal:
      return french ? "le fichier original ne contient pas la table " + warning.detail +
                          " : ses lignes de limite sont toutes marqu\u00e9es"
                    : "die Originaldatei enth\u00e4lt die Tabelle " + warning.detail +
                          " nicht: ihre Grenzlinien sind alle markiert";
    case WarningCode::NoModelLine:
      return french ? "aucune ligne de mod\u00e8le connue : aucune ligne n'a \u00e9t\u00e9 "
                      "renomm\u00e9e"
                    : "keine bekannte Modellzeile gefunden: keine Zeile wurde umbenannt";
    case WarningCode::RingsReplaced:
      return french ? "anneau qui a repris les sommets de l'original, \u00e0 v\u00e9rifier"
                    : "Ring hat die St\u00fctzpunkte des Originals \u00fcbernommen, bitte "
                      "pr\u00fcfen";
    // This matches the counting in AreaTableCounts, where alreadyUndefined is a part of marked and
    // no outcome of its own: 5 marked with 2 already undefined are 5 lines, not 7.
    case WarningCode::AlreadyUndefined:
      return french ? "ligne de limite dont le dernier attribut est d\u00e9j\u00e0 \u00ab @ \u00bb "
                      "(non d\u00e9fini) : jamais appari\u00e9e, elle compte comme marqu\u00e9e"
                    : "Grenzlinie, deren letztes Attribut schon \u201e@\u201c (undefiniert) ist: "
                      "sie wird nie zugeordnet und z\u00e4hlt als markiert";
    // ETAB, like OBJE and ENDE below, is a keyword of the transfer file and stays the same in both
    // languages.
    case WarningCode::MissingEndOfTable:
      return french ? "table sans ETAB : une autre table commence avant sa fin"
                    : "Tabelle ohne ETAB: eine andere Tabelle beginnt vor ihrem Ende";
    case WarningCode::TableTwiceInTopic:
      return french ? "la table " + warning.detail +
                          " appara\u00eet deux fois dans le m\u00eame th\u00e8me"
                    : "die Tabelle " + warning.detail + " kommt im selben Thema zweimal vor";
    case WarningCode::OutsideTable:
      return french ? "ligne OBJE ou de sommet hors d'une table"
                    : "OBJE- oder St\u00fctzpunktzeile ausserhalb einer Tabelle";
    case WarningCode::CoordinateNotANumber:
      return french ? "coordonn\u00e9es qui ne sont pas des nombres"
                    : "Koordinaten, die keine Zahlen sind";
    case WarningCode::CoordinateOutOfRange:
      return french ? "coordonn\u00e9es hors du domaine du mod\u00e8le"
                    : "Koordinaten ausserhalb des Bereichs des Modells";
    case WarningCode::SingleVertex:
      return french ? "ligne de limite avec un seul sommet"
                    : "Grenzlinie mit nur einem St\u00fctzpunkt";
    case WarningCode::LinesAfterEnd:
      return french ? "lignes apr\u00e8s ENDE" : "Zeilen nach ENDE";
    // One text for two findings that findUnusualBytes() keeps apart: control bytes other than tab,
    // CR and LF, and the five bytes without a character, such as 0x81.
    case WarningCode::NotText:
      return french ? "octets qui ne sont pas du texte en Windows-1252 (caract\u00e8res de "
                      "contr\u00f4le ou non d\u00e9finis)"
                    : "Bytes, die in Windows-1252 kein Text sind (Steuerzeichen oder "
                      "undefiniert)";
    // Such bytes are mostly valid in Windows-1252 too, but read as other characters: "ü" in UTF-8
    // is C3 BC, which shows as "Ã¼".
    case WarningCode::Utf8InEightBitFile:
      return french ? "caract\u00e8res UTF-8 dans un fichier 8 bits"
                    : "UTF-8-Zeichen in einer 8-Bit-Datei";
    case WarningCode::MixedLineEnds:
      return french ? "fins de ligne LF et CR LF m\u00e9lang\u00e9es (pour information)"
                    : "Zeilenenden LF und CR LF gemischt (zur Information)";
    // The system names are written out in each language here; systemName() serves only those that
    // come in a warning's detail. A layer that mixes the two systems fits this text as well as one
    // that lies in neither.
    case WarningCode::MapWithoutCrs:
      return french ? "les coordonn\u00e9es de la carte ne sont ni toutes en MN95 ni toutes en "
                      "MN03 : la couche ne nomme aucun syst\u00e8me de coordonn\u00e9es"
                    : "die Koordinaten der Karte liegen weder alle in LV95 noch alle in LV03: "
                      "die Kartenebene nennt kein Koordinatensystem";
  }
  return {};
}

}  // namespace orvanto::text
