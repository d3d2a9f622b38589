#pragma once
// ArchivoConf reads configuration files (form definitions and the like) for the library and its
// host. The host sets the application path with FijarRuta; a file name that is not absolute is then
// looked for in that folder. There is one instance per thread among the thread's global objects
// (its holder lives with them); any other holder that constructs one owns it. It keeps nothing but
// the path.
//
// Reading: the file's bytes are taken whole and returned as UTF-8 text:
//   - A leading UTF-8 byte-order mark (EF BB BF) is dropped.
//   - A file whose bytes are valid UTF-8 is returned as it is.
//   - Any other file is taken as Windows-1252 (the encoding of files made on older systems, where
//     "¬" is the byte 0xAC, "ñ" 0xF1, "é" 0xE9 and "€" 0x80) and every byte converted to UTF-8. The
//     five bytes that encoding leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control
//     characters of the same number (U+0081 ...).
//   - The whole file is read one way or the other, never part in each.
//   - CRLF and lone CR line ends become LF; nothing else changes (a NUL byte stays a NUL).
// Errors (runtime::Error, standard descriptions; the source names the resolved path):
//   - 52 "Bad file name or number": the file name (or the path it is joined to) holds a NUL
//     character;
//   - 53 "File not found": there is no file at the resolved path (or a folder on the way is
//     missing, or is a file);
//   - 75 "Path/File access error": the resolved path is a folder, or the file cannot be opened or
//     read (permissions, a device error).
// No other restriction is put on names: which files a host may open is the host's business.
#include <filesystem>
#include <string>
#include <string_view>

#include "velmora/runtime/Object.h"

namespace velmora::companion {

class ArchivoConf : public runtime::Object {
public:
    ArchivoConf() = default;

    std::string TypeName() const override { return "ArchivoConf"; }

    // Sets the application path: the folder relative file names are looked for in. "" (the
    // initial value) means the process's current directory. The path is not checked here.
    void FijarRuta(std::string path) { ruta_ = std::move(path); }
    // The application path as last set.
    const std::string& Ruta() const noexcept { return ruta_; }

    // The path LeerArchivo reads for `name`: `name` itself when it is absolute or when the
    // application path is "", else the application path joined with `name`. Does not touch the
    // file system and never raises.
    std::filesystem::path Resolver(std::string_view name) const;

    // The whole text of the file `name`, read as described above. Errors: 52, 53, 75 as above.
    std::string LeerArchivo(std::string_view name) const;

    // The conversions LeerArchivo applies to a file's bytes (BOM, encoding, line ends), for text
    // that arrives by another way.
    static std::string ATextoUtf8(std::string_view bytes);

private:
    std::string ruta_;
};

} // namespace velmora::companion
