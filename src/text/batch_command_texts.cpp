#include "text/batch_command_texts.h"

namespace orvanto::text {

std::string_view batchCommandHelp(Language language) {
  if (language == Language::French) {
    return "Usage : orvanto-convert [-t] ORIGINAL [MUTATION]\n"
           "\n"
           "Convertit le fichier de mutation MUTATION (INTERLIS 1, .itf) \u00e0 l'aide du fichier\n"
           "original ORIGINAL. Le fichier de mutation est r\u00e9\u00e9crit sur place ; l'ancien\n"
           "contenu est gard\u00e9 comme copie de s\u00e9curit\u00e9 (.bak \u00e0 la place des "
           "quatre derniers\n"
           "caract\u00e8res). En cas d'erreur, le fichier de mutation reste tel qu'il \u00e9tait.\n"
           "\n"
           "Un ORIGINAL en \".rc\" exporte les tables de cha\u00eenes du script vers "
           "ORIGINAL.csv ;\n"
           "un ORIGINAL en \".rc.csv\" \u00e9crit la table dans une nouvelle copie du script\n"
           "(nom du script suivi de \"x\"). MUTATION n'est alors pas utilis\u00e9.\n"
           "\n"
           "  -t          mode test : les lignes sans correspondance re\u00e7oivent \"0\" au lieu "
           "de \"@\"\n"
           "  -h, --help  affiche cette aide\n"
           "  --          termine les options (pour des chemins commen\u00e7ant par \"-\")\n"
           "\n"
           "Code de sortie : 0 succ\u00e8s, 1 \u00e9chec, 2 erreur d'utilisation.\n";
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
         "Kopie des Skripts geschrieben (Skriptname mit angeh\u00e4ngtem \"x\"). MUTATION wird\n"
         "dann nicht gebraucht.\n"
         "\n"
         "  -t          Testmodus: Linien ohne Gegenst\u00fcck erhalten \"0\" statt \"@\"\n"
         "  -h, --help  zeigt diese Hilfe\n"
         "  --          beendet die Optionen (f\u00fcr Pfade, die mit \"-\" beginnen)\n"
         "\n"
         "Exit-Status: 0 Erfolg, 1 Fehler, 2 falscher Aufruf.\n";
}

std::string usageError(UsageProblem problem, std::string_view argument, Language language) {
  const bool french = language == Language::French;
  std::string text = "orvanto-convert: ";
  switch (problem) {
    case UsageProblem::UnknownOption:
      text += french ? "option inconnue : " : "unbekannte Option: ";
      text += argument;
      break;
    case UsageProblem::WrongNumberOfPaths:
      text += french ? "indiquez ORIGINAL et MUTATION" : "ORIGINAL und MUTATION angeben";
      break;
    case UsageProblem::MissingMutation:
      text += french ? "une conversion demande ORIGINAL et MUTATION"
                     : "eine Konvertierung braucht ORIGINAL und MUTATION";
      break;
  }
  text += french ? "\nPour l'aide : orvanto-convert --help\n" : "\nHilfe: orvanto-convert --help\n";
  return text;
}

}  // namespace orvanto::text
