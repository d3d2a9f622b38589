#include "velmora/companion/ArchivoConf.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

#include "velmora/runtime/Error.h"

namespace velmora::companion {

namespace {

using runtime::Error;

constexpr std::int32_t BadFileName = 52;

// Windows-1252 bytes 0x80..0x9F; the five undefined ones map to the C1 control of the same number.
constexpr std::array<char32_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// True when every byte belongs to a well-formed UTF-8 sequence: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF, no truncated sequence.
bool IsUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (n - i < len) return false;
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (std::size_t k = 2; k < len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        i += len;
    }
    return true;
}

std::string FromCp1252(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 4);
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out.push_back(ch);
        else if (b < 0xA0)
            AppendUtf8(out, Cp1252High[b - 0x80]);
        else
            AppendUtf8(out, b);  // 0xA0..0xFF are U+00A0..U+00FF
    }
    return out;
}

std::string NormaliseLineEnds(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// "ArchivoConf.LeerArchivo: <path>[: what]"; a NUL in the path shows as "\0".
std::string Where(const std::filesystem::path& path, const char* what = nullptr) {
    std::string detail = "ArchivoConf.LeerArchivo: ";
    for (const char c : path.string()) {
        if (c == '\0')
            detail += "\\0";
        else
            detail.push_back(c);
    }
    if (what) (detail += ": ") += what;
    return detail;
}

} // namespace

std::filesystem::path ArchivoConf::Resolver(std::string_view name) const {
    std::filesystem::path file{std::string(name)};
    if (ruta_.empty() || file.is_absolute()) return file;
    return std::filesystem::path(ruta_) / file;
}

std::string ArchivoConf::LeerArchivo(std::string_view name) const {
    const std::filesystem::path path = Resolver(name);
    if (name.find('\0') != std::string_view::npos || ruta_.find('\0') != std::string::npos)
        throw Error::Runtime(BadFileName, Where(path, "the name holds a NUL character"));

    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (st.type() == std::filesystem::file_type::not_found) throw Error::Runtime(runtime::err::FileNotFound, Where(path));
    if (ec) throw Error::Runtime(runtime::err::PathFileAccess, Where(path, ec.message().c_str()));
    if (std::filesystem::is_directory(st))
        throw Error::Runtime(runtime::err::PathFileAccess, Where(path, "is a folder"));

    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error::Runtime(runtime::err::PathFileAccess, Where(path, "cannot be opened"));
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw Error::Runtime(runtime::err::PathFileAccess, Where(path, "cannot be read"));
    return ATextoUtf8(bytes);
}

std::string ArchivoConf::ATextoUtf8(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (IsUtf8(bytes)) return NormaliseLineEnds(bytes);
    return NormaliseLineEnds(FromCp1252(bytes));
}

} // namespace velmora::companion
