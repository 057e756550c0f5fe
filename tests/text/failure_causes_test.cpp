/*
 * Compares, word for word, the German and French sentences that tell a user why a conversion
 * failed or what it left behind. Each row of kCauses carries a closure that has one failure
 * described in the language it is given, with the two expected texts beside it. Four small helpers
 * make nearly all the closures; two rows write their lambda out. The parameterised test calls each
 * closure once per language. A separate test sends paths and object lines with awkward bytes
 * through the same functions.
 */
#include "text/failure_causes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace orvanto::text {
namespace {

using platform::FileError;
using platform::FileOperation;
using platform::RestoreNote;
using platform::RewriteRefused;

// Every kind of failure cause once, in both languages: which file, and what happened.
struct CauseCase {
  // Becomes the end of the test's name as well as its printed form, so it has to be unique within
  // kCauses and free of blanks and dashes.
  const char* kind;
  std::function<std::string(Language)> describe;
  // Compared whole, punctuation included. German puts the colon straight after the file name,
  // while French puts a blank before a colon or semicolon: "m.itf: " against "m.itf : ".
  std::string german;
  std::string french;
};

// Makes a closure for a failed file operation. error is an errno value; target is the second name,
// which the texts for Rename, Link and MakeBackup mention and the other rows leave at its default.
std::function<std::string(Language)> file(FileOperation operation, const char* path, int error,
                                          const char* target = "") {
  // Captures by value, because the closure outlives this call. For path and target that copies
  // only the pointer, so the arguments must live as long as kCauses does; string literals do, the
  // c_str() of a temporary would not.
  return [=](Language language) {
    return describeFileFailure(FileError(operation, path, error, target), language);
  };
}

// Makes a closure for a refused conversion. A row overrides original only where the text names it,
// as SameFileTwice does by passing m17.itf for both path and original.
std::function<std::string(Language)> refusal(RewriteRefused::Reason reason, const char* path,
                                             const char* backup = "m17.bak",
                                             const char* original = "o.itf") {
  return [=](Language language) {
    return describeRefusal(RewriteRefused(reason, path, backup, original), language);
  };
}

// Makes a closure for something the restore left on disk. For EarlierBackupKept the optional
// failure picks the wording: with the rename error the text says that the backup could not be put
// back and quotes why in parentheses, with std::nullopt it only says where the backup is kept.
std::function<std::string(Language)> note(RestoreNote::Kind kind, const char* keptIn,
                                          std::optional<FileError> failure) {
  return [=](Language language) {
    return describeRestoreNote(RestoreNote{kind, keptIn, failure}, language);
  };
}

// objectLine is a std::string taken by value, unlike the pointers above, so a row can pass
// kLongLine or a literal alike and the closure owns its copy.
std::function<std::string(Language)> input(InputProblem problem, std::string objectLine) {
  return [=](Language language) {
    return describeInputFailure(problem, "m17.itf", objectLine, language);
  };
}

// The 7 bytes of "OBJE 1 " and 300 of x make 307, well over the limit of 200. The expected text
// keeps the prefix and 193 x, then three dots before the closing quote. The constant must stay
// above kCauses: such objects are initialised in the order of their definition, and the table
// reads it.
const std::string kLongLine = "OBJE 1 " + std::string(300, 'x');

// Common errno values have fixed words in each language, while EINVAL and EBUSY end in the
// system's own message; those rows call std::strerror for the expected text too, since it differs
// between platforms. A restore note repeats the text of the file failure in its parentheses, so a
// new wording for Remove has to be entered in RemoveReadOnly, NewFileKept and SpareFileKept, and
// one for Rename in RenameAlreadyExists and EarlierBackupNotPutBack.
const CauseCase kCauses[] = {
    // A file operation: the file, what could not be done, the reason in the program's words.
    {"OpenForReadingNotFound", file(FileOperation::OpenForReading, "absent.itf", ENOENT),
     "absent.itf: kann nicht zum Lesen ge\u00f6ffnet werden: Datei nicht gefunden",
     "absent.itf : ne peut pas \u00eatre ouvert en lecture : fichier introuvable"},
    {"CreateAccessDenied", file(FileOperation::Create, "m.itf", EACCES),
     "m.itf: kann nicht angelegt werden: Zugriff verweigert",
     "m.itf : ne peut pas \u00eatre cr\u00e9\u00e9 : acc\u00e8s refus\u00e9"},
    {"CreateTooManyOpenFiles", file(FileOperation::Create, "m.itf", EMFILE),
     "m.itf: kann nicht angelegt werden: zu viele offene Dateien",
     "m.itf : ne peut pas \u00eatre cr\u00e9\u00e9 : trop de fichiers ouverts"},
    {"ReadInputOutput", file(FileOperation::Read, "m.bak", EIO),
     "m.bak: Lesefehler: Ein-/Ausgabefehler",
     "m.bak : erreur de lecture : erreur d'entr\u00e9e/sortie"},
    {"WriteDiskFull", file(FileOperation::Write, "m.itf", ENOSPC),
     "m.itf: Schreibfehler: Datentr\u00e4ger voll",
     "m.itf : erreur d'\u00e9criture : disque plein"},
    {"WriteFileTooLarge", file(FileOperation::Write, "m.itf", EFBIG),
     "m.itf: Schreibfehler: Datei zu gross",
     "m.itf : erreur d'\u00e9criture : fichier trop volumineux"},
    {"SeekOtherReasonInTheSystemsWords", file(FileOperation::Seek, "o.itf", EINVAL),
     std::string("o.itf: die Leseposition kann nicht gesetzt werden: ") + std::strerror(EINVAL),
     std::string("o.itf : la position de lecture ne peut pas \u00eatre fix\u00e9e : ") +
         std::strerror(EINVAL)},
    {"CloseOtherReasonInTheSystemsWords", file(FileOperation::Close, "m.itf", EBUSY),
     std::string("m.itf: kann nicht geschlossen werden: ") + std::strerror(EBUSY),
     std::string("m.itf : ne peut pas \u00eatre ferm\u00e9 : ") + std::strerror(EBUSY)},
    {"RemoveReadOnly", file(FileOperation::Remove, "m.bak", EROFS),
     "m.bak: kann nicht gel\u00f6scht werden: Datentr\u00e4ger nur lesbar",
     "m.bak : ne peut pas \u00eatre supprim\u00e9 : support en lecture seule"},
    {"RenameAlreadyExists", file(FileOperation::Rename, "m.itf", EEXIST, "m.bak"),
     "m.itf: kann nicht in m.bak umbenannt werden: eine Datei dieses Namens existiert bereits",
     "m.itf : ne peut pas \u00eatre renomm\u00e9 en m.bak : un fichier de ce nom existe "
     "d\u00e9j\u00e0"},
    {"PutInPlaceIsAFolder", file(FileOperation::PutInPlace, "s.rc.csv", EISDIR),
     "s.rc.csv: die fertig geschriebene Datei kann nicht an diese Stelle gesetzt werden: ist ein "
     "Ordner",
     "s.rc.csv : le fichier enti\u00e8rement \u00e9crit ne peut pas \u00eatre mis \u00e0 cette "
     "place : c'est un dossier"},
    {"FlushInputOutput", file(FileOperation::Flush, "m.itf", EIO),
     "m.itf: kann nicht auf den Datentr\u00e4ger geschrieben werden: Ein-/Ausgabefehler",
     "m.itf : ne peut pas \u00eatre \u00e9crit sur le disque : erreur d'entr\u00e9e/sortie"},
    {"LinkAccessDenied", file(FileOperation::Link, "m.itf", EACCES, "m.bak~0badcafe.tmp"),
     "m.itf: kann nicht den zweiten Namen m.bak~0badcafe.tmp erhalten: Zugriff verweigert",
     "m.itf : ne peut pas recevoir le deuxi\u00e8me nom m.bak~0badcafe.tmp : acc\u00e8s "
     "refus\u00e9"},
    {"MakeBackupDiskFull", file(FileOperation::MakeBackup, "m.itf", ENOSPC, "m.bak"),
     "m.itf: die Sicherung m.bak kann nicht angelegt werden: Datentr\u00e4ger voll",
     "m.itf : la copie de s\u00e9curit\u00e9 m.bak ne peut pas \u00eatre cr\u00e9\u00e9e : "
     "disque plein"},
    {"MutationChangedMeanwhile",
     [](Language language) {
       // The reason comes from changedMeanwhileReason() instead of an errno constant passed
       // through file(). The operation is still PutInPlace, so apart from the file name the
       // sentence matches the PutInPlaceIsAFolder row up to its last colon.
       return describeFileFailure(
           FileError(FileOperation::PutInPlace, "m.itf", platform::changedMeanwhileReason()),
           language);
     },
     "m.itf: die fertig geschriebene Datei kann nicht an diese Stelle gesetzt werden: ein anderes "
     "Programm hat die Datei w\u00e4hrend der Konvertierung ge\u00e4ndert",
     "m.itf : le fichier enti\u00e8rement \u00e9crit ne peut pas \u00eatre mis \u00e0 cette "
     "place : un autre programme a modifi\u00e9 le fichier pendant la conversion"},

    // The paths chosen do not allow a conversion.
    {"NoMutationChosen", refusal(RewriteRefused::Reason::NoPathChosen, "", ""),
     "Es wurde keine Mutationsdatei gew\u00e4hlt",
     "Aucun fichier de mutation n'a \u00e9t\u00e9 choisi"},
    {"PathTooShort", refusal(RewriteRefused::Reason::NoBackupName, "abc", ""),
     "abc: der Pfad ist zu kurz, um daraus den Namen der Sicherung zu bilden",
     "abc : le chemin est trop court pour en former le nom de la copie de s\u00e9curit\u00e9"},
    {"BackupIsTheMutation", refusal(RewriteRefused::Reason::BackupIsThePath, "m17.bak"),
     "m17.bak: der Name der Sicherung, m17.bak, w\u00e4re die Mutationsdatei selbst",
     "m17.bak : le nom de la copie de s\u00e9curit\u00e9, m17.bak, serait le fichier de mutation "
     "lui-m\u00eame"},
    {"BackupIsTheOriginal",
     refusal(RewriteRefused::Reason::BackupIsTheInput, "m17.itf", "m17.bak", "m17.bak"),
     "m17.itf: der Name der Sicherung, m17.bak, w\u00e4re die Originaldatei m17.bak",
     "m17.itf : le nom de la copie de s\u00e9curit\u00e9, m17.bak, serait le fichier original "
     "m17.bak"},
    {"BackupIsAFolder", refusal(RewriteRefused::Reason::BackupIsAFolder, "m17.itf"),
     "m17.itf: unter dem Namen der Sicherung, m17.bak, steht ein Ordner",
     "m17.itf : un dossier porte le nom de la copie de s\u00e9curit\u00e9, m17.bak"},
    {"SameFileTwice", refusal(RewriteRefused::Reason::SameAsInput, "m17.itf", "m17.bak", "m17.itf"),
     "m17.itf: die Mutationsdatei ist dieselbe Datei wie die Originaldatei m17.itf",
     "m17.itf : le fichier de mutation est le m\u00eame fichier que le fichier original m17.itf"},
    {"MutationIsAFolder", refusal(RewriteRefused::Reason::IsAFolder, "m17.itf"),
     "m17.itf: die Mutationsdatei ist ein Ordner",
     "m17.itf : le fichier de mutation est un dossier"},
    {"MutationMissing", refusal(RewriteRefused::Reason::Missing, "m17.itf"),
     "m17.itf: Mutationsdatei nicht gefunden", "m17.itf : fichier de mutation introuvable"},
    {"MutationMissingBackupThere",
     refusal(RewriteRefused::Reason::MissingBackupKept, "m17.itf", "m17.bak"),
     "m17.itf: Mutationsdatei nicht gefunden; die Sicherung m17.bak ist vorhanden und "
     "enth\u00e4lt die Mutationsdatei, wie sie vor einer Konvertierung war",
     "m17.itf : fichier de mutation introuvable ; la copie de s\u00e9curit\u00e9 m17.bak existe "
     "et contient le fichier de mutation tel qu'il \u00e9tait avant une conversion"},

    // What the restore could not put back, and where the data is.
    {"NewFileKept",
     note(RestoreNote::Kind::NewFileKept, "m17.itf~0badcafe.tmp",
          FileError(FileOperation::Remove, "m17.itf~0badcafe.tmp", EACCES)),
     "Die unfertige neue Datei konnte nicht gel\u00f6scht werden (m17.itf~0badcafe.tmp: kann nicht "
     "gel\u00f6scht werden: Zugriff verweigert); sie bleibt unter dem Namen m17.itf~0badcafe.tmp "
     "liegen.",
     "Le nouveau fichier inachev\u00e9 n'a pas pu \u00eatre supprim\u00e9 (m17.itf~0badcafe.tmp : "
     "ne "
     "peut pas \u00eatre supprim\u00e9 : acc\u00e8s refus\u00e9) ; il reste sous le nom "
     "m17.itf~0badcafe.tmp."},
    {"SpareFileKept",
     note(RestoreNote::Kind::SpareFileKept, "m17.bak~0badcafe.tmp",
          FileError(FileOperation::Remove, "m17.bak~0badcafe.tmp", EACCES)),
     "Die Datei m17.bak~0badcafe.tmp wird nicht mehr gebraucht, konnte aber nicht gel\u00f6scht "
     "werden (m17.bak~0badcafe.tmp: kann nicht gel\u00f6scht werden: Zugriff verweigert).",
     "Le fichier m17.bak~0badcafe.tmp n'est plus utile mais n'a pas pu \u00eatre supprim\u00e9 "
     "(m17.bak~0badcafe.tmp : ne peut pas \u00eatre supprim\u00e9 : acc\u00e8s refus\u00e9)."},
    {"EarlierBackupNotPutBack",
     note(RestoreNote::Kind::EarlierBackupKept, "m17.bak~00c0ffee.old",
          FileError(FileOperation::Rename, "m17.bak~00c0ffee.old", EACCES, "m17.bak")),
     "Die Sicherung der fr\u00fcheren Konvertierung konnte nicht zur\u00fcckgestellt werden "
     "(m17.bak~00c0ffee.old: kann nicht in m17.bak umbenannt werden: Zugriff verweigert). Sie ist "
     "in m17.bak~00c0ffee.old erhalten.",
     "La copie de s\u00e9curit\u00e9 de la conversion pr\u00e9c\u00e9dente n'a pas pu \u00eatre "
     "remise en place (m17.bak~00c0ffee.old : ne peut pas \u00eatre renomm\u00e9 en m17.bak : "
     "acc\u00e8s refus\u00e9). Elle est conserv\u00e9e dans m17.bak~00c0ffee.old."},
    {"EarlierBackupKeptAside",
     note(RestoreNote::Kind::EarlierBackupKept, "m17.bak~00c0ffee.old", std::nullopt),
     "Die Sicherung der fr\u00fcheren Konvertierung ist in m17.bak~00c0ffee.old erhalten.",
     "La copie de s\u00e9curit\u00e9 de la conversion pr\u00e9c\u00e9dente est conserv\u00e9e dans "
     "m17.bak~00c0ffee.old."},

    // Input of the mutation file: the file and the OBJE line, cut after 200 bytes.
    {"BoundaryLineWithoutVertices", input(InputProblem::BoundaryLineWithoutVertices, "OBJE 1 a"),
     "m17.itf: die Grenzlinie \"OBJE 1 a\" hat keine St\u00fctzpunkte",
     "m17.itf : la ligne de limite \"OBJE 1 a\" n'a aucun sommet"},
    {"LongObjectLineIsCut", input(InputProblem::BoundaryLineWithoutVertices, kLongLine),
     "m17.itf: die Grenzlinie \"" + kLongLine.substr(0, 200) + "...\" hat keine St\u00fctzpunkte",
     "m17.itf : la ligne de limite \"" + kLongLine.substr(0, 200) + "...\" n'a aucun sommet"},
    {"TooManyBoundaryLines", input(InputProblem::TooManyBoundaryLines, "OBJE 70000 b"),
     "m17.itf: zu viele Grenzlinien in einer Tabelle, ab der Grenzlinie \"OBJE 70000 b\"",
     "m17.itf : trop de lignes de limite dans une table, \u00e0 partir de la ligne de limite "
     "\"OBJE 70000 b\""},
    {"TooManyVerticesWithoutObjectLine", input(InputProblem::TooManyVertices, ""),
     "m17.itf: eine Grenzlinie hat zu viele St\u00fctzpunkte",
     "m17.itf : une ligne de limite a trop de sommets"},
    {"TooManyVertices", input(InputProblem::TooManyVertices, "OBJE 2 c"),
     "m17.itf: die Grenzlinie \"OBJE 2 c\" hat zu viele St\u00fctzpunkte",
     "m17.itf : la ligne de limite \"OBJE 2 c\" a trop de sommets"},
    {"OutOfMemory", [](Language language) { return describeOutOfMemory("m17.itf", language); },
     "m17.itf: nicht genug Arbeitsspeicher", "m17.itf : m\u00e9moire insuffisante"},
};

// GoogleTest finds this overload through the namespace of CauseCase, so it must stay beside the
// type. Without it a failing row would be shown as a dump of the struct's bytes.
void PrintTo(const CauseCase& c, std::ostream* out) { *out << c.kind; }

class FailureCauses : public ::testing::TestWithParam<CauseCase> {};

TEST_P(FailureCauses, NameTheFileAndWhatHappenedInBothLanguages) {
  const CauseCase& c = GetParam();
  // EXPECT rather than ASSERT lets the French text be checked even when the German one is wrong.
  EXPECT_EQ(c.describe(Language::German), c.german);
  EXPECT_EQ(c.describe(Language::French), c.french);
}

// The rows run under the suite name Kinds/FailureCauses, each test ending in its kind, such as
// WriteDiskFull.
INSTANTIATE_TEST_SUITE_P(Kinds, FailureCauses, ::testing::ValuesIn(kCauses),
                         [](const ::testing::TestParamInfo<CauseCase>& info) {
                           return std::string(info.param.kind);
                         });

// Has no Kinds/ prefix in its name, so the filter FailureCauses.* selects this test and none of
// the table rows.
TEST(FailureCauses, PathsAndLinesAreTakenAsBytes) {
  // Braces and other bytes in a path are never read as part of the wording.
  const std::string path("/survey/{0}/m\xe4\0.itf", 20);
  // The byte 0xe4 followed by a zero is not valid UTF-8, so the check holds only if the path is
  // copied as it is, neither decoded nor cut at the zero.
  const std::string cause =
      describeFileFailure(FileError(FileOperation::Read, path, EIO), Language::German);
  EXPECT_EQ(cause, path + ": Lesefehler: Ein-/Ausgabefehler");
  // The length 12 covers the 7 bytes of "OBJE 7 ", then 0xff, the zero and the three of {1};
  // without it the string would end before the zero. At 12 bytes the line stays under the cut at
  // 200 and must come back whole.
  const std::string line("OBJE 7 \xff\0{1}", 12);
  // Path and line both carry braces here, so text already inserted must not be searched for
  // placeholders again: the {1} of the line has to come out as {1}.
  EXPECT_EQ(describeInputFailure(InputProblem::TooManyVertices, path, line, Language::French),
            path + " : la ligne de limite \"" + line + "\" a trop de sommets");
}

}  // namespace
}  // namespace orvanto::text
