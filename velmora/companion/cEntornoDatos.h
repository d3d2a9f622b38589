#pragma once
// cEntornoDatos is the data environment a host gives the application object: one database
// connection, through which the library's loaders run their statements (Ejecutar) and queries
// (AbrirConsulta), and which it hands out as the connection every form gets (Conexion). Both run on
// the one connection, so a session variable set by Ejecutar ("SET @StBD = 0") is seen by the next
// AbrirConsulta. The host owns the object; the application object keeps a reference to it.
#include <cstdint>
#include <memory>
#include <string>

#include "velmora/runtime/Object.h"

namespace velmora::ado {
class Connection;
class Recordset;
}

namespace velmora::companion {

class cEntornoDatos : public runtime::Object {
public:
    // A data environment without a connection (Conexion gives Nothing until one is set).
    cEntornoDatos() = default;
    explicit cEntornoDatos(std::shared_ptr<ado::Connection> connection) : connection_(std::move(connection)) {}

    std::string TypeName() const override { return "cEntornoDatos"; }

    // The connection (Nothing when none was set).
    const std::shared_ptr<ado::Connection>& Conexion() const noexcept { return connection_; }
    void Conexion(std::shared_ptr<ado::Connection> connection) { connection_ = std::move(connection); }

    // Runs a statement. True when it succeeded; a statement the database rejects (or no open
    // connection) gives False and raises nothing: the error is kept in UltimoError*. The two
    // further arguments are accepted for the callers' sake and not used.
    bool Ejecutar(const std::string& sentencia, std::int32_t opciones = 0, const std::string& extra = {});

    // Runs a query and returns its rows as a static record set whose RecordCount is known. A query
    // that fails raises the database's runtime::Error to the caller (also recorded in
    // UltimoError*); without an open connection it raises 3704. The further arguments are accepted
    // for the callers' sake and not used.
    std::shared_ptr<ado::Recordset> AbrirConsulta(const std::string& consulta, std::int32_t cursor = 1,
                                                  std::int32_t bloqueo = 3, bool asincrono = false,
                                                  bool cliente = true);

    // The last failure of Ejecutar or AbrirConsulta (0 and empty after a success).
    std::int32_t UltimoErrorNumero() const noexcept { return lastNumber_; }
    const std::string& UltimoErrorDescripcion() const noexcept { return lastDescription_; }

private:
    std::shared_ptr<ado::Connection> connection_;
    std::int32_t lastNumber_ = 0;
    std::string lastDescription_;
};

} // namespace velmora::companion
