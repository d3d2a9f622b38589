#pragma once
// mApp is the library-wide state of one thread: what the host set on its application object (user,
// data environment, connection, permission record set, debug switch, version, application path,
// parameters), the program values that field defaults and filter prompts read, the answer of the
// last error prompt, the last lookup query, the UI backend in use, and the companion global
// objects. Every library object on a thread reads and writes the same instance; another thread has
// its own. Nothing is locked: objects are used on the thread that created them.
#include <cstdint>
#include <memory>
#include <string>

#include "velmora/runtime/Variant.h"

namespace velmora::runtime {
class Collection;
}
namespace velmora::ado {
class Connection;
class Recordset;
}
namespace velmora::companion {
class ArchivoConf;
class cEntornoDatos;
class cParametros;
class DepuracionGral;
class TextoConf;
class UtilRS;
}
namespace velmora::ui {
class Backend;
}

namespace velmora::context {

class mApp {
public:
    // The calling thread's state (created with the initial values on first use).
    static mApp& Current();

    // Puts every item back to its initial value: what creating an application object does. The
    // companion global objects and the UI backend are kept.
    void Reset();

    std::string NombreUsuario;
    std::string ClaveUsuario;  // kept for the host only; the library never shows or logs it
    std::shared_ptr<companion::cEntornoDatos> EntornoDatos;
    std::shared_ptr<ado::Connection> CN;
    std::shared_ptr<ado::Recordset> FormsRS;
    bool ModoDepuracion = false;
    std::string VersionPrg = "3.0";
    std::string AppPath;
    std::shared_ptr<runtime::Collection> ParametrosPrg;
    std::shared_ptr<companion::cParametros> ParametrosAPP;

    // The program values fed by the special program parameters.
    std::string MesAbierto;
    std::uint8_t PuestoActual = 0;
    std::string NomPuesto;
    runtime::Date FechaProg{};
    std::int16_t SucursalActual = 0;

    // Answer of the last error prompt (3 Abort, 4 Retry, 5 Ignore, or an option number).
    std::uint8_t OpcionError = 0;
    // The query of the last lookup.
    std::string UltimaConsulta;

    // How LiteralSQL writes text literals into the SQL the library generates. True (the default):
    // for sessions in MySQL's and MariaDB's default SQL mode, where a backslash inside a quoted
    // literal is an escape character; every backslash is written as \\ and a NUL character as \0,
    // besides the doubled apostrophe. False: for hosts whose sessions run with NO_BACKSLASH_ESCAPES,
    // where a backslash is an ordinary character; only the apostrophe is doubled. The host sets it
    // to match the sessions that run the statements (see ado::Connection::NoBackslashEscapes).
    bool EscaparBarrasSQL = true;

    // The backend that shows messages and dialogs; nullptr until the host (or the command-line
    // host) sets one.
    std::shared_ptr<ui::Backend> Backend;
    // The backend in use. Without one it raises error 91 (nothing is shown and nothing waits for an
    // answer that cannot come).
    ui::Backend& UI() const;

    // The companion global objects, created on first use.
    companion::ArchivoConf& ArchivoConf();
    companion::TextoConf& TextoConf();
    companion::DepuracionGral& DepuracionGral();
    companion::UtilRS& UtilRS();

    mApp();
    ~mApp();
    mApp(const mApp&) = delete;
    mApp& operator=(const mApp&) = delete;

private:
    std::shared_ptr<companion::ArchivoConf> archivoConf_;
    std::shared_ptr<companion::TextoConf> textoConf_;
    std::shared_ptr<companion::DepuracionGral> depuracionGral_;
    std::shared_ptr<companion::UtilRS> utilRS_;
};

} // namespace velmora::context
