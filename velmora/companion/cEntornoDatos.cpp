/*
 * Runs SQL text on the held connection and keeps the outcome of the latest call in one number and
 * description pair, shared by both methods. They differ in how a runtime::Error leaves them:
 * Ejecutar turns it into False, AbrirConsulta records it and lets it go on.
 */
#include "velmora/companion/cEntornoDatos.h"

#include "velmora/ado/Connection.h"
#include "velmora/ado/Enums.h"
#include "velmora/ado/Recordset.h"
#include "velmora/runtime/Error.h"

namespace velmora::companion {

namespace {

runtime::Error NotOpen(const char* member) {
    return runtime::Error(ado::adErr::ObjectClosed,
                          "Operation is not allowed when the object is closed. The data environment has no open "
                          "connection.",
                          std::string("cEntornoDatos.") + member);
}

} // namespace

bool cEntornoDatos::Ejecutar(const std::string& sentencia, std::int32_t, const std::string&) {
    try {
        // Thrown inside the try, so a missing or closed connection is recorded by the same handler
        // as a rejected statement.
        if (!connection_ || connection_->State() != ado::adStateOpen) throw NotOpen("Ejecutar");
        connection_->Execute(sentencia);
        lastNumber_ = 0;
        lastDescription_.clear();
        return true;
    } catch (const runtime::Error& e) {
        lastNumber_ = e.Number();
        lastDescription_ = e.Description();
        return false;
    }
}

std::shared_ptr<ado::Recordset> cEntornoDatos::AbrirConsulta(const std::string& consulta, std::int32_t, std::int32_t,
                                                             bool, bool) {
    try {
        if (!connection_ || connection_->State() != ado::adStateOpen) throw NotOpen("AbrirConsulta");
        auto rs = connection_->Execute(consulta, ado::adLockOptimistic);
        // Cleared only once Execute has returned, so a success wipes the previous failure.
        lastNumber_ = 0;
        lastDescription_.clear();
        return rs;
    } catch (const runtime::Error& e) {
        lastNumber_ = e.Number();
        lastDescription_ = e.Description();
        // Rethrows the caught error itself, unchanged.
        throw;
    }
}

} // namespace velmora::companion
