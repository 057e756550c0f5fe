#pragma once

#include <stdexcept>
#include <string>

namespace orvanto::geometry {

// Input of an area-geometry table that the conversion cannot handle. Names what is wrong
// and the OBJE line concerned (empty where no single line is to blame); the caller says
// which file it is and words it for the user.
class InputError : public std::runtime_error {
 public:
  enum class Kind {
    BoundaryLineWithoutVertices,  // an OBJE line directly followed by ELIN or the file's end
    TooManyBoundaryLines,         // more boundary lines in one table than the store can index
    TooManyVertices,              // more vertex lines in one boundary line than can be counted
  };

  InputError(Kind kind, std::string objectLine)
      : std::runtime_error(describe(kind)), m_kind(kind), m_objectLine(std::move(objectLine)) {}

  Kind kind() const noexcept { return m_kind; }
  const std::string& objectLine() const noexcept { return m_objectLine; }

 private:
  static const char* describe(Kind kind) {
    switch (kind) {
      case Kind::BoundaryLineWithoutVertices:
        return "a boundary line has no vertex line";
      case Kind::TooManyBoundaryLines:
        return "too many boundary lines in one table";
      case Kind::TooManyVertices:
        return "a boundary line has too many vertices";
    }
    return "unusable input";
  }

  Kind m_kind;
  std::string m_objectLine;
};

}  // namespace orvanto::geometry
