#pragma once
// TextoConf finds the sections of a configuration text (the text ArchivoConf reads from a file).
// It keeps no state: the form loaders and hosts call it on whatever text they hold, and each holder
// of an instance owns it.
//
// The markup:
//   - A line ends at LF, CRLF or a lone CR.
//   - A header line is "[NAME]": blanks (spaces and tabs) may stand before "[" and after "]", and
//     the blanks inside the brackets around the name are not part of it ("[ Maestro ]" is the
//     section "Maestro"). Nothing else may follow the "]" (so "[A] ; note" is not a header).
//     A comment line is never a header (";[A]" is a comment).
//   - Section names compare ignoring letter case.
//   - A section's body is every line after its header line up to the next header line or the end
//     of the text. Blank lines and comment lines (first character after leading blanks ";" or "#")
//     stay in the body as they are, so line k of the body is line LineaSeccion + k of the text;
//     cDefinicion ignores them when it reads the body.
//   - Lines before the first header belong to no section.
//   - A section written more than once: the FIRST one counts; the later ones are never read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/runtime/Object.h"

namespace velmora::companion {

class TextoConf : public runtime::Object {
public:
    std::string TypeName() const override { return "TextoConf"; }

    // Every member below that takes a section name compares it ignoring letter case and the blanks
    // around it. None of them raises.

    // The body of the section named `sectionName`: its lines, each followed by one LF whatever line
    // end the text used, so "" for a section with no lines; `defaultValue` when the text has no such
    // section.
    std::string ExtraerSeccion(std::string_view text, std::string_view sectionName,
                               std::string_view defaultValue) const;

    // The names of the text's header lines, in order, as written (blanks inside the brackets
    // trimmed). A name written twice appears twice, so a caller can warn about it.
    std::vector<std::string> Secciones(std::string_view text) const;

    // True when the text has a header line of that name.
    bool ExisteSeccion(std::string_view text, std::string_view sectionName) const;

    // The 1-based line number of the section's header line (of the first, when written twice); 0
    // when the text has no such section. Lines are counted as described above.
    std::int32_t LineaSeccion(std::string_view text, std::string_view sectionName) const;
};

} // namespace velmora::companion
