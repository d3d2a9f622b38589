#pragma once
// HostEvents is the command-line host's handler of the application object's events. BuscarConf
// names the configuration file given with --file (when one was given) for every form about to be
// loaded, so the form is read from that file instead of the metadata tables; the other events
// keep the library's defaults (no connection check, the library's own filter prompts).
#include <string>

#include "velmora/app/cAplicacionEvents.h"

class HostEvents : public velmora::app::cAplicacionEvents {
public:
    // `fileName`: the configuration file for BuscarConf ("" leaves FileName as the library gave it).
    explicit HostEvents(std::string fileName) : fileName_(std::move(fileName)) {}

    void BuscarConf(std::string& CodForm, std::string& FileName, bool& DistinguirTipoEmp, std::string& UsosTE,
                    bool& Cancel) override;

private:
    std::string fileName_;
};
