#include "cli/convert_command.h"

#include <ostream>
#include <string_view>

#include "conversion/conversion_engine.h"
#include "text/text_catalogue.h"

namespace orvanto::cli {

namespace {

constexpr std::string_view kProgram = "orvanto-convert";

std::string_view UsageText(text::Language language) {
  if (language == text::Language::French) {
    return "Usage : orvanto-convert [-t] ORIGINAL [MUTATION]\n"
           "\n"
           "Convertit le fichier de mutation MUTATION (INTERLIS 1, .itf) a l'aide du fichier\n"
           "original ORIGINAL. Le fichier de mutation est reecrit sur place; l'ancien contenu\n"
           "est garde comme copie de securite (.bak a la place des quatre derniers caracteres).\n"
           "En cas d'erreur, le fichier de mutation reste tel qu'il etait.\n"
           "\n"
           "Un ORIGINAL en \".rc\" exporte les tables de chaines du script vers ORIGINAL.csv;\n"
           "un ORIGINAL en \".rc.csv\" ecrit la table dans une nouvelle copie du script\n"
           "(nom du script suivi de \"x\"). MUTATION n'est alors pas utilise.\n"
           "\n"
           "  -t        mode test : les lignes sans correspondance recoivent \"0\" au lieu de "
           "\"@\"\n"
           "  -h, --help  affiche cette aide\n"
           "  --        termine les options (pour des chemins commencant par \"-\")\n"
           "\n"
           "Code de sortie : 0 succes, 1 echec, 2 erreur d'utilisation.\n";
  }
  return "Aufruf: orvanto-convert [-t] ORIGINAL [MUTATION]\n"
         "\n"
         "Konvertiert die Mutationsdatei MUTATION (INTERLIS 1, .itf) anhand der\n"
         "Originaldatei ORIGINAL. Die Mutationsdatei wird an Ort und Stelle neu geschrieben;\n"
         "der alte Inhalt bleibt als Sicherung erhalten (.bak statt der letzten vier Zeichen).\n"
         "Bei einem Fehler bleibt die Mutationsdatei, wie sie war.\n"
         "\n"
         "Endet ORIGINAL auf \".rc\", werden die String-Tabellen des Skripts nach\n"
         "ORIGINAL.csv exportiert; endet es auf \".rc.csv\", wird die Tabelle in eine neue\n"
         "Kopie des Skripts geschrieben (Skriptname mit angehaengtem \"x\"). MUTATION wird\n"
         "dann nicht gebraucht.\n"
         "\n"
         "  -t          Testmodus: Linien ohne Gegenstueck erhalten \"0\" statt \"@\"\n"
         "  -h, --help  zeigt diese Hilfe\n"
         "  --          beendet die Optionen (fuer Pfade, die mit \"-\" beginnen)\n"
         "\n"
         "Exit-Status: 0 Erfolg, 1 Fehler, 2 falscher Aufruf.\n";
}

int UsageError(std::ostream& err, const std::string& message) {
  const bool french = text::uiLanguage() == text::Language::French;
  err << kProgram << ": " << message << "\n"
      << (french ? "Pour l'aide : orvanto-convert --help\n" : "Hilfe: orvanto-convert --help\n");
  return kExitUsage;
}

bool IsToolPath(std::string_view path) {
  return (path.size() >= 3 && path.substr(path.size() - 3) == ".rc") ||
         (path.size() >= 7 && path.substr(path.size() - 7) == ".rc.csv");
}

}  // namespace

int RunConvertCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const text::CYrTranslator texts;
  const bool french = texts.language() == text::Language::French;

  bool testMode = false;
  bool optionsEnded = false;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "-h" || arg == "--help")) {
      out << UsageText(texts.language()) << std::flush;
      return out ? kExitSuccess : kExitFailure;  // e.g. standard output on a full disk
    } else if (!optionsEnded && arg == "-t") {
      testMode = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return UsageError(err, (french ? "option inconnue : " : "unbekannte Option: ") + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty() || paths.size() > 2) {
    return UsageError(err,
                      french ? "indiquez ORIGINAL et MUTATION" : "ORIGINAL und MUTATION angeben");
  }
  if (paths.size() == 1 && !IsToolPath(paths[0])) {
    return UsageError(err, french ? "une conversion demande ORIGINAL et MUTATION"
                                  : "eine Konvertierung braucht ORIGINAL und MUTATION");
  }

  conversion::ConversionEngine engine;
  engine.m_strOriginalFile = paths[0];
  engine.m_strMutationFile = paths.size() > 1 ? paths[1] : std::string();
  engine.m_strSuffix = testMode ? " 0" : " @";
  const conversion::RunResult result =
      engine.OnStartConversion([&out](const std::string& status) { out << status << std::endl; });
  if (result.succeeded) return kExitSuccess;

  if (result.kind == conversion::RunResult::Kind::Conversion) {
    err << texts.s(text::kTextFailureCaption) << ": " << texts.s(text::kTextFailure) << "\n";
  }
  err << result.cause << std::endl;
  return kExitFailure;
}

}  // namespace orvanto::cli
