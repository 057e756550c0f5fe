#pragma once

#include <array>
#include <string>
#include <string_view>

// The pieces of the resource script layout that the export and the update share: the
// five languages, the row of the CSV table, and how a string entry line is split and
// written. All texts are 8-bit bytes taken as they are.
namespace orvanto::tools {

// One string identifier with its texts in the five languages (one row of the CSV table).
struct StringRow {
  std::string id;
  std::string german;
  std::string french;
  std::string italian;
  std::string english;
  std::string spanish;
};

// One of the five languages of the tools.
struct ScriptLanguage {
  // The LANGUAGE statement that opens a section of this language.
  std::string_view marker;
  // The line written to the CSV table for an entry without a German row ("%s" is the
  // identifier); empty for German, the reference language.
  std::string_view warningFormat;
  // The text column of this language in a row.
  std::string StringRow::*text;
};

// The languages in column order, which is also the order of the export's passes.
inline const std::array<ScriptLanguage, 5> kLanguages = {{
    {"LANGUAGE LANG_GERMAN", "", &StringRow::german},
    {"LANGUAGE LANG_FRENCH", "%s ist in Franz\xF6sisch aber nicht in Deutsch", &StringRow::french},
    {"LANGUAGE LANG_ITALIAN", "%s ist in Italienisch aber nicht in Deutsch", &StringRow::italian},
    {"LANGUAGE LANG_ENGLISH", "%s ist in Englisch aber nicht in Deutsch", &StringRow::english},
    {"LANGUAGE LANG_SPANISH", "%s ist in Spanisch aber nicht in Deutsch", &StringRow::spanish},
}};

// Any LANGUAGE statement, also of a language the tools do not handle.
inline constexpr std::string_view kAnyLanguageMarker = "LANGUAGE LANG_";

// A string entry line split into its identifier and its text.
struct StringEntry {
  std::string_view identifier;  // without white space at its ends (text::trim)
  std::string_view text;        // raw, as it stands in the line
};

// Splits at the first blank at index 27 or later: the identifier is the part before it
// (trimmed), the text everything after it. Without such a blank the identifier is empty
// and the text is the whole line. This fits the layout of appendEntryLine, which puts the
// text at index 28, or one blank behind an identifier of 24 characters or more.
StringEntry splitEntry(std::string_view line);

// Appends the standard entry line (without line end) to `out`: four blanks, the
// identifier, one blank, 23 − n blanks of fill for an identifier of n < 23 characters,
// then the text, put between double quotes unless it begins with one. Quotes inside the
// text are left as they are.
void appendEntryLine(std::string& out, std::string_view identifier, std::string_view text);

// The warning line for `identifier` in the given format ("%s" replaced, bytes unchanged).
std::string formatWarning(std::string_view format, std::string_view identifier);

}  // namespace orvanto::tools
