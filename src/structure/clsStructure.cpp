#include "clsStructure.h"
