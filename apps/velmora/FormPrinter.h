#pragma once
// FormPrinter writes the definition of an opened form: its identity and title, where it was loaded
// from (the metadata tables or a configuration file), the filter clause
// the pre-open prompts wrote (FiltroWhere, CampoWhere, ValorWhere), the subtotal rows (ClnRsST),
// and each section that has fields or an SQL object (master, detail, items) with its SQL object,
// key, rights, key tables and fields (name, index, type, position, default, caption, where it is stored).
// Readable writes aligned text for a person; Json writes one JSON object (see JsonWriter) with the
// same content. Reading a section the form has not created yet creates it (the form's own rule);
// nothing else of the form is changed, and the subtotal record set is left on its first row.
#include <memory>
#include <ostream>

namespace velmora::forms {
class cFormulario;
}

class FormPrinter {
public:
    explicit FormPrinter(std::shared_ptr<velmora::forms::cFormulario> form) : form_(std::move(form)) {}

    void Readable(std::ostream& out) const;
    void Json(std::ostream& out) const;

private:
    std::shared_ptr<velmora::forms::cFormulario> form_;
};
