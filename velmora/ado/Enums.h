/*
 * Gives the record-set code its named constants: column types, cursor, lock and edit modes, field
 * flags, stream and command options, and error numbers. The enumerations are unscoped with a fixed
 * 32-bit type, so their names are used directly in the namespace and convert to plain integers.
 * Each value is written out because callers may have stored the number; a new entry must not shift
 * an existing one.
 */
#pragma once
// The record-set enumerations, with the codes the data-access platform gives them, so that values a
// host stored or compares keep their meaning (adVarChar is 200, adOpenStatic 3, ...).
#include <cstdint>

namespace velmora::ado {

// The numbers have gaps and related types are not adjacent (adInteger is 3, adBigInt 20), so test
// for a family of types by listing its members, not by a range. A zero-initialized value is
// adEmpty.
enum DataTypeEnum : std::int32_t {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adIDispatch = 9,
    adError = 10,
    adBoolean = 11,
    adVariant = 12,
    adIUnknown = 13,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adFileTime = 64,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adUserDefined = 132,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adChapter = 136,
    adPropVariant = 138,
    adVarNumeric = 139,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

enum CursorTypeEnum : std::int32_t {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum LockTypeEnum : std::int32_t {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum CursorLocationEnum : std::int32_t {
    adUseNone = 1,
    adUseServer = 2,
    adUseClient = 3,
};

// The values above zero are single bits and can be combined: open while fetching is 1 + 8 = 9.
// Test with "state & adStateOpen" rather than with equality.
enum ObjectStateEnum : std::int32_t {
    adStateClosed = 0,
    adStateOpen = 1,
    adStateConnecting = 2,
    adStateExecuting = 4,
    adStateFetching = 8,
};

enum PersistFormatEnum : std::int32_t {
    adPersistADTG = 0,
    adPersistXML = 1,
};

enum SearchDirectionEnum : std::int32_t {
    adSearchForward = 1,
    adSearchBackward = -1,
};

enum FilterGroupEnum : std::int32_t {
    adFilterNone = 0,
    adFilterPendingRecords = 1,
    adFilterAffectedRecords = 2,
    adFilterFetchedRecords = 3,
    adFilterConflictingRecords = 5,
};

// The values are negative so that they cannot be mistaken for a record position, which counts from
// 1.
enum PositionEnum : std::int32_t {
    adPosUnknown = -1,
    adPosBOF = -2,
    adPosEOF = -3,
};

enum BookmarkEnum : std::int32_t {
    adBookmarkCurrent = 0,
    adBookmarkFirst = 1,
    adBookmarkLast = 2,
};

enum EditModeEnum : std::int32_t {
    adEditNone = 0,
    adEditInProgress = 1,
    adEditAdd = 2,
    adEditDelete = 4,
};

// A field's attributes are a sum of these bits: adFldIsNullable with adFldMayBeNull is 0x20 + 0x40
// = 0x60. adFldUnspecified is -1, which has every bit set and so passes any mask test; compare
// with it for equality first.
enum FieldAttributeEnum : std::int32_t {
    adFldUnspecified = -1,
    adFldMayDefer = 0x2,
    adFldUpdatable = 0x4,
    adFldUnknownUpdatable = 0x8,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldLong = 0x80,
    adFldRowID = 0x100,
    adFldRowVersion = 0x200,
    adFldCacheDeferred = 0x1000,
    adFldKeyColumn = 0x8000,
};

enum StreamTypeEnum : std::int32_t {
    adTypeBinary = 1,
    adTypeText = 2,
};

// Being negative, it cannot collide with a real count of bytes or characters.
enum StreamReadEnum : std::int32_t {
    adReadAll = -1,
};

enum SaveOptionsEnum : std::int32_t {
    adSaveCreateNotExist = 1,
    adSaveCreateOverWrite = 2,
};

enum CommandTypeEnum : std::int32_t {
    adCmdUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adCmdUnknown = 8,
};

// Error numbers the record sets raise (as the runtime shows them: the low word of the code).
namespace adErr {
inline constexpr std::int32_t InvalidArgument = 3001;
inline constexpr std::int32_t OpeningFile = 3002;
inline constexpr std::int32_t ReadFile = 3003;
inline constexpr std::int32_t WriteFile = 3004;
inline constexpr std::int32_t NoCurrentRecord = 3021;
inline constexpr std::int32_t IllegalOperation = 3219;
inline constexpr std::int32_t FeatureNotAvailable = 3251;
inline constexpr std::int32_t ItemNotFound = 3265;
inline constexpr std::int32_t ObjectInCollection = 3367;
inline constexpr std::int32_t ObjectNotSet = 3420;
inline constexpr std::int32_t DataConversion = 3421;
inline constexpr std::int32_t ObjectClosed = 3704;
inline constexpr std::int32_t ObjectOpen = 3705;
inline constexpr std::int32_t DataOverflow = 3721;
inline constexpr std::int32_t CantConvertValue = 3724;
// Unlike the numbers above, this one is the full 32-bit code and not just its low word. The
// literal does not fit a signed 32-bit integer, hence the cast, which gives -2147217887.
inline constexpr std::int32_t ErrorsOccurred = static_cast<std::int32_t>(0x80040E21u);
} // namespace adErr

} // namespace velmora::ado
