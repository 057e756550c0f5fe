/*
 * Turns failure values into sentences for the user, in German or French. Tables of word pairs,
 * German first, give the pattern for an enumerator; in(language) picks one side, and fill() puts
 * paths and other values into its numbered slots. The describe functions combine these parts: a
 * file failure, for instance, is the path, the operation and the reason, and a restore note can
 * hold a whole file failure in parentheses. The meaning of a slot number belongs to the one fill()
 * call that uses the pattern, so a pattern and its list of values must be changed together.
 */
#include "text/failure_causes.h"

#include <initializer_list>

#include "text/wording.h"

namespace orvanto::text {

namespace {

using platform::FileOperation;
using platform::RestoreNote;
using platform::RewriteRefused;
using platform::SystemProblem;

using Words = Wording;

// `pattern` with each "{N}" (N = 0 to 9) replaced by the N-th of `values`, bytes unchanged.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  // Copies the text before each slot, then the value, and goes on behind the slot. Inserted values
  // are not searched again, so a path that contains "{0}" comes out as it is. With "{0} : " and
  // "a.itf", the slot is at 0, the value is written, `at` becomes 3, and the rest " : " follows:
  // "a.itf : ".
  std::string out;
  std::size_t at = 0;
  // A slot takes three characters, so a "{" with fewer than two behind it ends the loop and is
  // copied with the rest. The "}" itself is not checked: any other "{" in a pattern counts as a
  // slot, which leaves no way to write a literal brace.
  for (std::size_t slot;
       (slot = pattern.find('{', at)) != std::string_view::npos && slot + 2 < pattern.size();) {
    out += pattern.substr(at, slot - at);
    // A character below '0' would wrap to a huge index, so the bounds check covers it as well. A
    // slot without a value disappears from the text.
    const std::size_t index = static_cast<std::size_t>(pattern[slot + 1] - '0');
    if (index < values.size()) out += values.begin()[index];
    at = slot + 3;
  }
  out += pattern.substr(at);
  return out;
}

// "<path>: " in German, "<path> : " in French.
std::string_view pathPattern(Language language) {
  // The path is left as a slot, not joined to the words here, so that braces in a file name never
  // become part of a pattern.
  return language == Language::French ? "{0} : " : "{0}: ";
}

// An empty pair means that there are no words for the problem; describeReason() then shows the
// system's own text.
Words reasonWords(SystemProblem problem) {
  switch (problem) {
    case SystemProblem::NotFound:
      return {"Datei nicht gefunden", "fichier introuvable"};
    case SystemProblem::AccessDenied:
      return {"Zugriff verweigert", "acc\u00e8s refus\u00e9"};
    case SystemProblem::DiskFull:
      return {"Datentr\u00e4ger voll", "disque plein"};
    case SystemProblem::FileTooLarge:
      return {"Datei zu gross", "fichier trop volumineux"};
    case SystemProblem::IsAFolder:
      return {"ist ein Ordner", "c'est un dossier"};
    case SystemProblem::AlreadyExists:
      return {"eine Datei dieses Namens existiert bereits",
              "un fichier de ce nom existe d\u00e9j\u00e0"};
    case SystemProblem::ReadOnlyFileSystem:
      return {"Datentr\u00e4ger nur lesbar", "support en lecture seule"};
    case SystemProblem::InputOutput:
      return {"Ein-/Ausgabefehler", "erreur d'entr\u00e9e/sortie"};
    case SystemProblem::TooManyOpenFiles:
      return {"zu viele offene Dateien", "trop de fichiers ouverts"};
    case SystemProblem::ChangedMeanwhile:
      return {"ein anderes Programm hat die Datei w\u00e4hrend der Konvertierung ge\u00e4ndert",
              "un autre programme a modifi\u00e9 le fichier pendant la conversion"};
    case SystemProblem::Other:
      break;
  }
  return {};
}

// What could not be done, after "<path>: "; "{0}" stands for the rename target.
Words operationWords(FileOperation operation) {
  // Only Rename, Link and MakeBackup have a slot. describeFileFailure() passes the target for
  // every operation, and the patterns without a slot simply ignore it.
  switch (operation) {
    case FileOperation::OpenForReading:
      return {"kann nicht zum Lesen ge\u00f6ffnet werden",
              "ne peut pas \u00eatre ouvert en lecture"};
    case FileOperation::Create:
      return {"kann nicht angelegt werden", "ne peut pas \u00eatre cr\u00e9\u00e9"};
    case FileOperation::Read:
      return {"Lesefehler", "erreur de lecture"};
    case FileOperation::Write:
      return {"Schreibfehler", "erreur d'\u00e9criture"};
    case FileOperation::Seek:
      return {"die Leseposition kann nicht gesetzt werden",
              "la position de lecture ne peut pas \u00eatre fix\u00e9e"};
    case FileOperation::Close:
      return {"kann nicht geschlossen werden", "ne peut pas \u00eatre ferm\u00e9"};
    case FileOperation::Remove:
      return {"kann nicht gel\u00f6scht werden", "ne peut pas \u00eatre supprim\u00e9"};
    case FileOperation::Rename:
      return {"kann nicht in {0} umbenannt werden", "ne peut pas \u00eatre renomm\u00e9 en {0}"};
    // StagedFile::attributed() turns a failed rename of its own file into this operation and
    // reports it on the target. The path in front of the sentence is therefore already the place
    // meant, and no slot is needed.
    case FileOperation::PutInPlace:
      return {
          "die fertig geschriebene Datei kann nicht an diese Stelle gesetzt werden",
          "le fichier enti\u00e8rement \u00e9crit ne peut pas \u00eatre mis \u00e0 cette place"};
    case FileOperation::Flush:
      return {"kann nicht auf den Datentr\u00e4ger geschrieben werden",
              "ne peut pas \u00eatre \u00e9crit sur le disque"};
    case FileOperation::Link:
      return {"kann nicht den zweiten Namen {0} erhalten",
              "ne peut pas recevoir le deuxi\u00e8me nom {0}"};
    case FileOperation::MakeBackup:
      return {"die Sicherung {0} kann nicht angelegt werden",
              "la copie de s\u00e9curit\u00e9 {0} ne peut pas \u00eatre cr\u00e9\u00e9e"};
  }
  return {};
}

// "{0}" stands for the mutation path, "{1}" for the backup path, "{2}" for the original path.
Words refusalWords(RewriteRefused::Reason reason) {
  // These patterns contain the path and its colon themselves, so describeRefusal() puts no
  // pathPattern() in front. NoPathChosen has no slot because there is no path to name.
  switch (reason) {
    case RewriteRefused::Reason::NoPathChosen:
      return {"Es wurde keine Mutationsdatei gew\u00e4hlt",
              "Aucun fichier de mutation n'a \u00e9t\u00e9 choisi"};
    case RewriteRefused::Reason::NoBackupName:
      return {"{0}: der Pfad ist zu kurz, um daraus den Namen der Sicherung zu bilden",
              "{0} : le chemin est trop court pour en former le nom de la copie de "
              "s\u00e9curit\u00e9"};
    case RewriteRefused::Reason::BackupIsThePath:
      return {"{0}: der Name der Sicherung, {1}, w\u00e4re die Mutationsdatei selbst",
              "{0} : le nom de la copie de s\u00e9curit\u00e9, {1}, serait le fichier de mutation "
              "lui-m\u00eame"};
    case RewriteRefused::Reason::BackupIsTheInput:
      return {
          "{0}: der Name der Sicherung, {1}, w\u00e4re die Originaldatei {2}",
          "{0} : le nom de la copie de s\u00e9curit\u00e9, {1}, serait le fichier original {2}"};
    case RewriteRefused::Reason::BackupIsAFolder:
      return {"{0}: unter dem Namen der Sicherung, {1}, steht ein Ordner",
              "{0} : un dossier porte le nom de la copie de s\u00e9curit\u00e9, {1}"};
    case RewriteRefused::Reason::SameAsInput:
      return {"{0}: die Mutationsdatei ist dieselbe Datei wie die Originaldatei {2}",
              "{0} : le fichier de mutation est le m\u00eame fichier que le fichier original {2}"};
    case RewriteRefused::Reason::IsAFolder:
      return {"{0}: die Mutationsdatei ist ein Ordner",
              "{0} : le fichier de mutation est un dossier"};
    case RewriteRefused::Reason::Missing:
      return {"{0}: Mutationsdatei nicht gefunden", "{0} : fichier de mutation introuvable"};
    // Differs from Missing in naming the backup, so that the user learns where the earlier content
    // can be found.
    case RewriteRefused::Reason::MissingBackupKept:
      return {
          "{0}: Mutationsdatei nicht gefunden; die Sicherung {1} ist vorhanden und "
          "enth\u00e4lt die Mutationsdatei, wie sie vor einer Konvertierung war",
          "{0} : fichier de mutation introuvable ; la copie de s\u00e9curit\u00e9 {1} "
          "existe et contient le fichier de mutation tel qu'il \u00e9tait avant une "
          "conversion"};
  }
  return {};
}

}  // namespace

