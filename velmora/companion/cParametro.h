#pragma once
// cParametro is one entry of a parameter list (cParametros): a named, typed value with the table it
// refers to, a tag the caller recognises it by, and an optional object reference. cParametros::Agregar
// creates it and the list holds it; whoever asks the list for it shares it (std::shared_ptr), so a
// change made through one holder is seen by all.
#include <string>

#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::companion {

class cParametro : public runtime::Object {
public:
    // The members in the order cParametros::Agregar takes them.
    cParametro(std::string Nombre, std::string Tipo, std::string Texto3, runtime::Variant Valor4, std::string Tabla,
               runtime::Variant Valor, bool Marca7, runtime::Variant Etiqueta, std::string Texto9);

    std::string TypeName() const override { return "cParametro"; }

    // The name given when the entry was added.
    const std::string& Nombre() const noexcept { return nombre_; }
    // The type text given when the entry was added (as given; not checked).
    const std::string& Tipo() const noexcept { return tipo_; }
    // The table the parameter refers to, as given.
    const std::string& Tabla() const noexcept { return tabla_; }
    // The tag given when the entry was added (Agregar's eighth argument), any kind.
    const runtime::Variant& Etiqueta() const noexcept { return etiqueta_; }

    // The current value: the one given to Agregar until FijarValor replaces it.
    const runtime::Variant& Valor() const noexcept { return valor_; }
    // Replaces the value (any kind, Null and Empty included).
    void FijarValor(runtime::Variant value) { valor_ = std::move(value); }

    // The object reference kept with the entry; nullptr (Nothing) until FijarObjeto sets one.
    const runtime::ObjectPtr& Objeto() const noexcept { return objeto_; }
    // Keeps a reference to `object` (nullptr allowed: forgets the previous one). The entry shares
    // the object with the caller.
    void FijarObjeto(runtime::ObjectPtr object) { objeto_ = std::move(object); }

    // Agregar's third, fourth, seventh and ninth arguments, kept for the caller as given; the list
    // gives them no meaning of its own.
    const std::string& Texto3() const noexcept { return texto3_; }
    const runtime::Variant& Valor4() const noexcept { return valor4_; }
    bool Marca7() const noexcept { return marca7_; }
    const std::string& Texto9() const noexcept { return texto9_; }

private:
    std::string nombre_;
    std::string tipo_;
    std::string texto3_;
    runtime::Variant valor4_;
    std::string tabla_;
    runtime::Variant valor_;
    bool marca7_;
    runtime::Variant etiqueta_;
    std::string texto9_;
    runtime::ObjectPtr objeto_;
};

} // namespace velmora::companion
