/*
 * Keeps a stream's content in one in-memory string with a byte position, for both binary and text
 * use. A member first checks that the stream is open, and the reading and writing members also
 * check its type; setting the type is possible while closed. Reads and writes start at position_
 * and advance it, while Assign and LoadFromFile replace the content and go back to 0. Throughout,
 * position_ stays between 0 and bytes_.size(), which the substr, replace and resize calls rely on.
 */
#include "velmora/ado/Stream.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "velmora/ado/AdoError.h"

namespace velmora::ado {

namespace {

std::string Source(const char* member) { return std::string("Stream.") + member; }

std::string PathText(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Length in bytes of the first `count` UTF-8 characters of `s` (bytes that do not start a sequence
// count as one character each).
std::size_t Utf8Prefix(std::string_view s, std::size_t count) {
    // Taking 2 characters of "aéb" gives 3 bytes: one for "a" and two for "é". A count beyond the
    // text gives the whole length.
    std::size_t i = 0;
    while (i < s.size() && count > 0) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits announce the sequence length; a stray continuation byte or an
        // invalid lead counts as 1.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // Takes only continuation bytes that are really there. After E2 82 followed by "a", n is 3
        // but j stops at the "a", so a broken sequence counts as one character and does not
        // swallow the next.
        std::size_t j = i + 1;
        while (j < s.size() && j < i + n && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
        i = j;
        --count;
    }
    return i;
}

} // namespace

void Stream::CheckOpen(const char* member) const {
    if (!open_) throw AdoError(adErr::ObjectClosed, "The stream is closed.", Source(member));
}

void Stream::CheckType(StreamTypeEnum wanted, const char* member) const {
    // Comes first so that a closed stream is reported as closed, not as being of the wrong type.
    CheckOpen(member);
    if (type_ != wanted)
        throw AdoError(adErr::IllegalOperation,
                       std::string(member) + " needs a " + (wanted == adTypeText ? "text" : "binary") +
                           " stream (Type " + std::to_string(wanted) + "); this stream is of Type " +
                           std::to_string(type_) + ".",
                       Source(member));
}

// Starts empty at position 0 but keeps type_, so a type chosen before opening still holds.
void Stream::Open() {
    if (open_) throw AdoError(adErr::ObjectOpen, "The stream is already open.", Source("Open"));
    open_ = true;
    bytes_.clear();
    position_ = 0;
}

void Stream::Close() {
    CheckOpen("Close");
    open_ = false;
    bytes_.clear();
    // clear alone may keep the allocation; this asks for the memory back.
    bytes_.shrink_to_fit();
    position_ = 0;
}

void Stream::Type(StreamTypeEnum type) {
    if (type != adTypeBinary && type != adTypeText)
        throw AdoError(adErr::InvalidArgument, "Stream type " + std::to_string(type) + " is neither adTypeBinary (1) nor adTypeText (2).",
                       Source("Type"));
    if (open_ && position_ != 0)
        throw AdoError(adErr::IllegalOperation,
                       "The type can change only at position 0 (the position is " + std::to_string(position_) + ").",
                       Source("Type"));
    type_ = type;
}

std::int64_t Stream::Size() const {
    CheckOpen("Size");
    return static_cast<std::int64_t>(bytes_.size());
}

std::int64_t Stream::Position() const {
    CheckOpen("Position");
    return static_cast<std::int64_t>(position_);
}

void Stream::Position(std::int64_t position) {
    CheckOpen("Position");
    // The sign is tested before the cast, which would turn a negative number into a huge one. A
    // position equal to the size is valid and means end of stream.
    if (position < 0 || static_cast<std::uint64_t>(position) > bytes_.size())
        throw AdoError(adErr::InvalidArgument,
                       "Position " + std::to_string(position) + " is outside the stream's 0 to " +
                           std::to_string(bytes_.size()) + " bytes.",
                       Source("Position"));
    position_ = static_cast<std::size_t>(position);
}

bool Stream::IsEOS() const {
    CheckOpen("EOS");
    return position_ == bytes_.size();
}

void Stream::Write(std::string_view bytes) {
    CheckType(adTypeBinary, "Write");
    // Overwrites in place and grows only when needed: with "abcdef" at position 4, writing "XYZ"
    // gives end 7 and the content "abcdXYZ". Growing first lets replace swap equal lengths, so
    // bytes after the written range do not shift.
    std::size_t end = position_ + bytes.size();
    if (end > bytes_.size()) bytes_.resize(end);
    bytes_.replace(position_, bytes.size(), bytes);
    position_ = end;
}

std::string Stream::Read(std::int64_t count) {
    CheckType(adTypeBinary, "Read");
    if (count < 0 && count != adReadAll)
        throw AdoError(adErr::InvalidArgument, "Read count " + std::to_string(count) + " is negative.", Source("Read"));
    std::size_t left = bytes_.size() - position_;
    // Asking for more than is left is no error: the result is shorter, and empty at the end of the
    // stream.
    std::size_t n = count == adReadAll ? left : std::min<std::size_t>(left, static_cast<std::uint64_t>(count));
    std::string out = bytes_.substr(position_, n);
    position_ += n;
    return out;
}

void Stream::WriteText(std::string_view text) {
    CheckType(adTypeText, "WriteText");
    std::size_t end = position_ + text.size();
    if (end > bytes_.size()) bytes_.resize(end);
    bytes_.replace(position_, text.size(), text);
    position_ = end;
}

std::string Stream::ReadText(std::int64_t count) {
    CheckType(adTypeText, "ReadText");
    if (count < 0 && count != adReadAll)
        throw AdoError(adErr::InvalidArgument, "ReadText count " + std::to_string(count) + " is negative.",
                       Source("ReadText"));
    std::string_view rest = std::string_view(bytes_).substr(position_);
    // count is in characters, but n and position_ are in bytes, so reading one "é" moves the
    // position by 2.
    std::size_t n = count == adReadAll ? rest.size() : Utf8Prefix(rest, static_cast<std::size_t>(count));
    std::string out(rest.substr(0, n));
    position_ += n;
    return out;
}

void Stream::SetEOS() {
    CheckOpen("SetEOS");
    // Cuts off everything after the position; it cannot lengthen the content, as the position is
    // never beyond the end.
    bytes_.resize(position_);
}

// Gives the whole content regardless of position and type. It is a reference to the live buffer,
// so later writes show through it and Close empties it.
const std::string& Stream::Bytes() const {
    CheckOpen("Bytes");
    return bytes_;
}

void Stream::Assign(std::string bytes) {
    CheckOpen("Assign");
    bytes_ = std::move(bytes);
    position_ = 0;
}

void Stream::SaveToFile(const std::filesystem::path& path, SaveOptionsEnum options) {
    CheckOpen("SaveToFile");
    if (options != adSaveCreateNotExist && options != adSaveCreateOverWrite)
        throw AdoError(adErr::InvalidArgument,
                       "Save option " + std::to_string(options) + " is neither adSaveCreateNotExist (1) nor "
                           "adSaveCreateOverWrite (2) (saving to " + PathText(path) + ").",
                       Source("SaveToFile"));
    std::error_code ec;
    if (options == adSaveCreateNotExist && std::filesystem::exists(path, ec))
        throw AdoError(adErr::WriteFile, "The file " + PathText(path) + " already exists.", Source("SaveToFile"));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw AdoError(adErr::WriteFile, "The file " + PathText(path) + " cannot be created.", Source("SaveToFile"));
    // Writes the whole content, not just the part after the position, and leaves the position
    // where it was.
    out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    // Closing flushes buffered bytes, so a write error that appears only then is still caught by
    // the test below.
    out.close();
    if (!out) throw AdoError(adErr::WriteFile, "Writing the file " + PathText(path) + " failed.", Source("SaveToFile"));
}

void Stream::LoadFromFile(const std::filesystem::path& path) {
    CheckOpen("LoadFromFile");
    std::error_code ec;
    // Tested separately because some platforms let a directory be opened as a file and fail only
    // on reading.
    if (std::filesystem::is_directory(path, ec))
        throw AdoError(adErr::OpeningFile, PathText(path) + " is a directory, not a file.", Source("LoadFromFile"));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AdoError(adErr::OpeningFile, "The file " + PathText(path) + " cannot be opened.", Source("LoadFromFile"));
    // Reads into a local string so that an exception here leaves the old content and position
    // untouched. The extra parentheses keep the line from being parsed as a function declaration.
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw AdoError(adErr::ReadFile, "Reading the file " + PathText(path) + " failed.", Source("LoadFromFile"));
    bytes_ = std::move(data);
    position_ = 0;
}

} // namespace velmora::ado