std::string describeReason(const platform::SystemReason& reason, Language language) {
  const std::string_view words = reasonWords(reason.problem).in(language);
  // The system's text is passed on as it stands, whatever `language` asks for.
  return words.empty() ? reason.systemText : std::string(words);
}

// Writes path, operation and reason, separated by colons. A Read of "a.itf" that ends in
// AccessDenied gives "a.itf: Lesefehler: Zugriff verweigert" in German.
std::string describeFileFailure(const platform::FileError& error, Language language) {
  std::string cause = fill(pathPattern(language), {error.path()});
  // Filled apart from the path, so "{0}" means the target here: "kann nicht in b.itf umbenannt
  // werden".
  cause += fill(operationWords(error.operation()).in(language), {error.target()});
  cause += language == Language::French ? " : " : ": ";
  cause += describeReason(error.reason(), language);
  return cause;
}

std::string describeRefusal(const RewriteRefused& refusal, Language language) {
  // The order of this list gives the slots of refusalWords() their meaning.
  return fill(refusalWords(refusal.reason()).in(language),
              {refusal.path(), refusal.backupPath(), refusal.otherInput()});
}

// Chooses the sentence by the kind of leftover file, then inserts the failure, if there is one,
// and the name under which the data remains.
std::string describeRestoreNote(const RestoreNote& note, Language language) {
  // "{0}" stands for the failure in parentheses (or nothing), "{1}" for where the data is.
  Words words;
  switch (note.kind) {
    case RestoreNote::Kind::NewFileKept:
      words = {
          "Die unfertige neue Datei konnte nicht gel\u00f6scht werden{0}; sie bleibt unter "
          "dem Namen {1} liegen.",
          "Le nouveau fichier inachev\u00e9 n'a pas pu \u00eatre supprim\u00e9{0} ; il reste "
          "sous le nom {1}."};
      break;
    case RestoreNote::Kind::SpareFileKept:
      words = {
          "Die Datei {1} wird nicht mehr gebraucht, konnte aber nicht gel\u00f6scht "
          "werden{0}.",
          "Le fichier {1} n'est plus utile mais n'a pas pu \u00eatre supprim\u00e9{0}."};
      break;
    case RestoreNote::Kind::EarlierBackupKept:
      // Without a failure the earlier backup was not tried: its name holds the mutation now.
      words = note.failure
                  ? Words{"Die Sicherung der fr\u00fcheren Konvertierung konnte nicht "
                          "zur\u00fcckgestellt werden{0}. Sie ist in {1} erhalten.",
                          "La copie de s\u00e9curit\u00e9 de la conversion pr\u00e9c\u00e9dente "
                          "n'a pas pu \u00eatre remise en place{0}. Elle est conserv\u00e9e dans "
                          "{1}."}
                  : Words{"Die Sicherung der fr\u00fcheren Konvertierung ist in {1} erhalten.",
                          "La copie de s\u00e9curit\u00e9 de la conversion pr\u00e9c\u00e9dente "
                          "est conserv\u00e9e dans {1}."};
      break;
  }
  // The leading blank belongs to the inserted text because the patterns have none before "{0}".
  // Without a failure the slot becomes empty and the sentence closes up with no stray blank or
  // parentheses.
  const std::string failure =
      note.failure ? " (" + describeFileFailure(*note.failure, language) + ")" : std::string();
  return fill(words.in(language), {failure, note.keptIn});
}

