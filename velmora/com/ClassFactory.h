#pragma once
// ClassFactory makes the objects of one creatable class of the library, the class a host names by
// its programmatic identifier ("Velmora.cAplicacion", ...). The class registry (ClassRegistry)
// builds the factories; DllGetClassObject hands one to a host, which keeps it as long as it likes
// and asks it for new objects. A factory also carries the server lock: while a host holds a lock
// through LockServer, DllCanUnloadNow answers that the library must stay loaded.
//
// The members a host calls are virtual, so a host that received a factory from the shared library
// runs the library's own code when it calls them (see EntryPoints.h for the rules of that ABI).
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "velmora/runtime/Object.h"

namespace velmora::com {

class ClassFactory : public runtime::Object {
public:
    // What a factory runs to make one new object of its class.
    using Creator = std::function<runtime::ObjectPtr()>;

    // A factory of the class known as `progId` that makes its objects with `creator` (never
    // empty). ClassRegistry builds the factories; hosts receive them.
    ClassFactory(std::string progId, Creator creator);
    ~ClassFactory() override;
    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;

    std::string TypeName() const override { return "ClassFactory"; }

    // A new object of the class, never Nothing. Errors the class's constructor raises go to the
    // caller unchanged.
    virtual runtime::ObjectPtr CreateInstance() const;

    // The programmatic identifier of the class, spelled as the registry lists it.
    virtual std::string ProgId() const;

    // lock True takes one server lock, False gives one back. Locks are counted for the whole
    // library, not per factory, and are independent of the factory object: a lock taken through
    // one factory may be given back through another, and a lock outlives the factory that took
    // it. Giving back a lock when none is held raises error 5 and changes nothing.
    virtual void LockServer(bool lock);

    // Number of server locks currently held in this copy of the library.
    static std::int64_t LockCount() noexcept;

    // Number of the objects this copy of the library served that are still alive: the factories
    // themselves and every object a factory's CreateInstance made, for as long as any reference to
    // it remains. Objects that served objects create on their own (a form of the application
    // object, a field of a collection) are not counted separately, nor the thread state (mApp),
    // which lives as long as its thread.
    static std::int64_t ServedCount();

private:
    std::string progId_;
    Creator creator_;
    static inline std::atomic<std::int64_t> factories_{0};
};

} // namespace velmora::com
