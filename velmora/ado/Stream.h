#pragma once
// Stream is an in-memory stream of bytes, the stand-in of the data-access platform's Stream object:
// a record set saves itself into one (Recordset::Save) and opens from one (Recordset::Open), and a
// host can keep the bytes in a file (SaveToFile / LoadFromFile). The host owns it through a
// shared_ptr; it holds nothing but its bytes.
//
// A new Stream is closed; Open gives an empty stream at position 0 (binary unless Type was set to
// adTypeText before). Binary streams are read and written with Read / Write, text streams (Type
// adTypeText, UTF-8) with ReadText / WriteText; the other pair raises adErr::IllegalOperation
// (3219). Bytes / Assign reach the whole content whatever the type. Every member but State, Type
// and Open raises adErr::ObjectClosed (3704) on a closed stream.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "velmora/ado/Enums.h"
#include "velmora/runtime/Object.h"

namespace velmora::ado {

class Stream : public runtime::Object {
public:
    std::string TypeName() const override { return "Stream"; }

    // Opens the stream empty at position 0. Raises adErr::ObjectOpen (3705) when it is open.
    void Open();
    // Closes the stream and drops its bytes.
    void Close();
    ObjectStateEnum State() const noexcept { return open_ ? adStateOpen : adStateClosed; }

    // adTypeBinary (the default) or adTypeText. The type can change only at position 0 (else 3219);
    // another value raises adErr::InvalidArgument (3001).
    StreamTypeEnum Type() const noexcept { return type_; }
    void Type(StreamTypeEnum type);

    // Number of bytes held.
    std::int64_t Size() const;
    // The byte offset the next Read or Write starts at, 0..Size(); another value raises 3001.
    std::int64_t Position() const;
    void Position(std::int64_t position);
    // True when Position is at the end.
    bool IsEOS() const;

    // Writes the bytes at Position (overwriting, then extending) and moves Position past them.
    void Write(std::string_view bytes);
    // Up to `count` bytes from Position (all that remain for adReadAll), moving Position past them.
    // A negative count other than adReadAll raises 3001.
    std::string Read(std::int64_t count = adReadAll);
    // The text counterparts for adTypeText: the text's UTF-8 bytes; ReadText counts characters.
    void WriteText(std::string_view text);
    std::string ReadText(std::int64_t count = adReadAll);
    // Drops every byte from Position on.
    void SetEOS();

    // Every byte of the stream, regardless of Position.
    const std::string& Bytes() const;
    // Replaces every byte with `bytes` and moves Position to 0.
    void Assign(std::string bytes);

    // Writes every byte into the file. adSaveCreateNotExist (the default) refuses an existing file;
    // adSaveCreateOverWrite replaces it. Failures raise adErr::WriteFile (3004) naming the path.
    void SaveToFile(const std::filesystem::path& path, SaveOptionsEnum options = adSaveCreateNotExist);
    // Replaces the bytes with the file's and moves Position to 0. A missing or unreadable file raises
    // adErr::OpeningFile (3002) naming the path.
    void LoadFromFile(const std::filesystem::path& path);

private:
    void CheckOpen(const char* member) const;
    void CheckType(StreamTypeEnum wanted, const char* member) const;

    bool open_ = false;
    StreamTypeEnum type_ = adTypeBinary;
    std::string bytes_;
    std::size_t position_ = 0;
};

} // namespace velmora::ado
