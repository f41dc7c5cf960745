#include "registers/poczta.h"

std::function<void(Panel&)> EtykietyOpcjeShowHook;
