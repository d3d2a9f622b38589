// VistaDef has no behaviour of its own: every member is a stored value (see VistaDef.h). This unit
// keeps the class's definition compiled on its own.
#include "velmora/fields/VistaDef.h"
