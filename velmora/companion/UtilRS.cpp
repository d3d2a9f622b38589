#include "velmora/companion/UtilRS.h"

#include "velmora/ado/Enums.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/ado/Stream.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Variant.h"

namespace velmora::companion {

namespace {

// Where a record set's cursor stands, so that it can be put back after Save moved it.
struct Lugar {
    enum Kind { Nada, Fila, Inicio, Fin } kind = Nada;
    runtime::Variant bookmark;   // Fila: the row's bookmark
    std::int32_t position = 0;   // Fila: 1-based position among the rows Save writes
};

Lugar Anotar(ado::Recordset& rs) {
    Lugar lugar;
    if (rs.State() != ado::adStateOpen) return lugar;  // Save raises 3704 for it
    // A pending edit is stored now rather than by Save, so that a new record has its bookmark.
    const ado::EditModeEnum mode = rs.EditMode();
    if (mode == ado::adEditInProgress || mode == ado::adEditAdd) rs.Update();
    if (rs.EditMode() == ado::adEditDelete) return lugar;
    const bool bof = rs.IsBOF();
    const bool eof = rs.IsEOF();
    if (bof && eof) return lugar;
    if (bof) {
        lugar.kind = Lugar::Inicio;
    } else if (eof) {
        lugar.kind = Lugar::Fin;
    } else {
        lugar.kind = Lugar::Fila;
        lugar.bookmark = rs.Bookmark();
        lugar.position = rs.AbsolutePosition();
    }
    return lugar;
}

void Volver(ado::Recordset& rs, const Lugar& lugar) {
    switch (lugar.kind) {
    case Lugar::Nada: break;
    case Lugar::Fila: rs.Bookmark(lugar.bookmark); break;
    case Lugar::Inicio:
        rs.MoveFirst();
        rs.MovePrevious();
        break;
    case Lugar::Fin:
        rs.MoveLast();
        rs.MoveNext();
        break;
    }
}

} // namespace

std::shared_ptr<ado::Recordset> UtilRS::CopiarRS(const std::shared_ptr<ado::Recordset>& rs, bool MismaPosicion,
                                                 std::int32_t LockType) const {
    if (!rs) throw runtime::Error::Runtime(runtime::err::ObjectNotSet, "UtilRS.CopiarRS: no record set given");
    const Lugar lugar = Anotar(*rs);
    auto stream = std::make_shared<ado::Stream>();
    rs->Save(stream, ado::adPersistADTG);
    Volver(*rs, lugar);

    auto copy = std::make_shared<ado::Recordset>();
    stream->Position(0);
    copy->Open(stream, ado::adOpenUnspecified, static_cast<ado::LockTypeEnum>(LockType));
    if (MismaPosicion && lugar.kind == Lugar::Fila) copy->AbsolutePosition(lugar.position);
    return copy;
}

bool UtilRS::ExisteCampo(const std::shared_ptr<ado::Recordset>& rs, std::string_view columnName) const {
    if (!rs) return false;
    return rs->Fields()->IndexOf(columnName).has_value();
}

} // namespace velmora::companion
