#include "core/ProgramInfo.h"
