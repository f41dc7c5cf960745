#pragma once
// The tables and columns that one module alone writes, with the module that
// does: the stock count of a goods row (stock::, shared/stock.h) and the
// firm's bank accounts (firma::ZapiszKonta, shared/firmakonta.h). The test
// programs hand the list to db::CheckOwnedWrites, so that a write of either
// made anywhere else fails the test that drives it; scripts/check_owners.cmake
// names the same owners for its reading of the sources.
#include <QList>

#include "platform/owned_writes.h"

QList<db::OwnedWrite> OwnedWrites();
