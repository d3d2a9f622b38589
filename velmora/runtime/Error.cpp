/*
 * Builds the exception with its number, description and source kept apart for handlers, and joined
 * into one text for what(). The shorter constructor looks its description up in the table and
 * delegates to the longer one with an empty source, so the strings are stored in one place.
 */
#include "velmora/runtime/Error.h"

namespace velmora::runtime {

Error::Error(std::int32_t number) : Error(number, StandardDescription(number)) {}

// The base class is initialized before the members, so the what() text is composed while both
// strings are still intact; the moves into description_ and source_ come after. With "Overflow"
// and "CInt" what() reads "Overflow (CInt)", while an empty source adds no parentheses.
Error::Error(std::int32_t number, std::string description, std::string source)
    : std::runtime_error(source.empty() ? description : description + " (" + source + ")"), number_(number), description_(std::move(description)),
      source_(std::move(source)) {}

// Each constant in the err namespace has a case here; a new one added without a case would get the
// default text, as 1000 does.
std::string Error::StandardDescription(std::int32_t number) {
    switch (number) {
    case 3: return "Return without GoSub";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 10: return "This array is fixed or temporarily locked";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 28: return "Out of stack space";
    case 35: return "Sub or Function not defined";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 70: return "Permission denied";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 92: return "For loop not initialized";
    case 93: return "Invalid pattern string";
    case 94: return "Invalid use of Null";
    case 424: return "Object required";
    case 429: return "ActiveX component can't create object";
    case 438: return "Object doesn't support this property or method";
    case 440: return "Automation error";
    case 445: return "Object doesn't support this action";
    case 446: return "Object doesn't support named arguments";
    case 448: return "Named argument not found";
    case 449: return "Argument not optional";
    case 450: return "Wrong number of arguments or invalid property assignment";
    case 451: return "Property let procedure not defined and property get procedure did not return an object";
    case 457: return "This key is already associated with an element of this collection";
    default: return "Application-defined or object-defined error";
    }
}

} // namespace velmora::runtime
