#pragma once
// The entry points of the shared library libvelmora_com.so, the library's in-process server: the
// C functions a host finds with dlsym after dlopen to get class factories and objects by
// programmatic identifier (see ClassRegistry), to ask whether the library may be unloaded, and to
// write or remove the registration file that lists the classes. Only these functions are exported;
// everything else in the shared library (the whole static library inside it) is hidden, so the
// shared library keeps its own copy of the library's code and state, apart from any copy the host
// links itself.
//
// Handles. Every factory or object the entry points hand out is a handle: a pointer to a
// heap-allocated std::shared_ptr<velmora::runtime::Object> holding one reference. The host owns
// the handle and gives it back with VelmoraRelease (exactly once); the object lives while any
// handle or other reference to it remains. A factory handle holds a ClassFactory.
//
// ABI rule. A C++ host may read the shared_ptr behind a handle and call the object's virtual
// members (TypeName, the ClassFactory members): those run the library's own code. Host and library
// must then be built with the same compiler and standard library. Non-virtual members compiled
// into the host run the host's copy of the code on the host's copy of the state, not the library's;
// the text properties the host needs through the C interface are offered by VelmoraGetText and
// VelmoraSetText.
//
// Thread state. The library-wide state (mApp) is per thread and belongs to the shared library's
// copy: an application object created through these entry points sets the state of the thread that
// created it, in the shared library, and objects are used on that thread.
//
// Results are the platform's HRESULT codes, as int32_t. No entry point lets an exception out.
#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
#define VELMORA_COM_EXPORT __attribute__((visibility("default")))
#else
#define VELMORA_COM_EXPORT
#endif

namespace velmora::com {

inline constexpr std::int32_t S_OK = 0;
inline constexpr std::int32_t S_FALSE = 1;
inline constexpr std::int32_t E_FAIL = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t E_POINTER = static_cast<std::int32_t>(0x80004003u);
inline constexpr std::int32_t E_INVALIDARG = static_cast<std::int32_t>(0x80070057u);
inline constexpr std::int32_t E_UNEXPECTED = static_cast<std::int32_t>(0x8000FFFFu);
inline constexpr std::int32_t CLASS_E_CLASSNOTAVAILABLE = static_cast<std::int32_t>(0x80040111u);
inline constexpr std::int32_t SELFREG_E_CLASS = static_cast<std::int32_t>(0x80040201u);
inline constexpr std::int32_t DISP_E_UNKNOWNNAME = static_cast<std::int32_t>(0x80020006u);

// The first line of every registration file DllRegisterServer writes (and DllUnregisterServer
// checks before it removes a file).
inline constexpr const char* RegistrationHeader = "; Velmora in-process server registration";

// Types of the entry points, for dlsym.
using DllGetClassObjectFn = std::int32_t (*)(const char*, void**);
using DllCanUnloadNowFn = std::int32_t (*)();
using DllRegisterServerFn = std::int32_t (*)(const char*);
using DllUnregisterServerFn = std::int32_t (*)(const char*);
using VelmoraCreateObjectFn = std::int32_t (*)(const char*, void**);
using VelmoraCreateInstanceFn = std::int32_t (*)(void*, void**);
using VelmoraLockServerFn = std::int32_t (*)(void*, std::int32_t);
using VelmoraReleaseFn = void (*)(void*);
using VelmoraGetTextFn = std::int32_t (*)(void*, const char*, char*, std::uint32_t, std::uint32_t*);
using VelmoraSetTextFn = std::int32_t (*)(void*, const char*, const char*);

} // namespace velmora::com

extern "C" {

// The factory of the creatable class `progId` (ignoring letter case) into *factory as a handle.
// S_OK; E_POINTER when factory is null; E_INVALIDARG when progId is null (*factory is set to null
// first whenever factory is not null); CLASS_E_CLASSNOTAVAILABLE when the library has no creatable
// class of that name (TablaPrmt and VistaDef are public but not creatable).
VELMORA_COM_EXPORT std::int32_t DllGetClassObject(const char* progId, void** factory);

// S_OK when the library may be unloaded: no server lock is held and no factory or object it served
// is still alive (ClassFactory::ServedCount is 0); S_FALSE otherwise.
VELMORA_COM_EXPORT std::int32_t DllCanUnloadNow();

// Writes the registration file at `path` (replacing one there): an INI-like text, UTF-8, lines
// ending in "\n":
//   ; Velmora in-process server registration
//   [Server]
//   Library=<absolute path of the shared library file>
//   Classes=<number of classes>
//   [Velmora.cAplicacion]
//   Class=cAplicacion
//   Creatable=yes
//   Library=<the same path>
//   ... one section per public class, in ClassRegistry::Classes order (Creatable=no for TablaPrmt
//   and VistaDef).
// The file is written beside its final name and then renamed onto it, so a reader never sees half a
// file. S_OK; E_POINTER when path is null; E_INVALIDARG when it is empty; SELFREG_E_CLASS when the
// file cannot be written (its folder missing or not writable) or the library path is unknown.
VELMORA_COM_EXPORT std::int32_t DllRegisterServer(const char* path);

// Removes the registration file at `path`. S_OK when it was removed; S_FALSE when there was no file
// (nothing to undo); E_POINTER / E_INVALIDARG as DllRegisterServer; SELFREG_E_CLASS when the file
// is not a registration file (its first line is not RegistrationHeader; it is left alone) or
// cannot be removed.
VELMORA_COM_EXPORT std::int32_t DllUnregisterServer(const char* path);

// A new object of the creatable class `progId` into *object as a handle, without a factory for the
// host to keep. Results as DllGetClassObject, and E_FAIL when the class's constructor fails.
VELMORA_COM_EXPORT std::int32_t VelmoraCreateObject(const char* progId, void** object);

// A new object from the factory handle `factory` into *object as a handle. S_OK; E_POINTER when
// object is null; E_INVALIDARG when factory is null or does not hold a factory; E_FAIL when the
// class's constructor fails.
VELMORA_COM_EXPORT std::int32_t VelmoraCreateInstance(void* factory, void** object);

// Takes (lock non-zero) or gives back (zero) a server lock through the factory handle `factory`.
// S_OK; E_INVALIDARG when factory is null or not a factory; E_UNEXPECTED when giving back a lock
// while none is held.
VELMORA_COM_EXPORT std::int32_t VelmoraLockServer(void* factory, std::int32_t lock);

// Gives back a handle (a factory or an object); null is ignored. A handle must be given back once.
VELMORA_COM_EXPORT void VelmoraRelease(void* handle);

// Reads the text property `name` (exact spelling) of the object behind `handle`: "TypeName" of any
// object; "VersionPrg", "NombreUsuario", "AppPath" of an application object (cAplicacion).
// *length receives the value's length in bytes (without the terminating NUL). When buffer holds
// more than that many bytes (size > *length) the value is copied with a NUL and the result is S_OK;
// otherwise nothing is copied and the result is S_FALSE. E_POINTER when length is null;
// E_INVALIDARG when handle or name is null; DISP_E_UNKNOWNNAME for a property the object has not.
VELMORA_COM_EXPORT std::int32_t VelmoraGetText(void* handle, const char* name, char* buffer, std::uint32_t size,
                                               std::uint32_t* length);

// Sets the text property `name` of an application object ("VersionPrg", "NombreUsuario",
// "AppPath") to `value` (UTF-8). S_OK; E_INVALIDARG when an argument is null; DISP_E_UNKNOWNNAME
// for a property the object has not or cannot set.
VELMORA_COM_EXPORT std::int32_t VelmoraSetText(void* handle, const char* name, const char* value);

} // extern "C"
