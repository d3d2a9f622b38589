/*
 * Builds the errors raised by the data-access classes. AdoError asks AdoErrorText for the standard
 * sentence of a number, adds the caller's detail and packs both with the source into a
 * runtime::Error, which it returns; throwing it is left to the caller.
 */
#include "velmora/ado/AdoError.h"

#include "velmora/ado/Enums.h"

namespace velmora::ado {

std::string AdoErrorText(std::int32_t number) {
    // Numbers without a case of their own get the runtime's description, so AdoError can be given
    // runtime error numbers too.
    switch (number) {
    case adErr::InvalidArgument:
        return "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.";
    case adErr::OpeningFile: return "File could not be opened.";
    case adErr::ReadFile: return "File could not be read.";
    case adErr::WriteFile: return "Write to file failed.";
    case adErr::NoCurrentRecord:
        return "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires "
               "a current record.";
    case adErr::IllegalOperation: return "Operation is not allowed in this context.";
    case adErr::FeatureNotAvailable:
        return "Current Recordset does not support updating. This may be a limitation of the provider, or of the "
               "selected locktype.";
    case adErr::ItemNotFound:
        return "Item cannot be found in the collection corresponding to the requested name or ordinal.";
    case adErr::ObjectInCollection: return "Object is already in collection. Cannot append.";
    case adErr::ObjectNotSet: return "Object is no longer valid.";
    case adErr::DataConversion: return "Application uses a value of the wrong type for the current operation.";
    case adErr::ObjectClosed: return "Operation is not allowed when the object is closed.";
    case adErr::ObjectOpen: return "Operation is not allowed when the object is open.";
    case adErr::DataOverflow: return "Data value is too large to be represented by the field data type.";
    case adErr::CantConvertValue:
        return "Data value cannot be converted for reasons other than sign mismatch or data overflow.";
    case adErr::ErrorsOccurred: return "Multiple-step operation generated errors. Check each status value.";
    default: return runtime::Error::StandardDescription(number);
    }
}

runtime::Error AdoError(std::int32_t number, std::string_view detail, std::string source) {
    std::string text = AdoErrorText(number);
    // The blank is added only together with a detail, so that a text without one does not end in a
    // space. With ObjectClosed and the detail "The connection is closed." the result is "Operation
    // is not allowed when the object is closed. The connection is closed."
    if (!detail.empty()) {
        text += ' ';
        text += detail;
    }
    return runtime::Error(number, std::move(text), std::move(source));
}

} // namespace velmora::ado