// As with the refusals, each pattern brings its own path slot and colon, so fill() runs once.
std::string describeNotATransferFile(NotATransferFile kind, std::string_view path,
                                     Language language) {
  Words words;
  switch (kind) {
    case NotATransferFile::ZipArchive:
      words = {"{0}: ist ein ZIP-Archiv, keine INTERLIS-1-Transferdatei: bitte zuerst entpacken",
               "{0} : est une archive ZIP, pas un fichier de transfert INTERLIS 1 : veuillez "
               "d'abord la d\u00e9compresser"};
      break;
    case NotATransferFile::Utf16:
      words = {
          "{0}: ist in UTF-16 geschrieben (Byte-Order-Mark), keine INTERLIS-1-Transferdatei "
          "mit 8-Bit-Zeichen",
          "{0} : est \u00e9crit en UTF-16 (marque d'ordre des octets), pas un fichier de "
          "transfert INTERLIS 1 en caract\u00e8res 8 bits"};
      break;
    case NotATransferFile::Utf32:
      words = {
          "{0}: ist in UTF-32 geschrieben (Byte-Order-Mark), keine INTERLIS-1-Transferdatei "
          "mit 8-Bit-Zeichen",
          "{0} : est \u00e9crit en UTF-32 (marque d'ordre des octets), pas un fichier de "
          "transfert INTERLIS 1 en caract\u00e8res 8 bits"};
      break;
    case NotATransferFile::Interlis2:
      words = {
          "{0}: ist eine INTERLIS-2-Datei (XML); Orvanto konvertiert "
          "INTERLIS-1-Transferdateien (.itf)",
          "{0} : est un fichier INTERLIS 2 (XML) ; Orvanto convertit des fichiers de "
          "transfert INTERLIS 1 (.itf)"};
      break;
    // ASCII text in UTF-16 or UTF-32 holds null bytes too; those files have kinds of their own
    // above, with a more precise message.
    case NotATransferFile::Binary:
      words = {
          "{0}: ist keine Textdatei (sie enth\u00e4lt Null-Bytes), also keine "
          "INTERLIS-1-Transferdatei",
          "{0} : n'est pas un fichier texte (il contient des octets nuls), donc pas un "
          "fichier de transfert INTERLIS 1"};
      break;
  }
  return fill(words.in(language), {path});
}

