/*
 * Redirects form loading to one fixed file by overwriting the event's by-reference FileName
 * argument.
 */
#include "HostEvents.h"

void HostEvents::BuscarConf(std::string& CodForm, std::string& FileName, bool& DistinguirTipoEmp,
                            std::string& UsosTE, bool& Cancel) {
    (void)CodForm, (void)DistinguirTipoEmp, (void)UsosTE, (void)Cancel;
    if (!fileName_.empty()) FileName = fileName_;
}
