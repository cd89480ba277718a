#include "clsPELGRO.h"
