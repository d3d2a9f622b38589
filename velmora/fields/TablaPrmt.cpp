// TablaPrmt has no behaviour of its own: every member is a stored value (see TablaPrmt.h). This
// unit keeps the class's definition compiled on its own.
#include "velmora/fields/TablaPrmt.h"
