#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The texts of the dialog and the status line in German and French, exactly as the program
// shows them (UTF-8; leading and trailing blanks belong to the texts).
namespace orvanto::text {

enum class Language { German, French };

// The language of the process: German unless the user's settings ask for French, or what
// setUiLanguage() chose last.
Language uiLanguage();
void setUiLanguage(Language language);

enum class Caption {
  WindowTitle,      // the title of the dialog
  SelectFiles,      // the heading above the two file rows
  OriginalFile,     // the label of the original file's row
  MutationFile,     // the label of the mutation file's row
  SelectFile,       // both file picker buttons
  StatusLabel,      // the label beside the status line
  StartConversion,  // the start button
  Close,            // the close button
  SaveReport,       // the button that saves the report of the last conversion
  Cancel,           // the start button while a run is under way
  Map,              // the button that opens the map of the last conversion
  Preview,          // the button that runs a conversion without writing the mutation file
};

std::string_view caption(Caption caption, Language language = uiLanguage());

// The status line while a run is under way: the mutation path, one blank, then
// " wird konvertiert" (which begins with a blank of its own).
std::string convertingStatus(std::string_view mutationPath, Language language = uiLanguage());

// The status line after a successful run, in normal or in test mode.
std::string_view successStatus(bool testMode, Language language = uiLanguage());

// The status line after a preview: the whole conversion ran, nothing of it was written.
std::string_view previewStatus(Language language = uiLanguage());

// The status line after a conversion that the user cancelled: the mutation file is as it was.
std::string_view cancelledStatus(Language language = uiLanguage());

// The message and the caption of the report of a failed conversion.
std::string_view failureMessage(Language language = uiLanguage());
std::string_view failureCaption(Language language = uiLanguage());

// The message when the report of a conversion could not be saved.
std::string_view reportSaveFailure(Language language = uiLanguage());

// The texts of a run over several mutation files in the dialog.
//
// The mutation row holding several files: "3 Mutationsdateien" ("3 fichiers de mutation").
std::string mutationFileCount(std::size_t files, Language language = uiLanguage());

// How one mutation file of such a run ended: what follows the file's name on its line in the
// list of results, a dash and the outcome. The French words agree with "mutation", as those
// of the batch command's count line do.
enum class FileOutcome { Converted, Previewed, Failed, Cancelled, NotBegun };
std::string_view fileOutcomeText(FileOutcome outcome, Language language = uiLanguage());

// The message when some of the reports of such a run could not be saved into the folder.
std::string_view reportsSaveFailure(Language language = uiLanguage());

}  // namespace orvanto::text