// The counterpart for the original of the NoPathChosen refusal, which speaks of the mutation file.
std::string describeNoOriginalChosen(Language language) {
  return std::string(Words{"Es wurde keine Originaldatei gew\u00e4hlt",
                           "Aucun fichier original n'a \u00e9t\u00e9 choisi"}
                         .in(language));
}

std::string describeInputFailure(InputProblem problem, std::string_view mutationPath,
                                 std::string_view objectLine, Language language) {
  // Keeps the message short when the quoted line is long. The limit counts bytes of the line
  // itself: 200 are shown whole, while 250 become the first 200 and "...", all between quotes.
  constexpr std::size_t kShownBytes = 200;
  std::string quoted;
  // An empty line leaves `quoted` empty, without even the quotes. That is what the choice between
  // the two forms below relies on.
  if (!objectLine.empty()) {
    quoted = "\"";
    quoted += objectLine.substr(0, kShownBytes);
    if (objectLine.size() > kShownBytes) quoted += "...";
    quoted += '"';
  }
  // "{0}" stands for the quoted OBJE line; without one, the first form is used.
  Words withoutLine;
  Words withLine;
  switch (problem) {
    case InputProblem::BoundaryLineWithoutVertices:
      withoutLine = {"eine Grenzlinie hat keine St\u00fctzpunkte",
                     "une ligne de limite n'a aucun sommet"};
      withLine = {"die Grenzlinie {0} hat keine St\u00fctzpunkte",
                  "la ligne de limite {0} n'a aucun sommet"};
      break;
    case InputProblem::TooManyBoundaryLines:
      withoutLine = {"zu viele Grenzlinien in einer Tabelle",
                     "trop de lignes de limite dans une table"};
      // The line named is where the excess begins, not one that is wrong in itself, hence "ab" and
      // "à partir de".
      withLine = {
          "zu viele Grenzlinien in einer Tabelle, ab der Grenzlinie {0}",
          "trop de lignes de limite dans une table, \u00e0 partir de la ligne de limite {0}"};
      break;
    case InputProblem::TooManyVertices:
      withoutLine = {"eine Grenzlinie hat zu viele St\u00fctzpunkte",
                     "une ligne de limite a trop de sommets"};
      withLine = {"die Grenzlinie {0} hat zu viele St\u00fctzpunkte",
                  "la ligne de limite {0} a trop de sommets"};
      break;
  }
  // Two separate fills: "{0}" is the path in the first and the quoted line in the second. The
  // forms without a line have no slot, so the empty value passed with them has no effect.
  return fill(pathPattern(language), {mutationPath}) +
         fill((quoted.empty() ? withoutLine : withLine).in(language), {quoted});
}

