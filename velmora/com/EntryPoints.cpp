#include "velmora/com/EntryPoints.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "velmora/app/cAplicacion.h"
#include "velmora/com/ClassFactory.h"
#include "velmora/com/ClassRegistry.h"
#include "velmora/runtime/Error.h"

namespace com = velmora::com;
using velmora::runtime::ObjectPtr;

namespace {

void* NewHandle(ObjectPtr object) { return new ObjectPtr(std::move(object)); }

ObjectPtr* HandleOf(void* handle) { return static_cast<ObjectPtr*>(handle); }

// The factory behind a handle, or nullptr when the handle holds something else.
com::ClassFactory* FactoryOf(void* handle) {
    if (!handle || !*HandleOf(handle)) return nullptr;
    return dynamic_cast<com::ClassFactory*>(HandleOf(handle)->get());
}

// The absolute path of the file this code was loaded from.
std::string LibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&DllGetClassObject), &info) == 0 || !info.dli_fname) return {};
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(info.dli_fname, ec);
    return ec ? std::string(info.dli_fname) : path.string();
}

std::int32_t CheckPath(const char* path) {
    if (!path) return com::E_POINTER;
    if (!*path) return com::E_INVALIDARG;
    return com::S_OK;
}

std::string RegistrationText(const std::string& library) {
    const auto& classes = com::ClassRegistry::Classes();
    std::string text = std::string(com::RegistrationHeader) + "\n";
    text += "[Server]\nLibrary=" + library + "\nClasses=" + std::to_string(classes.size()) + "\n";
    for (const auto& entry : classes) {
        text += "[" + entry.ProgId + "]\n";
        text += "Class=" + entry.ClassName + "\n";
        text += std::string("Creatable=") + (entry.Creatable ? "yes" : "no") + "\n";
        text += "Library=" + library + "\n";
    }
    return text;
}

} // namespace

extern "C" {

std::int32_t DllGetClassObject(const char* progId, void** factory) {
    if (!factory) return com::E_POINTER;
    *factory = nullptr;
    if (!progId) return com::E_INVALIDARG;
    try {
        *factory = NewHandle(com::ClassRegistry::Factory(progId));
        return com::S_OK;
    } catch (const velmora::runtime::Error&) {
        return com::CLASS_E_CLASSNOTAVAILABLE;
    } catch (...) {
        return com::E_FAIL;
    }
}

std::int32_t DllCanUnloadNow() {
    try {
        return com::ClassFactory::LockCount() == 0 && com::ClassFactory::ServedCount() == 0 ? com::S_OK
                                                                                            : com::S_FALSE;
    } catch (...) {
        return com::S_FALSE;
    }
}

std::int32_t DllRegisterServer(const char* path) {
    if (std::int32_t check = CheckPath(path); check != com::S_OK) return check;
    try {
        const std::string library = LibraryPath();
        if (library.empty()) return com::SELFREG_E_CLASS;
        const std::filesystem::path target(path);
        std::filesystem::path temporary = target;
        temporary += ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            if (!out) return com::SELFREG_E_CLASS;
            out << RegistrationText(library);
            out.flush();
            if (!out) {
                out.close();
                std::error_code ignored;
                std::filesystem::remove(temporary, ignored);
                return com::SELFREG_E_CLASS;
            }
        }
        std::error_code ec;
        std::filesystem::rename(temporary, target, ec);
        if (ec) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return com::SELFREG_E_CLASS;
        }
        return com::S_OK;
    } catch (...) {
        return com::SELFREG_E_CLASS;
    }
}

std::int32_t DllUnregisterServer(const char* path) {
    if (std::int32_t check = CheckPath(path); check != com::S_OK) return check;
    try {
        const std::filesystem::path target(path);
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(target, ec);
        if (status.type() == std::filesystem::file_type::not_found) return com::S_FALSE;
        if (ec || !std::filesystem::is_regular_file(status)) return com::SELFREG_E_CLASS;
        {
            std::ifstream in(target, std::ios::binary);
            std::string first;
            if (!in || !std::getline(in, first) || first != com::RegistrationHeader) return com::SELFREG_E_CLASS;
        }
        if (!std::filesystem::remove(target, ec) || ec) return com::SELFREG_E_CLASS;
        return com::S_OK;
    } catch (...) {
        return com::SELFREG_E_CLASS;
    }
}

std::int32_t VelmoraCreateObject(const char* progId, void** object) {
    if (!object) return com::E_POINTER;
    *object = nullptr;
    if (!progId) return com::E_INVALIDARG;
    const com::ClassRegistry::Entry* entry = com::ClassRegistry::Find(progId);
    if (!entry || !entry->Creatable) return com::CLASS_E_CLASSNOTAVAILABLE;
    try {
        *object = NewHandle(com::ClassRegistry::Create(progId));
        return com::S_OK;
    } catch (...) {
        return com::E_FAIL;
    }
}

std::int32_t VelmoraCreateInstance(void* factory, void** object) {
    if (!object) return com::E_POINTER;
    *object = nullptr;
    com::ClassFactory* f = FactoryOf(factory);
    if (!f) return com::E_INVALIDARG;
    try {
        *object = NewHandle(f->CreateInstance());
        return com::S_OK;
    } catch (...) {
        return com::E_FAIL;
    }
}

std::int32_t VelmoraLockServer(void* factory, std::int32_t lock) {
    com::ClassFactory* f = FactoryOf(factory);
    if (!f) return com::E_INVALIDARG;
    try {
        f->LockServer(lock != 0);
        return com::S_OK;
    } catch (...) {
        return com::E_UNEXPECTED;
    }
}

void VelmoraRelease(void* handle) { delete HandleOf(handle); }

std::int32_t VelmoraGetText(void* handle, const char* name, char* buffer, std::uint32_t size,
                            std::uint32_t* length) {
    if (!length) return com::E_POINTER;
    *length = 0;
    if (!handle || !name || !*HandleOf(handle)) return com::E_INVALIDARG;
    try {
        const std::string property(name);
        velmora::runtime::Object& object = **HandleOf(handle);
        std::string value;
        if (property == "TypeName") {
            value = object.TypeName();
        } else if (auto* app = dynamic_cast<velmora::app::cAplicacion*>(&object)) {
            if (property == "VersionPrg") value = app->VersionPrg();
            else if (property == "NombreUsuario") value = app->NombreUsuario();
            else if (property == "AppPath") value = app->AppPath();
            else return com::DISP_E_UNKNOWNNAME;
        } else {
            return com::DISP_E_UNKNOWNNAME;
        }
        *length = static_cast<std::uint32_t>(value.size());
        if (!buffer || size <= value.size()) return com::S_FALSE;
        value.copy(buffer, value.size());
        buffer[value.size()] = '\0';
        return com::S_OK;
    } catch (...) {
        return com::E_FAIL;
    }
}

std::int32_t VelmoraSetText(void* handle, const char* name, const char* value) {
    if (!handle || !name || !value || !*HandleOf(handle)) return com::E_INVALIDARG;
    try {
        auto* app = dynamic_cast<velmora::app::cAplicacion*>(HandleOf(handle)->get());
        if (!app) return com::DISP_E_UNKNOWNNAME;
        const std::string property(name);
        if (property == "VersionPrg") app->VersionPrg(value);
        else if (property == "NombreUsuario") app->NombreUsuario(value);
        else if (property == "AppPath") app->AppPath(value);
        else return com::DISP_E_UNKNOWNNAME;
        return com::S_OK;
    } catch (...) {
        return com::E_FAIL;
    }
}

} // extern "C"