// The words have no slot and are appended directly; just the path goes through fill().
std::string describeOutOfMemory(std::string_view path, Language language) {
  return fill(pathPattern(language), {path}) +
         std::string(
             Words{"nicht genug Arbeitsspeicher", "m\u00e9moire insuffisante"}.in(language));
}

// Worded as what would happen: the report is refused so that no file of the conversion is
// replaced.
std::string describeReportRefusal(std::string_view reportPath, Language language) {
  return fill(pathPattern(language), {reportPath}) +
         std::string(Words{"der Bericht w\u00fcrde eine Datei der Konvertierung ersetzen",
                           "le rapport remplacerait un fichier de la conversion"}
                         .in(language));
}

std::string describeMapRefusal(std::string_view path, Language language) {
  return fill(pathPattern(language), {path}) +
         std::string(Words{"die Karte w\u00fcrde eine Datei der Konvertierung ersetzen",
                           "la carte remplacerait un fichier de la conversion"}
                         .in(language));
}

// The style is written beside the map with the ending .qml, so a map with that ending would
// collide with it. The message explains the naming rule, which describeMapRefusal() would not.
std::string describeMapNamedLikeItsStyle(std::string_view mapPath, Language language) {
  return fill(pathPattern(language), {mapPath}) +
         std::string(Words{"der Name der Karte darf nicht auf .qml enden, denn so heisst ihr "
                           "Stil daneben",
                           "le nom de la carte ne peut pas finir par .qml : c'est celui de son "
                           "style \u00e0 c\u00f4t\u00e9"}
                         .in(language));
}

// Takes no language because `detail` is passed through untranslated; path and detail are joined
// with the same ": " in every case.
std::string describeOtherFailure(std::string_view path, std::string_view detail) {
  std::string cause(path);
  cause += ": ";
  cause += detail;
  return cause;
}

}  // namespace orvanto::text
